# The video engine: libmpv and minizip for btseeker_playback, and the embedded engine
# archive.
pkg_check_modules(MPV REQUIRED IMPORTED_TARGET mpv)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
find_program(ZIP_EXECUTABLE zip REQUIRED)

# The engine's run-time files, stored (zip -0) so that unpacking only copies bytes. The
# marker goes last: an interrupted unpacking leaves it missing and the next start retries.
# logo.png was drawn with ImageMagick: convert -size 128x128 xc:none -fill '#2f6fb5'
#   -draw 'circle 64,64 64,6' -fill '#3d8bfd' -draw 'circle 64,64 64,14' -fill '#ececec'
#   -draw 'polygon 50,38 50,90 94,64' -strip PNG32:logo.png
set(engine_files_dir ${CMAKE_CURRENT_SOURCE_DIR}/engine_files)
set(engine_files mpv.conf input.conf logo.png engine.marker)
list(TRANSFORM engine_files PREPEND ${engine_files_dir}/ OUTPUT_VARIABLE engine_file_paths)
set(engine_zip ${CMAKE_CURRENT_BINARY_DIR}/engine.zip)
set(engine_archive_cpp ${CMAKE_CURRENT_BINARY_DIR}/engine_archive_data.cpp)

add_custom_command(
  OUTPUT ${engine_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${engine_zip}
  COMMAND ${ZIP_EXECUTABLE} -0 -X -q ${engine_zip} ${engine_files}
  WORKING_DIRECTORY ${engine_files_dir}
  DEPENDS ${engine_file_paths}
  COMMENT "Packing the engine archive"
  VERBATIM)

add_custom_command(
  OUTPUT ${engine_archive_cpp}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${engine_archive_cpp} -DARCHIVE=${engine_zip}
          -DLOGO=${engine_files_dir}/logo.png
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_bytes.cmake
  DEPENDS ${engine_zip} ${engine_files_dir}/logo.png
          ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_bytes.cmake
  COMMENT "Embedding the engine archive"
  VERBATIM)

# In a target of its own that links nothing: as a step of btseeker_playback, the
# embedding would wait for every library that target links, and with it the first
# compile of every target above it.
add_library(btseeker_engine_archive_data OBJECT ${engine_archive_cpp})
target_include_directories(btseeker_engine_archive_data PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(btseeker_playback PRIVATE btseeker_engine_archive_data)
target_link_libraries(btseeker_playback PUBLIC PkgConfig::MPV PkgConfig::MINIZIP)

