#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

/** Runs the marvane executable in a scratch folder, as a user would. */
struct HostRun
{
    int exitCode = -1;
    juce::String output; ///< standard output and error together

    bool says (const juce::String& text) const { return output.contains (text); }
};

class HostFixture : public ::testing::Test
{
protected:
    juce::TemporaryFile scratchHolder { juce::String(), juce::TemporaryFile::useHiddenFile };
    juce::File dir;

    void SetUp() override
    {
        dir = scratchHolder.getFile();
        ASSERT_TRUE (dir.createDirectory());
    }
    void TearDown() override { dir.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return dir.getChildFile (name); }

    /** marvane ARGS..., in the scratch folder, with the build's plug-ins and
        the environment variables given ("NAME=value"). */
    HostRun run (juce::StringArray args,
                 const juce::String& plugins = MARVANE_PLUGIN_DIR,
                 const juce::StringArray& environment = {},
                 const juce::StringArray& wrapper = {}) const
    {
        // Killed after a minute at most: a hang fails the test, not the run.
        juce::StringArray command { "/usr/bin/env", "-u", "MARVANE_PLUGIN_PATH", "-C", dir.getFullPathName() };
        command.addArray (environment);
        command.addArray ({ "timeout", "-s", "KILL", "60" });
        command.addArray (wrapper);
        command.add (MARVANE_BIN);
        command.addArray (args);
        if (plugins.isNotEmpty() && args[0] != "list")
            command.addArray ({ "--plugins", plugins });
        juce::ChildProcess child;
        HostRun result;
        if (!child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return result;
        result.output = child.readAllProcessOutput();
        child.waitForProcessToFinish (120000);
        result.exitCode = static_cast<int> (child.getExitCode());
        return result;
    }

    /** Everything in the scratch folder, hidden files included. */
    juce::StringArray listing() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (
                 dir, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
            names.add (entry.getFile().getFileName());
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, ".*", juce::File::findFilesAndDirectories))
            names.addIfNotAlreadyThere (entry.getFile().getFileName());
        names.sort (false);
        return names;
    }
};
