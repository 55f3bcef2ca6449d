# Run by cpack (the External generator) once the release's files are staged: builds
# quorvex-VERSION-win64.msi from them, signed when a certificate is given.
file(GLOB_RECURSE staged_program ${CPACK_TEMPORARY_DIRECTORY}/*/quorvex.exe ${CPACK_TEMPORARY_DIRECTORY}/quorvex.exe)
list(LENGTH staged_program found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "the staged files hold ${found} quorvex.exe, not one: ${staged_program}")
endif()
cmake_path(GET staged_program PARENT_PATH staged)

set(package ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
execute_process(COMMAND ${CPACK_QUORVEX_SOURCE_DIR}/dist/windows/build-msi ${staged} ${package}
                        -D Version=${CPACK_PACKAGE_VERSION} -D Description=${CPACK_QUORVEX_DESCRIPTION}
                        -D HelpLink=${CPACK_QUORVEX_HOMEPAGE}
                COMMAND_ERROR_IS_FATAL ANY)
set(QUORVEX_SIGN_FUNCTION_ONLY ON)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsSign.cmake)
quorvex_sign(${package})
set(CPACK_EXTERNAL_BUILT_PACKAGES ${package})
