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

/** A chunk: its id, its size field and its payload (the size field may lie). */
struct Chunk
{
    std::string id;
    uint32_t size;
    juce::MemoryBlock payload;
    bool pad = true; ///< the pad byte after an odd payload
};

Chunk chunk (const std::string& id, const juce::MemoryBlock& payload, bool pad = true)
{
    return { id, static_cast<uint32_t> (payload.getSize()), payload, pad };
}

/** A RIFF-style file (RIFF/RF64/BW64 + WAVE, or FORM + AIFF) of chunks. */
juce::MemoryBlock container (const std::string& magic, const std::string& form, const std::vector<Chunk>& chunks)
{
    const bool big = magic == "FORM";
    juce::MemoryOutputStream out;
    const auto put32 = [&] (uint32_t v)
    {
        if (big)
            out.writeIntBigEndian (static_cast<int> (v));
        else
            out.writeInt (static_cast<int> (v));
    };
    out.write (magic.data(), 4);
    put32 (magic == "RIFF" || big ? 0 : 0xffffffffu); // patched below for RIFF/FORM
    out.write (form.data(), 4);
    for (const auto& c : chunks)
    {
        out.write (c.id.data(), 4);
        put32 (c.size);
        out.write (c.payload.getData(), c.payload.getSize());
        if ((c.payload.getSize() & 1) != 0 && c.pad)
            out.writeByte (0);
    }
    auto bytes = out.getMemoryBlock();
    if (magic == "RIFF" || big)
    {
        const auto size = static_cast<uint32_t> (bytes.getSize() - 8);
        auto* p = static_cast<uint8_t*> (bytes.getData()) + 4;
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<uint8_t> (big ? size >> (24 - 8 * i) : size >> (8 * i));
    }
    return bytes;
}

/** ds64: RIFF size, data size, sample count (64 bits each), table length. */
juce::MemoryBlock ds64 (uint64_t dataBytes)
{
    juce::MemoryOutputStream out;
    out.writeInt64 (0);
    out.writeInt64 (static_cast<juce::int64> (dataBytes));
    out.writeInt64 (0);
    out.writeInt (0);
    return out.getMemoryBlock();
}

/** AIFF's common chunk: 2 channels of 16 bits, `frames` frames, the rate
    as an 80-bit extended number of sign and exponent `signExponent` and
    mantissa `mantissa`. */
juce::MemoryBlock common (uint32_t frames, uint16_t signExponent, uint64_t mantissa)
{
    juce::MemoryOutputStream out;
    out.writeShortBigEndian (2);
    out.writeIntBigEndian (static_cast<int> (frames));
    out.writeShortBigEndian (16);
    out.writeShortBigEndian (static_cast<short> (signExponent));
    out.writeInt64BigEndian (static_cast<juce::int64> (mantissa));
    return out.getMemoryBlock();
}

juce::MemoryBlock zeros (size_t n)
{
    juce::MemoryBlock b (n, true);
    return b;
}

/** The sound chunk: offset and block size 0, then the samples. */
juce::MemoryBlock sound (size_t sampleBytes) { return zeros (8 + sampleBytes); }

constexpr uint64_t rate44100 = uint64_t { 44100 } << 48; // exponent 15 (0x400e)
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
        { "rate of 0", wavHeader (1, 0, 16, 1, 0, 0), "its sample rate is 0 Hz" },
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

// Headers that were once read as something else: silence, another format's
// fault, or "no format chunk". Each is refused, naming what is wrong.
TEST (AudioFiles, MisleadingHeadersAreRefusedByTheirRealCause)
{
    const auto data = zeros (400);
    Chunk unknownSize = chunk ("data", data);
    unknownSize.size = 0xffffffffu;
    Chunk shortDs64 = chunk ("ds64", cut (ds64 (400), 12));
    std::vector<Chunk> junkFirst (4097, chunk ("junk", zeros (2)));
    junkFirst.push_back (chunk ("fmt ", pcmFormat()));
    junkFirst.push_back (chunk ("data", data));

    struct Case
    {
        const char* how;
        juce::MemoryBlock bytes;
        std::string says;
    };
    const Case cases[] = {
        { "RF64 without ds64",
          container ("RF64", "WAVE", { chunk ("fmt ", pcmFormat()), unknownSize }),
          "in.x: its RF64 header has no usable ds64 chunk before the data" },
        { "BW64 without ds64",
          container ("BW64", "WAVE", { chunk ("fmt ", pcmFormat()), unknownSize }),
          "its BW64 header has no usable ds64 chunk" },
        { "ds64 after the data",
          container ("RF64", "WAVE", { chunk ("fmt ", pcmFormat()), unknownSize, chunk ("ds64", ds64 (400)) }),
          "no usable ds64 chunk before the data" },
        { "ds64 of 12 bytes",
          container ("RF64", "WAVE", { shortDs64, chunk ("fmt ", pcmFormat()), unknownSize }),
          "no usable ds64 chunk before the data" },
        { "4097 chunks before the format", container ("RIFF", "WAVE", junkFirst), "more than 4096 chunks" },
        { "odd WAV chunk without its pad byte",
          container (
              "RIFF", "WAVE", { chunk ("junk", zeros (3), false), chunk ("fmt ", pcmFormat()), chunk ("data", data) }),
          "its chunk 'junk' has an odd size (3 bytes) and no pad byte after it" },
        { "odd AIFF chunk without its pad byte",
          container ("FORM",
                     "AIFF",
                     { chunk ("COMM", common (100, 0x400e, rate44100)),
                       chunk ("ANNO", zeros (5), false),
                       chunk ("SSND", sound (400)) }),
          "its chunk 'ANNO' has an odd size (5 bytes) and no pad byte after it" },
        { "AIFF rate 0",
          container ("FORM", "AIFF", { chunk ("COMM", common (100, 0, 0)), chunk ("SSND", sound (400)) }),
          "its sample rate is 0 Hz" },
        { "AIFF rate negative",
          container ("FORM", "AIFF", { chunk ("COMM", common (100, 0xc00e, rate44100)), chunk ("SSND", sound (400)) }),
          "its sample rate is -44100 Hz" },
        { "AIFF rate infinite",
          container ("FORM",
                     "AIFF",
                     { chunk ("COMM", common (100, 0x7fff, uint64_t { 1 } << 63)), chunk ("SSND", sound (400)) }),
          "its sample rate is not a finite number" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        EXPECT_NE (failure (c.bytes).find (c.says), std::string::npos) << failure (c.bytes);
    }

    // What stays readable: RF64 with its ds64 first, and a padded odd chunk.
    const auto good =
        container ("RF64", "WAVE", { chunk ("ds64", ds64 (400)), chunk ("fmt ", pcmFormat()), unknownSize });
    EXPECT_EQ (openBytes (good)->numFrames(), 100);
    const auto padded =
        container ("RIFF", "WAVE", { chunk ("junk", zeros (3)), chunk ("fmt ", pcmFormat()), chunk ("data", data) });
    EXPECT_EQ (openBytes (padded)->numFrames(), 100);
    const auto aiff = container (
        "FORM",
        "AIFF",
        { chunk ("COMM", common (100, 0x400e, rate44100)), chunk ("ANNO", zeros (5)), chunk ("SSND", sound (400)) });
    EXPECT_EQ (openBytes (aiff)->sampleRate(), 44100.0);
}
