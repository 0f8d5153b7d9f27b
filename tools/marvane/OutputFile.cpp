#include "OutputFile.h"

#include "CommandError.h"
#include "platform/HostSystem.h"

OutputFile::OutputFile (const juce::File& target,
                        const juce::Array<juce::File>& inputs,
                        bool force,
                        const std::function<bool (const juce::File&)>& ourOwn)
    : file (target)
{
    const auto path = target.getFullPathName();
    for (const auto& input : inputs)
        if (input == target || HostSystem::sameFile (input, target))
            throw CommandError ("refusing to overwrite the input file " + path);
    if (target.isDirectory())
        throw CommandError (path + " is a folder");
    if (!target.getParentDirectory().isDirectory())
        throw CommandError ("the folder of " + path + " does not exist");
    if (target.exists() && !force && !ourOwn (target))
        throw CommandError (path + " exists and was not written by marvane (use --force to replace it)");
}

void OutputFile::write (const std::function<bool (juce::OutputStream&)>& writeContent)
{
    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    bool ok = false;
    {
        juce::FileOutputStream stream (temp.getFile());
        ok = stream.openedOk() && writeContent (stream);
        stream.flush();
        ok = ok && stream.getStatus().wasOk();
    }
    if (!ok)
        throw CommandError ("cannot write " + file.getFullPathName());
    if (!temp.overwriteTargetFileWithTemporary())
        throw CommandError ("cannot replace " + file.getFullPathName());
}
