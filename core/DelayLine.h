#pragma once

#include "core/FloatMath.h"

#include <algorithm>
#include <vector>

namespace dsp
{
/** A circular delay line with a linearly interpolated read. Sized in prepare
    only; the audio thread just reads and writes. Non-finite values never
    enter the line. */
struct DelayLine
{
    std::vector<float> line;
    int writePos = 0;

    /** Message thread / prepare: a new length (at least 4 samples), all zeros,
        write position 0. */
    void resize (int length)
    {
        line.assign (static_cast<size_t> (length), 0.0f);
        writePos = 0;
    }

    /** Zeroes the contents; length and write position stay. */
    void clear() { std::fill (line.begin(), line.end(), 0.0f); }

    int length() const { return static_cast<int> (line.size()); }

    /** The value delaySamples behind the write position, held within
        1 .. length - 3 samples. Read before this sample's write. No integer
        division: the read index is at most one length behind the write
        position, so one addition brings it into the line. */
    float read (float delaySamples) const
    {
        const int n = length();
        // min(n - 3, d) in this order: a NaN delay falls back to the longest one.
        const float d = delaySamples < 1.0f ? 1.0f : std::min (static_cast<float> (n - 3), delaySamples);
        float r = static_cast<float> (writePos) - d;
        if (r < 0.0f)
            r = r + static_cast<float> (n);
        int i = static_cast<int> (r);
        const float fr = r - static_cast<float> (i);
        // r + n can round up to exactly n; that is index 0.
        if (i >= n)
            i = i - n;
        const int i1 = i + 1 < n ? i + 1 : 0;
        const float s0 = line[static_cast<size_t> (i)];
        const float s1 = line[static_cast<size_t> (i1)];
        return (s1 - s0) * fr + s0;
    }

    /** Writes x (0 when it is not finite) and moves on one sample. */
    void write (float x)
    {
        line[static_cast<size_t> (writePos)] = isNonFinite (x) ? 0.0f : x;
        writePos = writePos + 1 < length() ? writePos + 1 : 0;
    }
};
} // namespace dsp
