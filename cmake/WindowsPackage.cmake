# Read by cpack before it makes each package: the programs it strips take the release's date
# as their time stamp rather than the moment of stripping, so that the zip's and the Windows
# Installer package's copies are the same bytes, and every build of a release makes the same.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_QUORVEX_RELEASE_EPOCH})
