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
