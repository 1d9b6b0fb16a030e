# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged tree before it packs: what a Debian package
# holds beyond the installed tree. The man pages compressed (gzip -9n: no name or time stamp, so
# the package is the same however often it is built), the copyright file, the Debian changelog,
# and lintian's overrides.
set(usr "${CPACK_TEMPORARY_DIRECTORY}/usr")
set(packaging "${CPACK_SHIHENG_PACKAGING_DIR}")
if(NOT EXISTS "${usr}/bin/shiheng")
  message(FATAL_ERROR "DebianFiles.cmake: no staged tree at ${usr}")
endif()

find_program(gzip gzip REQUIRED)
function(gzip_n file)
  execute_process(COMMAND "${gzip}" -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${file}")
  endif()
endfunction()

file(GLOB pages "${usr}/share/man/man1/*.1")
foreach(page IN LISTS pages)
  gzip_n("${page}")
endforeach()

set(doc "${usr}/share/doc/shiheng")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${packaging}/copyright" "${doc}/copyright")
file(COPY_FILE "${packaging}/changelog.Debian" "${doc}/changelog.Debian")
gzip_n("${doc}/changelog.Debian")
file(MAKE_DIRECTORY "${usr}/share/lintian/overrides")
file(COPY_FILE "${packaging}/lintian-overrides" "${usr}/share/lintian/overrides/shiheng")
