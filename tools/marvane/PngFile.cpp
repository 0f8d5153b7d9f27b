/*
 * Writes RGBA pixels as a PNG through JUCE's encoder and splices one fixed tEXt chunk in right
 * after the header, and recognises files that carry that chunk in that place. write and isOurPng
 * both build the chunk with textChunk, so they agree byte for byte on the mark, and isOurPng looks
 * only at offset 33, where write puts it.
 */
#include "PngFile.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
const char softwareText[] = "Software\0marvane"; // keyword, NUL, text

// The PNG CRC-32, one bit at a time: the mask 0u - (crc & 1u) is all ones when the low bit is set,
// so the polynomial is XORed in without a branch. The caller applies the final inversion.
uint32_t crc32 (const uint8_t* data, size_t size, uint32_t crc = 0xffffffffu)
{
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void putBigEndian (juce::MemoryOutputStream& out, uint32_t v)
{
    const uint8_t bytes[] = { static_cast<uint8_t> (v >> 24),
                              static_cast<uint8_t> (v >> 16),
                              static_cast<uint8_t> (v >> 8),
                              static_cast<uint8_t> (v) };
    out.write (bytes, 4);
}

/** A tEXt chunk: length, type, data, CRC of type and data. */
juce::MemoryBlock textChunk()
{
    juce::MemoryOutputStream body;
    body.write ("tEXt", 4);
    body.write (softwareText, sizeof (softwareText) - 1);
    const auto* bytes = static_cast<const uint8_t*> (body.getData());

    juce::MemoryOutputStream chunk;
    // The length counts only the data, not the four type bytes: 16 bytes of keyword, NUL and text,
    // so the whole chunk is 4 + 4 + 16 + 4 = 28 bytes.
    putBigEndian (chunk, static_cast<uint32_t> (body.getDataSize() - 4));
    chunk.write (body.getData(), body.getDataSize());
    putBigEndian (chunk, crc32 (bytes, body.getDataSize()) ^ 0xffffffffu);
    return chunk.getMemoryBlock();
}
} // namespace

bool PngFile::write (juce::OutputStream& stream, const uint8_t* rgba, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto* p =
                    rgba + (static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)) * 4;
                // JUCE's Colour takes unpremultiplied components, which matches the input rows.
                pixels.setPixelColour (x, y, juce::Colour (p[0], p[1], p[2], p[3]));
            }
    }

    juce::MemoryOutputStream encoded;
    juce::PNGImageFormat png;
    if (!png.writeImageToStream (image, encoded))
        return false;

    // Signature (8 bytes) and IHDR (25 bytes) first, then our text chunk.
    constexpr size_t headerBytes = 8 + 25;
    // PNG requires IHDR to be the first chunk, so the text chunk goes after byte 33. Output no
    // longer than that has no chunks to follow and is refused.
    if (encoded.getDataSize() <= headerBytes)
        return false;
    const auto* data = static_cast<const char*> (encoded.getData());
    const auto text = textChunk();
    return stream.write (data, headerBytes) && stream.write (text.getData(), text.getSize()) &&
           stream.write (data + headerBytes, encoded.getDataSize() - headerBytes);
}

bool PngFile::isOurPng (juce::InputStream& in)
{
    juce::MemoryBlock head;
    in.readIntoMemoryBlock (head, 256);
    const auto text = textChunk();
    static const uint8_t signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    // Needs more than 33 + 28 bytes read, the signature at the start and the exact chunk at offset
    // 33. A PNG with its text chunk anywhere else does not count.
    return head.getSize() > text.getSize() + 33 && std::memcmp (head.getData(), signature, 8) == 0 &&
           std::memcmp (static_cast<const char*> (head.getData()) + 33, text.getData(), text.getSize()) == 0;
}
