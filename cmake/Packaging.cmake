# Desktop integration and the .deb. The programs install themselves from their own
# directories; this file adds what a Linux desktop needs to list and show the window
# program, and the CPack settings that package the lot.

set(QUORVEX_APP_ID org.example.Quorvex)

# The launcher entry, icons and software-centre metadata only make sense beside the window
# program, so a build without it installs none of them.
if(QUORVEX_WINDOWS)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/${QUORVEX_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/${QUORVEX_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  set(icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/pictures/icon-${size}.png
            DESTINATION ${icon_theme}/${size}x${size}/apps
            RENAME ${QUORVEX_APP_ID}.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/pictures/quorvex.svg
          DESTINATION ${icon_theme}/scalable/apps
          RENAME ${QUORVEX_APP_ID}.svg)
endif()

# Debian keeps a package's licence as /usr/share/doc/<package>/copyright.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvex
        RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR "The Quorvex developers")
set(CPACK_PACKAGE_CONTACT "The Quorvex developers <developers@quorvex.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvex writes HTML and JavaScript snippets for people who build their own web sites: "
    "break out of frames, a bookmark link, a tell-a-friend mail form, a set-as-homepage link, "
    "a floating logo, a frameless popup window, browser-specific and language redirection, "
    "a metasearch box and a timed popup page. Each snippet comes with numbered installation "
    "steps and can be copied, saved or previewed in the browser. quorvex-cli writes the same "
    "snippets from the command line.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# dpkg-shlibdeps (dpkg-dev, with file) works out the library packages from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
