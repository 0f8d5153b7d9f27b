// What marvane does to the files around it when they are not what they
// seem, when they change under it, and when it is stopped: it never blocks on
// a FIFO, never replaces a file it did not write, never leaves its temporary
// file behind, and says what went wrong in one line.

#include "HostRun.h"
#include "OutputFile.h"
#include "TestAudio.h"
#include "platform/PropertyList.h"

#include <csignal>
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
            for (const int s : { SIGINT, SIGTERM, SIGHUP })
                ::signal (s, SIG_DFL);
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
