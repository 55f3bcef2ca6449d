# debian/changelog is the project's one history: its newest entry gives the version being
# built, and that entry's date is the date the manual pages carry, so that a rebuild gives
# the same bytes. Read before project(), which takes the version.
set(QUORVEX_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORVEX_CHANGELOG})

file(STRINGS ${QUORVEX_CHANGELOG} changelog_head LIMIT_COUNT 1)
# A Debian revision (1.2.0-1), should the package ever have one, is not the program's.
if(NOT changelog_head MATCHES "^quorvex \\(([0-9]+[.][0-9]+[.][0-9]+)(-[^)]+)?\\) ")
  message(FATAL_ERROR "debian/changelog: the newest entry names no version x.y.z: \"${changelog_head}\"")
endif()
set(QUORVEX_CHANGELOG_VERSION ${CMAKE_MATCH_1})

file(STRINGS ${QUORVEX_CHANGELOG} changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" release_date "${changelog_trailer}")
execute_process(COMMAND date -u -d "${release_date}" +%s
                OUTPUT_VARIABLE QUORVEX_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
