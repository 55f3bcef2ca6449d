# What Windows shows of a program file and reads before running it: its icon, its version
# information (the file's properties) and its manifest, with this build's version. Both
# programs get the same, each with its own name and description.
function(quorvex_windows_resources target description)
  set(QUORVEX_PROGRAM ${target})
  set(QUORVEX_FILE_DESCRIPTION ${description})
  set(QUORVEX_ASSEMBLY org.example.Quorvex)
  if(NOT target STREQUAL quorvex)
    string(APPEND QUORVEX_ASSEMBLY .${target})
  endif()
  set(QUORVEX_ICON ${PROJECT_SOURCE_DIR}/pictures/quorvex.ico)
  set(QUORVEX_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/dist/windows/program.manifest.in ${QUORVEX_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/dist/windows/program.rc.in ${resources} @ONLY)
  target_sources(${target} PRIVATE ${resources})
  set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS "${QUORVEX_ICON};${QUORVEX_MANIFEST}")
endfunction()
