# The sanitized tree (-DMARVANE_SANITIZE=ON, in a build tree of its own;
# scripts/build.sh --sanitized makes it in build-san/): everything, JUCE and
# the bundles the host tests load included, with AddressSanitizer (leaks too)
# and UndefinedBehaviorSanitizer. UndefinedBehaviorSanitizer's reports stay
# recoverable so that its suppressions apply; UBSAN_OPTIONS=halt_on_error=1
# makes any other report stop the program.
#
# With MARVANE_FUZZ (clang) the same objects also carry libFuzzer's coverage,
# and the libFuzzer targets are built beside the unit and host tests: one
# compile of the tree and of JUCE serves both, and only the fuzz targets link
# libFuzzer itself (tests/fuzz/). The coverage hooks are empty functions of
# the sanitizer runtime in every other program.

option(MARVANE_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(MARVANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "MARVANE_FUZZ needs clang: configure the sanitized tree with CC=clang CXX=clang++ "
                            "(scripts/build.sh --sanitized does)")
    endif()
    if(NOT MARVANE_SANITIZE)
        message(FATAL_ERROR "MARVANE_FUZZ goes with MARVANE_SANITIZE: the fuzz targets are built in the sanitized "
                            "tree (scripts/build.sh --sanitized)")
    endif()
endif()

if(MARVANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    if(MARVANE_FUZZ)
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
endif()
