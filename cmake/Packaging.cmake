# Installation layout and the Debian package.
#
#   bin/tonvera-pro, bin/tonvera-render
#   share/applications/tonvera-pro.desktop
#   share/icons/hicolor/<N>x<N>/apps/tonvera-pro.png, scalable/apps/tonvera-pro.svg
#   share/metainfo/com.quillonresearch.tonverapro.metainfo.xml
#   share/tonvera-pro/help/<lang>/  (installed by help/)
#   share/doc/tonvera-pro/fonts/     licences of the faces compiled into the program
#
# The application looks for its manual beside its own folder
# (<bin>/../share/tonvera-pro/help), so the layout must keep bin/ and share/
# siblings under one prefix.
include(GNUInstallDirs)

# Only the programs a user runs are installed: the tests, benchmarks and the
# static libraries they share stay in the build folder.
set(_tv_programs)
foreach(_tv_program tonvera-pro tonvera-render)
  if(TARGET ${_tv_program})
    list(APPEND _tv_programs ${_tv_program})
  endif()
endforeach()
if(NOT _tv_programs)
  message(STATUS "Nothing to install: neither tonvera-pro nor tonvera-render is part of this build")
  return()
endif()
install(TARGETS ${_tv_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(TARGET tonvera-pro)
  set(_tv_res ${CMAKE_SOURCE_DIR}/resources)
  install(FILES ${_tv_res}/tonvera-pro.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_tv_res}/com.quillonresearch.tonverapro.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The application's own mark, at the sizes it is drawn in, under the name
  # the desktop file asks for.
  set(_tv_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${_tv_res}/images/appicons/zovozivazi_16x16.png
          DESTINATION ${_tv_icons}/16x16/apps RENAME tonvera-pro.png)
  install(FILES ${_tv_res}/images/appicons/zovozivazi_16x16@2x.png
          DESTINATION ${_tv_icons}/32x32/apps RENAME tonvera-pro.png)
  install(FILES ${_tv_res}/images/svg/appicons/zovozivazi_16x16.svg
          DESTINATION ${_tv_icons}/scalable/apps RENAME tonvera-pro.svg)

  # The window's faces travel inside the program (cmake/WindowFaces.cmake);
  # their licences travel beside it.
  install(FILES ${TV_FACES_LICENCES} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tonvera-pro/fonts)
endif()

# --------------------------------------------------------------- Debian package
# cpack -G DEB in the build folder writes tonvera-pro_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME tonvera-pro)
set(CPACK_PACKAGE_VENDOR "Quillon Research")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "practice tool for delayed and frequency-altered auditory feedback")
set(CPACK_PACKAGE_DESCRIPTION
"Tonvera Pro plays the speaker's own voice back in headphones while they
speak, delayed by 40 to 200 ms, shifted in pitch by up to an octave and at
a chosen volume, for fluency practice with a therapist or alone. It records
sessions to WAV files, plays them back and shows a live oscilloscope and
spectrum of the voice. Audio goes through ALSA or a JACK server.

The package also holds tonvera-render, which runs a WAV file through the
same feedback chain.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillon Research <packages@quillonresearch.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; what they open at
# run time does not show in their link list:
#   libqt5sql5-sqlite  the SQLite driver Qt Help loads to read the manual,
#   qt5-style-plugins  the Cleanlooks style (Fusion is used without it),
#   jackd2             a JACK server, only for those who choose the JACK interface.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt5-style-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2")

set(CPACK_GENERATOR DEB)
include(CPack)
