#pragma once

// Both channels of an engine side by side in one SSE register: lane 0 is the
// left channel, lane 1 the right (lanes 2 and 3 carry zeros along). Each
// packed operation is the same IEEE single-precision operation as its scalar
// form, lane by lane, so a block written once as a template over the sample
// type (float for one channel, Pair for both) gives both channels the bits
// the float form gives each, in half the instructions. Choices that a block
// makes are written as selects (c ? a : b), with the operand order of
// std::min/max/clamp, so NaN and signed zeros fall the same way in both
// forms. The maths-library functions run per lane on the scalar functions.

#include "core/FloatMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace dsp
{
typedef float Pair __attribute__ ((vector_size (16)));
typedef int32_t PairMask __attribute__ ((vector_size (16)));
typedef int32_t PairIndex __attribute__ ((vector_size (16)));

inline Pair pair (float left, float right) { return Pair { left, right, 0.0f, 0.0f }; }
inline Pair splat (float x) { return Pair { x, x, x, x }; }

/** x in every lane of the sample type T: x itself for float, splat (x) for Pair. */
template<class T>
inline T uniform (float x)
{
    if constexpr (std::is_same_v<T, Pair>)
        return splat (x);
    else
        return x;
}

inline float leftOf (Pair p) { return p[0]; }
inline float rightOf (Pair p) { return p[1]; }

/** std::abs per lane: the sign bit cleared. */
inline Pair abs (Pair x) { return (Pair)((PairMask)x & PairMask { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff }); }
inline float abs (float x) { return std::abs (x); }

/** std::min (a, b) per lane: b where b < a, else a. */
inline Pair min (Pair a, Pair b) { return b < a ? b : a; }
inline float min (float a, float b) { return std::min (a, b); }

/** std::max (a, b) per lane: b where a < b, else a. */
inline Pair max (Pair a, Pair b) { return a < b ? b : a; }
inline float max (float a, float b) { return std::max (a, b); }

/** std::clamp (x, lo, hi) per lane. */
inline Pair clamp (Pair x, Pair lo, Pair hi) { return x < lo ? lo : (hi < x ? hi : x); }
inline float clamp (float x, float lo, float hi) { return std::clamp (x, lo, hi); }

/** f applied to each of the two channels' lanes. */
template<class F>
inline Pair perLane (Pair x, F&& f)
{
    return pair (f (x[0]), f (x[1]));
}

/** std::sin per lane. */
inline Pair sin (Pair angle)
{
    return perLane (angle, [] (float w) { return std::sin (w); });
}
inline float sin (float angle) { return std::sin (angle); }

/** std::tan per lane. */
inline Pair tan (Pair angle)
{
    return perLane (angle, [] (float w) { return std::tan (w); });
}
inline float tan (float angle) { return std::tan (angle); }

/** static_cast<int> per lane: truncation towards zero. */
inline PairIndex truncate (Pair x) { return __builtin_convertvector (x, PairIndex); }
inline int truncate (float x) { return static_cast<int> (x); }

/** static_cast<float> per lane. */
inline Pair toFloat (PairIndex i) { return __builtin_convertvector (i, Pair); }
inline float toFloat (int i) { return static_cast<float> (i); }

/** isNonFinite (FloatMath.h) per lane: all bits set where a lane is NaN or
    infinite. */
inline PairMask nonFinite (Pair x) { return ~(abs (x) < splat (INFINITY)); }
inline bool nonFinite (float x) { return isNonFinite (x); }

/** Whether either channel's lane is NaN or infinite. */
inline bool eitherNonFinite (Pair x)
{
    const PairMask m = nonFinite (x);
    return (m[0] | m[1]) != 0;
}
} // namespace dsp
