# The TV pages' and the web player's video: five seconds of test picture and a 440 Hz
# tone as VP8/Vorbis WebM (the browser engine is built without the patented codecs),
# made with ffmpeg at build time into the build folder.
find_program(BTSEEKER_FFMPEG ffmpeg)
set(web_video ${CMAKE_CURRENT_BINARY_DIR}/sample.webm)
if(BTSEEKER_FFMPEG)
  add_custom_command(
    OUTPUT ${web_video}
    COMMAND ${BTSEEKER_FFMPEG} -hide_banner -loglevel error -nostdin -y
            -f lavfi -i testsrc=duration=5:size=320x240:rate=25
            -f lavfi -i sine=frequency=440:duration=5
            -c:v libvpx -b:v 400k -c:a libvorbis -shortest
            ${web_video}.part.webm
    COMMAND ${CMAKE_COMMAND} -E rename ${web_video}.part.webm ${web_video}
    COMMENT "Making the world's web video with ffmpeg"
    VERBATIM)
  add_custom_target(btseeker_world_web_video DEPENDS ${web_video})
  add_dependencies(btseeker_world_core btseeker_world_web_video)
else()
  message(WARNING "ffmpeg not found: the local world's web pages have no video")
endif()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tv_pages.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS BTSEEKER_WORLD_WEB_VIDEO="${web_video}")
