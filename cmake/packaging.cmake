# cpack -G DEB (scripts/package): one package with both programs, its library
# dependencies found by dpkg-shlibdeps and the programs it starts named by hand.
set(CPACK_PACKAGE_NAME btseeker)
set(CPACK_PACKAGE_VENDOR "${PROJECT_NAME} developers")
set(CPACK_PACKAGE_CONTACT "${PROJECT_NAME} developers <btseeker@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A desktop application that asks four magnet-search web sites for the same result\n"
       "page, shows their hits in one list and plays a torrent's files online.\n"
       "btseeker-cli runs the same logic from a terminal.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # btseeker_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Started as programs, so no library link shows them: the web engine's helper process,
# xdg-open and xdg-mime for the hand-offs and the browser.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6webenginecore6-bin, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")

include(CPack)
