# Desktop integration and the Debian package: the install rules for the program, its
# desktop entry, its AppStream metainfo and its icons, and the CPack set-up for
# `cpack -G DEB`. Included at the end of the top-level CMakeLists.txt.
include(GNUInstallDirs)

# The desktop id names the desktop entry and the metainfo; the program reports it on
# the bus (MPRIS DesktopEntry) and as its windows' desktop file name.
set(KVELORA_DESKTOP_ID "example.kvelora.Kvelora")
# The class Qt gives the program's windows (WM_CLASS): the application name.
set(KVELORA_WM_CLASS "Kvelora")
set(KVELORA_RELEASE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
set(KVELORA_RELEASE_DATE "2026-12-12")  # also in the changelog below
set(KVELORA_SCREENSHOT_WIDTH 521)
set(KVELORA_SCREENSHOT_HEIGHT 414)

target_compile_definitions(kvelora_core PUBLIC KVELORA_DESKTOP_ID="${KVELORA_DESKTOP_ID}")
if(NOT KVELORA_SYSTEM_INSTALL)
  # A run from the build tree shows the source tree's icon as the MPRIS art.
  target_compile_definitions(kvelora_core PRIVATE
    KVELORA_SOURCE_ICON="${CMAKE_SOURCE_DIR}/resources/icons/kvelora_256.png")
endif()

set(KVELORA_DESKTOP_FILE ${CMAKE_BINARY_DIR}/packaging/${KVELORA_DESKTOP_ID}.desktop)
set(KVELORA_METAINFO_FILE ${CMAKE_BINARY_DIR}/packaging/${KVELORA_DESKTOP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kvelora.desktop.in ${KVELORA_DESKTOP_FILE} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kvelora.metainfo.xml.in ${KVELORA_METAINFO_FILE} @ONLY)

install(FILES ${KVELORA_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KVELORA_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon at every size drawn for it, and the drawing itself as the scalable one.
file(GLOB KVELORA_ICON_PNGS ${CMAKE_SOURCE_DIR}/resources/icons/kvelora_*.png)
foreach(png IN LISTS KVELORA_ICON_PNGS)
  string(REGEX REPLACE ".*kvelora_([0-9]+)\\.png$" "\\1" size ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kvelora.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/kvelora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Debian asks every package for its copyright file, a compressed changelog and a manual page.
set(KVELORA_CHANGELOG_DATE "Sat, 12 Dec 2026 12:00:00 +0000")
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(KVELORA_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${KVELORA_CHANGELOG_GZ}
                   COMMAND gzip -n -9 -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${KVELORA_CHANGELOG_GZ}
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
set(KVELORA_MANPAGE_GZ ${CMAKE_BINARY_DIR}/packaging/kvelora.1.gz)
add_custom_command(OUTPUT ${KVELORA_MANPAGE_GZ}
                   COMMAND gzip -n -9 -c ${CMAKE_CURRENT_LIST_DIR}/kvelora.1 > ${KVELORA_MANPAGE_GZ}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/kvelora.1 VERBATIM)
add_custom_target(kvelora_package_documents ALL DEPENDS ${KVELORA_CHANGELOG_GZ} ${KVELORA_MANPAGE_GZ})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${KVELORA_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${KVELORA_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(NOT KVELORA_SYSTEM_INSTALL)
  message(STATUS "This build keeps its settings beside the program; scripts/package.sh builds the package "
                 "for installation (KVELORA_SYSTEM_INSTALL=ON)")
endif()

set(CPACK_PACKAGE_NAME kvelora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kvelora project")
set(CPACK_PACKAGE_CONTACT "Kvelora maintainers <maintainers@kvelora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for Ukrainian online TV, radio and web cameras")
set(CPACK_PACKAGE_DESCRIPTION "Kvelora plays Ukrainian online television, radio and street web cameras
from three built-in channel lists: 27 TV channels, 69 radio stations and
11 web cameras. It has a tray icon with its own menu, four skins, and
answers media keys and the desktop's sound menu over MPRIS.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://kvelora.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the linked libraries do not bring by themselves: libVLC's decoders and access
# modules, Qt's X11 platform plugin, its SVG image plugin, the interface font, and Qt
# WebEngine, which the web module built into the program loads at run time (its
# libraries are not among the program's own, so shlibdeps does not see them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "vlc-plugin-base, qt6-qpa-plugins, libqt6svg6, libqt6sql6-sqlite, fonts-liberation2, \
libqt6webenginewidgets6 (>= 6.4), libqt6webenginecore6 (>= 6.4), libqt6webenginecore6-bin (>= 6.4)")
include(CPack)

if(KVELORA_TESTS)
  add_test(NAME test_desktop_files
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-desktop-files.sh ${KVELORA_DESKTOP_FILE} ${KVELORA_METAINFO_FILE})
  add_test(NAME test_package
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-package.sh ${CMAKE_BINARY_DIR} ${KVELORA_DESKTOP_ID} ${PROJECT_VERSION})
  set_tests_properties(test_desktop_files test_package PROPERTIES LABELS unit TIMEOUT 300)
  # The end-to-end test compares the windows' class with the desktop entry's.
  if(TARGET test_e2e_mpris)
    target_compile_definitions(test_e2e_mpris PRIVATE KVELORA_DESKTOP_FILE="${KVELORA_DESKTOP_FILE}")
  endif()
endif()
