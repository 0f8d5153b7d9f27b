#include "OutputFile.h"

#include "AudioFiles.h"
#include "CommandError.h"
#include "PngFile.h"
#include "StopSignals.h"
#include "UnitSetup.h"
#include "platform/HostSystem.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String reason (int error) { return juce::String (std::strerror (error)); }

//==============================================================================
/** Buffered writing to a descriptor that keeps the first failure's errno. */
class DescriptorStream final : public juce::OutputStream
{
public:
    explicit DescriptorStream (int descriptor)
        : fd (descriptor)
    {
        buffer.ensureSize (capacity);
    }

    void flush() override
    {
        const auto* p = static_cast<const char*> (buffer.getData());
        size_t left = used;
        while (left > 0 && error == 0)
        {
            const auto n = ::write (fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                error = n < 0 ? errno : EIO;
            else
            {
                p += n;
                left -= static_cast<size_t> (n);
            }
        }
        used = 0;
    }

    bool setPosition (juce::int64 newPosition) override
    {
        flush();
        if (error != 0 || ::lseek (fd, static_cast<off_t> (newPosition), SEEK_SET) < 0)
        {
            if (error == 0)
                error = errno;
            return false;
        }
        position = newPosition;
        return true;
    }

    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t n) override
    {
        const auto* p = static_cast<const char*> (data);
        while (n > 0 && error == 0)
        {
            if (used == capacity)
                flush();
            const auto piece = std::min (n, capacity - used);
            std::memcpy (static_cast<char*> (buffer.getData()) + used, p, piece);
            used += piece;
            p += piece;
            n -= piece;
            position += static_cast<juce::int64> (piece);
        }
        return error == 0;
    }

    /** Everything written and on the disk: 0, or the errno of the failure. */
    int finish()
    {
        flush();
        if (error == 0 && ::fsync (fd) != 0 && errno != EINVAL && errno != EROFS)
            error = errno;
        return error;
    }

private:
    static constexpr size_t capacity = 1 << 16;
    int fd;
    juce::MemoryBlock buffer;
    size_t used = 0;
    juce::int64 position = 0;
    int error = 0;
};

//==============================================================================
/** Where a path finally leads, as the system resolves it. */
struct Resolved
{
    std::string folder; ///< real path of the folder
    std::string name;   ///< the name in it (may not exist yet)
    int error = 0;      ///< errno when it cannot be had
    std::string at;     ///< the path the error concerns
};

std::string joined (const std::string& folder, const std::string& name)
{
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

/** Follows the links as the system does: each folder part by realpath (so
    "link/.." is the folder above the link's target, not the link's own
    folder) and the last part link by link, up to the system's 40, to a
    file that may not exist yet. */
Resolved resolve (const std::string& absolute)
{
    std::string current = absolute;
    for (int hop = 0; hop <= 40; ++hop)
    {
        const auto slash = current.find_last_of ('/');
        const auto folderText = slash == 0 ? std::string ("/") : current.substr (0, slash);
        const auto base = current.substr (slash + 1);
        Resolved r;
        if (base.empty() || base == "." || base == "..")
        {
            r.error = EISDIR;
            r.at = current;
            return r;
        }
        char real[PATH_MAX];
        if (::realpath (folderText.c_str(), real) == nullptr)
        {
            r.error = errno;
            r.at = current;
            return r;
        }
        r.folder = real;
        r.name = base;
        const auto full = joined (r.folder, base);
        struct stat info
        {
        };
        if (::lstat (full.c_str(), &info) != 0)
        {
            if (errno != ENOENT)
            {
                r.error = errno;
                r.at = full;
            }
            return r; // nothing there yet
        }
        if (!S_ISLNK (info.st_mode))
            return r;
        char link[PATH_MAX + 1] = {};
        const auto n = ::readlink (full.c_str(), link, PATH_MAX);
        if (n <= 0)
        {
            r.error = n < 0 ? errno : ENOENT;
            r.at = full;
            return r;
        }
        const std::string text (link, static_cast<size_t> (n));
        current = text[0] == '/' ? text : joined (r.folder, text);
    }
    Resolved loop;
    loop.error = ELOOP;
    loop.at = absolute;
    return loop;
}

juce::String kindText (OwnFile kind)
{
    switch (kind)
    {
        case OwnFile::wav:
            return "a WAV file marvane rendered";
        case OwnFile::png:
            return "a snapshot marvane took";
        case OwnFile::state:
            return "a state file marvane saved";
        case OwnFile::none:
            break;
    }
    return "not written by marvane";
}

juce::String wantedText (OwnFile kind)
{
    switch (kind)
    {
        case OwnFile::wav:
            return "a render";
        case OwnFile::png:
            return "a snapshot";
        case OwnFile::state:
            return "a state";
        case OwnFile::none:
            break;
    }
    return "this";
}

/** The permission bits new files get: the umask, read without changing it. */
mode_t currentUmask()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("Umask:"))
        {
            const auto octal = line.fromFirstOccurrenceOf (":", false, false).trim();
            if (octal.isEmpty() || !octal.containsOnly ("01234567"))
                break;
            mode_t mask = 0;
            for (int i = 0; i < octal.length(); ++i)
                mask = static_cast<mode_t> ((mask << 3) | static_cast<mode_t> (octal[i] - '0'));
            return mask & 0777;
        }
    const auto mask = ::umask (022); // only the first thread runs this early
    ::umask (mask);
    return mask;
}

/** The temporary file while it exists: removed unless kept on purpose. */
struct Pending
{
    int folder = -1;
    juce::String name;
    int fd = -1;
    bool keep = false;

    ~Pending()
    {
        if (name.isNotEmpty() && !keep)
            ::unlinkat (folder, name.toRawUTF8(), 0);
        StopSignals::forget();
        if (fd >= 0)
            ::close (fd);
    }
};
} // namespace

//==============================================================================
OwnFile OutputFile::markOf (juce::InputStream& stream)
{
    if (stream.setPosition (0) && AudioFiles::isOurWav (stream))
        return OwnFile::wav;
    if (stream.setPosition (0) && PngFile::isOurPng (stream))
        return OwnFile::png;
    if (stream.setPosition (0) && UnitSetup::isOurStateFile (stream))
        return OwnFile::state;
    return OwnFile::none;
}

juce::String OutputFile::temporaryName (const juce::String& targetName, int nameLimit, juce::uint32 serial)
{
    // "." + name + "." + 8 hex digits + ".tmp", the name shortened (whole
    // characters) until it all fits.
    const auto suffix = "." + juce::String::toHexString (static_cast<int> (serial)).paddedLeft ('0', 8) + ".tmp";
    auto name = targetName;
    const int room = std::max (1, nameLimit - 1 - static_cast<int> (suffix.getNumBytesAsUTF8()));
    while (name.isNotEmpty() && static_cast<int> (name.getNumBytesAsUTF8()) > room)
        name = name.dropLastCharacters (1);
    return "." + name + suffix;
}

bool OutputFile::isTemporaryName (const juce::String& candidate, const juce::String& targetName, int nameLimit)
{
    if (!candidate.endsWith (".tmp") || candidate.length() < 14)
        return false;
    const auto serial = candidate.dropLastCharacters (4).getLastCharacters (8);
    if (!serial.containsOnly ("0123456789abcdef") || serial.length() != 8)
        return false;
    return candidate == temporaryName (targetName, nameLimit, static_cast<juce::uint32> (serial.getHexValue64()));
}

OutputFile::OutputFile (const juce::File& given, const juce::Array<juce::File>& inputs, bool forced, OwnFile k)
    : force (forced)
    , kind (k)
{
    const auto absolute = given.getFullPathName().toStdString();

    const auto where = resolve (absolute);
    if (where.error != 0)
    {
        const auto at = juce::String::fromUTF8 (where.at.c_str());
        const auto via =
            at == given.getFullPathName() ? juce::String() : " (where " + given.getFullPathName() + " leads)";
        if (where.error == ENOENT || where.error == ENOTDIR)
            throw CommandError ("the folder of " + at + via + " does not exist");
        if (where.error == EISDIR)
            throw CommandError (at + via + " is a folder");
        throw CommandError (at + via + ": " + reason (where.error));
    }
    file = juce::File (juce::String::fromUTF8 (joined (where.folder, where.name).c_str()));
    name = juce::String::fromUTF8 (where.name.c_str());

    folder = ::open (where.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        throw CommandError ("cannot write " + file.getFullPathName() + ": " + reason (errno));

    for (const auto& input : inputs)
    {
        struct stat info
        {
        };
        if (::stat (input.getFullPathName().toRawUTF8(), &info) == 0)
            inputIds.emplace_back (info.st_dev, info.st_ino);
    }
    struct stat info
    {
    };
    existed = ::fstatat (folder, name.toRawUTF8(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    check (existed, false);
    creationMask = currentUmask();
}

OutputFile::~OutputFile()
{
    if (folder >= 0)
        ::close (folder);
}

int OutputFile::nameLimit() const
{
    const long limit = ::fpathconf (folder, _PC_NAME_MAX);
    return limit > 0 ? static_cast<int> (std::min<long> (limit, NAME_MAX)) : NAME_MAX;
}

void OutputFile::check (bool existedBefore, bool atReplace) const
{
    const auto path = file.getFullPathName();
    const juce::String kept = atReplace ? " and is kept" : "";

    struct stat info
    {
    };
    if (::fstatat (folder, name.toRawUTF8(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return; // nothing there
    if (atReplace && !existedBefore)
        throw CommandError (path + " appeared while marvane worked" + kept);
    if (S_ISDIR (info.st_mode))
        throw CommandError (path + " is a folder");
    if (S_ISLNK (info.st_mode))
        throw CommandError (path + " changed while marvane worked and is kept (it is now a symbolic link)");
    if (!S_ISREG (info.st_mode))
        throw CommandError (path + " exists and is not a regular file" + kept + "; marvane replaces files only");

    const int fd = ::openat (folder, name.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    const int openError = errno;
    struct stat opened
    {
    };
    if (fd >= 0 && ::fstat (fd, &opened) == 0)
        info = opened;
    for (const auto& id : inputIds)
        if (id.first == info.st_dev && id.second == info.st_ino)
        {
            if (fd >= 0)
                ::close (fd);
            throw CommandError ("refusing to overwrite the input file " + path);
        }
    if (fd < 0 && !force)
        throw CommandError (path + " exists and cannot be read: " + reason (openError) + kept +
                            " (use --force to replace it)");
    if (fd < 0)
        return;
    const auto stream = HostSystem::streamOver (fd, static_cast<juce::int64> (opened.st_size));
    if (!S_ISREG (opened.st_mode))
        throw CommandError (path + " exists and is not a regular file" + kept + "; marvane replaces files only");
    if (force)
        return;

    const auto mark = markOf (*stream);
    if (mark == kind)
        return;
    const auto what = mark == OwnFile::none ? juce::String ("was not written by marvane")
                                            : "is " + kindText (mark) + ", not " + wantedText (kind);
    if (atReplace)
        throw CommandError (path + " changed while marvane worked and is kept (it now " + what + ")");
    throw CommandError (path + (mark == OwnFile::none ? " exists and " : " ") + what + " (use --force to replace it)");
}

void OutputFile::removeLeftovers() const
{
    // A temporary file of this target that no run holds locked was left by
    // a run that was killed outright; one that still carries what marvane
    // writes (or nothing) goes. A running writer holds its lock to the end.
    const int limit = nameLimit();
    const int listing = ::dup (folder);
    DIR* d = listing >= 0 ? ::fdopendir (listing) : nullptr;
    if (d == nullptr)
    {
        if (listing >= 0)
            ::close (listing);
        return;
    }
    ::rewinddir (d);
    juce::StringArray names;
    while (const auto* entry = ::readdir (d))
    {
        const auto candidate = juce::String::fromUTF8 (entry->d_name);
        if (candidate.startsWithChar ('.') && isTemporaryName (candidate, name, limit))
            names.add (candidate);
    }
    ::closedir (d);

    for (const auto& candidate : names)
    {
        const int fd =
            ::openat (folder, candidate.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info
        {
        };
        struct stat named
        {
        };
        bool stale = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == ::geteuid() &&
                     ::flock (fd, LOCK_EX | LOCK_NB) == 0;
        if (stale && info.st_size > 0)
        {
            const auto stream = HostSystem::streamOver (::dup (fd), static_cast<juce::int64> (info.st_size));
            stale = stream != nullptr && markOf (*stream) == kind;
        }
        if (stale && ::fstatat (folder, candidate.toRawUTF8(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == info.st_dev && named.st_ino == info.st_ino)
            ::unlinkat (folder, candidate.toRawUTF8(), 0);
        ::close (fd);
    }
}

void OutputFile::write (const std::function<bool (juce::OutputStream&)>& writeContent)
{
    const auto path = file.getFullPathName();
    const auto folderPath = file.getParentDirectory().getFullPathName();
    removeLeftovers();

    const int limit = nameLimit();
    Pending temp;
    temp.folder = folder;
    for (int attempt = 0; attempt < 100 && temp.fd < 0; ++attempt)
    {
        const auto serial = static_cast<juce::uint32> (juce::Random::getSystemRandom().nextInt());
        const auto candidate = temporaryName (name, limit, serial);
        if (folderPath.getNumBytesAsUTF8() + 1 + candidate.getNumBytesAsUTF8() > PATH_MAX)
            throw CommandError ("cannot write " + path + ": " + reason (ENAMETOOLONG));

        // Made, locked and named while no signal can end the run, so a
        // signal removes exactly the file this run made, and another run
        // never sees it unlocked. Readable by its owner only until the
        // result is complete.
        StopSignals::Hold hold;
        int fd = ::openat (folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        bool named = false;
        int error = 0;
        if (fd >= 0)
        {
            ::flock (fd, LOCK_EX);
            const auto viaProc = "/proc/self/fd/" + juce::String (fd);
            if (::linkat (AT_FDCWD, viaProc.toRawUTF8(), folder, candidate.toRawUTF8(), AT_SYMLINK_FOLLOW) == 0)
                named = true;
            else
            {
                error = errno;
                ::close (fd);
                fd = -1;
                if (error == EEXIST)
                    continue;
            }
        }
        if (!named)
        {
            // No unnamed files here (or no /proc): a new name, made at once.
            fd = ::openat (
                folder, candidate.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
            error = errno;
            if (fd < 0 && error == EEXIST)
                continue;
            if (fd < 0)
                throw CommandError ("cannot write " + path + ": " + reason (error));
            ::flock (fd, LOCK_EX);
        }
        temp.fd = fd;
        temp.name = candidate;
        hold.remove ((folderPath + "/" + candidate).toStdString());
    }
    if (temp.fd < 0)
        throw CommandError ("cannot write " + path + ": no free temporary name in its folder");

    int failure = 0;
    {
        DescriptorStream stream (temp.fd);
        const bool wrote = writeContent (stream);
        failure = stream.finish();
        if (!wrote && failure == 0)
            throw CommandError ("cannot write " + path);
    }
    if (failure != 0)
        throw CommandError ("cannot write " + path + ": " + reason (failure));

    // The target once more, as it is now: a file that came or changed while
    // the result was made is the user's, and stays.
    const auto keepResult = [this, &temp, &folderPath] (const juce::String& why)
    {
        // Kept under a name of its own ("....kept" for "....tmp"), so that the
        // next run's sweep for what killed runs left takes it for none.
        auto keptName = temp.name.dropLastCharacters (4) + ".kept";
        if (::linkat (folder, temp.name.toRawUTF8(), folder, keptName.toRawUTF8(), 0) == 0)
            ::unlinkat (folder, temp.name.toRawUTF8(), 0);
        else
            keptName = temp.name;
        temp.keep = true;
        StopSignals::forget();
        throw CommandError (why + "; the result is in " + folderPath + "/" + keptName);
    };
    try
    {
        check (existed, true);
    }
    catch (const CommandError& e)
    {
        keepResult (e.what());
    }

    struct stat old
    {
    };
    if (::fstatat (folder, name.toRawUTF8(), &old, AT_SYMLINK_NOFOLLOW) == 0)
    {
        // A replaced file keeps its permissions and, where allowed, its owner;
        // never a set-ID bit, and no group's rights for a group it lost.
        auto mode = old.st_mode & 0777;
        struct stat mine
        {
        };
        if (::fchown (temp.fd, old.st_uid, old.st_gid) != 0 && ::fstat (temp.fd, &mine) == 0 &&
            mine.st_gid != old.st_gid)
            mode &= ~static_cast<mode_t> (070);
        ::fchmod (temp.fd, mode);
        if (::renameat (folder, temp.name.toRawUTF8(), folder, name.toRawUTF8()) != 0)
            throw CommandError ("cannot replace " + path + ": " + reason (errno));
        temp.name = {};
        return;
    }

    ::fchmod (temp.fd, 0666 & ~creationMask);
    // Nothing there: put the result in place only if it still is so (the
    // temporary name then goes with `temp`).
    if (::linkat (folder, temp.name.toRawUTF8(), folder, name.toRawUTF8(), 0) == 0)
        return;
    const int error = errno;
    if (error == EEXIST)
        keepResult (path + " appeared while marvane worked and is kept");
    // Some file systems have no hard links; a rename is the next best.
    if (::renameat (folder, temp.name.toRawUTF8(), folder, name.toRawUTF8()) != 0)
        throw CommandError ("cannot write " + path + ": " + reason (errno));
    temp.name = {};
}
