#pragma once

#include "core/FloatMath.h"
#include "core/StereoPair.h"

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
        size = length;
        sizeF = static_cast<float> (length);
        longest = static_cast<float> (length - 3);
    }

    /** Zeroes the contents; length and write position stay. */
    void clear() { std::fill (line.begin(), line.end(), 0.0f); }

    int length() const { return size; }

    /** The value delaySamples behind the write position, held within
        1 .. length - 3 samples. Read before this sample's write. */
    float read (float delaySamples) const { return readAt (writePos, delaySamples); }

    /** The value delaySamples behind position (0 .. length - 1), held as
        read() holds it: what read() gives once the write position has come
        to position. No integer division: the read index is at most one
        length behind the position, so one addition brings it into the line. */
    float readAt (int position, float delaySamples) const
    {
        const int n = size;
        // min(n - 3, d) in this order: a NaN delay falls back to the longest one.
        const float d = delaySamples < 1.0f ? 1.0f : std::min (longest, delaySamples);
        float r = static_cast<float> (position) - d;
        if (r < 0.0f)
            r = r + sizeF;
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
        writePos = writePos + 1 < size ? writePos + 1 : 0;
    }

private:
    // The length as an int and as floats, kept from resize().
    int size = 0;
    float sizeF = 0.0f;
    float longest = 0.0f; // size - 3
};

/** The two channels' delay lines of one length side by side, written
    together: lane by lane what two DelayLines give, with both channels' read
    positions worked out in one register. The samples of a position sit next
    to each other. */
struct DelayPair
{
    /** Message thread / prepare: a new length (at least 4 samples), all zeros,
        write position 0. */
    void resize (int length)
    {
        line.assign (2 * static_cast<size_t> (length), 0.0f);
        writePos = 0;
        size = length;
        sizeF = static_cast<float> (length);
        longest = static_cast<float> (length - 3);
    }

    /** Zeroes the contents of both channels; length and write position stay. */
    void clear() { std::fill (line.begin(), line.end(), 0.0f); }

    /** Zeroes channel c's contents (0 left, 1 right). */
    void clear (int c)
    {
        for (size_t k = static_cast<size_t> (c); k < line.size(); k += 2)
            line[k] = 0.0f;
    }

    int length() const { return size; }

    /** Channel c's sample at position (0 .. length - 1). */
    float at (int position, int c) const { return line[2 * static_cast<size_t> (position) + static_cast<size_t> (c)]; }

    /** DelayLine::read per channel, delaySamples per lane. */
    Pair read (Pair delaySamples) const { return readAt (writePos, delaySamples); }

    /** DelayLine::readAt per channel, delaySamples per lane. */
    Pair readAt (int position, Pair delaySamples) const
    {
        typedef int32_t Index __attribute__ ((vector_size (16)));
        const Pair d = delaySamples < 1.0f ? splat (1.0f) : min (splat (longest), delaySamples);
        Pair r = splat (static_cast<float> (position)) - d;
        r = r < 0.0f ? r + sizeF : r;
        Index i = __builtin_convertvector(r, Index); // truncation, as static_cast<int>
        const Pair fr = r - __builtin_convertvector(i, Pair);
        i = i >= size ? i - size : i;
        const Index i1 = i + 1 < size ? i + 1 : Index {};
        const Pair s0 = pair (at (i[0], 0), at (i[1], 1));
        const Pair s1 = pair (at (i1[0], 0), at (i1[1], 1));
        return (s1 - s0) * fr + s0;
    }

    /** Writes both channels' samples (0 for one that is not finite) and moves
        on one sample. */
    void write (Pair x)
    {
        const Pair kept = nonFinite (x) ? splat (0.0f) : x;
        const size_t k = 2 * static_cast<size_t> (writePos);
        line[k] = kept[0];
        line[k + 1] = kept[1];
        writePos = writePos + 1 < size ? writePos + 1 : 0;
    }

    int writePos = 0;

private:
    std::vector<float> line; // left and right of each position side by side
    int size = 0;
    float sizeF = 0.0f;
    float longest = 0.0f; // size - 3
};
} // namespace dsp
