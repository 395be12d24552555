# Installed like a Linux game: the program in bin/, the data the builder makes in
# share/quendrax/app/native/data/ (the program finds it from its own place), the desktop entry,
# the icon drawn by the builder in the hicolor theme and the AppStream metadata.
# `cmake --install build --prefix P` (or with DESTDIR), `make install PREFIX=P`; `make package`
# makes a .deb with CPack.
include(GNUInstallDirs)

set(QUENDRAX_APP_ID org.quendrax.Quendrax)

install(TARGETS quendrax RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES program/desktop/${QUENDRAX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES program/desktop/${QUENDRAX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The data and the icons are made at install time by the builder of this build, into the staged
# tree (DESTDIR, or CPack's own).
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(REMOVE_RECURSE \"\${root}/${CMAKE_INSTALL_DATADIR}/quendrax/app\")
  execute_process(COMMAND \"$<TARGET_FILE:quendrax-data>\" \"\${root}/${CMAKE_INSTALL_DATADIR}/quendrax\"
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR \"the sample-data builder failed (\${rc})\")
  endif()
  foreach(size 48 128 256)
    set(dir \"\${root}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/\${size}x\${size}/apps\")
    file(MAKE_DIRECTORY \"\${dir}\")
    execute_process(COMMAND \"$<TARGET_FILE:quendrax-data>\" --icon \${size} \"\${dir}/${QUENDRAX_APP_ID}.png\"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"the icon could not be drawn (\${rc})\")
    endif()
  endforeach()
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quendrax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Quendrax developers <quendrax@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Brick-breaking arcade game with enemies and bosses")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quendrax)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links, named by their Debian packages (dpkg-shlibdeps finds the rest).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libegl1, libgles1, libegl-mesa0, libgl1-mesa-dri")
include(CPack)
