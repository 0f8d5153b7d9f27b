#include "HostSystem.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits>
#include <link.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#else
#error "The component host supports POSIX systems only"
#endif

namespace
{
/** An open regular file, read through its descriptor. */
class RegularFileStream final : public juce::InputStream
{
public:
    RegularFileStream (int descriptor, juce::int64 size)
        : fd (descriptor)
        , length (size)
    {
    }
    ~RegularFileStream() override { ::close (fd); }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (newPosition < 0 || ::lseek (fd, static_cast<off_t> (newPosition), SEEK_SET) < 0)
            return false;
        position = newPosition;
        return true;
    }

    int read (void* destination, int maxBytes) override
    {
        auto* out = static_cast<char*> (destination);
        int done = 0;
        while (done < maxBytes)
        {
            const auto n = ::read (fd, out + done, static_cast<size_t> (maxBytes - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break; // the end, or a read error: either way no more bytes
            done += static_cast<int> (n);
        }
        position += done;
        return done;
    }

private:
    int fd;
    juce::int64 length;
    juce::int64 position = 0;
};

juce::String sizeText (size_t bytes)
{
    return bytes % (1u << 20) == 0 ? juce::String (bytes >> 20) + " MB" : juce::String (bytes) + " bytes";
}
} // namespace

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

std::unique_ptr<juce::InputStream> HostSystem::openRegularFile (const juce::File& file, juce::String& why)
{
    // Not blocking: opening a FIFO for reading would otherwise wait for a
    // writer that may never come.
    struct stat info
    {
    };
    const int fd = openRegularDescriptor (file, info, why);
    if (fd < 0)
        return nullptr;
    return std::make_unique<RegularFileStream> (fd, static_cast<juce::int64> (info.st_size));
}

int HostSystem::openRegularDescriptor (const juce::File& file, struct stat& info, juce::String& why)
{
    if (file.getFullPathName().isEmpty())
    {
        why = "has an empty name";
        return -1;
    }
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        const int error = errno;
        why = error == ENOENT || error == ENOTDIR ? juce::String ("does not exist")
                                                  : "cannot be read: " + juce::String (std::strerror (error));
        return -1;
    }

    info = {};
    if (::fstat (fd, &info) != 0 || !S_ISREG (info.st_mode))
    {
        why = S_ISDIR (info.st_mode) ? "is a folder" : "is not a regular file";
        ::close (fd);
        return -1;
    }
    // A regular file never blocks; clear the flag all the same.
    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool HostSystem::readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data, juce::String& why)
{
    maxBytes = std::min (maxBytes, static_cast<size_t> (std::numeric_limits<int>::max() - 1));
    auto stream = openRegularFile (file, why);
    if (stream == nullptr)
        return false;
    if (static_cast<juce::uint64> (stream->getTotalLength()) > maxBytes)
    {
        why = "is larger than " + sizeText (maxBytes);
        return false;
    }

    // The file may change while it is read: never take more than the limit.
    data.setSize (static_cast<size_t> (stream->getTotalLength()));
    const int got = stream->read (data.getData(), static_cast<int> (data.getSize()));
    char extra = 0;
    if (got != static_cast<int> (data.getSize()) || stream->read (&extra, 1) != 0)
    {
        why = "changed while it was read";
        return false;
    }
    return true;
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
    // The loader would open a FIFO or a device as it is and wait on it for
    // ever: the file is opened here first, without blocking, checked to be a
    // regular file, and that very file is what gets loaded, through its
    // descriptor's name in /proc, so nothing can be swapped in between. The
    // loader knows a library by that name, so the descriptor stays open for
    // as long as the library stays loaded (for good), keeping the name its
    // own; a file loaded before is found by its identity instead.
    struct stat info
    {
    };
    juce::String why;
    const int fd = openRegularDescriptor (library, info, why);
    if (fd < 0)
    {
        error = "cannot load " + library.getFullPathName() + ": it " + why;
        return nullptr;
    }

    static std::mutex lock;
    static std::map<std::pair<dev_t, ino_t>, void*> loaded;
    const std::lock_guard<std::mutex> guard (lock);
    void* handle = nullptr;
    if (const auto known = loaded.find ({ info.st_dev, info.st_ino }); known != loaded.end())
    {
        handle = known->second;
        ::close (fd);
    }
    else
    {
        const auto viaDescriptor = "/proc/self/fd/" + juce::String (fd);
        const bool haveProc = ::access (viaDescriptor.toRawUTF8(), F_OK) == 0;
        // RTLD_LOCAL: each component keeps its symbols to itself. RTLD_NODELETE:
        // the library stays mapped even if someone closes the handle.
        handle = dlopen ((haveProc ? viaDescriptor : library.getFullPathName()).toRawUTF8(),
                         RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr)
        {
            ::close (fd);
            const char* reason = dlerror();
            error =
                "cannot load " + library.getFullPathName() + (reason != nullptr ? ": " + juce::String (reason) : "");
            return nullptr;
        }
        loaded[{ info.st_dev, info.st_ino }] = handle;
    }

    // Only a symbol the library itself defines is called: a name that the
    // library does not define would otherwise be found in one of the
    // libraries it depends on (any C library function).
    void* address = dlsym (handle, symbol.toRawUTF8());
    struct link_map* own = nullptr;
    struct link_map* holder = nullptr;
    Dl_info where {};
    if (address == nullptr || dlinfo (handle, RTLD_DI_LINKMAP, &own) != 0 ||
        dladdr1 (address, &where, reinterpret_cast<void**> (&holder), RTLD_DL_LINKMAP) == 0 || holder != own)
    {
        error = library.getFileName() + " does not provide " + symbol;
        return nullptr;
    }
    return address;
}
