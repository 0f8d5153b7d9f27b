# The deliverables as plug-ins through JUCE's own plug-in client: VST3 and LV2
# on Linux, AudioUnit and VST3 on macOS.
#
# marvane_add_plugin(target NAME "Tamsel FX" CODE Tmsl
#                    [VST3_CATEGORIES Fx Filter] [LV2_CLASS lv2:FilterPlugin]
#                    SOURCES ... LIBS ...)
#
# juce_add_plugin makes `target` the shared code (a static library with the
# plug-in factory) and one wrapper library per format, <target>_VST3 and so
# on, each compiling JUCE's client source for its format. JUCE itself is not
# compiled again: the shared code links marvane_juce and our own libraries
# instead of JUCE's module targets, and the link to the client module, which
# would bring every JUCE module's sources along, is taken out again. What each
# wrapper compiles is then only JUCE's client for that format (with the VST3
# SDK inside the VST3 one), which depends on the plug-in's own name and codes.
#
# VST3_CATEGORIES (JUCE's names; Fx alone when not given) and LV2_CLASS (the
# plug-in's class in its LV2 description; lv2:Plugin when not given) are what
# hosts file the plug-in under.
#
# The VST3 is not a replacement for a VST2 (there never was one): its class
# ids are JUCE's own from the manufacturer and plug-in codes, its state is the
# processor's block as it stands, and restoring a state never goes through
# JUCE's VST2 state reader.
#
# The bundles land in <build>/VST3/<NAME>.vst3 and <build>/LV2/<NAME>.lv2
# (<build>/AU/<NAME>.component on macOS), laid out as hosts expect them.

function(marvane_add_plugin target)
    cmake_parse_arguments(arg "" "NAME;CODE;LV2_CLASS" "SOURCES;LIBS;VST3_CATEGORIES" ${ARGN})
    marvane_check_code("${arg_CODE}" marvane_add_plugin)
    if(NOT arg_VST3_CATEGORIES)
        set(arg_VST3_CATEGORIES Fx)
    endif()

    if(APPLE)
        set(formats AU VST3)
    else()
        set(formats VST3 LV2)
    endif()

    string(REPLACE " " "_" export_name "${arg_NAME}")
    string(TOLOWER "${export_name}" lower_name)
    string(REPLACE "_" "-" uri_name "${lower_name}")
    # Stored in hosts' projects: never change it once released.
    set(lv2_uri "urn:ondrell:${uri_name}")

    juce_add_plugin(${target}
        PRODUCT_NAME "${arg_NAME}"
        PLUGIN_NAME "${arg_NAME}"
        DESCRIPTION "${arg_NAME}"
        COMPANY_NAME "${MARVANE_UNIT_MAKER}"
        BUNDLE_ID "com.ondrell.${uri_name}"
        PLUGIN_MANUFACTURER_CODE ${MARVANE_UNIT_MANUFACTURER}
        PLUGIN_CODE ${arg_CODE}
        VERSION ${PROJECT_VERSION}
        FORMATS ${formats}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        VST3_CATEGORIES ${arg_VST3_CATEGORIES}
        AU_MAIN_TYPE kAudioUnitType_Effect
        AU_EXPORT_PREFIX ${export_name}AU
        LV2URI "${lv2_uri}"
        NEEDS_CURL FALSE
        NEEDS_WEB_BROWSER FALSE
        COPY_PLUGIN_AFTER_BUILD FALSE)

    # JUCE's modules come compiled from marvane_juce.
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(libs ${target} ${property})
        if(libs)
            list(REMOVE_ITEM libs juce::juce_audio_plugin_client "$<LINK_ONLY:juce::juce_audio_plugin_client>")
            set_target_properties(${target} PROPERTIES ${property} "${libs}")
        endif()
    endforeach()

    target_sources(${target} PRIVATE ${arg_SOURCES})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${arg_LIBS} marvane_juce marvane_warnings)
    if(marvane_images IN_LIST arg_LIBS)
        # The image library whole, as in the component bundles.
        if(APPLE)
            target_link_options(${target} INTERFACE "LINKER:-force_load,$<TARGET_FILE:marvane_images>")
        else()
            target_link_options(${target} INTERFACE
                "LINKER:--whole-archive" "$<TARGET_FILE:marvane_images>" "LINKER:--no-whole-archive")
        endif()
    endif()

    set_target_properties(${target} PROPERTIES
        ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

    foreach(kind IN LISTS formats)
        # JUCE's client source and the SDKs it includes are not ours to
        # warn about.
        target_include_directories(${target}_${kind} SYSTEM PRIVATE
            $<TARGET_PROPERTY:marvane_juce_modules,INTERFACE_INCLUDE_DIRECTORIES>
            $<TARGET_PROPERTY:marvane_juce,INTERFACE_INCLUDE_DIRECTORIES>)
        if(DEFINED MARVANE_PLUGIN_EXPORTS_${kind} AND NOT APPLE)
            # Only the format's entry points leave the library; our code,
            # JUCE and the C++ library's template copies stay inside, so
            # several plug-ins share one process.
            set(map "${CMAKE_CURRENT_BINARY_DIR}/${target}_${kind}.map")
            list(JOIN MARVANE_PLUGIN_EXPORTS_${kind} "; " exports)
            file(CONFIGURE OUTPUT "${map}" CONTENT "{ global: ${exports}; local: *; };\n")
            target_link_options(${target}_${kind} PRIVATE
                "LINKER:--version-script=${map}" "LINKER:--exclude-libs,ALL")
            set_property(TARGET ${target}_${kind} APPEND PROPERTY LINK_DEPENDS "${map}")
        endif()
    endforeach()

    if(MARVANE_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # JUCE links each format's library with --no-undefined; clang's
        # sanitizer runtime (and libFuzzer's coverage hooks) are linked into
        # the program only, and the library finds them in whatever loads it.
        # Left on, GNU ld spends many minutes on each library before failing.
        foreach(kind IN LISTS formats)
            target_link_options(${target}_${kind} PRIVATE "LINKER:-z,undefs")
        endforeach()
    endif()

    if(TARGET ${target}_VST3)
        target_compile_definitions(${target}_VST3 PRIVATE JUCE_VST3_CAN_REPLACE_VST2=0)
    endif()
    if(TARGET ${target}_LV2)
        # No empty maintainer address or home page in the plug-in's dsp.ttl
        # (after JUCE's helper has written it).
        add_custom_command(TARGET ${target}_LV2 POST_BUILD
            COMMAND ${CMAKE_COMMAND} "-DTTL=$<TARGET_FILE_DIR:${target}_LV2>/dsp.ttl"
                -P "${PROJECT_SOURCE_DIR}/cmake/MarvaneLv2Maintainer.cmake"
            VERBATIM)
        # Debian's JUCE gives JucePlugin_LV2URI a default (the plug-in's name)
        # before the generated JuceLV2Defines.h is read, so the URI is set here.
        target_compile_definitions(${target}_LV2 PRIVATE "JucePlugin_LV2URI=\"${lv2_uri}\"")
        if(arg_LV2_CLASS)
            # Read by our JUCE patch 0002-lv2-plugin-class.
            target_compile_definitions(${target}_LV2 PRIVATE "JucePlugin_LV2PluginClass=\"${arg_LV2_CLASS}\"")
        endif()
    endif()

    # All formats build with the project, and tests can depend on one name.
    add_dependencies(marvane_plugins ${target}_All)
endfunction()

# What each format's host looks up in the library.
set(MARVANE_PLUGIN_EXPORTS_VST3 GetPluginFactory ModuleEntry ModuleExit)
set(MARVANE_PLUGIN_EXPORTS_LV2 lv2_descriptor lv2ui_descriptor)

add_custom_target(marvane_plugins ALL)
