# `make install` and `make deb`: the game, its sounds, desktop entry, icons,
# AppStream metainfo and manual page, laid out for <prefix>. The executable
# finds its sounds at ../share/gobblestamp from its own folder (the shell's
# data_folders), so the layout below and that path must agree.
set(GOBBLE_VERSION 1.0.0)
set(GOBBLE_APPSTREAM_ID example.gobblestamp.gobblestamp)
set(GOBBLE_DATA_DIR share/gobblestamp)
# `make install` and `make deb` build only what they install, not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/shell/data_folders.cpp PROPERTIES
  COMPILE_DEFINITIONS GOBBLE_DATA_FROM_BIN="../${GOBBLE_DATA_DIR}")

install(TARGETS gobblestamp RUNTIME DESTINATION bin)
foreach(sound throw dropout stabed trashed gover factory)
  install(FILES ${CMAKE_SOURCE_DIR}/data/${sound}.ogg DESTINATION ${GOBBLE_DATA_DIR})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/dist/gobblestamp.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/gobblestamp.metainfo.xml DESTINATION share/metainfo
  RENAME ${GOBBLE_APPSTREAM_ID}.metainfo.xml)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/${size}/gobblestamp.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/gobblestamp.svg DESTINATION share/icons/hicolor/scalable/apps)
# Manual pages are installed compressed, without a time stamp so the bytes repeat.
set(GOBBLE_MAN_GZ ${CMAKE_BINARY_DIR}/gobblestamp.6.gz)
add_custom_command(OUTPUT ${GOBBLE_MAN_GZ}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/dist/gobblestamp.6 > ${GOBBLE_MAN_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/gobblestamp.6 VERBATIM)
install(FILES ${GOBBLE_MAN_GZ} DESTINATION share/man/man6)
# The documents a Debian package must carry: copyright, and the changelog compressed the same way.
set(GOBBLE_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${GOBBLE_CHANGELOG_GZ}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/dist/changelog > ${GOBBLE_CHANGELOG_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog VERBATIM)
add_custom_target(gobblestamp-docs ALL DEPENDS ${GOBBLE_MAN_GZ} ${GOBBLE_CHANGELOG_GZ})
install(FILES ${CMAKE_SOURCE_DIR}/assets/altamontenf.LICENSE ${CMAKE_SOURCE_DIR}/dist/copyright
  ${GOBBLE_CHANGELOG_GZ} DESTINATION share/doc/gobblestamp)

# The Debian package. Its library dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gobblestamp)
set(CPACK_PACKAGE_VERSION ${GOBBLE_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Gobblestamp developers <developers@gobblestamp.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: stab the turkeys on the conveyor belt")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Turkeys drop from a chute onto a conveyor belt; move the hand with the mouse,\n\
the keyboard or a gamepad and throw the fork up to stab them. A game lasts\n\
60 seconds and the best score is kept. Everything can be drawn as a stereo\n\
pair for coloured 3D glasses.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Cross-built for 64-bit ARM (make deb-arm64), the package is arm64's, and
# dpkg-shlibdeps reads its dependencies from the arm64 libraries (the Makefile
# names the architecture to it as DEB_HOST_ARCH).
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_layout.cmake)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/deb)
include(CPack)
