// Reading files from outside: only regular files, opened without waiting on
// a FIFO or reading a device for ever, and never more than asked for.

#include "platform/HostSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Each test gets a fresh folder: the hidden TemporaryFile only supplies an unused path, SetUp
// makes a directory there, and TearDown deletes it with every FIFO and subfolder the test made.
class HostSystemFiles : public ::testing::Test
{
protected:
    juce::TemporaryFile holder { juce::String(), juce::TemporaryFile::useHiddenFile };
    juce::File dir;

    // The assignment happens before createDirectory, so a failure here stops the test before any
    // case runs against a missing folder.
    void SetUp() override { ASSERT_TRUE ((dir = holder.getFile()).createDirectory()); }
    void TearDown() override { dir.deleteRecursively(); }
};
} // namespace

TEST_F (HostSystemFiles, OpensOnlyRegularFilesAndSaysWhyNot)
{
    const auto pipe = dir.getChildFile ("pipe");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0); // no writer: opening must not wait
    ASSERT_TRUE (dir.getChildFile ("folder").createDirectory());

    struct Case
    {
        juce::File file;
        const char* why;
    };
    // The cases cover a FIFO, two devices that never run out of bytes, a folder, a missing file
    // and a path below a missing folder, and the last two give the same reason.
    const Case cases[] = {
        { pipe, "is not a regular file" },
        { juce::File ("/dev/zero"), "is not a regular file" },
        { juce::File ("/dev/urandom"), "is not a regular file" },
        { dir.getChildFile ("folder"), "is a folder" },
        { dir.getChildFile ("missing"), "does not exist" },
        { dir.getChildFile ("missing").getChildFile ("below"), "does not exist" },
    };
    // Both calls must refuse each case with the same reason text, and the why string set by
    // openRegularFile is passed on to readRegularFile.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        juce::String why;
        EXPECT_EQ (HostSystem::openRegularFile (c.file, why), nullptr);
        EXPECT_EQ (why, c.why);
        juce::MemoryBlock data;
        // The 1024-byte limit means a device would have to be refused before reading, because
        // /dev/zero could otherwise fill the limit.
        EXPECT_FALSE (HostSystem::readRegularFile (c.file, 1024, data, why));
        EXPECT_EQ (why, c.why);
    }
}

TEST_F (HostSystemFiles, ReadsWholeFilesUpToTheLimit)
{
    const auto f = dir.getChildFile ("data");
    // The file is exactly ten bytes, so a limit of 10 passes, 9 fails and names the limit, and 8u
    // << 20 (8,388,608) is far above the size.
    ASSERT_TRUE (f.replaceWithText ("0123456789"));

    juce::MemoryBlock data;
    juce::String why;
    ASSERT_TRUE (HostSystem::readRegularFile (f, 10, data, why)) << why;
    EXPECT_EQ (data.toString(), "0123456789");

    EXPECT_FALSE (HostSystem::readRegularFile (f, 9, data, why));
    EXPECT_EQ (why, "is larger than 9 bytes");
    EXPECT_TRUE (HostSystem::readRegularFile (f, 8u << 20, data, why));

    // The stream over an open file seeks and knows its length.
    auto stream = HostSystem::openRegularFile (f, why);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (stream->getTotalLength(), 10);
    ASSERT_TRUE (stream->setPosition (7));
    // Reading 8 bytes from position 7 of a 10-byte file returns 3, and the zeroed buffer keeps
    // "789" terminated.
    char tail[8] = {};
    EXPECT_EQ (stream->read (tail, 8), 3);
    EXPECT_STREQ (tail, "789");
    EXPECT_TRUE (stream->isExhausted());
}

TEST_F (HostSystemFiles, LoadsOnlyARegularLibraryAndCallsOnlyWhatItDefines)
{
    // The library path is put together from the test plugin folder, the component bundle, and the
    // platform folder name and suffix that HostSystem gives.
    const auto library = juce::File (MARVANE_TEST_PLUGIN_DIR)
                             .getChildFile ("Marvane Test.component/Contents")
                             .getChildFile (HostSystem::bundlePlatformFolder())
                             .getChildFile ("Marvane Test" + HostSystem::sharedLibrarySuffix());
    ASSERT_TRUE (library.existsAsFile());
    const auto pipe = dir.getChildFile ("pipe.so");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0); // the loader would wait on it for ever

    struct Case
    {
        juce::File file;
        const char* symbol;
        const char* error; ///< empty: found
    };
    const Case cases[] = {
        { pipe, "JuceAUFactory", "it is not a regular file" },
        { dir, "JuceAUFactory", "it is a folder" },
        { library, "JuceAUFactory", "" },
        // Defined by the C library it depends on, not by the library itself.
        { library, "abort", "does not provide abort" },
        { library, "malloc", "does not provide malloc" },
        { library, "NoSuchFactory", "does not provide NoSuchFactory" },
        { library, "JuceAUFactory", "" }, // loaded once more: the same library
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName() + " " + c.symbol);
        juce::String error;
        const auto* address = HostSystem::loadSymbol (c.file, c.symbol, error);
        // The address is null exactly when an error text is expected, and an empty expected text
        // is contained in any error.
        EXPECT_EQ (address == nullptr, juce::String (c.error).isNotEmpty());
        EXPECT_TRUE (error.contains (c.error)) << error;
    }
}
