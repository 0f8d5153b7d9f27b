# JUCE, compiled once.
#
# Every JUCE module target is an INTERFACE library that would add all of the
# module's sources to each target linking it (minutes of compile per target).
# Instead one static library, marvane_juce, compiles the modules once and passes
# the modules' definitions and include folders on to whatever links it.

list(APPEND CMAKE_PREFIX_PATH /opt/juce-8.0.6)
find_package(JUCE 8.0.6 EXACT CONFIG REQUIRED)

find_package(PkgConfig REQUIRED)
# Debian's JUCE links the system codecs instead of its bundled copies.
pkg_check_modules(MARVANE_SYSLIBS REQUIRED IMPORTED_TARGET zlib libpng libjpeg flac)

# marvane_add_juce(target [PLUGIN_HOSTING])
#
# One static library of JUCE's modules with the project's settings.
# PLUGIN_HOSTING adds JUCE's VST3 and LV2 hosting, for the tests that load
# the plug-ins as a host would. The VST3 SDK code it compiles must never meet
# the VST3 client's copy in one binary: nothing that goes into a plug-in
# links such a library.
function(marvane_add_juce target)
    cmake_parse_arguments(arg "PLUGIN_HOSTING" "" "" ${ARGN})
    add_library(${target} STATIC)

    target_link_libraries(${target}
        PRIVATE
            juce::juce_core
            juce::juce_events
            juce::juce_data_structures
            juce::juce_graphics
            juce::juce_gui_basics
            juce::juce_gui_extra
            juce::juce_audio_basics
            juce::juce_audio_formats
            juce::juce_audio_processors
        PUBLIC
            juce::juce_recommended_config_flags
            PkgConfig::MARVANE_SYSLIBS)

    target_compile_definitions(${target}
        PUBLIC
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_USE_OGGVORBIS=0
            JUCE_USE_FLAC=1
            JUCE_USE_MP3AUDIOFORMAT=0
            JUCE_MODAL_LOOPS_PERMITTED=0
            JUCE_STRICT_REFCOUNTEDPOINTER=1
            JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        INTERFACE
            $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    if(arg_PLUGIN_HOSTING)
        target_compile_definitions(${target} PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
        target_link_libraries(${target} PUBLIC ${CMAKE_DL_LIBS})
    endif()

    target_include_directories(${target} SYSTEM
        INTERFACE
            $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)

    # JUCE's Linux code pulls in freetype, fontconfig and the X11 headers through
    # pkg-config on its own; it loads X11 itself at run time, only when a window
    # is put on a display, so everything here works headless.
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

marvane_add_juce(marvane_juce)
