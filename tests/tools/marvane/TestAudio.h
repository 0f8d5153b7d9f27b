/*
 * Builds audio test inputs in memory: a repeatable two-tone-plus-noise signal, that signal encoded
 * by a JUCE format writer, truncated or literal byte blocks, and hand-written WAV header fields.
 * signal feeds encode; cut and fromBytes make short or arbitrary inputs; pcmFormat and wavHeader
 * write little-endian RIFF fields through MemoryOutputStream.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <stdexcept>

/** Sound files made in memory for the input tests. */
namespace TestAudio
{
inline juce::AudioBuffer<float> signal (int channels, int frames)
{
    juce::AudioBuffer<float> b (channels, frames);
    // The fixed seed makes the noise, and so every encoded file, identical on each run.
    juce::Random random (7);
    // Channel c steps its sine phase by 0.013*(c+1), so channels differ; samples stay within ±0.85
    // (0.8 sine plus noise in [-0.05, 0.05)).
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.setSample (
                c, i, 0.8f * std::sin (0.013f * static_cast<float> (i * (c + 1))) + 0.1f * (random.nextFloat() - 0.5f));
    return b;
}

/** A file written by JUCE's writer for the format, as bytes. */
inline juce::MemoryBlock encode (juce::AudioFormat& format, int channels, int frames, int bits, double rate = 44100.0)
{
    juce::MemoryBlock bytes;
    {
        // The inner scope ends the writer's life before bytes is returned, so anything it writes
        // on destruction lands in the block.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            new juce::MemoryOutputStream (bytes, false), rate, static_cast<unsigned> (channels), bits, {}, 0));
        if (writer == nullptr)
            throw std::runtime_error ("no writer");
        writer->writeFromAudioSampleBuffer (signal (channels, frames), 0, frames);
    }
    return bytes;
}

// keep must not exceed bytes.getSize().
inline juce::MemoryBlock cut (const juce::MemoryBlock& bytes, size_t keep) { return { bytes.getData(), keep }; }

inline juce::MemoryBlock fromBytes (const std::string& s) { return { s.data(), s.size() }; }

/** The 16-byte PCM format chunk's payload: 2 channels of 16 bits at 44.1 kHz. */
inline juce::MemoryBlock pcmFormat()
{
    juce::MemoryOutputStream out;
    // Format tag 1 (PCM), 2 channels, 44100 Hz, byte rate 44100*4 and block align 4 (2 channels ×
    // 2 bytes), 16 bits.
    out.writeShort (1);
    out.writeShort (2);
    out.writeInt (44100);
    out.writeInt (44100 * 4);
    out.writeShort (4);
    out.writeShort (16);
    return out.getMemoryBlock();
}

/** A minimal WAV header (44 bytes) followed by `dataBytes` zero bytes. */
inline juce::MemoryBlock
wavHeader (int channels, uint32_t rate, int bits, int formatTag, uint32_t claimedDataBytes, size_t dataBytes)
{
    juce::MemoryOutputStream out;
    // Bytes per frame, e.g. 2 channels × 24 bits / 8 = 6.
    const int frameBytes = channels * bits / 8;
    out.write ("RIFF", 4);
    // 36 counts "WAVE", the 8-byte fmt chunk header, its 16-byte payload and the 8-byte data chunk
    // header.
    out.writeInt (static_cast<int> (36 + claimedDataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (static_cast<short> (formatTag));
    out.writeShort (static_cast<short> (channels));
    out.writeInt (static_cast<int> (rate));
    out.writeInt (static_cast<int> (rate * static_cast<uint32_t> (frameBytes)));
    out.writeShort (static_cast<short> (frameBytes));
    out.writeShort (static_cast<short> (bits));
    out.write ("data", 4);
    // The claimed size may differ from the dataBytes actually appended, so a header can promise
    // more or less data than follows.
    out.writeInt (static_cast<int> (claimedDataBytes));
    out.writeRepeatedByte (0, dataBytes);
    return out.getMemoryBlock();
}
} // namespace TestAudio
