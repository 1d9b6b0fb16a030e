# Warnings for every target of the project; CI turns them into errors.
function(shiheng_set_warnings target)
  set(flags
      -Wall
      -Wextra
      -Wpedantic            # stay within standard C++
      -Wshadow              # a local hiding another is a classic source of wrong rows
      -Wconversion          # narrowing of counts and bytes must be explicit
      -Wsign-conversion
      -Wold-style-cast
      -Wnon-virtual-dtor
      -Woverloaded-virtual
      -Wnull-dereference
      -Wdouble-promotion
      -Wimplicit-fallthrough
      -Wcast-align)
  if(SHIHENG_WARNINGS_AS_ERRORS)
    list(APPEND flags -Werror)
  endif()
  target_compile_options(${target} PRIVATE ${flags})
endfunction()
