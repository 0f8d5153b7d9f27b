#pragma once

#include <cstdint>
#include <cstring>

namespace dsp
{
/** A coefficient that depends on one smoothed control: the formula runs again
    only when the argument changes bit for bit. A smoother settles on a fixed
    value, after which the maths-library call is skipped and the cached float
    is exactly what the call would return. Clear it when anything else the
    formula reads (the sample rate) changes. */
class CachedCoefficient
{
public:
    template<class Formula>
    float get (float argument, Formula&& formula)
    {
        uint32_t bits;
        std::memcpy (&bits, &argument, sizeof bits);
        if (!valid || bits != lastBits)
        {
            value = formula (argument);
            lastBits = bits;
            valid = true;
        }
        return value;
    }

    void clear() { valid = false; }

private:
    float value = 0.0f;
    uint32_t lastBits = 0;
    bool valid = false;
};
} // namespace dsp
