# JUCE, compiled once.
#
# Every JUCE module target is an INTERFACE library that would add all of the
# module's sources to each target linking it (minutes of compile per target).
# Instead one static library, marvane_juce, compiles the modules once and passes
# the modules' definitions and include folders on to whatever links it.
#
# It comes in two parts. marvane_juce_modules holds every module but
# juce_audio_processors, the only one that reads JUCE's plug-in hosting
# switches; marvane_juce adds that module, without hosting. The tests that load
# the plug-ins as a host would link marvane_juce_hosting instead, the same
# module with VST3 and LV2 hosting over the same marvane_juce_modules, so only
# that one module is compiled twice.

# The JUCE that scripts/bootstrap.sh built, with our patches, into this
# prefix (JUCE_PREFIX there); only that one is used, and a build follows a
# change of the prefix.
set(MARVANE_JUCE_PREFIX /opt/juce-8.0.6 CACHE PATH "The JUCE 8.0.6 install that scripts/bootstrap.sh made")
if(DEFINED CACHE{JUCE_DIR})
    string(FIND "${JUCE_DIR}" "${MARVANE_JUCE_PREFIX}/" at)
    if(NOT at EQUAL 0)
        unset(JUCE_DIR CACHE)
    endif()
endif()
find_package(JUCE 8.0.6 EXACT CONFIG REQUIRED PATHS ${MARVANE_JUCE_PREFIX} NO_DEFAULT_PATH)

find_package(PkgConfig REQUIRED)
# Debian's JUCE links the system codecs instead of its bundled copies.
pkg_check_modules(MARVANE_SYSLIBS REQUIRED IMPORTED_TARGET zlib libpng libjpeg flac)

add_library(marvane_juce_modules STATIC)

target_link_libraries(marvane_juce_modules
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_formats
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::MARVANE_SYSLIBS)

target_compile_definitions(marvane_juce_modules
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_FLAC=1
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        # Every module is compiled knowing of all the others, as in one build.
        JUCE_MODULE_AVAILABLE_juce_audio_processors=1
    INTERFACE
        $<TARGET_PROPERTY:marvane_juce_modules,COMPILE_DEFINITIONS>)

target_include_directories(marvane_juce_modules SYSTEM
    INTERFACE
        $<TARGET_PROPERTY:marvane_juce_modules,INCLUDE_DIRECTORIES>)

# marvane_add_juce(target [PLUGIN_HOSTING])
#
# juce_audio_processors over marvane_juce_modules; with PLUGIN_HOSTING, with
# JUCE's VST3 and LV2 hosting. Its VST3 SDK code must never meet the VST3
# client's copy in one binary: nothing that goes into a plug-in links a
# hosting library.
function(marvane_add_juce target)
    cmake_parse_arguments(arg "PLUGIN_HOSTING" "" "" ${ARGN})

    # The module's own sources and headers, without the other modules'
    # sources that linking its target would bring along.
    get_target_property(sources juce::juce_audio_processors INTERFACE_SOURCES)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC marvane_juce_modules)
    target_include_directories(${target} SYSTEM
        PUBLIC
            $<TARGET_PROPERTY:juce::juce_audio_processors,INTERFACE_INCLUDE_DIRECTORIES>
            $<TARGET_PROPERTY:juce_vst3_headers,INTERFACE_INCLUDE_DIRECTORIES>
            $<TARGET_PROPERTY:juce_lilv_headers,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target}
        PUBLIC $<TARGET_PROPERTY:juce::juce_audio_processors,INTERFACE_COMPILE_DEFINITIONS>)
    if(arg_PLUGIN_HOSTING)
        target_compile_definitions(${target} PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
        target_link_libraries(${target} PUBLIC ${CMAKE_DL_LIBS})
    endif()
    marvane_juce_properties(${target})
endfunction()

# JUCE's Linux code pulls in freetype, fontconfig and the X11 headers through
# pkg-config on its own; it loads X11 itself at run time, only when a window
# is put on a display, so everything here works headless.
function(marvane_juce_properties target)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

marvane_juce_properties(marvane_juce_modules)
marvane_add_juce(marvane_juce)
