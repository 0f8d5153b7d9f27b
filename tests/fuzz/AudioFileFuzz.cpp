// Arbitrary bytes as an input file of `marvane render` (WAV, AIFF, FLAC):
// opening and reading it never fails unsafely and never allocates by what a
// header claims; a file it cannot take is refused with a CommandError.

#include "AudioFiles.h"
#include "CommandError.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    try
    {
        auto input =
            AudioFiles::Input::open (std::make_unique<juce::MemoryInputStream> (data, size, false), "fuzz input");

        // Blocks as render reads them; a few million frames show every path
        // (a FLAC frame may hold 65535 of them in a handful of bytes).
        constexpr int block = 4096;
        const auto frames = std::min<juce::int64> (input->numFrames(), 1 << 22);
        juce::AudioBuffer<float> buffer (input->numChannels(), block);
        for (juce::int64 done = 0; done < frames; done += block)
            input->read (buffer.getArrayOfWritePointers(),
                         static_cast<int> (std::min<juce::int64> (block, frames - done)));
    }
    catch (const CommandError&)
    {
    }
    return 0;
}
