#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Writing a result file without ever losing a user's file by accident.

    Before any work: the target is checked (not a folder, its folder exists,
    not one of the command's input files, and an existing file is only
    replaced when marvane wrote it or --force was given). Then the content
    goes into a hidden temporary file beside the target, which replaces the
    target only when writing succeeded; on any failure the temporary file is
    deleted and the target is as it was. */
class OutputFile
{
public:
    /** `ourOwn` tells whether an existing file at the target is one that
        marvane wrote. Throws CommandError when the target is unsafe. */
    OutputFile (const juce::File& target,
                const juce::Array<juce::File>& inputs,
                bool force,
                const std::function<bool (const juce::File&)>& ourOwn);

    /** Writes through `write` (which returns false on failure) and puts the
        result in place; throws CommandError when anything fails. */
    void write (const std::function<bool (juce::OutputStream&)>& write);

    const juce::File& target() const { return file; }

private:
    juce::File file;
};
