# The lean build of scripts/run on a fresh machine: only what starting the app against
# the local world needs (the app, the command-line tool and the world, none of the tests
# or benchmarks, so neither GoogleTest nor Google Benchmark), without debug information
# and with Qt's headers precompiled for the application's core, which is most of a
# fresh build: the compiler reading the same Qt headers again for every file.
# scripts/build turns it off, which rebuilds the folder in full.
option(BTSEEKER_LEAN "Build only the app, the CLI and the local world, fast (scripts/run)" OFF)
if(BTSEEKER_LEAN)
  set(BTSEEKER_BUILD_TESTS OFF)
  set(BTSEEKER_BUILD_BENCH OFF)
  add_compile_options(-g0)
  # moc runs at once instead of after every library the target links: none of them
  # makes a header at build time.
  set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
endif()

# Precompiles HEADERS for TARGET in the lean build only: ccache cannot cache a file
# built with a precompiled header unless told to be sloppy, so the other builds keep
# plain includes.
function(btseeker_lean_precompile target)
  if(BTSEEKER_LEAN)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
