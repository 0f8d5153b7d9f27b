# The list of effects, MARVANE_EFFECTS in the root CMakeLists.txt, read by the
# rest of the build: what C++ sees of it (a generated header) and the files
# each effect brings to the tools, tests and benchmarks.

# marvane_effect_files(<var> <pattern>)
#
# <var>: the file <pattern> names for each effect of MARVANE_EFFECTS, in order,
# with <Effect> replaced by the effect's name and <effect> by the name in lower
# case, relative to the calling folder. A file that is missing stops the
# configure, naming the effect and the file.
function(marvane_effect_files var pattern)
    set(files "")
    foreach(Effect IN LISTS MARVANE_EFFECTS)
        string(TOLOWER ${Effect} effect)
        string(REPLACE "<Effect>" "${Effect}" file "${pattern}")
        string(REPLACE "<effect>" "${effect}" file "${file}")
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        if(NOT EXISTS "${file}")
            file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${file}")
            message(FATAL_ERROR "Effect ${Effect} has no ${shown}: every effect of MARVANE_EFFECTS needs one "
                                "(see docs/DEVELOPING.md, \"Adding an effect\")")
        endif()
        list(APPEND files "${file}")
    endforeach()
    set(${var} "${files}" PARENT_SCOPE)
endfunction()

# marvane_effect_include_header(<header> <pattern>)
#
# Writes <header>, which includes the file <pattern> names for each effect (as
# marvane_effect_files finds them, so a missing one stops the configure).
function(marvane_effect_include_header header pattern)
    marvane_effect_files(files "${pattern}")
    set(text "// Written by the configure step, one line per effect of MARVANE_EFFECTS.\n\n#pragma once\n\n")
    foreach(file IN LISTS files)
        string(APPEND text "#include \"${file}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT "${header}" CONTENT "${text}" @ONLY)
endfunction()

# marvane_effects_target()
#
# marvane_effects: an INTERFACE target that carries every effect's descriptor
# (with its engine and layout) and the generated header MarvaneEffects.h,
# which gives C++ the same list: Effects::all (the descriptors),
# Effects::Engines (the engine classes) and Effects::productOf<E>(). Called
# once every effect has been declared with marvane_add_effect.
function(marvane_effects_target)
    get_property(declared GLOBAL PROPERTY MARVANE_DECLARED_EFFECTS)
    foreach(Effect IN LISTS MARVANE_EFFECTS)
        if(NOT Effect IN_LIST declared)
            message(FATAL_ERROR "Effect ${Effect} is in MARVANE_EFFECTS but has no marvane_add_effect line "
                                "in single/CMakeLists.txt")
        endif()
    endforeach()
    foreach(Effect IN LISTS declared)
        if(NOT Effect IN_LIST MARVANE_EFFECTS)
            message(FATAL_ERROR "marvane_add_effect(${Effect}): ${Effect} is not in MARVANE_EFFECTS")
        endif()
    endforeach()

    set(includes "")
    set(engines "")
    set(products "")
    set(lookups "")
    set(libraries "")
    foreach(Effect IN LISTS MARVANE_EFFECTS)
        string(TOLOWER ${Effect} effect)
        string(APPEND includes "#include \"core/${Effect}Engine.h\"\n#include \"single/${Effect}Product.h\"\n")
        list(APPEND engines "${Effect}Engine")
        list(APPEND products "&${effect}Product")
        string(APPEND lookups
            "template<>\ninline const ProductDescriptor& productOf<${Effect}Engine>() { return ${effect}Product; }\n")
        list(APPEND libraries marvane_product_${effect})
    endforeach()
    list(JOIN engines ", " MARVANE_EFFECT_ENGINES)
    list(JOIN products ", " MARVANE_EFFECT_PRODUCTS)
    set(MARVANE_EFFECT_INCLUDES "${includes}")
    set(MARVANE_EFFECT_LOOKUPS "${lookups}")

    set(dir ${CMAKE_BINARY_DIR}/generated)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/MarvaneEffects.h.in ${dir}/MarvaneEffects.h @ONLY)
    add_library(marvane_effects INTERFACE)
    target_include_directories(marvane_effects INTERFACE ${dir})
    target_link_libraries(marvane_effects INTERFACE ${libraries})
endfunction()
