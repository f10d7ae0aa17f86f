# The lean build of scripts/run on a fresh machine: only what starting the app against
# the local world needs (the app, the command-line tool and the world, none of the tests
# or benchmarks, so neither GoogleTest nor Google Benchmark), without debug information
# and with the heaviest headers of the largest targets precompiled. Most of a fresh
# build is the compiler reading Qt's, cpp-httplib's and libtorrent's headers again for
# every file. scripts/build turns it off, which rebuilds the folder in full.
option(BTSEEKER_LEAN "Build only the app, the CLI and the local world, fast (scripts/run)" OFF)
if(BTSEEKER_LEAN)
  set(BTSEEKER_BUILD_TESTS OFF)
  set(BTSEEKER_BUILD_BENCH OFF)
  add_compile_options(-g0)
endif()

# Precompiles HEADERS for TARGET in the lean build only: ccache cannot cache a file
# built with a precompiled header unless told to be sloppy, so the other builds keep
# plain includes.
function(btseeker_lean_precompile target)
  if(BTSEEKER_LEAN)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
