# Installed like a Linux game: the program in games/, the data the builder makes in
# share/quendrax/app/native/data/ (the program finds it from its own place), the desktop entry,
# the icon drawn by the builder in the hicolor theme, the AppStream metadata and its screenshots,
# the manual page, the terminal's catalogues, the copyright and the changelog.
# `cmake --install build --prefix P` (or with DESTDIR), `make install PREFIX=P`; `make package`
# makes the Debian packages with CPack: quendrax (the program, stripped) and quendrax-data
# (Architecture: all). The debug information stays in the build tree's program: CPack's -dbgsym
# package lists its files by the packaging folder's absolute path, so no two builds match.
include(GNUInstallDirs)

set(QUENDRAX_APP_ID org.quendrax.Quendrax)
set(QUENDRAX_DATA_PACKAGE quendrax-data)

# The files the build makes for the install, made at build time so that the install copies files
# it knows (install_manifest.txt lists every one), in build/staged/.
set(QUENDRAX_STAGED ${CMAKE_BINARY_DIR}/staged)
set(QUENDRAX_STAGED_STAMP ${QUENDRAX_STAGED}/.stamp)
# The manual page's languages, as po4a brings their PO files up to date.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/man/po4a.cfg)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/man/po4a.cfg QUENDRAX_MAN_LANGUAGES REGEX "^\\[po4a_langs\\]")
string(REGEX REPLACE "^\\[po4a_langs\\][ ]*" "" QUENDRAX_MAN_LANGUAGES "${QUENDRAX_MAN_LANGUAGES}")
string(REGEX REPLACE "[ ]+" ";" QUENDRAX_MAN_LANGUAGES "${QUENDRAX_MAN_LANGUAGES}")
set(QUENDRAX_MAN_PO ${CMAKE_SOURCE_DIR}/po/man/po4a.cfg)
foreach(lang IN LISTS QUENDRAX_MAN_LANGUAGES)
  list(APPEND QUENDRAX_MAN_PO ${CMAKE_SOURCE_DIR}/po/man/${lang}.po)
endforeach()
add_custom_command(OUTPUT ${QUENDRAX_STAGED_STAMP}
  COMMAND ${CMAKE_COMMAND} -DBUILDER=$<TARGET_FILE:quendrax-data> -DOUT=${QUENDRAX_STAGED}
          -DSOURCE=${CMAKE_SOURCE_DIR} -DAPP_ID=${QUENDRAX_APP_ID} -P ${CMAKE_SOURCE_DIR}/cmake/StageData.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${QUENDRAX_STAGED_STAMP}
  DEPENDS quendrax-data ${CMAKE_SOURCE_DIR}/cmake/StageData.cmake ${CMAKE_SOURCE_DIR}/program/package/quendrax.6
          ${CMAKE_SOURCE_DIR}/program/package/changelog ${CMAKE_SOURCE_DIR}/levels/README.md ${QUENDRAX_MAN_PO}
  COMMENT "Writing the data, icons, manual page and changelog the install takes")
add_custom_target(quendrax-staged ALL DEPENDS ${QUENDRAX_STAGED_STAMP})

# A build id ties a core file or a profile of the packaged program to this build's unstripped one
# (lld adds none unasked).
target_link_options(quendrax PRIVATE LINKER:--build-id=sha1)

# Directories as Debian wants them, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The program's package.
install(TARGETS quendrax RUNTIME DESTINATION games COMPONENT game)
install(FILES program/desktop/${QUENDRAX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
install(FILES program/desktop/${QUENDRAX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT game)
install(FILES ${QUENDRAX_STAGED}/man/quendrax.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
foreach(lang IN LISTS QUENDRAX_MAN_LANGUAGES)
  install(FILES ${QUENDRAX_STAGED}/man/${lang}/quendrax.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${lang}/man6
          COMPONENT game)
endforeach()
# The manual page sends players who write levels here.
install(FILES ${QUENDRAX_STAGED}/doc/level-format.md.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quendrax
        COMPONENT game)

# The terminal's catalogues, built with the program that reads them.
add_dependencies(quendrax quendrax-locale)
install(DIRECTORY ${CMAKE_BINARY_DIR}/locale/ DESTINATION ${CMAKE_INSTALL_LOCALEDIR} COMPONENT game)

# The data's package: the same on every architecture.
install(DIRECTORY ${QUENDRAX_STAGED}/quendrax/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quendrax COMPONENT data)
install(DIRECTORY ${QUENDRAX_STAGED}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT data)
install(DIRECTORY program/desktop/screenshots/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quendrax/screenshots
        COMPONENT data FILES_MATCHING PATTERN "*.png")

# Each package's copyright and changelog.
foreach(package quendrax ${QUENDRAX_DATA_PACKAGE})
  if(package STREQUAL "quendrax")
    set(component game)
  else()
    set(component data)
  endif()
  install(FILES program/package/copyright ${QUENDRAX_STAGED}/doc/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# cpack builds no target of its own before it installs (it would otherwise build all, the tests,
# benchmarks and fuzz targets included): `make package` builds the program and the staged files,
# and `make install` the whole build, first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quendrax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# A placeholder until the project has an address of its own (lintian names it).
set(CPACK_PACKAGE_CONTACT "The Quendrax developers <quendrax@localhost>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quendrax)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE quendrax)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# As dpkg-deb builds them in Debian.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME quendrax)
set(CPACK_COMPONENT_GAME_DESCRIPTION "brick-breaking arcade game with enemies and bosses
Guide the racket, keep the balls in play and break every brick across seven
locations, each with its own levels, secret levels, enemies and a boss to beat.
Items and racket add-ons (magnets, shooters, shields, explosive balls), story,
boss rush, endless and other game modes, an upgrade shop, a gallery of gifts
and achievements. It plays with a mouse, a touch screen, the keyboard or a
gamepad, in a window of any size or fullscreen.")
# dpkg-shlibdeps names the libraries the program links; Mesa's EGL and its drivers are loaded at
# run time, so they are named here.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "${QUENDRAX_DATA_PACKAGE} (= ${PROJECT_VERSION}), libegl-mesa0, libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_DATA_PACKAGE_NAME ${QUENDRAX_DATA_PACKAGE})
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_DATA_DESCRIPTION "brick-breaking arcade game with enemies and bosses (data)
The pictures, fonts, texts in nine languages, sounds, music and levels of
Quendrax, a brick-breaking arcade game with enemies and bosses, with its
icon and the screenshots of its software centre page. The same on every
architecture.")
include(CPack)
