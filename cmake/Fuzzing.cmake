# libFuzzer targets (clang only): the whole build gets coverage and sanitizers, the fuzzers link
# libFuzzer's main.
option(SHIHENG_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(SHIHENG_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SHIHENG_FUZZ needs clang: configure with CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  # clang 14 crashes while printing a long constant-evaluation backtrace through a "..."_big5
  # literal (a std::string initialised from one); a single frame is all it prints safely.
  add_compile_options(-fconstexpr-backtrace-limit=1)
  add_link_options(-fsanitize=address,undefined)
endif()
