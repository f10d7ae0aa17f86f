# cmake -DSTAGE=DIR -DAPP_ID=ID -P check_staged_files.cmake: the staged prefix holds the
# programs, the application and its web-engine module, the desktop entry, the icons, the
# metadata and the manual pages, and the desktop entry and metadata pass their validators
# without a hint.
set(expected
    bin/btseeker
    bin/btseeker-cli
    lib/btseeker/btseeker
    lib/btseeker/libbtseeker_web_engine.so
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/man/man1/btseeker.1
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
file(READ ${STAGE}/share/applications/${APP_ID}.desktop entry)
foreach(line "Exec=btseeker %U" "Icon=btseeker" "Categories=AudioVideo;Video;Player;"
             "MimeType=x-scheme-handler/magnet;application/x-bittorrent;" ";video/mp4;")
  string(FIND "${entry}" "${line}" at)
  if(at LESS 0)
    string(APPEND failures "desktop entry lacks \"${line}\"\n")
  endif()
endforeach()

foreach(check "desktop-file-validate;${STAGE}/share/applications/${APP_ID}.desktop"
              "appstreamcli;validate;--pedantic;--no-net;${STAGE}/share/metainfo/${APP_ID}.metainfo.xml")
  execute_process(COMMAND ${check} RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  # Hints and pedantic notes count: desktop-file-validate prints nothing on a clean file,
  # appstreamcli only its success line.
  string(REPLACE "✔ Validation was successful." "" remarks "${out}")
  string(STRIP "${remarks}" remarks)
  if(NOT result EQUAL 0 OR remarks)
    string(APPEND failures "${check} failed (${result}):\n${out}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
