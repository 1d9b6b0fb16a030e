# How the installed programs are linked for a fast start (SHIHENG_FAST_START, as the release and
# ci presets have it): a chart should start about as fast as any program that reads two files.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" shiheng_have_relr)

function(shiheng_link_for_fast_start target)
  if(NOT SHIHENG_FAST_START)
    return()
  endif()
  # No libstdc++ to load and bind at every start: its symbol lookups were half a chart's run.
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  # What the program never calls stays out, and its relative relocations are packed (DT_RELR):
  # fewer pages to map and touch at start. It stays position-independent.
  target_link_options(${target} PRIVATE LINKER:--gc-sections)
  if(shiheng_have_relr)
    target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
  endif()
endfunction()
