# Signing the Windows release with osslsigncode, when the builder gives a certificate in the
# environment of cpack (make windows):
#   QUORVEX_SIGNING_PKCS12          the certificate and its key, a PKCS#12 (.pfx) file
#   QUORVEX_SIGNING_PASSWORD_FILE   the file that holds its password, if it has one
#   QUORVEX_SIGNING_TIMESTAMP       a time-stamping server's address, if one is to be asked
# Without a certificate nothing is signed. Run by cpack on the staged files (both programs);
# cmake/WindowsMsi.cmake signs the package with quorvex_sign.
function(quorvex_sign)
  if("$ENV{QUORVEX_SIGNING_PKCS12}" STREQUAL "")
    return()
  endif()
  find_program(OSSLSIGNCODE osslsigncode)
  if(NOT OSSLSIGNCODE)
    message(FATAL_ERROR "QUORVEX_SIGNING_PKCS12 is set, but osslsigncode is missing (scripts/install-deps installs it)")
  endif()
  set(options -pkcs12 $ENV{QUORVEX_SIGNING_PKCS12} -n Quorvex -i ${CPACK_QUORVEX_HOMEPAGE} -h sha256)
  if(NOT "$ENV{QUORVEX_SIGNING_PASSWORD_FILE}" STREQUAL "")
    list(APPEND options -readpass $ENV{QUORVEX_SIGNING_PASSWORD_FILE})
  endif()
  if(NOT "$ENV{QUORVEX_SIGNING_TIMESTAMP}" STREQUAL "")
    list(APPEND options -ts $ENV{QUORVEX_SIGNING_TIMESTAMP})
  endif()
  foreach(file IN LISTS ARGN)
    file(REMOVE ${file}.signed)
    execute_process(COMMAND ${OSSLSIGNCODE} sign ${options} -in ${file} -out ${file}.signed
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(RENAME ${file}.signed ${file})
    message(STATUS "signed ${file}")
  endforeach()
endfunction()

# As a pre-build script of cpack: the staged programs, before they are packed.
if(NOT QUORVEX_SIGN_FUNCTION_ONLY)
  file(GLOB_RECURSE staged_programs ${CPACK_TEMPORARY_DIRECTORY}/*.exe)
  quorvex_sign(${staged_programs})
endif()
