# The fuzzing build (-DMARVANE_FUZZ=ON, with clang, in its own build tree):
# everything, JUCE included, is compiled with libFuzzer's coverage and with
# AddressSanitizer and UndefinedBehaviorSanitizer, and any sanitizer report
# stops the run.

if(MARVANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "MARVANE_FUZZ needs clang: configure a separate tree with CC=clang CXX=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# The sanitized test tree (-DMARVANE_SANITIZE=ON, gcc, in its own build tree;
# scripts/sanitize.sh): everything, JUCE and the bundles the host tests load
# included, with AddressSanitizer (leaks too) and UndefinedBehaviorSanitizer.
# UndefinedBehaviorSanitizer's reports stay recoverable so that its
# suppressions apply; UBSAN_OPTIONS=halt_on_error=1 makes any other report
# stop the test.
option(MARVANE_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(MARVANE_SANITIZE)
    if(MARVANE_FUZZ)
        message(FATAL_ERROR "MARVANE_SANITIZE and MARVANE_FUZZ go in separate trees")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
