# Install rules and the Debian package: the game, its assets, a desktop entry, icons and AppStream metadata
# in their standard places. The binary finds the assets as bin/../share/skypop, so any prefix works.
include(GNUInstallDirs)

file(RELATIVE_PATH SKYPOP_INSTALLED_ASSET_DIR "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/skypop")
target_compile_definitions(skypop_platform PRIVATE SKYPOP_INSTALLED_ASSET_DIR="${SKYPOP_INSTALLED_ASSET_DIR}")

set(SKYPOP_APP_ID org.example.Skypop)
set(SKYPOP_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging/linux")

install(TARGETS skypop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# What the game reads at run time; assets/src holds the sources the art script makes them from.
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skypop PATTERN src EXCLUDE)
install(FILES ${SKYPOP_PACKAGING_DIR}/${SKYPOP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SKYPOP_PACKAGING_DIR}/${SKYPOP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${SKYPOP_PACKAGING_DIR}/icons/${size}x${size}/${SKYPOP_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# Debian's place and format for the package's copyright and licences.
install(FILES ${SKYPOP_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES assets/src/icon/skypop.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${SKYPOP_APP_ID}.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skypop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Skypop developers")
set(CPACK_PACKAGE_CONTACT "The Skypop developers <skypop@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "balloon-popping game for children of two to six")
set(CPACK_PACKAGE_DESCRIPTION "Balloons rise from below the screen in a zig-zag of hops and the child taps them: \
three lives and a score, special balloons, a challenge mode and an endless mode.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://skypop.example.org/")
# The libraries come from dpkg-shlibdeps; the font is read by path at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-sil-andika")
include(CPack)
