/*
 * Maps a level in dB linearly onto the needle angle, clamped at both ends of the scale.
 */
#include "panel/VuScale.h"

#include <algorithm>

namespace VuScale
{
float degreesForDb (float dB)
{
    if (!(dB >= lowestDb))
        return lowestDegrees;
    return (std::min (dB, highestDb) - lowestDb) * (highestDegrees - lowestDegrees) / (highestDb - lowestDb) +
           lowestDegrees;
}
} // namespace VuScale
