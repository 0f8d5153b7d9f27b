#pragma once

#include <juce_core/juce_core.h>

/** The few operating-system services the host needs that JUCE does not wrap. */
namespace HostSystem
{
/** True when standard error goes to a terminal (so a progress bar makes sense). */
bool stderrIsTerminal();

/** True when both paths name the same existing file (hard links, symbolic
    links and different spellings included). */
bool sameFile (const juce::File& a, const juce::File& b);

/** The folder of the running executable. */
juce::File executableFolder();

/** Name of this platform's folder inside a component bundle's Contents,
    holding the library ("x86_64-linux"). */
juce::String bundlePlatformFolder();

/** File name suffix of a shared library (".so"). */
juce::String sharedLibrarySuffix();

/** Loads a shared library for good (it is never unloaded: its threads and
    statics live until the process ends) and returns the address of `symbol`,
    or null with `error` set. */
void* loadSymbol (const juce::File& library, const juce::String& symbol, juce::String& error);
} // namespace HostSystem
