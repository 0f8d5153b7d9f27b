#include "OutputFile.h"

#include "AudioFiles.h"
#include "CommandError.h"
#include "PngFile.h"
#include "UnitSetup.h"
#include "platform/HostSystem.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
//==============================================================================
// What the signal handler removes: a path prepared before the file is made,
// armed while the file may exist.
char pendingPath[PATH_MAX + 1] = {};
volatile std::sig_atomic_t pendingArmed = 0;

extern "C" void leaveOnSignal (int signalNumber)
{
    if (pendingArmed != 0)
        ::unlink (pendingPath);
    ::_exit (128 + signalNumber);
}

void catchSignals()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    // A file grown past `ulimit -f` is then a failed write with a reason,
    // not the end of the process with the temporary file left behind.
    std::signal (SIGXFSZ, SIG_IGN);

    for (const int s : { SIGINT, SIGTERM, SIGHUP })
    {
        struct sigaction previous
        {
        };
        if (::sigaction (s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue; // started with it ignored (nohup): keep it so
        struct sigaction action
        {
        };
        action.sa_handler = leaveOnSignal;
        sigemptyset (&action.sa_mask);
        ::sigaction (s, &action, nullptr);
    }
}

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

    int failure() const { return error; }

private:
    static constexpr size_t capacity = 1 << 16;
    int fd;
    juce::MemoryBlock buffer;
    size_t used = 0;
    juce::int64 position = 0;
    int error = 0;
};

/** The file a path finally names: symbolic links followed, even to a file
    that does not exist yet (at most 40 of them, as the system allows). */
juce::File finalTarget (const juce::File& file)
{
    auto current = file;
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat info
        {
        };
        if (::lstat (current.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISLNK (info.st_mode))
            return current;
        char link[PATH_MAX + 1] = {};
        const auto n = ::readlink (current.getFullPathName().toRawUTF8(), link, PATH_MAX);
        if (n <= 0)
            return current;
        current = current.getParentDirectory().getChildFile (juce::String::fromUTF8 (link, static_cast<int> (n)));
    }
    return current;
}

/** Whether a file exists at the path (without following a last link). */
bool present (const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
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

/** The temporary file while it exists: removed unless kept on purpose. */
struct Pending
{
    juce::String path;
    int fd = -1;
    bool keep = false;

    ~Pending()
    {
        if (fd >= 0)
            ::close (fd);
        if (path.isNotEmpty() && !keep)
            ::unlink (path.toRawUTF8());
        pendingArmed = 0;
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

OutputFile::OutputFile (const juce::File& target, const juce::Array<juce::File>& inputs, bool forced, OwnFile k)
    : file (target)
    , force (forced)
    , kind (k)
{
    const auto path = target.getFullPathName();
    for (const auto& input : inputs)
        if (input == target || HostSystem::sameFile (input, target))
            throw CommandError ("refusing to overwrite the input file " + path);
    existed = present (finalTarget (file));
    check (existed, false);
    catchSignals();
}

OutputFile::~OutputFile() = default;

void OutputFile::check (bool existedBefore, bool atReplace) const
{
    const auto path = file.getFullPathName();
    const auto real = finalTarget (file);
    const juce::String kept = atReplace ? " and is kept" : "";

    if (real.isDirectory())
        throw CommandError (path + " is a folder");
    if (!real.getParentDirectory().isDirectory())
        throw CommandError ("the folder of " + path + " does not exist");
    if (!present (real))
        return;
    if (atReplace && !existedBefore)
        throw CommandError (path + " appeared while marvane worked" + kept);

    juce::String why;
    const auto stream = HostSystem::openRegularFile (real, why);
    struct stat info
    {
    };
    if (stream == nullptr && ::stat (real.getFullPathName().toRawUTF8(), &info) == 0 && !S_ISREG (info.st_mode))
        throw CommandError (path + " exists and is not a regular file" + kept + "; marvane replaces files only");
    if (stream == nullptr && !force)
        throw CommandError (path + " exists and " + why + kept + " (use --force to replace it)");
    if (stream == nullptr || force)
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

void OutputFile::write (const std::function<bool (juce::OutputStream&)>& writeContent)
{
    const auto path = file.getFullPathName();
    const auto real = finalTarget (file);
    const auto folder = real.getParentDirectory();

    long limit = ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;

    Pending temp;
    for (int attempt = 0; attempt < 100 && temp.fd < 0; ++attempt)
    {
        const auto serial = static_cast<juce::uint32> (juce::Random::getSystemRandom().nextInt());
        const auto candidate =
            folder.getChildFile (temporaryName (real.getFileName(), static_cast<int> (limit), serial))
                .getFullPathName();
        if (candidate.getNumBytesAsUTF8() > PATH_MAX)
            throw CommandError ("cannot write " + path + ": " + reason (ENAMETOOLONG));
        // The stop signals wait while the file is made, so the handler
        // removes exactly the file this run made, never another's of the
        // same name.
        sigset_t stops, previous;
        sigemptyset (&stops);
        for (const int s : { SIGINT, SIGTERM, SIGHUP })
            sigaddset (&stops, s);
        ::sigprocmask (SIG_BLOCK, &stops, &previous);
        std::strcpy (pendingPath, candidate.toRawUTF8());
        temp.fd = ::open (pendingPath, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        const int error = errno;
        if (temp.fd >= 0)
        {
            temp.path = candidate;
            pendingArmed = 1;
        }
        ::sigprocmask (SIG_SETMASK, &previous, nullptr);
        if (temp.fd < 0 && error != EEXIST)
            throw CommandError ("cannot write " + path + ": " + reason (error));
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
    const auto leftIn = "; the result is in " + temp.path;
    try
    {
        check (existed, true);
    }
    catch (const CommandError& e)
    {
        temp.keep = true;
        pendingArmed = 0;
        throw CommandError (juce::String (e.what()) + leftIn);
    }

    struct stat old
    {
    };
    if (::stat (real.getFullPathName().toRawUTF8(), &old) == 0)
    {
        // A replaced file keeps its permissions (and, where allowed, its owner).
        if (::fchown (temp.fd, old.st_uid, old.st_gid) != 0)
        {
            // Not ours to give away; the permissions still follow.
        }
        ::fchmod (temp.fd, old.st_mode & 07777);
        if (::rename (temp.path.toRawUTF8(), real.getFullPathName().toRawUTF8()) != 0)
            throw CommandError ("cannot replace " + path + ": " + reason (errno));
    }
    else
    {
        // Nothing there: put the result in place only if it still is so.
        if (::link (temp.path.toRawUTF8(), real.getFullPathName().toRawUTF8()) != 0)
        {
            const int error = errno;
            if (error == EEXIST)
            {
                temp.keep = true;
                pendingArmed = 0;
                throw CommandError (path + " appeared while marvane worked and is kept" + leftIn);
            }
            // Some file systems have no hard links; a rename is the next best.
            if (::rename (temp.path.toRawUTF8(), real.getFullPathName().toRawUTF8()) != 0)
                throw CommandError ("cannot write " + path + ": " + reason (errno));
        }
    }
    temp.path = {}; // in place (a link left behind by link() goes below)
    ::unlink (pendingPath);
}
