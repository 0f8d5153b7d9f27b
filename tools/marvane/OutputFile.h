#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The kinds of file marvane writes, each carrying a mark of marvane's own
    by which a later run knows it may replace the file: a RIFF INFO "ISFT"
    entry "marvane" in a WAV file, a "Software" text chunk "marvane" in a
    PNG file and a "software" string "marvane" in a state file's
    dictionary. */
enum class OwnFile
{
    none, ///< no file of marvane's (or no file, or no regular one)
    wav,
    png,
    state,
};

/** Writing a result file without ever losing a user's file by accident.

    Before any work: the target is checked (not a folder, its folder exists,
    not one of the command's input files, a regular file if it exists, and an
    existing file is only replaced when it carries marvane's mark of the same
    kind or --force was given). Every file is probed through a descriptor
    opened without blocking, so a FIFO or a device at the target is refused
    at once. A symbolic link at the target is followed: its target is what
    gets replaced.

    Then the content goes into a hidden temporary file in the target's
    folder (its name within the folder's name limit), and the target is
    checked again just before it is replaced: a file that appeared or changed
    meanwhile is kept, and the result stays in the temporary file, which the
    error names. A replaced file keeps its permissions. On any other failure,
    and when SIGINT, SIGTERM or SIGHUP arrive while marvane works, the
    temporary file is removed (the signals end the run with 128 + the
    signal's number) and the target is as it was. */
class OutputFile
{
public:
    /** Throws CommandError when the target is unsafe. From here on the
        three signals above end the run quietly, removing a temporary file. */
    OutputFile (const juce::File& target, const juce::Array<juce::File>& inputs, bool force, OwnFile kind);
    ~OutputFile();

    /** Writes through `write` (which returns false on failure) and puts the
        result in place; throws CommandError when anything fails, giving the
        system's reason for a failed write. */
    void write (const std::function<bool (juce::OutputStream&)>& write);

    const juce::File& target() const { return file; }

    /** Which of marvane's files the stream holds (from its start). */
    static OwnFile markOf (juce::InputStream& stream);

    /** A name for a temporary file beside `target` in a folder whose names
        are at most `nameLimit` bytes long, hidden, distinct from the target
        and never longer than the limit. */
    static juce::String temporaryName (const juce::String& targetName, int nameLimit, juce::uint32 serial);

private:
    void check (bool existedBefore, bool atReplace) const;

    juce::File file;
    bool force;
    OwnFile kind;
    bool existed = false;
};
