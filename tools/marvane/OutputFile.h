#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <sys/types.h>
#include <utility>
#include <vector>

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

    The target is the file the path finally names, found as the system finds
    it: every symbolic link on the way is followed, ".." after a link
    included, and the folder it lands in is held open from then on. That one
    file is what the checks, the replacement and the success line name.

    Before any work: the target is checked (not a folder, its folder exists,
    not one of the command's input files, compared by device and inode, a
    regular file if it exists, and an existing file is only replaced when it
    carries marvane's mark of the same kind or --force was given). Every
    file is probed through a descriptor opened without blocking, so a FIFO
    or a device at the target is refused at once.

    Then the content goes into a hidden temporary file in the target's folder
    (its name within the folder's name limit), readable by its owner only
    and locked while it is written, and the target is checked again just
    before it is replaced: a file that appeared or changed meanwhile is kept,
    and the result stays beside it (the temporary name ending in ".kept"
    instead of ".tmp"), which the error names. A
    replaced file keeps its permissions, never its set-user-ID or set-group-ID
    bits; a new one gets what the umask gives. On any other failure, and when
    a signal ends the run (see StopSignals), the temporary file is removed
    and the target is as it was; one left by a run that was killed outright
    is removed by the next run that writes the same target. */
class OutputFile
{
public:
    /** `path` is OUT as given, made absolute without resolving anything
        (see UnitSetup::argumentFile); throws CommandError when the target
        is unsafe. */
    OutputFile (const juce::File& path, const juce::Array<juce::File>& inputs, bool force, OwnFile kind);
    ~OutputFile();

    OutputFile (const OutputFile&) = delete;
    OutputFile& operator= (const OutputFile&) = delete;

    /** Writes through `write` (which returns false on failure) and puts the
        result in place; throws CommandError when anything fails, giving the
        system's reason for a failed write. */
    void write (const std::function<bool (juce::OutputStream&)>& write);

    /** The file the path finally names. */
    const juce::File& target() const { return file; }

    /** Which of marvane's files the stream holds (from its start). */
    static OwnFile markOf (juce::InputStream& stream);

    /** A name for a temporary file beside `target` in a folder whose names
        are at most `nameLimit` bytes long, hidden, distinct from the target
        and never longer than the limit. */
    static juce::String temporaryName (const juce::String& targetName, int nameLimit, juce::uint32 serial);

    /** Whether `name` is one temporaryName() gives for the target (any serial). */
    static bool isTemporaryName (const juce::String& name, const juce::String& targetName, int nameLimit);

private:
    void check (bool existedBefore, bool atReplace) const;
    void removeLeftovers() const;
    int nameLimit() const;

    juce::File file;   ///< the final target
    juce::String name; ///< its name in its folder
    int folder = -1;   ///< its folder, open
    bool force;
    OwnFile kind;
    bool existed = false;
    mode_t creationMask = 022;
    std::vector<std::pair<dev_t, ino_t>> inputIds;
};
