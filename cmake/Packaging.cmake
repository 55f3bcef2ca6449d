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

# The changelog is kept in Debian's format in dist/changelog, the one place the history is
# written. Its newest entry must be the version being built, and its date is the date the
# manual pages carry, so that a rebuild gives the same bytes.
set(changelog ${PROJECT_SOURCE_DIR}/dist/changelog)
file(STRINGS ${changelog} changelog_head LIMIT_COUNT 1)
string(REPLACE "." "[.]" version_pattern ${PROJECT_VERSION})
if(NOT changelog_head MATCHES "^quorvex \\(${version_pattern}\\) ")
  message(FATAL_ERROR "dist/changelog: the newest entry must be version ${PROJECT_VERSION}, "
                      "not \"${changelog_head}\"")
endif()
file(STRINGS ${changelog} changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" release_date "${changelog_trailer}")
execute_process(COMMAND date -u -d "${release_date}" +%s
                OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# Debian's way: compressed with gzip -9n (no name, no time stamp), so the bytes depend only
# on the content.
find_program(GZIP gzip REQUIRED)
set(packaged_dir ${PROJECT_BINARY_DIR}/packaged)
file(MAKE_DIRECTORY ${packaged_dir})
add_custom_command(OUTPUT ${packaged_dir}/changelog.gz
                   COMMAND sh -c [[set -e; "$1" -9n -c "$2" >"$3"]]
                           sh ${GZIP} ${changelog} ${packaged_dir}/changelog.gz
                   DEPENDS ${changelog}
                   VERBATIM)
set(packaged_files ${packaged_dir}/changelog.gz)
install(FILES ${packaged_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvex)

# Manual pages are written for scdoc. quorvex-cli's page takes its lists of features and
# fields from the program itself, so it cannot fall behind it. Hyphenation is turned off
# again after .TH, which turns it back on: it would break the addresses in the pages where
# a reader could not tell.
find_program(SCDOC scdoc REQUIRED)
function(quorvex_man_page name source)
  set(page ${packaged_dir}/${name}.1)
  add_custom_command(OUTPUT ${page}.gz
                     COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch}
                             sh -c [[set -e; "$1" <"$2" >"$3"; sed -i '/^[.]TH /a .nh' "$3"; "$4" -9nf "$3"]]
                             sh ${SCDOC} ${source} ${page} ${GZIP}
                     DEPENDS ${source} ${changelog}
                     VERBATIM)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(packaged_files ${packaged_files} ${page}.gz PARENT_SCOPE)
endfunction()

set(cli_page_source ${packaged_dir}/quorvex-cli.1.scd)
add_custom_command(OUTPUT ${cli_page_source}
                   COMMAND sh -c [["$1" "$2" "$3" >"$4"]]
                           sh ${PROJECT_SOURCE_DIR}/dist/man/fill-cli-page $<TARGET_FILE:quorvex-cli>
                           ${PROJECT_SOURCE_DIR}/dist/man/quorvex-cli.1.scd.in ${cli_page_source}
                   DEPENDS quorvex-cli ${PROJECT_SOURCE_DIR}/dist/man/fill-cli-page
                           ${PROJECT_SOURCE_DIR}/dist/man/quorvex-cli.1.scd.in
                   VERBATIM)
quorvex_man_page(quorvex-cli ${cli_page_source})
if(QUORVEX_WINDOWS)
  quorvex_man_page(quorvex ${PROJECT_SOURCE_DIR}/dist/man/quorvex.1.scd)
endif()
add_custom_target(packaged ALL DEPENDS ${packaged_files})

install(FILES ${PROJECT_SOURCE_DIR}/dist/bash-completion/quorvex-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# A stripped install (as CPack makes it) also drops the compiler's notes, as Debian's own
# packages do (dh_strip); the programs were installed by their own directories before this.
set(installed_programs $<TARGET_FILE_NAME:quorvex-cli>)
if(QUORVEX_WINDOWS)
  list(APPEND installed_programs $<TARGET_FILE_NAME:quorvex>)
endif()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${installed_programs})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR "The Quorvex developers")
set(CPACK_PACKAGE_CONTACT "The Quorvex developers <developers@quorvex.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines as the package shows them (under 80 characters); an empty line separates paragraphs.
set(CPACK_PACKAGE_DESCRIPTION [[
Quorvex writes HTML and JavaScript snippets for people who build their own
web sites: break out of frames, a bookmark link, a tell-a-friend mail form,
a set-as-homepage link, a floating logo, a frameless popup window,
browser-specific and language redirection, a metasearch box and a timed
popup page.

Pick a feature, fill in a few fields, and the snippet comes with numbered
installation steps in HTML comments. It can be copied, saved to a file or
previewed in the web browser.

quorvex-cli writes the same snippets from the command line, for scripts and
site builds.]])
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# dpkg-shlibdeps (dpkg-dev, with file) works out the library packages from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Preview opens the snippet with xdg-open; without it everything else still works.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)

include(CPack)
