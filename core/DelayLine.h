#pragma once

#include "core/FloatMath.h"
#include "core/StereoPair.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace dsp
{
/** A circular delay line with a linearly interpolated read, over one sample
    type: float for one channel, or both channels in a Pair (StereoPair.h),
    their samples of a position side by side and both read positions worked
    out in one register, lane by lane what two float lines give. Sized in
    prepare only; the audio thread just reads and writes. Non-finite values
    never enter the line. */
template<class T>
struct DelayLineOf
{
    static constexpr int lanes = std::is_same_v<T, Pair> ? 2 : 1;
    using Index = std::conditional_t<lanes == 2, PairIndex, int>;

    int writePos = 0;

    /** Message thread / prepare: a new length (at least 4 samples), all zeros,
        write position 0. */
    void resize (int length)
    {
        line.assign (lanes * static_cast<size_t> (length), 0.0f);
        writePos = 0;
        size = length;
        sizeF = static_cast<float> (length);
        longest = static_cast<float> (length - 3);
    }

    /** Zeroes the contents; length and write position stay. */
    void clear() { std::fill (line.begin(), line.end(), 0.0f); }

    /** Zeroes channel c's contents (0 left, 1 right). */
    void clear (int c)
    {
        for (size_t k = static_cast<size_t> (c); k < line.size(); k += lanes)
            line[k] = 0.0f;
    }

    int length() const { return size; }

    /** Channel c's sample at position (0 .. length - 1). */
    float at (int position, int c) const
    {
        return line[lanes * static_cast<size_t> (position) + static_cast<size_t> (c)];
    }

    /** The value delaySamples behind the write position, held within
        1 .. length - 3 samples. Read before this sample's write. */
    T read (T delaySamples) const { return readAt (writePos, delaySamples); }

    /** The value delaySamples behind position (0 .. length - 1), held as
        read() holds it: what read() gives once the write position has come
        to position. No integer division: the read index is at most one
        length behind the position, so one addition brings it into the line. */
    T readAt (int position, T delaySamples) const
    {
        // min(n - 3, d) in this order: a NaN delay falls back to the longest one.
        const T d = delaySamples < 1.0f ? uniform<T> (1.0f) : min (uniform<T> (longest), delaySamples);
        T r = uniform<T> (static_cast<float> (position)) - d;
        r = r < 0.0f ? r + sizeF : r;
        Index i = truncate (r);
        const T fr = r - toFloat (i);
        // r + n can round up to exactly n; that is index 0.
        i = i >= size ? i - size : i;
        const Index i1 = i + 1 < size ? i + 1 : Index {};
        const T s0 = gather (i);
        const T s1 = gather (i1);
        return (s1 - s0) * fr + s0;
    }

    /** Writes x (0 where it is not finite) and moves on one sample. */
    void write (T x)
    {
        const T kept = nonFinite (x) ? uniform<T> (0.0f) : x;
        const size_t k = lanes * static_cast<size_t> (writePos);
        if constexpr (lanes == 2)
        {
            line[k] = kept[0];
            line[k + 1] = kept[1];
        }
        else
            line[k] = kept;
        writePos = writePos + 1 < size ? writePos + 1 : 0;
    }

private:
    /** Each channel's sample at its own position. */
    T gather (Index i) const
    {
        if constexpr (lanes == 2)
            return pair (at (i[0], 0), at (i[1], 1));
        else
            return at (i, 0);
    }

    std::vector<float> line; // the channels of each position side by side
    // The length as an int and as floats, kept from resize().
    int size = 0;
    float sizeF = 0.0f;
    float longest = 0.0f; // size - 3
};

using DelayLine = DelayLineOf<float>;
using DelayPair = DelayLineOf<Pair>;
} // namespace dsp
