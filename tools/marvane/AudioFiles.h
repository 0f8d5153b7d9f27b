#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <memory>

/** Audio in and out for renders: WAV, AIFF or FLAC in, read block by block,
    32-bit float WAV out, tagged as marvane's own (RIFF INFO "ISFT") so a
    later render may replace it.

    Every number an input's header gives (channels, sample rate, length,
    chunk sizes) is checked against what the file really holds before
    anything is sized by it, and a file whose data ends before its header
    says, or whose FLAC frames fail their checks, is an error naming the file:
    it never passes as good audio padded with silence. Samples come out as
    JUCE's own readers give them (integers scaled by 2^-31 after widening to
    32 bits, floats as they are). */
namespace AudioFiles
{
/** More channels than this are refused before anything is sized by them. */
constexpr int maxChannels = 64;

/** An input file, open and checked, read front to back. */
class Input
{
public:
    virtual ~Input() = default;

    /** Opens and checks a file (a regular file only: a FIFO or a device is
        refused before it is read); throws CommandError naming the file and
        the problem. */
    static std::unique_ptr<Input> open (const juce::File& file);

    /** The same over any stream; `name` is what messages call it. */
    static std::unique_ptr<Input> open (std::unique_ptr<juce::InputStream> stream, const juce::String& name);

    double sampleRate() const { return rate; }
    int numChannels() const { return channels; }
    juce::int64 numFrames() const { return frames; }

    /** The next n frames of every channel into dest[channel][0, n); never
        past the end. Throws CommandError when the data turns out damaged or
        shorter than the header says. */
    virtual void read (float* const* dest, int n) = 0;

protected:
    juce::String name;
    double rate = 0.0;
    int channels = 0;
    juce::int64 frames = 0;
};

/** A whole small file in memory, through Input; for checks and tests. */
struct Audio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};
Audio read (const juce::File& file);

/** A 32-bit float WAV writer onto `stream` (which it does not own), tagged
    as marvane's; null on failure. The header is completed when the writer
    is destroyed. */
std::unique_ptr<juce::AudioFormatWriter> wavWriter (juce::OutputStream& stream, double sampleRate, int channels);

/** Writes a whole buffer as 32-bit float WAV; false on failure. */
bool writeWav (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate);

/** True for a WAV file that marvane wrote (read from the stream's
    position, its start). */
bool isOurWav (juce::InputStream& stream);
} // namespace AudioFiles
