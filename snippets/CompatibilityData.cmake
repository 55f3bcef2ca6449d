# Turns the browser harness's data file (docs/compatibility.json) into the core's table of
# measured results, so that nothing measured is typed a second time:
#   cmake -DIN=<compatibility.json> -DOUT=<CompatibilityData.cpp> -P CompatibilityData.cmake
file(READ "${IN}" json)

function(json_get out)
  string(JSON value ERROR_VARIABLE error GET "${json}" ${ARGN})
  if(error)
    message(FATAL_ERROR "${IN}: ${error}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(json_length out)
  string(JSON value ERROR_VARIABLE error LENGTH "${json}" ${ARGN})
  if(error OR value EQUAL 0)
    message(FATAL_ERROR "${IN}: no ${ARGN}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# A C++ literal that holds any text the harness writes.
function(literal out text)
  if(text MATCHES "\\)measured\"")
    message(FATAL_ERROR "${IN}: a text holds )measured\"")
  endif()
  set(${out} "R\"measured(${text})measured\"" PARENT_SCOPE)
endfunction()

set(result_works "Works")
set(result_works_in_part "WorksInPart")
set(result_does_not_work "DoesNotWork")

json_length(engine_count engines)
math(EXPR last_engine "${engine_count} - 1")
set(engine_keys)
set(engines "")
foreach(e RANGE ${last_engine})
  json_get(key engines ${e} key)
  json_get(name engines ${e} name)
  json_get(version engines ${e} version)
  list(APPEND engine_keys "${key}")
  literal(name "${name}")
  literal(version "${version}")
  string(APPEND engines "    {${name}, ${version}},\n")
endforeach()

json_length(feature_count features)
math(EXPR last_feature "${feature_count} - 1")
set(results "")
set(features "")
foreach(f RANGE ${last_feature})
  json_get(key features ${f} key)
  string(APPEND results "constexpr EngineResult kResults${f}[] = {\n")
  foreach(engine IN LISTS engine_keys)
    json_get(result features ${f} results ${engine} result)
    json_get(why features ${f} results ${engine} why)
    string(REPLACE " " "_" result "${result}")
    if(NOT DEFINED "result_${result}")
      message(FATAL_ERROR "${IN}: ${key} in ${engine}: the result is not works, works in part or does not work")
    endif()
    literal(why "${why}")
    string(APPEND results "    {BrowserResult::${result_${result}}, ${why}},\n")
  endforeach()
  string(APPEND results "};\n")
  literal(key "${key}")
  string(APPEND features "    {${key}, kResults${f}},\n")
endforeach()

file(CONFIGURE OUTPUT "${OUT}" @ONLY CONTENT [=[
// Made by the build from docs/compatibility.json, which the browser tests write.
#include "Compatibility.h"

namespace quorvex {
namespace {

constexpr BrowserEngine kEngines[] = {
@engines@};

@results@
constexpr FeatureResults kFeatures[] = {
@features@};

}  // namespace

std::span<const BrowserEngine> MeasuredEngines() { return kEngines; }
std::span<const FeatureResults> MeasuredResults() { return kFeatures; }

}  // namespace quorvex
]=])
