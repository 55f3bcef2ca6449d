# The Windows release: quorvex-VERSION-win64.zip with both programs, a README for Windows
# users, the licence, and what the LGPL asks for the Qt linked into quorvex.exe (its licences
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
  configure_file(${PROJECT_SOURCE_DIR}/dist/windows/Qt-README.txt.in ${windows_texts}/Qt/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${windows_texts}/Qt/README.txt DESTINATION Qt)
  # Qt's licences, Debian's copyright summary, the third-party parts' attributions and licences.
  install(DIRECTORY ${QUORVEX_QT_WINDOWS}/share/quorvex-notices/ DESTINATION Qt)
endif()

# The zip holds only what make windows builds; the tests need not be built for it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR "The Quorvex developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
