# Writes the browser tests, one per engine and feature that `quorvex-cli list` names, to a file that
# CTest includes: the list comes from the built program, so it is never out of step with it.
#   cmake -DCLI=<quorvex-cli> -DPYTHON=<python3> -DRUN=<run.py> -DOUT=<file> -P AddFeatureTests.cmake
execute_process(COMMAND ${CLI} list OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CLI} list failed: ${status}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(checks)
foreach(line IN LISTS lines)
  if(line MATCHES "^([a-z-]+)\t")
    list(APPEND checks ${CMAKE_MATCH_1})
  endif()
endforeach()
list(LENGTH checks count)
if(count EQUAL 0)
  message(FATAL_ERROR "${CLI} list named no feature")
endif()
# And one that proves nothing reaches past this machine.
list(APPEND checks offline)

set(text "")
foreach(engine IN ITEMS chromium firefox)
  foreach(check IN LISTS checks)
    set(name browser.${engine}.${check})
    string(APPEND text "add_test(${name} \"${PYTHON}\" \"${RUN}\" --cli \"${CLI}\" --engine ${engine} --feature ${check})\n"
                       "set_tests_properties(${name} PROPERTIES LABELS \"browser;${engine}\" TIMEOUT 120)\n")
  endforeach()
endforeach()
file(WRITE ${OUT} "${text}")
