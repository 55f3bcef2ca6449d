# The Windows release: quorvex-VERSION-win64.zip and quorvex-VERSION-win64.msi with both
# programs, a README for Windows users, the licence, and what the LGPL asks for the Qt linked into quorvex.exe (its licences
# and notices, which source it was built from and how to rebuild with another); made from the
# cross build by cpack --preset windows. The texts are Windows text files (CR LF).
set(windows_texts ${CMAKE_BINARY_DIR}/windows-zip)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/README.txt.in ${windows_texts}/README.txt @ONLY NEWLINE_STYLE CRLF)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
file(CONFIGURE OUTPUT ${windows_texts}/LICENSE.txt CONTENT "${licence_text}" @ONLY NEWLINE_STYLE CRLF)
install(FILES ${windows_texts}/README.txt ${windows_texts}/LICENSE.txt DESTINATION .)

if(QUORVEX_WINDOWS)
  # The Qt build records its Debian source version and its configure options.
  file(STRINGS ${QUORVEX_QT_WINDOWS}/quorvex-build-options.txt qt_build)
  list(POP_FRONT qt_build qt_source)
  string(REPLACE "qt6-base " "" QUORVEX_QT_DEBIAN_VERSION "${qt_source}")
  list(TRANSFORM qt_build PREPEND "  ")
  list(JOIN qt_build "\r\n" QUORVEX_QT_OPTIONS)
  # Debian's MinGW-w64 compiler calls itself GCC 12.0.0 (its own version string is "12-posix");
  # the version of the package it comes from is the real one.
  execute_process(COMMAND dpkg-query --search ${CMAKE_CXX_COMPILER}
                  OUTPUT_VARIABLE compiler_package OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE found)
  string(REGEX REPLACE ":.*" "" compiler_package "${compiler_package}")
  execute_process(COMMAND dpkg-query --show --showformat=\${Version} ${compiler_package}
                  OUTPUT_VARIABLE compiler_package_version RESULT_VARIABLE shown)
  if(found EQUAL 0 AND shown EQUAL 0 AND compiler_package_version MATCHES "^([0-9]+[.][0-9]+[.][0-9]+)")
    set(QUORVEX_COMPILER_VERSION ${CMAKE_MATCH_1})
  else()
    set(QUORVEX_COMPILER_VERSION ${CMAKE_CXX_COMPILER_VERSION})
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/dist/windows/Qt-README.txt.in ${windows_texts}/Qt/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${windows_texts}/Qt/README.txt DESTINATION Qt)
  # Qt's licences, Debian's copyright summary, the third-party parts' attributions and licences.
  install(DIRECTORY ${QUORVEX_QT_WINDOWS}/share/quorvex-notices/ DESTINATION Qt)
endif()

# The zip holds only what make windows builds; the tests need not be built for it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Beside the zip, the same files as a Windows Installer package (dist/windows/build-msi, from
# the files CPack stages for it). With a certificate given, both programs and the package are
# signed (cmake/WindowsSign.cmake).
set(CPACK_GENERATOR ZIP External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/WindowsMsi.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/WindowsSign.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/WindowsPackage.cmake)
set(CPACK_QUORVEX_RELEASE_EPOCH ${QUORVEX_RELEASE_EPOCH})
set(CPACK_QUORVEX_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_QUORVEX_DESCRIPTION ${PROJECT_DESCRIPTION})
set(CPACK_QUORVEX_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR "The Quorvex developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
