#include "HostSystem.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#error "The component host supports POSIX systems only"
#endif

bool HostSystem::stderrIsTerminal() { return isatty (STDERR_FILENO) == 1; }

bool HostSystem::sameFile (const juce::File& a, const juce::File& b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    if (stat (a.getFullPathName().toRawUTF8(), &sa) != 0 || stat (b.getFullPathName().toRawUTF8(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

juce::File HostSystem::executableFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

juce::String HostSystem::bundlePlatformFolder()
{
#if JUCE_MAC
    return "MacOS";
#elif defined(__x86_64__)
    return "x86_64-linux";
#elif defined(__aarch64__)
    return "aarch64-linux";
#else
    return "unknown-linux";
#endif
}

juce::String HostSystem::sharedLibrarySuffix()
{
#if JUCE_MAC
    return ".dylib";
#else
    return ".so";
#endif
}

void* HostSystem::loadSymbol (const juce::File& library, const juce::String& symbol, juce::String& error)
{
    // RTLD_LOCAL: each component keeps its symbols to itself. RTLD_NODELETE:
    // the library stays mapped even if someone closes the handle.
    void* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr)
    {
        const char* why = dlerror();
        error = "cannot load " + library.getFullPathName() + (why != nullptr ? ": " + juce::String (why) : "");
        return nullptr;
    }
    void* address = dlsym (handle, symbol.toRawUTF8());
    if (address == nullptr)
        error = library.getFileName() + " does not export " + symbol;
    return address;
}
