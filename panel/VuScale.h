#pragma once

/** The scale of the needle meters: -20 dB at -50 degrees to +3 dB at +48
    degrees, linear in dB, 0 degrees straight up and clockwise positive. The
    panel turns its needles by it and the artwork generator prints the dial
    under them by it, so a needle resting on a mark reads that mark's value. */
namespace VuScale
{
constexpr float lowestDb = -20.0f;
constexpr float highestDb = 3.0f;
constexpr float lowestDegrees = -50.0f;
constexpr float highestDegrees = 48.0f;

/** The angle in degrees for a level in dB: lowestDegrees at lowestDb and
    below (NaN included), highestDegrees at highestDb and above. */
float degreesForDb (float dB);
} // namespace VuScale
