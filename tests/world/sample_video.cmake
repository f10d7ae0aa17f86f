# The stream service's sample video: five seconds of test picture and a 440 Hz tone as
# H.264/AAC MP4, made with ffmpeg at build time into the build folder.
find_program(BTSEEKER_FFMPEG ffmpeg)
set(sample_video ${CMAKE_CURRENT_BINARY_DIR}/sample.mp4)
if(BTSEEKER_FFMPEG)
  add_custom_command(
    OUTPUT ${sample_video}
    COMMAND ${BTSEEKER_FFMPEG} -hide_banner -loglevel error -nostdin -y
            -f lavfi -i testsrc=duration=5:size=320x240:rate=25
            -f lavfi -i sine=frequency=440:duration=5
            -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest -movflags +faststart
            ${sample_video}.part.mp4
    COMMAND ${CMAKE_COMMAND} -E rename ${sample_video}.part.mp4 ${sample_video}
    COMMENT "Making the world's sample video with ffmpeg"
    VERBATIM)
  add_custom_target(btseeker_world_sample_video DEPENDS ${sample_video})
  add_dependencies(btseeker_world_core btseeker_world_sample_video)
else()
  message(WARNING "ffmpeg not found: the local world's stream service has no sample video")
endif()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/stream_service.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/stalling_stream.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS BTSEEKER_WORLD_SAMPLE_VIDEO="${sample_video}")
