#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

/** The few operating-system services the host needs that JUCE does not wrap. */
namespace HostSystem
{
/** True when standard error goes to a terminal (so a progress bar makes sense). */
bool stderrIsTerminal();

/** True when both paths name the same existing file (hard links, symbolic
    links and different spellings included). */
bool sameFile (const juce::File& a, const juce::File& b);

/** The folder of the running executable, as the system knows it
    (/proc/self/exe): the real one, however it was started (through PATH,
    a symbolic link or from another folder). */
juce::File executableFolder();

/** Name of this platform's folder inside a component bundle's Contents,
    holding the library ("x86_64-linux"). */
juce::String bundlePlatformFolder();

/** File name suffix of a shared library (".so"). */
juce::String sharedLibrarySuffix();

/** Opens a file for reading only when it is a regular file: it is opened
    without blocking and what was opened is checked, so a FIFO with no writer,
    a device such as /dev/zero or a folder is refused before a byte is read.
    Null with `why` set on failure: a few words to follow the file's name
    ("does not exist", "is a folder", "is not a regular file", "cannot be
    read: Permission denied"). */
std::unique_ptr<juce::InputStream> openRegularFile (const juce::File& file, juce::String& why);

/** The same as a descriptor (close it when done), `info` filled by fstat;
    -1 with `why` set on failure. */
int openRegularDescriptor (const juce::File& file, struct stat& info, juce::String& why);

/** A stream over an open regular file of `size` bytes, owning the
    descriptor (closed with the stream); null for a negative descriptor. */
std::unique_ptr<juce::InputStream> streamOver (int fd, juce::int64 size);

/** The whole of a regular file of at most maxBytes (opened as above); false
    with `why` set when it cannot be had or is larger ("is larger than
    16 MB"). */
bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data, juce::String& why);

/** Loads a shared library for good (it is never unloaded: its threads and
    statics live until the process ends) and returns the address of `symbol`
    when the library itself defines it, or null with `error` set. Only a
    regular file is loaded (checked without blocking first), and only a
    whole shared library for this system: one cut short (an interrupted
    copy) would end the process inside the loader. */
void* loadSymbol (const juce::File& library, const juce::String& symbol, juce::String& error);
} // namespace HostSystem
