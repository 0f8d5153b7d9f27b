// The input reader of `marvane render`: it gives what JUCE's own readers
// give for sound files, and for damaged ones an error naming the file and
// the damage instead of audio padded with silence.

#include "AudioFiles.h"
#include "CommandError.h"
#include "TestAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
using namespace TestAudio;

std::unique_ptr<AudioFiles::Input> openBytes (const juce::MemoryBlock& bytes)
{
    // The stream keeps its own copy, except of no bytes at all: JUCE copies
    // even an empty block through its null data pointer.
    return AudioFiles::Input::open (std::make_unique<juce::MemoryInputStream> (bytes, !bytes.isEmpty()), "in.x");
}

/** The whole input, read in blocks of `block` frames as render reads it. */
juce::AudioBuffer<float> readAll (AudioFiles::Input& input, int block)
{
    juce::AudioBuffer<float> all (input.numChannels(), static_cast<int> (input.numFrames()));
    for (int start = 0; start < all.getNumSamples(); start += block)
    {
        float* pointers[AudioFiles::maxChannels];
        for (int c = 0; c < all.getNumChannels(); ++c)
            pointers[c] = all.getWritePointer (c, start);
        input.read (pointers, std::min (block, all.getNumSamples() - start));
    }
    return all;
}

/** The message that reading the whole input ends with, or "" for none. */
std::string failure (const juce::MemoryBlock& bytes)
{
    try
    {
        auto input = openBytes (bytes);
        readAll (*input, 1000);
        return {};
    }
    catch (const CommandError& e)
    {
        return e.what();
    }
}

} // namespace

TEST (AudioFiles, ReadsWhatJucesReadersReadSampleForSample)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    struct Case
    {
        juce::AudioFormat* format;
        int channels;
        int bits;
    };
    const Case cases[] = { { &wav, 1, 8 },   { &wav, 2, 16 },  { &wav, 2, 24 }, { &wav, 1, 32 },  { &aiff, 2, 8 },
                           { &aiff, 1, 16 }, { &aiff, 2, 24 }, { &wav, 2, 32 }, { &flac, 2, 16 }, { &flac, 1, 24 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.format->getFormatName() + " " + juce::String (c.channels) + " ch " + juce::String (c.bits) +
                      " bits");
        const int frames = 10007;
        const auto bytes = encode (*c.format, c.channels, frames, c.bits);

        std::unique_ptr<juce::AudioFormatReader> reference (
            c.format->createReaderFor (new juce::MemoryInputStream (bytes, false), true));
        ASSERT_NE (reference, nullptr);
        juce::AudioBuffer<float> expected (c.channels, frames);
        reference->read (&expected, 0, frames, 0, true, true);

        auto input = openBytes (bytes);
        EXPECT_EQ (input->numChannels(), c.channels);
        EXPECT_EQ (input->numFrames(), frames);
        EXPECT_EQ (input->sampleRate(), 44100.0);
        for (const int block : { 512, 4096, 777 })
        {
            SCOPED_TRACE (block);
            auto again = openBytes (bytes);
            const auto got = readAll (*again, block);
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < frames; ++i)
                    ASSERT_EQ (got.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << " frame " << i;
        }
    }

    // 32-bit float samples come through untouched.
    juce::MemoryBlock floatWav;
    {
        juce::MemoryOutputStream out (floatWav, false);
        ASSERT_TRUE (AudioFiles::writeWav (out, signal (2, 300), 48000.0));
    }
    const auto got = readAll (*openBytes (floatWav), 64);
    const auto original = signal (2, 300);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (got.getSample (ch, i), original.getSample (ch, i));
}

TEST (AudioFiles, AFlacStreamWithoutItsLengthIsCountedFirst)
{
    juce::FlacAudioFormat flac;
    const auto bytes = encode (flac, 2, 30000, 16);
    auto unknown = bytes;
    // STREAMINFO starts at byte 8; its 36-bit sample count ends it at 13..17.
    auto* info = static_cast<uint8_t*> (unknown.getData()) + 8;
    info[13] &= 0xf0;
    for (int i = 14; i < 18; ++i)
        info[i] = 0;

    auto input = openBytes (unknown);
    EXPECT_EQ (input->numFrames(), 30000);
    const auto got = readAll (*input, 4096);
    const auto expected = readAll (*openBytes (bytes), 4096);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 30000; ++i)
            ASSERT_EQ (got.getSample (ch, i), expected.getSample (ch, i));
}

TEST (AudioFiles, DamagedFilesAreErrorsNamingTheFile)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    const auto wavBytes = encode (wav, 2, 20000, 16);
    const auto aiffBytes = encode (aiff, 2, 20000, 24);
    const auto flacBytes = encode (flac, 1, 20000, 16);

    auto flipped = flacBytes;
    static_cast<uint8_t*> (flipped.getData())[flipped.getSize() / 2] ^= 0x24;

    struct Case
    {
        const char* how;
        juce::MemoryBlock bytes;
        std::string says;
    };
    const Case cases[] = {
        // The header's length is checked against the data the file holds.
        { "WAV cut short", cut (wavBytes, wavBytes.getSize() - 1000), "in.x ends after 19750 of 20000 frames" },
        { "AIFF cut short", cut (aiffBytes, aiffBytes.getSize() - 600), "in.x ends after 19900 of 20000 frames" },
        { "FLAC cut short", cut (flacBytes, flacBytes.getSize() * 2 / 3), "in.x ends after " },
        { "FLAC corrupted", flipped, "in.x is damaged: " },
        // 2,200,000,000 frames claimed at 768 kHz in a 144-byte file; 2e9
        // frames at 999,999 Hz; 40 minutes in 19 KB.
        { "claims 2.2e9 frames", wavHeader (1, 768000, 8, 1, 2200000000u, 100), "ends after 100 of 2200000000 frames" },
        { "claims 2e9 frames", wavHeader (1, 999999, 8, 1, 2000000000u, 100), "ends after 100 of 2000000000 frames" },
        { "claims 40 minutes",
          wavHeader (1, 8000, 8, 1, 40 * 60 * 8000, 19000),
          "ends after 19000 of 19200000 frames" },
        { "longer than an hour", wavHeader (1, 8000, 8, 1, 3600 * 8000 + 1, 3600 * 8000 + 1), "longer than an hour" },
        { "no channels", wavHeader (0, 44100, 16, 1, 0, 0), "no audio channels" },
        { "too many channels", wavHeader (65, 44100, 16, 1, 65 * 2, 65 * 2), "65 channels; at most 64" },
        { "rate of 0", wavHeader (1, 0, 16, 1, 0, 0), "unsupported sample rate" },
        { "64-bit float", wavHeader (2, 48000, 64, 3, 64, 64), "64-bit floating-point samples are not supported" },
        { "unknown encoding", wavHeader (1, 48000, 4, 2, 64, 64), "unsupported WAV encoding" },
        { "format chunk cut off", cut (wavHeader (2, 44100, 16, 1, 0, 0), 20), "WAV format chunk is damaged" },
        { "no data chunk", cut (wavHeader (2, 44100, 16, 1, 0, 0), 36), "WAV header has no data chunk" },
        { "not audio", fromBytes ("just some text, no audio"), "not a WAV, AIFF or FLAC file" },
        { "empty", {}, "not a WAV, AIFF or FLAC file" },
        { "FLAC magic only", fromBytes ("fLaC"), "FLAC header is damaged" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        EXPECT_NE (failure (c.bytes).find (c.says), std::string::npos) << failure (c.bytes);
    }

    // What is left of a file cut short is not read as silence: the error
    // comes before any of it, when the header is checked.
    EXPECT_THROW (openBytes (cut (wavBytes, wavBytes.getSize() - 1000)), CommandError);
}
