#pragma once

// The Vorsk channel's waveshapers, in the order the channel runs them:
// asymmetric pre-drive, then after the compressor saturation, sine fold,
// Chebyshev morph and hard clip. Amounts are 0..1. Each is written over the
// sample type, float for one channel or both channels in a Pair
// (StereoPair.h); the engine runs the Pair form.

#include "core/FloatMath.h"
#include "core/Shaping.h"
#include "core/StereoPair.h"

namespace dsp::vorsk
{
/** Asymmetric pre-drive: the offset drive * 0.15 bends the curve, and
    subtracting its own clip keeps silence at exactly 0. drive 0 is softClip(x). */
template<class T>
inline T preDrive (T x, float drive)
{
    return (softClip (x * (drive * 10.0f + 1.0f) + drive * 0.15f) - softClip (drive * 0.15f)) / (drive * 2.0f + 1.0f);
}

/** Saturation towards a soft-clipped copy, 0.8 high in scream mode, else 0.6. */
template<class T>
inline T saturate (T y, float amount, bool scream)
{
    const T sc = softClip ((amount * 20.0f + 1.0f) * y);
    const T sat = ((scream ? 0.8f : 0.6f) * sc) / (amount * 1.5f + 1.0f);
    return y + (sat - y) * amount;
}

/** Sine fold: drive up to 7 times into a half-period sine. */
template<class T>
inline T juice (T y, float amount)
{
    return y + (sin ((((amount * 6.0f + 1.0f) * y) * pi) * 0.5f) - y) * amount;
}

/** Moves up to 80 % of the way to the Chebyshev polynomial T3 of y (clamped to +-1). */
template<class T>
inline T morph (T y, float amount)
{
    const T c = clamp (y, uniform<T> (-1.0f), uniform<T> (1.0f));
    const T t3 = c * -3.0f + ((4.0f * c) * c) * c;
    return y + (amount * (t3 - y)) * 0.8f;
}

/** Hard clip at 1 / (6 * amount + 1), scaled back up by 2 * amount + 1: at
    amount 1 the result stays within 3/7. */
template<class T>
inline T hardClip (T y, float amount)
{
    const float level = 1.0f / (amount * 6.0f + 1.0f);
    return clamp (y, uniform<T> (-level), uniform<T> (level)) * (amount * 2.0f + 1.0f);
}
} // namespace dsp::vorsk
