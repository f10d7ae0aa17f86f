# cmake -DSTAGE=DIR -DAPP_ID=ID -P check_staged_files.cmake: the staged prefix holds the
# programs, the web-engine module, the desktop entry, the icons, the metadata and the
# manual page, and the desktop entry and metadata pass their validators.
set(expected
    bin/btseeker
    bin/btseeker-cli
    lib/btseeker/libbtseeker_web_engine.so
    share/applications/btseeker.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/man/man1/btseeker-cli.1
    share/icons/hicolor/scalable/apps/btseeker.svg)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/btseeker.png)
endforeach()
set(failures "")
foreach(file IN LISTS expected)
  if(NOT EXISTS ${STAGE}/${file})
    string(APPEND failures "missing: ${file}\n")
  endif()
endforeach()
# The entry must open what the system hands over.
file(READ ${STAGE}/share/applications/btseeker.desktop entry)
foreach(line "Exec=btseeker %U" "Icon=btseeker" "Categories=AudioVideo;Player;Network;"
             "MimeType=x-scheme-handler/magnet;application/x-bittorrent;" ";video/mp4;")
  string(FIND "${entry}" "${line}" at)
  if(at LESS 0)
    string(APPEND failures "desktop entry lacks \"${line}\"\n")
  endif()
endforeach()

foreach(check "desktop-file-validate;${STAGE}/share/applications/btseeker.desktop"
              "appstreamcli;validate;--no-net;${STAGE}/share/metainfo/${APP_ID}.metainfo.xml")
  execute_process(COMMAND ${check} RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    string(APPEND failures "${check} failed (${result}):\n${out}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
