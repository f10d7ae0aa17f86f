# cmake -P embed_bytes.cmake -DOUTPUT=file.cpp -DARCHIVE=engine.zip -DLOGO=logo.png
# Writes a C++ source that returns the two files' bytes as std::string_view.
function(byte_array path out_var)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length EQUAL 0)
    message(FATAL_ERROR "empty input ${path}")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Line breaks every 24 bytes keep the generated file readable for compilers and people.
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  set(${out_var} "${bytes}" PARENT_SCOPE)
endfunction()

byte_array("${ARCHIVE}" archive_bytes)
byte_array("${LOGO}" logo_bytes)

file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from the engine files; do not edit.
#include \"playback/engine_archive.h\"

namespace btseeker::playback {

namespace {
const unsigned char kArchive[] = {
${archive_bytes}
};
const unsigned char kLogo[] = {
${logo_bytes}
};
}  // namespace

std::string_view embeddedEngineArchive()
{
    return {reinterpret_cast<const char *>(kArchive), sizeof kArchive};
}

std::string_view embeddedEngineLogo()
{
    return {reinterpret_cast<const char *>(kLogo), sizeof kLogo};
}

}  // namespace btseeker::playback
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
