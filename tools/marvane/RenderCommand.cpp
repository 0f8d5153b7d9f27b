/*
 * Implements "marvane render": runs an audio file, or the synthesised demo phrase, through a
 * plug-in and writes a WAV. PhraseInput presents the phrase as an AudioFiles::Input. Feed turns
 * any input into a timeline of the input followed by tail silence, folded to mono if asked. render
 * checks the arguments and the input before opening the plug-in, then pulls chunks from Feed,
 * renders each in place in blocks and streams them to the writer while Progress reports.
 */
#include "AudioFiles.h"
#include "CommandError.h"
#include "Commands.h"
#include "DemoPhrase.h"
#include "OutputFile.h"
#include "Progress.h"
#include "TerminalText.h"
#include "UnitSetup.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The demo phrase as an input: short, made whole in memory. */
class PhraseInput final : public AudioFiles::Input
{
public:
    PhraseInput (double sampleRate, int numChannels)
        : phrase (DemoPhrase::render (sampleRate, numChannels))
    {
        name = "the demo phrase";
        rate = sampleRate;
        channels = numChannels;
        frames = phrase.getNumSamples();
    }

    // Clamps n to the frames left, so a read past the end copies nothing and done never passes
    // frames.
    void read (float* const* dest, int n) override
    {
        n = static_cast<int> (std::min<juce::int64> (n, frames - done));
        for (int c = 0; c < channels; ++c)
            std::copy_n (phrase.getReadPointer (c, static_cast<int> (done)), n, dest[c]);
        done += n;
    }

private:
    juce::AudioBuffer<float> phrase;
    juce::int64 done = 0;
};

/** The input as the plug-in will get it, a chunk at a time: stereo stays
    stereo, mono stays mono, and --mono folds any file to one channel (the
    mean of all), followed by the tail in silence. Memory does not grow with
    the length of the file. */
class Feed
{
public:
    // fileChunk is allocated only when folding, and then holds chunkFrames frames, so next must
    // never be asked for more than chunkFrames at once.
    Feed (AudioFiles::Input& in, bool mono, juce::int64 tailFrames, int chunkFrames)
        : input (in)
        , fold (mono && in.numChannels() > 1)
        , channels (mono ? 1 : in.numChannels())
        , total (in.numFrames() + tailFrames)
        , fileChunk (fold ? in.numChannels() : 0, fold ? chunkFrames : 0)
    {
    }

    int numChannels() const { return channels; }
    juce::int64 numFrames() const { return total; }

    /** Frames [start, start + n) of the timeline into dest, in order. */
    void next (juce::AudioBuffer<float>& dest, juce::int64 start, int n)
    {
        // Example: with a 1000-frame file, start 900 and n 512, fromFile is 100 and the other 412
        // frames are cleared as tail. Input reads in sequence and ignores start, so calls must
        // come in timeline order.
        const int fromFile = static_cast<int> (juce::jlimit<juce::int64> (0, n, input.numFrames() - start));
        if (fromFile > 0 && !fold)
            input.read (dest.getArrayOfWritePointers(), fromFile);
        else if (fromFile > 0)
        {
            input.read (fileChunk.getArrayOfWritePointers(), fromFile);
            const int fileChannels = fileChunk.getNumChannels();
            // Folding takes the mean of the channels: a stereo frame of 0.5 and 0.3 becomes 0.4.
            const float scale = 1.0f / static_cast<float> (fileChannels);
            float* out = dest.getWritePointer (0);
            for (int i = 0; i < fromFile; ++i)
            {
                float sum = 0.0f;
                for (int c = 0; c < fileChannels; ++c)
                    sum += fileChunk.getSample (c, i);
                out[i] = sum * scale;
            }
        }
        // Clears the tail part of every output channel. When fromFile equals n, nothing is
        // cleared.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::clear (dest.getWritePointer (c, fromFile), n - fromFile);
    }

private:
    AudioFiles::Input& input;
    bool fold;
    int channels;
    juce::int64 total;
    juce::AudioBuffer<float> fileChunk;
};
} // namespace

int Commands::render (const juce::StringArray& args)
{
    const auto line = UnitSetup::parse (args, { { "rate", "block", "tail" }, {}, { "mono", "force" } });
    // PLUGIN OUT renders the demo phrase and PLUGIN IN OUT renders the file. OUT is always the
    // last word.
    if (line.positional.size() < 2 || line.positional.size() > 3)
        throw UsageError ("usage: marvane render PLUGIN [IN] OUT [options]");

    const bool haveInput = line.positional.size() == 3;
    const auto outPath = line.positional[line.positional.size() - 1];
    const auto out = UnitSetup::argumentFile (outPath, "OUT");
    if (!out.hasFileExtension ("wav"))
        throw UsageError ("OUT must be a .wav file, got " + outPath);

    const int block = line.integer ("block", 1, 65536).value_or (512);
    const auto rateOption = line.integer ("rate", 8000, 384000);
    const auto tailOption = line.number ("tail", 0.0, 600.0);
    const bool mono = line.has ("mono");

    juce::Array<juce::File> inputs;
    if (haveInput)
        inputs.add (UnitSetup::argumentFile (line.positional[1], "IN"));
    if (line.has ("state"))
        inputs.add (UnitSetup::argumentFile (line.value ("state"), "--state"));
    OutputFile output (out, inputs, line.has ("force"), OwnFile::wav);

    // The input, opened and checked (not read) before the plug-in opens.
    std::unique_ptr<AudioFiles::Input> input;
    if (haveInput)
    {
        input = AudioFiles::Input::open (inputs[0]);
        // With a file, --rate is accepted only when it equals the file's rounded rate (44100 for a
        // 44100 Hz file). Any other value is a usage error.
        if (rateOption && *rateOption != std::round (input->sampleRate()))
            throw UsageError ("--rate applies to the demo phrase only; " + line.positional[1] + " is at " +
                              TerminalText::hertz (input->sampleRate()));
        // Without --mono every file channel would reach the plug-in, and the render call below
        // passes only two channel pointers.
        if (!mono && input->numChannels() > 2)
            throw CommandError (line.positional[1] + " has " + juce::String (input->numChannels()) +
                                " channels; the plug-ins take mono or stereo (or use --mono)");
    }
    else
    {
        input = std::make_unique<PhraseInput> (static_cast<double> (rateOption.value_or (48000)), mono ? 1 : 2);
    }
    // A WAV file holds its rate in whole hertz: a rate between two (AIFF
    // holds any) is rendered at the nearest, and said so.
    const double sampleRate = std::round (input->sampleRate());
    // Only a file can reach this, since the phrase's rate is a whole number. std::round rounds
    // halves away from zero, so 44100.5 Hz is rendered as 44101.
    if (sampleRate != input->sampleRate())
        TerminalText::printError ("note: " + line.positional[1] + "'s sample rate, " +
                                  juce::String (input->sampleRate(), 1) + " Hz, is rendered as " +
                                  TerminalText::hertz (sampleRate) + " (a WAV file holds whole hertz)");
    const int channels = mono ? 1 : input->numChannels();

    auto plugin = UnitSetup::open (line.positional[0], line);
    UnitSetup::apply (plugin, line);
    auto& unit = *plugin.unit;

    // Initialized with the rounded rate, the channel count Feed delivers and block as the largest
    // render call.
    const auto status = unit.initialize (sampleRate, channels, block);
    if (status != MV_OK)
        throw CommandError (plugin.bundle.name + " refuses " + juce::String (channels) + " channel(s) at " +
                            TerminalText::hertz (sampleRate) + ": " + HostedUnit::describe (status));

    // The input followed by the tail, in silence, rendered in blocks of
    // `block` from the first frame on and written a chunk of whole blocks at
    // a time.
    const double tailSeconds = tailOption.value_or (unit.properties().tailSeconds);
    // Example: a 2.5 s tail at 48000 Hz adds 120000 frames of silence.
    const auto tailFrames = static_cast<juce::int64> (std::llround (tailSeconds * sampleRate));
    // A chunk is a whole number of blocks near 16384 frames and is never less than one block:
    // block 512 gives 16384, 1000 gives 16000 and 20000 gives 20000.
    const int chunkFrames = block * std::max (1, 16384 / block);
    Feed feed (*input, mono, tailFrames, chunkFrames);

    output.write (
        [&] (juce::OutputStream& stream)
        {
            auto writer = AudioFiles::wavWriter (stream, sampleRate, channels);
            if (writer == nullptr)
                return false;
            juce::AudioBuffer<float> chunk (channels, chunkFrames);
            Progress progress ("rendering " + plugin.bundle.name, feed.numFrames());
            for (juce::int64 start = 0; start < feed.numFrames(); start += chunkFrames)
            {
                const int n = static_cast<int> (std::min<juce::int64> (chunkFrames, feed.numFrames() - start));
                feed.next (chunk, start, n);
                for (int offset = 0; offset < n; offset += block)
                {
                    // For mono both pointers address channel 0. The unit renders in place in the
                    // chunk.
                    float* pointers[2] = { chunk.getWritePointer (0, offset),
                                           chunk.getWritePointer (channels - 1, offset) };
                    // The last block of the last chunk may be short.
                    const auto rendered = unit.render (pointers, channels, std::min (block, n - offset));
                    if (rendered != MV_OK)
                        throw CommandError (plugin.bundle.name +
                                            " failed to render: " + HostedUnit::describe (rendered));
                }
                // Only n frames are written, so the unused end of a final partial chunk is left
                // out.
                if (!writer->writeFromAudioSampleBuffer (chunk, 0, n))
                    return false;
                progress.update (start + n);
            }
            return true; // the writer completes the header as it goes
        });

    // The duration is the whole timeline, input plus tail, divided by the rate.
    TerminalText::printLine (
        "wrote " + output.target().getFullPathName() + " (" + juce::String (channels) +
        (channels == 1 ? " channel, " : " channels, ") +
        UnitSetup::plain (static_cast<float> (static_cast<double> (feed.numFrames()) / sampleRate)) + " s at " +
        TerminalText::hertz (sampleRate) + ")");
    return 0;
}
