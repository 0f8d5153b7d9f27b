# The deliverables: every plug-in twice, as the component bundle that the
# marvane host loads and through JUCE's own plug-in client (MarvanePlugins).
# Each deliverable is declared where its code lives (single/, chain/) with
# marvane_add_deliverable; its name and four-character code are given there
# once and reach the bundles, the JUCE plug-ins and the C++ that shows them.

# Component bundles go here; the host looks for them beside its own folder.
set(MARVANE_PLUGIN_DIR ${CMAKE_BINARY_DIR}/plugins)
set(MARVANE_UNIT_MAKER Ondrell)
set(MARVANE_UNIT_MANUFACTURER Ondr)
math(EXPR MARVANE_UNIT_VERSION_NUMBER
     "(${PROJECT_VERSION_MAJOR} << 16) | (${PROJECT_VERSION_MINOR} << 8) | ${PROJECT_VERSION_PATCH}")

# marvane_check_code(code what)
# A plug-in code is exactly four characters.
function(marvane_check_code code what)
    string(LENGTH "${code}" code_length)
    if(NOT code_length EQUAL 4)
        message(FATAL_ERROR "${what}: CODE must be four characters, got '${code}'")
    endif()
endfunction()

# marvane_add_unit(target NAME "Tamsel FX" SUBTYPE Tmsl SOURCES ... LIBS ... [DIR folder])
#
# One component: a shared library in "<DIR>/<NAME>.component/Contents/<platform>/",
# with its Info.plist, exporting only JuceAUFactory and <NAME with _>AUFactory.
# SOURCES must define createPluginFilter().
function(marvane_add_unit target)
    cmake_parse_arguments(arg "" "NAME;SUBTYPE;DIR" "SOURCES;LIBS" ${ARGN})
    if(NOT arg_DIR)
        set(arg_DIR ${MARVANE_PLUGIN_DIR})
    endif()
    marvane_check_code("${arg_SUBTYPE}" marvane_add_unit)

    set(MARVANE_UNIT_NAME "${arg_NAME}")
    set(MARVANE_UNIT_SUBTYPE "${arg_SUBTYPE}")
    string(REPLACE " " "_" MARVANE_UNIT_EXPORT_PREFIX "${arg_NAME}")
    string(TOLOWER "${MARVANE_UNIT_EXPORT_PREFIX}" MARVANE_UNIT_BUNDLE_ID)
    set(bundle "${arg_DIR}/${arg_NAME}.component/Contents")
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
        set(platform_dir "${bundle}/x86_64-linux")
    else()
        set(platform_dir "${bundle}/${CMAKE_SYSTEM_PROCESSOR}-linux")
    endif()

    configure_file(${PROJECT_SOURCE_DIR}/platform/Info.plist.in "${bundle}/Info.plist" @ONLY)
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    configure_file(${PROJECT_SOURCE_DIR}/platform/UnitExports.map.in ${map} @ONLY)

    add_library(${target} SHARED ${PROJECT_SOURCE_DIR}/platform/UnitEntry.cpp ${arg_SOURCES})
    if(marvane_images IN_LIST arg_LIBS)
        # The image library whole, so the images are in whether or not a
        # panel asks for them yet.
        target_link_options(${target} PRIVATE
            "LINKER:--whole-archive" "$<TARGET_FILE:marvane_images>" "LINKER:--no-whole-archive")
    endif()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE marvane_unit_client ${arg_LIBS} marvane_warnings)
    target_compile_definitions(${target} PRIVATE
        MARVANE_UNIT_EXPORT_PREFIX=${MARVANE_UNIT_EXPORT_PREFIX}
        MARVANE_UNIT_SUBTYPE="${arg_SUBTYPE}"
        MARVANE_UNIT_MANUFACTURER="${MARVANE_UNIT_MANUFACTURER}"
        MARVANE_UNIT_VERSION=${MARVANE_UNIT_VERSION_NUMBER})
    target_link_options(${target} PRIVATE
        "LINKER:--version-script=${map}"
        "LINKER:--exclude-libs,ALL")
    # Every symbol resolved inside the library or by the libraries it names.
    # Not in clang's sanitized tree: there the sanitizers' runtime is linked
    # into the program only, and the library finds it in whatever loads it.
    if(NOT (MARVANE_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
        target_link_options(${target} PRIVATE "LINKER:--no-undefined")
    endif()
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        SUFFIX ".so"
        OUTPUT_NAME "${arg_NAME}"
        LIBRARY_OUTPUT_DIRECTORY "${platform_dir}"
        LINK_DEPENDS ${map})
endfunction()

# marvane_add_deliverable(lower NAME "Tamsel FX" CODE Tmsl MAIN file IDENTITY file
#                         VST3_CATEGORIES Fx ... LV2_CLASS lv2:...Plugin LIBS ...)
#
# The deliverable as marvane_unit_<lower> (the component bundle) and
# marvane_plugin_<lower> (the JUCE plug-ins), its plug-in factory in MAIN
# compiled once for both. Each carries LIBS (its own engine and layout, the
# shared code) and all of the panel images, which the panel loads by name.
#
# IDENTITY is the source, of a library in LIBS declared in the calling
# folder, that defines the deliverable's PluginIdentity: it is compiled with
# MARVANE_PLUGIN_NAME and MARVANE_PLUGIN_CODE, the string literals of NAME
# and CODE.
#
# VST3_CATEGORIES (JUCE's names, Fx first) and LV2_CLASS (an lv2: class
# ending in Plugin) say what the deliverable does, for hosts to file it by;
# both are required, and more than the bare "Fx" / "lv2:Plugin".
#
# The global property MARVANE_DELIVERABLES lists every <lower> in the order
# declared, for the tests and the host; the target marvane_plugin_<lower>
# keeps what was declared (MARVANE_NAME, MARVANE_CODE,
# MARVANE_VST3_CATEGORIES, MARVANE_LV2_CLASS) for the tests.
function(marvane_add_deliverable lower)
    cmake_parse_arguments(arg "" "NAME;CODE;MAIN;IDENTITY;LV2_CLASS" "LIBS;VST3_CATEGORIES" ${ARGN})
    if(NOT arg_IDENTITY)
        message(FATAL_ERROR "marvane_add_deliverable(${lower}): IDENTITY is missing")
    endif()
    marvane_check_code("${arg_CODE}" "marvane_add_deliverable(${lower})")
    marvane_check_filing(${lower} "${arg_VST3_CATEGORIES}" "${arg_LV2_CLASS}")
    set_property(SOURCE ${arg_IDENTITY} APPEND PROPERTY COMPILE_DEFINITIONS
        "MARVANE_PLUGIN_NAME=\"${arg_NAME}\"" "MARVANE_PLUGIN_CODE=\"${arg_CODE}\"")

    add_library(marvane_main_${lower} OBJECT ${arg_MAIN})
    target_link_libraries(marvane_main_${lower} PRIVATE ${arg_LIBS} marvane_warnings)
    marvane_add_unit(marvane_unit_${lower} NAME "${arg_NAME}" SUBTYPE ${arg_CODE}
        SOURCES $<TARGET_OBJECTS:marvane_main_${lower}>
        LIBS ${arg_LIBS} marvane_images)
    marvane_add_plugin(marvane_plugin_${lower} NAME "${arg_NAME}" CODE ${arg_CODE}
        VST3_CATEGORIES ${arg_VST3_CATEGORIES}
        LV2_CLASS ${arg_LV2_CLASS}
        SOURCES $<TARGET_OBJECTS:marvane_main_${lower}>
        LIBS ${arg_LIBS} marvane_images)
    set_target_properties(marvane_plugin_${lower} PROPERTIES
        MARVANE_NAME "${arg_NAME}"
        MARVANE_CODE "${arg_CODE}"
        MARVANE_VST3_CATEGORIES "${arg_VST3_CATEGORIES}"
        MARVANE_LV2_CLASS "${arg_LV2_CLASS}")
    set_property(GLOBAL APPEND PROPERTY MARVANE_DELIVERABLES ${lower})
endfunction()

# marvane_check_filing(lower "Fx;Filter" lv2:FilterPlugin)
# What hosts file a deliverable under is declared with it, and says more than
# "an effect": a missing or bare one stops the configure, naming the line.
function(marvane_check_filing lower vst3_categories lv2_class)
    set(where "marvane_add_deliverable(${lower}) (marvane_add_effect in single/CMakeLists.txt for an effect)")
    list(LENGTH vst3_categories count)
    set(first "")
    if(count GREATER 0)
        list(GET vst3_categories 0 first)
    endif()
    if(NOT first STREQUAL "Fx" OR count LESS 2)
        message(FATAL_ERROR "${where}: VST3_CATEGORIES must be Fx and what the effect does, "
                            "for example VST3_CATEGORIES Fx Filter; got '${vst3_categories}'")
    endif()
    if(NOT lv2_class MATCHES "^lv2:[A-Za-z]+Plugin$" OR lv2_class STREQUAL "lv2:Plugin")
        message(FATAL_ERROR "${where}: LV2_CLASS must be the LV2 class of what the effect does, "
                            "for example LV2_CLASS lv2:FilterPlugin; got '${lv2_class}'")
    endif()
endfunction()
