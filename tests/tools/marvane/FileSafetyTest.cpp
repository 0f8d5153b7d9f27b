// What marvane does to the files around it when they are not what they
// seem, when they change under it, and when it is stopped: it never blocks on
// a FIFO, never replaces a file it did not write, never leaves its temporary
// file behind, and says what went wrong in one line.

#include "AudioFiles.h"
#include "HostRun.h"
#include "OutputFile.h"
#include "TestAudio.h"
#include "platform/PropertyList.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestAudio;

namespace
{
void write (const juce::File& f, const juce::MemoryBlock& bytes)
{
    ASSERT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
}

int oneLine (const HostRun& r) { return juce::StringArray::fromLines (r.output.trim()).size(); }

/** A little-endian RIFF file of chunks (id, payload; odd payloads padded
    unless `pad` is false). */
juce::MemoryBlock riff (const char* magic,
                        const std::vector<std::pair<std::string, juce::MemoryBlock>>& chunks,
                        uint32_t dataSize = 0,
                        bool pad = true)
{
    juce::MemoryOutputStream out;
    out.write (magic, 4);
    out.writeInt (-1);
    out.write ("WAVE", 4);
    for (const auto& [id, payload] : chunks)
    {
        out.write (id.data(), 4);
        out.writeInt (id == "data" && dataSize != 0 ? static_cast<int> (dataSize)
                                                    : static_cast<int> (payload.getSize()));
        out.write (payload.getData(), payload.getSize());
        if ((payload.getSize() & 1) != 0 && pad)
            out.writeByte (0);
    }
    return out.getMemoryBlock();
}

/** An AIFF file of 100 silent stereo frames whose rate is the 80-bit number
    of sign and exponent `signExponent` and mantissa `mantissa`. */
juce::MemoryBlock aiffWithRate (uint16_t signExponent, uint64_t mantissa)
{
    juce::MemoryOutputStream body;
    body.write ("AIFFCOMM", 8);
    body.writeIntBigEndian (18);
    body.writeShortBigEndian (2);
    body.writeIntBigEndian (100);
    body.writeShortBigEndian (16);
    body.writeShortBigEndian (static_cast<short> (signExponent));
    body.writeInt64BigEndian (static_cast<juce::int64> (mantissa));
    body.write ("SSND", 4);
    body.writeIntBigEndian (8 + 400);
    body.writeRepeatedByte (0, 8 + 400);
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    out.writeIntBigEndian (static_cast<int> (body.getDataSize()));
    out.write (body.getData(), body.getDataSize());
    return out.getMemoryBlock();
}

/** A plug-in bundle copied from the build, to be spoilt. */
juce::File copyBundle (const juce::File& plugins, const juce::String& name)
{
    const auto bundle = plugins.getChildFile (name + ".component");
    EXPECT_TRUE (juce::File (MARVANE_PLUGIN_DIR).getChildFile ("Tamsel FX.component").copyDirectoryTo (bundle));
    return bundle;
}

juce::File plistOf (const juce::File& bundle) { return bundle.getChildFile ("Contents/Info.plist"); }
juce::File libraryOf (const juce::File& bundle) { return bundle.getChildFile ("Contents/x86_64-linux/Tamsel FX.so"); }

void replaceInPlist (const juce::File& bundle, const juce::String& from, const juce::String& to)
{
    const auto text = plistOf (bundle).loadFileAsString();
    ASSERT_TRUE (text.contains (from));
    ASSERT_TRUE (plistOf (bundle).replaceWithText (text.replace (from, to)));
}

/** marvane started in the background, as a shell starts a job; its output
    goes to `log`, and the three stop signals are as a terminal leaves them. */
class Background
{
public:
    Background (const juce::File& folder, const juce::StringArray& args, const juce::File& logFile)
    {
        std::vector<std::string> words { MARVANE_BIN };
        for (const auto& a : args)
            words.push_back (a.toStdString());
        words.push_back ("--plugins");
        words.push_back (MARVANE_PLUGIN_DIR);
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back (w.data());
        argv.push_back (nullptr);
        const auto where = folder.getFullPathName().toStdString();
        const auto log = logFile.getFullPathName().toStdString();

        pid = ::fork();
        if (pid == 0)
        {
            const int fd = ::open (log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::chdir (where.c_str()) != 0)
                ::_exit (127);
            ::dup2 (fd, 1);
            ::dup2 (fd, 2);
            for (const int s : { SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2 })
                ::signal (s, SIG_DFL);
            sigset_t none;
            sigemptyset (&none);
            ::sigprocmask (SIG_SETMASK, &none, nullptr);
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }
    }

    ~Background()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            finish();
        }
    }

    void signal (int s) const { ::kill (pid, s); }
    pid_t id() const { return pid; }

    /** The exit status, or 128 + the signal that ended it. */
    int finish()
    {
        int status = 0;
        if (pid <= 0 || ::waitpid (pid, &status, 0) != pid)
            return -1;
        pid = -1;
        return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    }

private:
    pid_t pid = -1;
};

/** The hidden temporary files in the folder. */
juce::Array<juce::File> temporaryFiles (const juce::File& folder)
{
    juce::Array<juce::File> found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*.tmp", juce::File::findFiles))
        found.add (entry.getFile());
    return found;
}

/** Waits (at most `seconds`) until a hidden temporary file shows in the folder. */
bool temporaryFileShows (const juce::File& folder, double seconds)
{
    const auto until = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < until)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*.tmp", juce::File::findFiles))
            if (entry.getFile().getSize() > 0)
                return true;
        juce::Thread::sleep (20);
    }
    return false;
}
} // namespace

using FileSafety = HostFixture;

// Nothing marvane opens or probes can make it wait: a FIFO at OUT, as a
// library, as an input or a state file is refused at once.
TEST_F (FileSafety, AFifoAnywhereIsRefusedAtOnce)
{
    const auto plugins = file ("plugins");
    const auto bundle = copyBundle (plugins, "Tamsel FX");
    ASSERT_TRUE (libraryOf (bundle).deleteFile());
    ASSERT_EQ (::mkfifo (libraryOf (bundle).getFullPathName().toRawUTF8(), 0600), 0);
    for (const auto* name : { "out.png", "out.wav", "out.plist" })
        ASSERT_EQ (::mkfifo (file (name).getFullPathName().toRawUTF8(), 0600), 0);
    const auto before = listing();

    struct Case
    {
        juce::StringArray args;
        juce::String plugins;
        const char* says;
    };
    const Case cases[] = {
        { { "snapshot", "Tamsel FX", "out.png" }, MARVANE_PLUGIN_DIR, "out.png exists and is not a regular file" },
        { { "snapshot", "Tamsel FX", "out.png", "--force" },
          MARVANE_PLUGIN_DIR,
          "out.png exists and is not a regular" },
        { { "render", "Tamsel FX", "out.wav" }, MARVANE_PLUGIN_DIR, "out.wav exists and is not a regular file" },
        { { "state", "save", "Tamsel FX", "out.plist" }, MARVANE_PLUGIN_DIR, "out.plist exists and is not a regular" },
        { { "info", "Tamsel FX" }, plugins.getFullPathName(), "Tamsel FX.so is not a regular file" },
        { { "render", "Tamsel FX", "x.wav" }, plugins.getFullPathName(), "Tamsel FX.so is not a regular file" },
        { { "info", bundle.getFullPathName() }, plugins.getFullPathName(), "Tamsel FX.so is not a regular file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto r = run (c.args, c.plugins);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 10000.0);
        EXPECT_EQ (r.exitCode, 1) << r.output;
        EXPECT_TRUE (r.says (c.says)) << r.output;
        EXPECT_EQ (oneLine (r), 1) << r.output;
        EXPECT_EQ (listing(), before);
    }
}

// A bundle's Info.plist names a library and a function; neither may lead
// anywhere but into the bundle's own library.
TEST_F (FileSafety, ABundleReachesNothingOutsideItself)
{
    // Each in a folder of its own, so that the others' warnings stay away.
    const auto plugins = file ("plugins");
    const auto folder = [&plugins] (const char* name) { return plugins.getChildFile (name); };
    auto bundle = copyBundle (folder ("Up"), "Up");
    replaceInPlist (bundle,
                    "<string>Tamsel FX</string>\n  <key>CFBundleIdentifier",
                    "<string>../../../../x</string>\n  <key>CFBundleIdentifier");
    bundle = copyBundle (folder ("Abort"), "Abort");
    replaceInPlist (bundle, "Tamsel_FXAUFactory", "abort");
    bundle = copyBundle (folder ("Path"), "Path");
    replaceInPlist (bundle, "Tamsel_FXAUFactory", "../Tamsel_FXAUFactory");
    bundle = copyBundle (folder ("Outside"), "Outside");
    ASSERT_TRUE (libraryOf (bundle).moveFileTo (file ("outside.so")));
    ASSERT_TRUE (file ("outside.so").createSymbolicLink (libraryOf (bundle), true));

    struct Case
    {
        const char* plugin;
        const char* says;
    };
    const Case cases[] = {
        { "Up", "names a library outside its bundle (CFBundleExecutable '../../../../x')" },
        { "Abort", "Tamsel FX.so does not provide abort" },
        { "Path", "names no function as its factory (factoryFunction '../Tamsel_FXAUFactory')" },
        { "Outside", "Tamsel FX.so leads outside the bundle" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.plugin);
        const auto r = run ({ "info", c.plugin }, folder (c.plugin).getFullPathName());
        EXPECT_EQ (r.exitCode, 1) << r.output;
        EXPECT_TRUE (r.says (c.says)) << r.output;
        EXPECT_EQ (oneLine (r), 1) << r.output;
    }
}

// A file that is not marvane's own is never replaced without --force, also
// when it comes into being while marvane works.
TEST_F (FileSafety, AUsersFileIsNeverLost)
{
    ASSERT_EQ (run ({ "state", "save", "Tamsel FX", "ours.plist" }).exitCode, 0);
    // Another product's preset: any property list with a type and a subtype.
    const juce::String preset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                "<key>type</key><integer>1635083896</integer><key>subtype</key><integer>1</integer>"
                                "<key>name</key><string>precious</string></dict></plist>\n";
    file ("foreign.aupreset").replaceWithText (preset);
    file ("other.plist")
        .replaceWithText ("<plist version=\"1.0\"><dict><key>type</key><string>x</string>"
                          "<key>subtype</key><string>y</string></dict></plist>");
    // A state marvane saved, with its mark removed.
    const auto ours = file ("ours.plist").loadFileAsString();
    ASSERT_TRUE (ours.contains ("<key>software</key>"));
    file ("unmarked.plist").replaceWithText (ours.replace ("<key>software</key>", "<key>note</key>"));

    for (const auto* name : { "foreign.aupreset", "other.plist", "unmarked.plist" })
    {
        SCOPED_TRACE (name);
        const auto was = file (name).loadFileAsString();
        const auto r = run ({ "state", "save", "Vorsk FX", name });
        EXPECT_EQ (r.exitCode, 1) << r.output;
        EXPECT_TRUE (r.says ("exists and was not written by marvane (use --force to replace it)")) << r.output;
        EXPECT_EQ (file (name).loadFileAsString(), was);
    }
    // Its own state file it replaces.
    EXPECT_EQ (run ({ "state", "save", "Vorsk FX", "ours.plist" }).exitCode, 0);

    // A file that appears at OUT while a long render runs stays; the result
    // is where the error says.
    const juce::TemporaryFile log;
    Background render (dir, { "render", "Tamsel FX", "late.wav", "--tail", "600" }, log.getFile());
    ASSERT_TRUE (temporaryFileShows (dir, 30.0));
    file ("late.wav").replaceWithText ("precious");
    EXPECT_EQ (render.finish(), 1);
    const auto message = log.getFile().loadFileAsString().trim();
    EXPECT_TRUE (message.contains ("late.wav appeared while marvane worked and is kept; the result is in ")) << message;
    EXPECT_EQ (file ("late.wav").loadFileAsString(), "precious");
    const auto left = juce::File (message.fromLastOccurrenceOf ("the result is in ", false, false));
    EXPECT_TRUE (left.existsAsFile()) << message;
    EXPECT_GT (left.getSize(), 100000000);

    // The kept result is no leftover of a killed run: the next run that
    // writes late.wav leaves it.
    EXPECT_EQ (run ({ "render", "Tamsel FX", "late.wav", "--tail", "0", "--force" }).exitCode, 0);
    EXPECT_TRUE (left.existsAsFile()) << message;
}

// What used to come out as a wrong result with exit 0 now stops with the
// reason.
TEST_F (FileSafety, NoSilentWrongResult)
{
    const auto data = juce::MemoryBlock (400, true);
    write (file ("noDs64.wav"), riff ("RF64", { { "fmt ", pcmFormat() }, { "data", data } }, 0xffffffffu));
    write (file ("noDs64bw.wav"), riff ("BW64", { { "fmt ", pcmFormat() }, { "data", data } }, 0xffffffffu));
    const auto before = listing();

    struct Case
    {
        juce::StringArray args;
        int exit;
        const char* says;
    };
    const Case cases[] = {
        { { "render", "Tamsel FX", "noDs64.wav", "out.wav" },
          1,
          "its RF64 header has no usable ds64 chunk before the data" },
        { { "render", "Tamsel FX", "noDs64bw.wav", "out.wav" }, 1, "its BW64 header has no usable ds64 chunk" },
        { { "render", "Tamsel FX", "out.wav", "--rate", "44100.9" },
          2,
          "--rate expects a whole number, got '44100.9'" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = run (c.args);
        EXPECT_EQ (r.exitCode, c.exit) << r.output;
        EXPECT_TRUE (r.says (c.says)) << r.output;
        EXPECT_EQ (oneLine (r), 1) << r.output;
        EXPECT_EQ (listing(), before);
    }
}

// Replacing a file marvane wrote keeps what the user gave it: its
// permissions, and a symbolic link stays a link to the replaced file.
TEST_F (FileSafety, AReplacedFileKeepsItsModeAndLinks)
{
    ASSERT_EQ (run ({ "render", "Tamsel FX", "private.wav", "--tail", "0" }).exitCode, 0);
    ASSERT_EQ (::chmod (file ("private.wav").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (run ({ "render", "Tamsel FX", "target.wav", "--tail", "0" }).exitCode, 0);
    ASSERT_TRUE (file ("target.wav").createSymbolicLink (file ("link.wav"), true));
    ASSERT_TRUE (file ("nowhere.wav").createSymbolicLink (file ("dangling.wav"), true));
    const auto sizeBefore = file ("target.wav").getSize();

    struct Case
    {
        const char* out;
        const char* check;
    };
    for (const Case& c : { Case { "private.wav", "private.wav" },
                           Case { "link.wav", "target.wav" },
                           Case { "dangling.wav", "nowhere.wav" } })
    {
        SCOPED_TRACE (c.out);
        const auto r = run ({ "render", "Tamsel FX", c.out, "--tail", "1" });
        EXPECT_EQ (r.exitCode, 0) << r.output;
        EXPECT_TRUE (file (c.check).existsAsFile());
    }
    struct stat info
    {
    };
    ASSERT_EQ (::stat (file ("private.wav").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0600u);
    EXPECT_TRUE (file ("link.wav").isSymbolicLink());
    EXPECT_TRUE (file ("dangling.wav").isSymbolicLink());
    EXPECT_GT (file ("target.wav").getSize(), sizeBefore); // the render with a tail went through the link
    EXPECT_EQ (listing(),
               (juce::StringArray { "dangling.wav", "link.wav", "nowhere.wav", "private.wav", "target.wav" }));
}

// Every message names the real cause.
TEST_F (FileSafety, MessagesNameTheRealCause)
{
    std::vector<std::pair<std::string, juce::MemoryBlock>> chunks (4097, { "junk", juce::MemoryBlock (2, true) });
    chunks.push_back ({ "fmt ", pcmFormat() });
    chunks.push_back ({ "data", juce::MemoryBlock (400, true) });
    write (file ("chunks.wav"), riff ("RIFF", chunks));
    write (file ("odd.wav"),
           riff ("RIFF",
                 { { "junk", juce::MemoryBlock (3, true) },
                   { "fmt ", pcmFormat() },
                   { "data", juce::MemoryBlock (400, true) } },
                 0,
                 false));
    constexpr uint64_t rate44100 = uint64_t { 44100 } << 48;
    write (file ("zero.aiff"), aiffWithRate (0, 0));
    write (file ("negative.aiff"), aiffWithRate (0xc00e, rate44100));
    write (file ("infinite.aiff"), aiffWithRate (0x7fff, uint64_t { 1 } << 63));
    ASSERT_EQ (run ({ "render", "Tamsel FX", "rendered.wav", "--tail", "0" }).exitCode, 0);
    ASSERT_EQ (run ({ "state", "save", "Tamsel FX", "s.plist" }).exitCode, 0);
    // The type code plus 2^32.
    const auto saved = file ("s.plist").loadFileAsString();
    const auto type = saved.fromFirstOccurrenceOf ("<key>type</key>", false, false)
                          .fromFirstOccurrenceOf ("<integer>", false, false)
                          .upToFirstOccurrenceOf ("<", false, false);
    ASSERT_TRUE (type.isNotEmpty()) << saved;
    file ("wide.plist")
        .replaceWithText (
            saved.replace ("<integer>" + type + "<",
                           "<integer>" + juce::String (type.getLargeIntValue() + (juce::int64 { 1 } << 32)) + "<"));
    const auto before = listing();
    const auto longName = juce::String::repeatedString ("n", 251) + ".wav"; // 255 bytes

    struct Case
    {
        juce::StringArray args;
        int exit;
        const char* says;
    };
    const Case cases[] = {
        { { "render", "Tamsel FX", "chunks.wav", "out.wav" }, 1, "chunks.wav: it has more than 4096 chunks before" },
        { { "render", "Tamsel FX", "odd.wav", "out.wav" },
          1,
          "its chunk 'junk' has an odd size (3 bytes) and no pad byte" },
        { { "render", "Tamsel FX", "zero.aiff", "out.wav" }, 1, "zero.aiff: its sample rate is 0 Hz" },
        { { "render", "Tamsel FX", "negative.aiff", "out.wav" }, 1, "negative.aiff: its sample rate is -44100 Hz" },
        { { "render", "Tamsel FX", "infinite.aiff", "out.wav" },
          1,
          "infinite.aiff: its sample rate is not a finite number" },

        { { "render", "Tamsel FX", "out.wav", "--state", "wide.plist" }, 1, "its type code (" },
        { { "state", "save", "Tamsel FX", "rendered.wav" },
          1,
          "rendered.wav is a WAV file marvane rendered, not a state (use --force" },
        { { "render", "Tamsel FX", "out.wav", "--set", "cutoff1", "900" },
          2,
          "--set expects id=value, got 'cutoff1' (write --set cutoff1=900)" },
        { { "state", "save", "Tamsel FX", "t.plist", "-s", "cutoff1=900" }, 2, "unknown option -s" },
        { { "render", "Tamsel FX", "/sys/out.wav" }, 1, "cannot write /sys/out.wav: " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = run (c.args);
        EXPECT_EQ (r.exitCode, c.exit) << r.output;
        EXPECT_TRUE (r.says (c.says)) << r.output;
        EXPECT_EQ (oneLine (r), 1) << r.output;
        EXPECT_EQ (listing(), before);
    }

    // An empty IN (the child process runner drops empty arguments).
    {
        const juce::TemporaryFile log;
        Background job (dir, { "render", "Tamsel FX", "", "out.wav" }, log.getFile());
        EXPECT_EQ (job.finish(), 2);
        EXPECT_EQ (log.getFile().loadFileAsString(), "marvane: IN is an empty file name\n");
        EXPECT_EQ (listing(), before);
    }

    // A file larger than `ulimit -f` allows: the reason, and nothing left.
    auto r = run ({ "render", "Tamsel FX", "big.wav" }, MARVANE_PLUGIN_DIR, {}, { "prlimit", "--fsize=100000" });
    EXPECT_EQ (r.exitCode, 1) << r.output;
    EXPECT_TRUE (r.says ("cannot write " + file ("big.wav").getFullPathName() + ": File too large")) << r.output;
    EXPECT_EQ (listing(), before);

    // An unreadable plug-in folder is named as such.
    const auto locked = file ("locked");
    ASSERT_TRUE (locked.createDirectory());
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0), 0);
    const juce::StringArray asNobody =
        ::geteuid() == 0 ? juce::StringArray { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" }
                         : juce::StringArray();
    r = run ({ "info", "Tamsel FX" }, locked.getFullPathName(), {}, asNobody);
    EXPECT_EQ (r.exitCode, 1) << r.output;
    EXPECT_TRUE (r.says ("locked cannot be read: Permission denied")) << r.output;
    r = run ({ "info", "Tamsel FX" }, {}, { "MARVANE_PLUGIN_PATH=" + locked.getFullPathName() }, asNobody);
    EXPECT_EQ (r.exitCode, 1) << r.output;
    EXPECT_TRUE (
        r.says ("no plug-ins found in " + locked.getFullPathName() + " (which cannot be read: Permission denied)"))
        << r.output;
    EXPECT_EQ (oneLine (r), 1) << r.output;
    ::chmod (locked.getFullPathName().toRawUTF8(), 0700);
    locked.deleteRecursively();

    // An OUT name as long as a name can be: the temporary name fits too.
    r = run ({ "render", "Tamsel FX", longName, "--tail", "0" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (file (longName).existsAsFile());
}

TEST (TemporaryName, StaysWithinTheFoldersNameLimit)
{
    for (const int limit : { 255, 143, 20 })
        for (const auto& name : { juce::String::repeatedString ("a", 255),
                                  juce::String::repeatedString ("\xc3\xa9", 127),
                                  juce::String ("x.wav") })
        {
            const auto temp = OutputFile::temporaryName (juce::String::fromUTF8 (name.toRawUTF8()), limit, 0xdeadbeef);
            SCOPED_TRACE (temp);
            EXPECT_LE (static_cast<int> (temp.getNumBytesAsUTF8()), limit);
            EXPECT_TRUE (temp.startsWith ("."));
            EXPECT_TRUE (temp.endsWith (".deadbeef.tmp"));
            EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (temp.toRawUTF8(), -1));
        }
}

// Stopped by a signal during a long render or a snapshot, marvane removes its
// temporary file and ends with 128 + the signal's number.
TEST_F (FileSafety, StoppedBySignalsItLeavesNothingBehind)
{
    struct Case
    {
        int signal;
        juce::StringArray args;
        bool waitForTemporary;
    };
    const Case cases[] = {
        { SIGINT, { "render", "Tamsel FX", "out.wav", "--tail", "600" }, true }, // a ten-minute render
        { SIGTERM, { "render", "Marvane Chain", "out.wav", "--tail", "600" }, true },
        { SIGHUP, { "render", "Gurrow FX", "out.wav", "--tail", "600", "--mono" }, true },
        { SIGINT, { "snapshot", "Tamsel FX", "out.png", "--feed", "30" }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" ") + " " + juce::String (::strsignal (c.signal)));
        const juce::TemporaryFile log;
        Background job (dir, c.args, log.getFile());
        if (c.waitForTemporary)
        {
            ASSERT_TRUE (temporaryFileShows (dir, 30.0));
        }
        juce::Thread::sleep (1000);
        const auto sent = juce::Time::getMillisecondCounterHiRes();
        job.signal (c.signal);
        EXPECT_EQ (job.finish(), 128 + c.signal) << log.getFile().loadFileAsString();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - sent, 5000.0);
        EXPECT_TRUE (listing().isEmpty()) << listing().joinIntoString (", ");
    }
}

namespace
{
void link (const char* target, const juce::File& at)
{
    ASSERT_EQ (::symlink (target, at.getFullPathName().toRawUTF8()), 0) << at.getFullPathName();
}

juce::String realPath (const juce::File& f)
{
    char resolved[PATH_MAX];
    return ::realpath (f.getFullPathName().toRawUTF8(), resolved) != nullptr ? juce::String::fromUTF8 (resolved)
                                                                             : juce::String();
}

unsigned modeOf (const juce::File& f)
{
    struct stat info
    {
    };
    return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 07777u : 0u;
}

/** The signals each thread of the process blocks, but the thread that
    waits for them ("marvane signals"), which has them open while it waits. */
std::vector<uint64_t> blockedByEachThread (pid_t pid)
{
    std::vector<uint64_t> masks;
    const juce::File tasks ("/proc/" + juce::String (pid) + "/task");
    for (const auto& entry : juce::RangedDirectoryIterator (tasks, false, "*", juce::File::findDirectories))
    {
        if (entry.getFile().getChildFile ("comm").loadFileAsString().trim() == "marvane signals")
            continue;
        for (const auto& line :
             juce::StringArray::fromLines (entry.getFile().getChildFile ("status").loadFileAsString()))
            if (line.startsWith ("SigBlk:"))
                masks.push_back (
                    std::strtoull (line.fromFirstOccurrenceOf (":", false, false).trim().toRawUTF8(), nullptr, 16));
    }
    return masks;
}

uint64_t bit (int signal) { return uint64_t { 1 } << (signal - 1); }
} // namespace

// OUT is where the system says it is: every link on its way is followed as
// the system follows it ("sub/.." is the folder sub leads to, not the one it
// sits in), so an input behind a link is refused and a replaced file is the
// one the link names.
TEST_F (FileSafety, OutIsWhereTheSystemResolvesIt)
{
    ASSERT_TRUE (file ("deep/er").createDirectory());
    ASSERT_EQ (run ({ "render", "Tamsel FX", "deep/in.wav", "--tail", "0" }).exitCode, 0);
    ASSERT_EQ (run ({ "state", "save", "Tamsel FX", "deep/s.plist" }).exitCode, 0);
    link ("deep/er", file ("sub"));
    link ("../in.wav", file ("deep/er/out.wav"));
    link ("../s.plist", file ("deep/er/s.plist"));
    link ("../s.plist", file ("deep/er/s.wav"));
    juce::MemoryBlock input, state;
    ASSERT_TRUE (file ("deep/in.wav").loadFileAsData (input));
    ASSERT_TRUE (file ("deep/s.plist").loadFileAsData (state));
    const auto before = listing();
    const auto inputPath = realPath (file ("deep/in.wav"));
    const auto statePath = realPath (file ("deep/s.plist"));

    struct Case
    {
        juce::StringArray args;
        juce::String says;
    };
    const Case cases[] = {
        { { "render", "Vorsk FX", "deep/in.wav", "sub/out.wav" }, "refusing to overwrite the input file " + inputPath },
        { { "render", "Vorsk FX", "deep/in.wav", "sub/out.wav", "--force" },
          "refusing to overwrite the input file " + inputPath },
        { { "render", "Vorsk FX", "sub/s.wav", "--state", "deep/s.plist" },
          "refusing to overwrite the input file " + statePath },
        { { "state", "save", "Vorsk FX", "sub/s.plist", "--state", "deep/s.plist", "--force" },
          "refusing to overwrite the input file " + statePath },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = run (c.args);
        EXPECT_EQ (r.exitCode, 1) << r.output;
        EXPECT_TRUE (r.says (c.says)) << r.output;
        EXPECT_EQ (oneLine (r), 1) << r.output;
        juce::MemoryBlock inputNow, stateNow;
        EXPECT_TRUE (file ("deep/in.wav").loadFileAsData (inputNow) && inputNow == input);
        EXPECT_TRUE (file ("deep/s.plist").loadFileAsData (stateNow) && stateNow == state);
        EXPECT_EQ (listing(), before);
    }

    // An input where the link's text would lead if it were read as text
    // ("sub/../in.wav" is the working folder's in.wav) stays as it is: the
    // file the link names is replaced, and the line says which.
    ASSERT_EQ (run ({ "render", "Tamsel FX", "in.wav", "--tail", "0" }).exitCode, 0);
    juce::MemoryBlock here;
    ASSERT_TRUE (file ("in.wav").loadFileAsData (here));
    const auto r = run ({ "render", "Vorsk FX", "in.wav", "sub/out.wav", "--tail", "0" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.says ("wrote " + inputPath + " (")) << r.output;
    juce::MemoryBlock hereNow, linkedNow;
    EXPECT_TRUE (file ("in.wav").loadFileAsData (hereNow) && hereNow == here);
    EXPECT_TRUE (file ("deep/in.wav").loadFileAsData (linkedNow) && linkedNow != input);
    EXPECT_TRUE (file ("deep/er/out.wav").isSymbolicLink());
    auto after = before;
    after.add ("in.wav");
    after.sort (false);
    EXPECT_EQ (listing(), after);
}

// A link at OUT that leads nowhere usable is named for what it is.
TEST_F (FileSafety, ABadLinkAtOutIsNamed)
{
    link ("loop.wav", file ("out.wav"));
    link ("out.wav", file ("loop.wav"));
    link ("nowhere/x.wav", file ("dangling.wav"));
    const auto before = listing();
    struct Case
    {
        const char* out;
        juce::String says;
    };
    const Case cases[] = {
        { "out.wav", file ("out.wav").getFullPathName() + ": Too many levels of symbolic links" },
        { "dangling.wav", "the folder of " + file ("nowhere/x.wav").getFullPathName() + " (where " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.out);
        const auto r = run ({ "render", "Tamsel FX", c.out, "--tail", "0" });
        EXPECT_EQ (r.exitCode, 1) << r.output;
        EXPECT_TRUE (r.says (c.says)) << r.output;
        EXPECT_EQ (oneLine (r), 1) << r.output;
        EXPECT_EQ (listing(), before);
    }
}

// The result is never readable by others before it is in place; a new
// file gets the permissions the umask gives, a replaced one keeps its own
// without the set-id bits.
TEST_F (FileSafety, TheResultIsPrivateUntilItIsInPlace)
{
    ASSERT_EQ (run ({ "render", "Tamsel FX", "private.wav", "--tail", "0" }).exitCode, 0);
    ASSERT_EQ (::chmod (file ("private.wav").getFullPathName().toRawUTF8(), 0600), 0);
    {
        const juce::TemporaryFile log;
        Background job (dir, { "render", "Tamsel FX", "private.wav", "--tail", "600" }, log.getFile());
        ASSERT_TRUE (temporaryFileShows (dir, 30.0));
        for (const auto& temp : temporaryFiles (dir))
            EXPECT_EQ (modeOf (temp) & 077u, 0u) << temp.getFullPathName();
        job.signal (SIGINT);
        EXPECT_EQ (job.finish(), 128 + SIGINT);
    }

    const juce::StringArray umask027 { "sh", "-c", "umask 027 && exec \"$@\"", "sh" };
    ASSERT_EQ (run ({ "render", "Tamsel FX", "setid.wav", "--tail", "0" }).exitCode, 0);
    ASSERT_EQ (::chmod (file ("setid.wav").getFullPathName().toRawUTF8(), 06755), 0);
    struct Case
    {
        const char* out;
        unsigned mode;
    };
    for (const Case& c : { Case { "new.wav", 0640u }, Case { "setid.wav", 0755u }, Case { "private.wav", 0600u } })
    {
        SCOPED_TRACE (c.out);
        const auto r = run ({ "render", "Tamsel FX", c.out, "--tail", "0" }, MARVANE_PLUGIN_DIR, {}, umask027);
        EXPECT_EQ (r.exitCode, 0) << r.output;
        EXPECT_EQ (modeOf (file (c.out)), c.mode);
    }
    EXPECT_EQ (listing(), (juce::StringArray { "new.wav", "private.wav", "setid.wav" }));
}

// Every signal that would end marvane removes its temporary file first,
// whichever thread it reaches: all of them hold it back but the one that
// cleans up.
TEST_F (FileSafety, EveryStopSignalCleansUp)
{
    for (const int s : { SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGTERM })
    {
        SCOPED_TRACE (::strsignal (s));
        const juce::TemporaryFile log;
        Background job (dir, { "render", "Tamsel FX", "out.wav", "--tail", "600" }, log.getFile());
        ASSERT_TRUE (temporaryFileShows (dir, 30.0));
        const auto masks = blockedByEachThread (job.id());
        EXPECT_GE (masks.size(), 1u);
        for (const auto mask : masks)
            EXPECT_EQ (mask & bit (s), bit (s)) << std::hex << mask;
        job.signal (s);
        EXPECT_EQ (job.finish(), 128 + s) << log.getFile().loadFileAsString();
        EXPECT_TRUE (listing().isEmpty()) << listing().joinIntoString (", ");
    }
}

// What a killed run leaves, the next run that writes the same OUT removes;
// what a running one is writing, it leaves alone.
TEST_F (FileSafety, ALeftoverOfAKilledRunGoesWithTheNextRun)
{
    {
        const juce::TemporaryFile log;
        Background job (dir, { "render", "Tamsel FX", "out.wav", "--tail", "600" }, log.getFile());
        ASSERT_TRUE (temporaryFileShows (dir, 30.0));
        job.signal (SIGKILL);
        EXPECT_EQ (job.finish(), 128 + SIGKILL);
    }
    ASSERT_EQ (temporaryFiles (dir).size(), 1);
    auto r = run ({ "render", "Tamsel FX", "out.wav", "--tail", "0" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (listing(), (juce::StringArray { "out.wav" }));

    const juce::TemporaryFile log;
    Background running (dir, { "render", "Tamsel FX", "out.wav", "--tail", "600" }, log.getFile());
    ASSERT_TRUE (temporaryFileShows (dir, 30.0));
    const auto itsFile = temporaryFiles (dir);
    r = run ({ "render", "Tamsel FX", "out.wav", "--tail", "0" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (temporaryFiles (dir), itsFile);
    running.signal (SIGINT);
    EXPECT_EQ (running.finish(), 128 + SIGINT);
    EXPECT_EQ (listing(), (juce::StringArray { "out.wav" }));
}

// A library cut short (an interrupted copy) is refused before the loader
// maps it, in one line.
TEST_F (FileSafety, ALibraryCutShortIsRefusedBeforeLoading)
{
    juce::MemoryBlock whole;
    ASSERT_TRUE (
        libraryOf (juce::File (MARVANE_PLUGIN_DIR).getChildFile ("Tamsel FX.component")).loadFileAsData (whole));
    ASSERT_TRUE (run ({ "state", "save", "Tamsel FX", "s.plist" }).exitCode == 0);
    for (const size_t size : { size_t { 64 }, size_t { 1000 }, size_t { 1000000 } })
    {
        const auto plugins = file ("cut" + juce::String (size));
        const auto bundle = copyBundle (plugins, "Tamsel FX");
        write (libraryOf (bundle), TestAudio::cut (whole, size));
        for (const auto& args : { juce::StringArray { "info", "Tamsel FX" },
                                  juce::StringArray { "render", "Tamsel FX", "out.wav" },
                                  juce::StringArray { "render", "Tamsel FX", "out.wav", "--state", "s.plist" } })
        {
            SCOPED_TRACE (args.joinIntoString (" ") + " " + juce::String (size));
            const auto r = run (args, plugins.getFullPathName());
            EXPECT_EQ (r.exitCode, 1) << r.output;
            EXPECT_TRUE (r.says ("Tamsel FX.so: the library is cut short")) << r.output;
            EXPECT_EQ (oneLine (r), 1) << r.output;
            EXPECT_FALSE (file ("out.wav").exists());
        }
    }
}

// A factory that throws anything, or answers with a table that lacks entry
// points, ends the run with one line.
TEST_F (FileSafety, AFactoryThatMisbehavesIsRefused)
{
    struct Case
    {
        const char* factory;
        const char* says;
    };
    const Case cases[] = {
        { "throwsAnInt", "Tamsel FX: its factory failed (it threw something that is no exception)" },
        { "throwsAnError", "Tamsel FX: its factory failed: no table today" },
        { "answersWithNullEntries", "Tamsel FX: its factory's table lacks the entry point open" },
        { "answersWithoutRender", "Tamsel FX: its factory's table lacks the entry point render" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.factory);
        const auto plugins = file (c.factory);
        const auto bundle = copyBundle (plugins, "Tamsel FX");
        ASSERT_TRUE (juce::File (MARVANE_BAD_FACTORIES).copyFileTo (libraryOf (bundle)));
        replaceInPlist (bundle, "Tamsel_FXAUFactory", c.factory);
        for (const auto& args :
             { juce::StringArray { "info", "Tamsel FX" }, juce::StringArray { "render", "Tamsel FX", "out.wav" } })
        {
            const auto r = run (args, plugins.getFullPathName());
            EXPECT_EQ (r.exitCode, 1) << r.output;
            EXPECT_TRUE (r.says (c.says)) << r.output;
            EXPECT_EQ (oneLine (r), 1) << r.output;
        }
    }
}

// Two bundles that answer to one name: the one whose folder carries the
// name is the plug-in, and list says which other one it leaves out.
TEST_F (FileSafety, TheBundleNamedAfterThePlugInWins)
{
    const auto plugins = file ("plugins");
    copyBundle (plugins, "Tamsel FX");
    const auto impostor = plugins.getChildFile ("Aaa.component");
    ASSERT_TRUE (juce::File (MARVANE_PLUGIN_DIR).getChildFile ("Vorsk FX.component").copyDirectoryTo (impostor));
    replaceInPlist (impostor,
                    "<key>description</key>\n      <string>Vorsk FX</string>",
                    "<key>description</key>\n      <string>Tamsel FX</string>");
    replaceInPlist (impostor, "<string>Ondrell: Vorsk FX</string>", "<string>Ondrell: Tamsel FX</string>");

    auto r = run ({ "list", "--plugins", plugins.getFullPathName() }, {});
    EXPECT_EQ (r.exitCode, 0) << r.output;
    int warnings = 0;
    for (const auto& line : juce::StringArray::fromLines (r.output.trim()))
    {
        if (line.startsWith ("Tamsel FX "))
        {
            EXPECT_TRUE (line.endsWith ("Tamsel FX.component")) << line;
            EXPECT_TRUE (line.contains ("Tamsel_FXAUFactory")) << line;
        }
        if (line.contains ("Aaa.component"))
        {
            EXPECT_TRUE (line.startsWith ("marvane: warning: ")) << line;
            EXPECT_TRUE (line.contains ("Tamsel FX.component")) << line;
            ++warnings;
        }
    }
    EXPECT_EQ (warnings, 1) << r.output;

    r = run ({ "info", "Tamsel FX" }, plugins.getFullPathName());
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.says ("cutoff1")) << r.output;
}

// marvane finds its bundles from its own place, however it was started:
// through PATH from any folder, or through a link to it.
TEST_F (FileSafety, MarvaneRunsFromPathAndThroughLinks)
{
    const auto bin = juce::File (MARVANE_BIN).getParentDirectory();
    ASSERT_TRUE (file ("tools").createDirectory());
    link (MARVANE_BIN, file ("tools/mv"));
    ASSERT_TRUE (file ("lone").createDirectory());
    ASSERT_TRUE (juce::File (MARVANE_BIN).copyFileTo (file ("lone/marvane")));
    ASSERT_EQ (::chmod (file ("lone/marvane").getFullPathName().toRawUTF8(), 0755), 0);

    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
    struct Case
    {
        juce::String path;
        juce::String command;
        int exit;
        juce::StringArray says;
    };
    const juce::StringArray four { "Tamsel FX", "Vorsk FX", "Gurrow FX", "Marvane Chain" };
    const Case cases[] = {
        { bin.getFullPathName() + ":" + path, "marvane list", 0, four },
        { file ("tools").getFullPathName() + ":" + path, "mv list", 0, four },
        { path, file ("tools/mv").getFullPathName() + " list", 0, four },
        { file ("lone").getFullPathName() + ":" + path,
          "marvane list",
          1,
          { "no plug-ins found in " + file ("plugins").getFullPathName() + " (which does not exist), " +
                file ("lone").getFullPathName(),
            "--plugins DIR",
            "MARVANE_PLUGIN_PATH" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.command);
        juce::ChildProcess child;
        ASSERT_TRUE (child.start (juce::StringArray {
            "/usr/bin/env", "-u", "MARVANE_PLUGIN_PATH", "PATH=" + c.path, "/bin/sh", "-c", "cd / && " + c.command }));
        const auto output = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        EXPECT_EQ (static_cast<int> (child.getExitCode()), c.exit) << output;
        for (const auto& s : c.says)
            EXPECT_TRUE (output.contains (s)) << s << "\n" << output;
    }
}

// What an input file holds is read as it is meant, or refused by name: an
// RF64 file whose ds64 chunk was never filled in, an extensible format that
// is no PCM or float or claims more valid bits than its samples hold, a
// rate between two whole hertz, a FLAC file damaged in its last frame or
// with an ID3 tag in front, a state file that starts with a byte order mark.
TEST_F (FileSafety, InputsAreReadAsMeantOrRefusedByName)
{
    const auto second = juce::MemoryBlock (44100 * 4, true);
    write (file ("zeroDs64.wav"),
           riff ("RF64",
                 { { "ds64", juce::MemoryBlock (28, true) }, { "fmt ", pcmFormat() }, { "data", second } },
                 0xffffffffu));
    const auto extensible = [] (int validBits, const std::vector<uint8_t>& guid)
    {
        juce::MemoryOutputStream out;
        out.writeShort (static_cast<short> (0xfffe));
        out.writeShort (2);
        out.writeInt (44100);
        out.writeInt (44100 * 4);
        out.writeShort (4);
        out.writeShort (16);
        out.writeShort (22);
        out.writeShort (static_cast<short> (validBits));
        out.writeInt (3);
        out.write (guid.data(), guid.size());
        return out.getMemoryBlock();
    };
    const std::vector<uint8_t> pcm { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
    const std::vector<uint8_t> ambisonic { 1, 0, 0, 0, 0x21, 7, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0, 0, 0 };
    write (file ("ambisonic.wav"), riff ("RIFF", { { "fmt ", extensible (16, ambisonic) }, { "data", second } }));
    write (file ("valid24.wav"), riff ("RIFF", { { "fmt ", extensible (24, pcm) }, { "data", second } }));
    write (file ("valid12.wav"), riff ("RIFF", { { "fmt ", extensible (12, pcm) }, { "data", second } }));

    const auto rate = std::ldexp (44100.9, 48);
    write (file ("fraction.aiff"), aiffWithRate (0x400e, static_cast<uint64_t> (rate)));

    juce::FlacAudioFormat flac;
    const auto flacBytes = encode (flac, 2, 20000, 16);
    auto flipped = flacBytes;
    static_cast<uint8_t*> (flipped.getData())[flipped.getSize() - 40] ^= 0x10;
    write (file ("flipped.flac"), flipped);
    juce::MemoryOutputStream tagged;
    tagged.write ("ID3\x04\x00\x00\x00\x00\x00\x0a", 10);
    tagged.writeRepeatedByte (0, 10);
    tagged.write (flacBytes.getData(), flacBytes.getSize());
    write (file ("tagged.flac"), tagged.getMemoryBlock());
    juce::MemoryOutputStream badTag;
    badTag.write ("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10);
    badTag.write (flacBytes.getData(), flacBytes.getSize());
    write (file ("badTag.flac"), badTag.getMemoryBlock());

    ASSERT_EQ (run ({ "state", "save", "Tamsel FX", "s.plist", "--program", "1" }).exitCode, 0);
    juce::MemoryOutputStream bom;
    bom.write ("\xef\xbb\xbf", 3);
    bom << file ("s.plist").loadFileAsString();
    write (file ("bom.plist"), bom.getMemoryBlock());
    ASSERT_TRUE (file ("s.plist").deleteFile());

    struct Case
    {
        juce::StringArray args;
        int exit;
        const char* says;
    };
    const Case cases[] = {
        { { "render", "Tamsel FX", "zeroDs64.wav", "out.wav" },
          1,
          "zeroDs64.wav: its RF64 ds64 chunk gives no sizes (all zero: a recording that was never finished)" },
        { { "render", "Tamsel FX", "ambisonic.wav", "out.wav" },
          1,
          "ambisonic.wav: unsupported WAV sub-format {00000001-0721-11d3-8644-c8c1ca000000} (PCM and IEEE float are "
          "read)" },
        { { "render", "Tamsel FX", "valid24.wav", "out.wav" },
          1,
          "valid24.wav: its WAV header gives 24 valid bits in 16-bit samples" },
        { { "render", "Tamsel FX", "flipped.flac", "out.wav" },
          1,
          "flipped.flac is damaged: a frame fails its checksum" },
        { { "render", "Tamsel FX", "badTag.flac", "out.wav" },
          1,
          "badTag.flac: its ID3 tag runs past the end of the file" },
        { { "render", "Tamsel FX", "valid12.wav", "out.wav", "--tail", "0" }, 0, "wrote " },
        { { "render", "Tamsel FX", "tagged.flac", "out.wav", "--tail", "0", "--force" }, 0, "wrote " },
        { { "render", "Tamsel FX", "fraction.aiff", "out.wav", "--tail", "0", "--force" },
          0,
          "fraction.aiff's sample rate, 44100.9 Hz, is rendered as 44101 Hz" },
        { { "state", "show", "bom.plist" }, 0, "program: " },
        { { "render", "Tamsel FX", "out.wav", "--state", "bom.plist", "--tail", "0", "--force" }, 0, "wrote " },
        { { "render", "Tamsel FX", "out.wav", "-q" },
          2,
          "unknown option -q (options are spelt --name; see: marvane render --help)" },
        { { "state", "save", "Tamsel FX", "t.plist", "-q" }, 2, "see: marvane state save --help)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = run (c.args);
        EXPECT_EQ (r.exitCode, c.exit) << r.output;
        EXPECT_TRUE (r.says (c.says)) << r.output;
        if (c.exit != 0)
        {
            EXPECT_EQ (oneLine (r), 1) << r.output;
        }
        if (c.args.contains ("fraction.aiff"))
        {
            EXPECT_TRUE (r.says (" at 44101 Hz)")) << r.output;
            EXPECT_EQ (AudioFiles::read (file ("out.wav")).sampleRate, 44101.0);
        }
    }
}

// Standard output a pipe nobody reads any more: the run ends quietly with
// the status SIGPIPE always gave it, though marvane holds the signal back.
TEST_F (FileSafety, APipeNobodyReadsEndsTheRunQuietly)
{
    int ends[2];
    ASSERT_EQ (::pipe (ends), 0);
    ::close (ends[0]);
    const juce::TemporaryFile log;
    const auto logPath = log.getFile().getFullPathName().toStdString();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        const int err = ::open (logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0)
            ::_exit (127);
        ::dup2 (ends[1], 1);
        ::dup2 (err, 2);
        ::signal (SIGPIPE, SIG_DFL);
        ::execl (MARVANE_BIN, MARVANE_BIN, "list", static_cast<char*> (nullptr));
        ::_exit (127);
    }
    ::close (ends[1]);
    int status = 0;
    ASSERT_EQ (::waitpid (pid, &status, 0), pid);
    const int code = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    EXPECT_EQ (code, 128 + SIGPIPE);
    EXPECT_EQ (log.getFile().loadFileAsString(), "");
}
