# A Debian package of the installed tree: `cpack --preset release`, or `cpack` in a build folder.
# dpkg-shlibdeps works out the library packages that the programs need (dpkg-dev).
set(SHIHENG_MAINTAINER "shiheng maintainers <maintainers@shiheng.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shiheng)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Najia six-line divination chart in Traditional Chinese")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SHIHENG_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION
    "shiheng casts six lines at the moment it is run, or takes the lines that
real coins gave, and prints the Najia chart: the four pillars of the
moment, the primary and changed hexagram with palace and generation, and
for every line its six beast, hidden spirit, self and response marks, six
relative and Najia stem-branch.

It ships the solar terms of 1900-2100, which serve every time zone, and
solar-terms, the program that makes them.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagingCheck.cmake)
# dpkg-shlibdeps sees the libraries the programs link (the C library, ERFA); the C++ runtime is
# linked in. The zones of TZ and --tz come from the system's time-zone database, and the chart
# program loads SQLite when a journal is opened, which no linked symbol shows: 3.35 or later, for
# the journal's schema upgrade (ALTER TABLE DROP COLUMN, as find_package asks and the program
# checks when it loads it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tzdata, libsqlite3-0 (>= 3.35)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
# The man pages compressed, the copyright file, the changelog and lintian's overrides.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianFiles.cmake)
set(CPACK_SHIHENG_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

include(CPack)
