#pragma once

// The engines' arithmetic is single precision throughout and uses the float
// functions of the C maths library, so that every build renders the same
// samples. These names say which function a formula means.

#include <cmath>

namespace dsp
{
constexpr float pi = 3.14159265358979323846f;
constexpr float twoPi = 2.0f * pi;

/** 10^x, the C library's base-10 power. */
inline float exp10 (float x) { return ::exp10f (x); }

/** 2^x, the C library's base-2 power. */
inline float exp2 (float x) { return ::exp2f (x); }

/** True for NaN and both infinities. */
inline bool isNonFinite (float x) { return !(std::abs (x) < INFINITY); }

/** Decibels to a linear gain; at or below floorDb the gain is exactly 0. */
inline float dbToGain (float db, float floorDb) { return db <= floorDb ? 0.0f : exp10 (db * 0.05f); }
} // namespace dsp
