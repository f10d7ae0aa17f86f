# A sample with tracks to choose from, made at build time into samples/ of the build
# folder: tracks.mkv (one minute of test picture, two audio tracks "国语" and "日语", an
# embedded subtitle track, shown by default) with tracks.srt (UTF-8) and tracks.gbk.srt
# (GBK) beside it.
# The stream service serves tracks.mkv for catalogue entries with "sample": "tracks".
find_program(BTSEEKER_FFMPEG ffmpeg)
find_program(BTSEEKER_ICONV iconv)
set(samples ${CMAKE_CURRENT_BINARY_DIR}/samples)
set(samples_source ${CMAKE_CURRENT_SOURCE_DIR}/data/samples)
set(track_sample ${samples}/tracks.mkv)
if(BTSEEKER_FFMPEG AND BTSEEKER_ICONV)
  add_custom_command(
    OUTPUT ${track_sample}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${samples}
    COMMAND ${BTSEEKER_FFMPEG} -hide_banner -loglevel error -nostdin -y
            -f lavfi -i testsrc=duration=60:size=160x120:rate=10
            -f lavfi -i sine=frequency=440:duration=60
            -f lavfi -i sine=frequency=660:duration=60
            -i ${samples_source}/embedded.srt
            -map 0:v -map 1:a -map 2:a -map 3:s
            -c:v libx264 -preset ultrafast -g 10 -pix_fmt yuv420p -c:a aac -b:a 32k -c:s srt
            -metadata:s:a:0 language=chi -metadata:s:a:0 title=国语
            -metadata:s:a:1 language=jpn -metadata:s:a:1 title=日语
            -metadata:s:s:0 language=chi -metadata:s:s:0 title=内嵌字幕 -disposition:s:0 default
            ${track_sample}.part.mkv
    COMMAND ${CMAKE_COMMAND} -E rename ${track_sample}.part.mkv ${track_sample}
    DEPENDS ${samples_source}/embedded.srt ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Making the world's sample with tracks with ffmpeg"
    VERBATIM)
  add_custom_command(
    OUTPUT ${samples}/tracks.srt ${samples}/tracks.gbk.srt
    COMMAND ${CMAKE_COMMAND} -E make_directory ${samples}
    COMMAND ${CMAKE_COMMAND} -E copy ${samples_source}/tracks.srt ${samples}/tracks.srt
    COMMAND ${BTSEEKER_ICONV} -f UTF-8 -t GB18030 -o ${samples}/tracks.gbk.srt
            ${samples_source}/gbk-source.txt
    DEPENDS ${samples_source}/tracks.srt ${samples_source}/gbk-source.txt
    VERBATIM)
  add_custom_target(btseeker_world_track_samples
    DEPENDS ${track_sample} ${samples}/tracks.srt ${samples}/tracks.gbk.srt)
  add_dependencies(btseeker_world_core btseeker_world_track_samples)
else()
  message(WARNING "ffmpeg or iconv not found: the local world has no sample with tracks")
endif()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/stream_service.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS BTSEEKER_WORLD_TRACK_SAMPLE="${track_sample}")
