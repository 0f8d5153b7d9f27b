#include "AudioFiles.h"

#include "CommandError.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr const char* softwareTag = "marvane";

juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;
    if (manager.getNumKnownFormats() == 0)
        manager.registerBasicFormats(); // WAV, AIFF, FLAC in this build
    return manager;
}
} // namespace

AudioFiles::Audio AudioFiles::read (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (!file.existsAsFile())
        throw CommandError ("input file " + path + " does not exist");

    std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (file));
    if (reader == nullptr)
        throw CommandError ("cannot read " + path + ": not a WAV, AIFF or FLAC file");
    if (reader->numChannels < 1 || reader->sampleRate < 1000.0 || reader->sampleRate > 1.0e6)
        throw CommandError ("cannot read " + path + ": unsupported channel count or sample rate");
    if (reader->lengthInSamples < 0 || reader->lengthInSamples > static_cast<juce::int64> (reader->sampleRate * 3600.0))
        throw CommandError ("cannot read " + path + ": longer than an hour");

    Audio audio;
    audio.sampleRate = reader->sampleRate;
    audio.samples.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    if (!reader->read (&audio.samples, 0, audio.samples.getNumSamples(), 0, true, true))
        throw CommandError ("cannot read " + path + ": the file is damaged");
    return audio;
}

bool AudioFiles::writeWav (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::WavAudioFormat wav;
    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::riffInfoSoftware, softwareTag);

    // The writer owns the stream it gets; hand it a non-owning wrapper.
    struct Borrowed final : juce::OutputStream
    {
        explicit Borrowed (juce::OutputStream& s)
            : target (s)
        {
        }
        void flush() override { target.flush(); }
        bool setPosition (juce::int64 p) override { return target.setPosition (p); }
        juce::int64 getPosition() override { return target.getPosition(); }
        bool write (const void* data, size_t n) override { return target.write (data, n); }
        juce::OutputStream& target;
    };

    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        new Borrowed (stream), sampleRate, static_cast<unsigned> (audio.getNumChannels()), 32, metadata, 0));
    if (writer == nullptr)
        return false;
    // 32-bit float WAV takes the float samples as they are.
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

bool AudioFiles::isOurWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    return reader != nullptr && reader->metadataValues[juce::WavAudioFormat::riffInfoSoftware] == softwareTag;
}
