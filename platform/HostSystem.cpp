#include "HostSystem.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <limits>
#include <link.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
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

/** Whether the open file is a whole shared library for this system: an ELF
    header of this machine's kind, and its program headers, every segment
    and the section headers inside the file. The loader maps what the
    headers name, and touching a mapped page beyond the end of the file
    ends the process with SIGBUS, so a library cut short (an interrupted
    copy) must never reach it. Empty when it is; the reason otherwise. */
juce::String libraryProblem (int fd, juce::int64 fileSize)
{
    using Header = ElfW (Ehdr);
    using Segment = ElfW (Phdr);
    const auto size = static_cast<uint64_t> (fileSize);
    const auto cutShort = [size] (uint64_t needed)
    {
        return "the library is cut short (its headers name " + juce::String (static_cast<juce::int64> (needed)) +
               " bytes, the file has " + juce::String (static_cast<juce::int64> (size)) + ")";
    };
    const auto readAt = [fd] (void* into, size_t n, uint64_t at)
    { return ::pread (fd, into, n, static_cast<off_t> (at)) == static_cast<ssize_t> (n); };

    unsigned char ident[EI_NIDENT] = {};
    if (size < SELFMAG || !readAt (ident, SELFMAG, 0) || std::memcmp (ident, ELFMAG, SELFMAG) != 0)
        return "it is no shared library (no ELF header)";
    if (size < sizeof (Header))
        return cutShort (sizeof (Header));
    Header header {};
    if (!readAt (&header, sizeof (header), 0))
        return "it cannot be read: " + juce::String (std::strerror (errno));
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr unsigned char ownData = ELFDATA2LSB;
#else
    constexpr unsigned char ownData = ELFDATA2MSB;
#endif
#if defined(__x86_64__)
    constexpr int ownMachine = EM_X86_64;
#elif defined(__aarch64__)
    constexpr int ownMachine = EM_AARCH64;
#else
    constexpr int ownMachine = -1;
#endif
    if (header.e_ident[EI_CLASS] != (sizeof (void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_ident[EI_DATA] != ownData || (ownMachine >= 0 && header.e_machine != ownMachine))
        return "it is built for another system";
    if (header.e_type != ET_DYN)
        return "it is no shared library (ELF type " + juce::String (header.e_type) + ")";
    if (header.e_phnum == 0 || header.e_phentsize != sizeof (Segment))
        return "its ELF header is damaged";

    const auto end = [] (uint64_t offset, uint64_t count, uint64_t each)
    {
        // Sizes from the file: no overflow gives a small end.
        return offset > (uint64_t { 1 } << 62) || count * each > (uint64_t { 1 } << 62) ? ~uint64_t { 0 }
                                                                                        : offset + count * each;
    };
    const auto segmentsEnd = end (header.e_phoff, header.e_phnum, sizeof (Segment));
    if (segmentsEnd > size)
        return cutShort (segmentsEnd);
    if (header.e_shoff != 0)
    {
        const auto sectionsEnd = end (header.e_shoff, header.e_shnum, header.e_shentsize);
        if (sectionsEnd > size)
            return cutShort (sectionsEnd);
    }
    std::vector<Segment> segments (header.e_phnum);
    if (!readAt (segments.data(), segments.size() * sizeof (Segment), header.e_phoff))
        return "it cannot be read: " + juce::String (std::strerror (errno));
    for (const auto& s : segments)
    {
        const auto segmentEnd = end (s.p_offset, 1, s.p_filesz);
        if (s.p_filesz > 0 && segmentEnd > size)
            return cutShort (segmentEnd);
    }
    return {};
}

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

std::unique_ptr<juce::InputStream> HostSystem::streamOver (int fd, juce::int64 size)
{
    if (fd < 0)
        return nullptr;
    return std::make_unique<RegularFileStream> (fd, size);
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
    // JUCE works it out from argv[0] against the working folder, which
    // misses for a program found through PATH or started through a link.
    char path[PATH_MAX + 1] = {};
    const auto n = ::readlink ("/proc/self/exe", path, PATH_MAX);
    if (n > 0 && path[0] == '/')
        return juce::File (juce::String::fromUTF8 (path, static_cast<int> (n))).getParentDirectory();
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
        if (const auto problem = libraryProblem (fd, static_cast<juce::int64> (info.st_size)); problem.isNotEmpty())
        {
            ::close (fd);
            error = "cannot load " + library.getFullPathName() + ": " + problem;
            return nullptr;
        }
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
