# Desktop integration and documents. The programs install themselves from their own
# directories; this file adds what a Linux desktop needs to list and show the window
# program, the manual pages, the completion and the documents. debian/ packages the lot.

set(QUORVEX_APP_ID org.example.Quorvex)

# The launcher entry, icons and software-centre metadata only make sense beside the window
# program, so a build without it installs none of them.
if(QUORVEX_WINDOWS)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/${QUORVEX_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/${QUORVEX_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # Every size the hicolor theme lists, each drawn for its size, and the drawing itself.
  set(icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/pictures/icon-${size}.png
            DESTINATION ${icon_theme}/${size}x${size}/apps
            RENAME ${QUORVEX_APP_ID}.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/pictures/quorvex.svg
          DESTINATION ${icon_theme}/scalable/apps
          RENAME ${QUORVEX_APP_ID}.svg)
endif()

# The documents a user reads beside the program: the user's README (what the programs do,
# where Preview writes, the keys; the developers' README at the top of the tree is about
# building), and the compatibility table it points to, which says which features still work
# in a current browser. The licence travels with every copy.
install(FILES ${PROJECT_SOURCE_DIR}/docs/user/README.md ${PROJECT_SOURCE_DIR}/docs/compatibility.md
              ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvex)

# Manual pages are written for scdoc and compressed Debian's way, with gzip -9n (no name, no
# time stamp), so the bytes depend only on the content. quorvex-cli's page takes its lists of
# features and fields from the program itself, so it cannot fall behind it. Hyphenation is
# turned off again after .TH, which turns it back on: it would break the addresses in the
# pages where a reader could not tell.
find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)
set(packaged_dir ${PROJECT_BINARY_DIR}/packaged)
file(MAKE_DIRECTORY ${packaged_dir})
set(packaged_files)
function(quorvex_man_page name source)
  set(page ${packaged_dir}/${name}.1)
  add_custom_command(OUTPUT ${page}.gz
                     COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${QUORVEX_RELEASE_EPOCH}
                             sh -c [[set -e; "$1" <"$2" >"$3"; sed -i '/^[.]TH /a .nh' "$3"; "$4" -9nf "$3"]]
                             sh ${SCDOC} ${source} ${page} ${GZIP}
                     DEPENDS ${source} ${QUORVEX_CHANGELOG}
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
