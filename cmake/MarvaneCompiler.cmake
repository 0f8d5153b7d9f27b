# Compiler settings shared by every target of the project.

# ccache, with paths taken relative to the source tree and the build folder
# left out of the hash, so that a fresh clone in another folder still hits
# the cache, also in the trees that carry debug information (fuzz, sanitized).
find_program(MARVANE_CCACHE ccache)
if(MARVANE_CCACHE)
    set(launcher ${CMAKE_COMMAND} -E env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1 ${MARVANE_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# lld, where it is installed (scripts/bootstrap.sh installs it), links several
# times faster than the default linker: dozens of test programs and the
# bundles link against JUCE, in two trees.
find_program(MARVANE_LLD ld.lld)
if(MARVANE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# Everything ends up in shared libraries, so everything is position independent
# and hidden unless exported on purpose.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# The engines are specified sample for sample: no contraction into fused
# multiply-adds and no fast-math anywhere, so output is the same on every build.
add_compile_options(-ffp-contract=off -fno-fast-math)

# Warnings for our own code. JUCE's headers come in as system headers.
add_library(marvane_warnings INTERFACE)
target_compile_options(marvane_warnings INTERFACE -Wall -Wextra $<$<BOOL:${MARVANE_WERROR}>:-Werror>)
