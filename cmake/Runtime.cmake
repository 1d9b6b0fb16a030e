# How the installed programs take the C++ runtime. Linked in (SHIHENG_STATIC_CXX_RUNTIME, as the
# release preset and the package have it), a run loads no libstdc++ and binds none of its symbols,
# which was most of a chart's start-up; the C library stays shared.
function(shiheng_set_runtime target)
  if(SHIHENG_STATIC_CXX_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
