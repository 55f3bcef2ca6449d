# What the Windows cross build (cmake/mingw-w64.cmake) needs besides the compiler: Qt built for
# Windows, CLI11 and GoogleTest built for Windows, and wine to run what the build runs (test
# discovery, the tests themselves).

# Qt for Windows is built once per machine, outside the checkout, by scripts/build-qt-windows
# (make windows and make test run it); the script says where.
if(QUORVEX_WINDOWS)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-qt-windows --prefix
                  OUTPUT_VARIABLE QUORVEX_QT_WINDOWS OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE qt_result)
  if(NOT qt_result EQUAL 0 OR NOT EXISTS ${QUORVEX_QT_WINDOWS}/.built)
    message(FATAL_ERROR "Qt for Windows is not built yet: scripts/build-qt-windows builds it "
                        "(20-25 minutes on 2 cores, once per machine)")
  endif()
  list(APPEND CMAKE_FIND_ROOT_PATH ${QUORVEX_QT_WINDOWS})
endif()

# CLI11 is header-only, but its CMake package sits in /usr, which must not reach the include
# path: a copy of its headers and package in a staging root of the build's own is found
# instead.
set(staging_root ${CMAKE_BINARY_DIR}/staging)
if(NOT EXISTS ${staging_root}/include/CLI/CLI.hpp)
  file(COPY /usr/include/CLI DESTINATION ${staging_root}/include)
  file(COPY /usr/share/cmake/CLI11 DESTINATION ${staging_root}/share/cmake)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${staging_root})

# A wine prefix of the build's own, made by the first program run.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/wine-run ${CMAKE_BINARY_DIR}/wine)

if(QUORVEX_TESTS)
  # GoogleTest from Debian's sources, built with this compiler.
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# The prefix is made now rather than by the first test discovery, which would have to wait
# for it.
if(QUORVEX_TESTS)
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit 0 RESULT_VARIABLE wine_result)
  if(NOT wine_result EQUAL 0)
    message(FATAL_ERROR "cannot run Windows programs under wine (scripts/install-deps installs it)")
  endif()
endif()
