#pragma once

#include "core/FloatMath.h"
#include "core/Rng.h"

#include <algorithm>

namespace dsp
{
/** The engines' LFO: five crossfaded waveforms (sine, triangle, saw, square,
    gliding sample-and-hold), a slow random drift that jitters the rate and the
    value, and a per-channel phase offset for stereo spread.

    Neither prepare nor reset of an engine touches it: it runs on for the
    engine's whole life. */
struct Lfo
{
    float phase = 0.0f; // [0, 1)
    float shNew = 0.0f;
    float shOld = 0.0f;
    float drift = 0.0f;
    Rng rng { 1234 };

    /** Advances one sample at rateHz with jitter amount j; returns jitterMod,
        the drift scaled by j, which value() adds to the waveform. */
    float advance (float rateHz, float j, float sampleRate)
    {
        const float u = rng.uniform (-1.0f, 1.0f);
        drift = ((0.5f * u - drift) * 0.0005f) * (j * 40.0f + 1.0f) + drift;
        const float jitterMod = drift * j;
        phase = (jitterMod * 1.5f + 1.0f) * (rateHz / sampleRate) + phase;

        if (phase >= 1.0f)
        {
            phase = phase - std::floor (phase);
            shOld = shNew;
            shNew = rng.uniform (-1.0f, 1.0f);
        }

        return jitterMod;
    }

    /** One channel's value in [-1, 1]: the channel's phase is the LFO phase plus
        offset (in cycles); shape 0..4 crossfades sine, triangle, saw, square and
        sample-and-hold. */
    float value (float offset, float shape, float jitterMod) const
    {
        const float p = phaseAt (offset);
        return valueAt (p, shape, jitterMod, needsSine (shape) ? std::sin (twoPi * p) : 0.0f);
    }

    /** A channel's phase, the LFO phase plus offset (in cycles), in [0, 1). */
    float phaseAt (float offset) const { return (phase + offset) - std::floor (phase + offset); }

    /** Whether value() at this shape takes the sine. */
    static bool needsSine (float shape) { return waveIndex (clampShape (shape)) == 0; }

    /** The sample-and-hold's two values as they stand at one sample. */
    struct Held
    {
        float shOld, shNew;
    };

    Held held() const { return { shOld, shNew }; }

    /** value() from the channel's phase p and, where the shape takes it, its
        sine sin(2 pi p), worked out apart so that a block's sines can run
        back to back. The sample-and-hold reads the held values as they are
        now. */
    float valueAt (float p, float shape, float jitterMod, float sine) const
    {
        return valueAt (p, shape, jitterMod, sine, held());
    }

    /** valueAt() with the sample-and-hold's values of the sample, kept from
        when the LFO stood there. */
    static float valueAt (float p, float shape, float jitterMod, float sine, Held h)
    {
        const float s = clampShape (shape);
        const int i = waveIndex (s);
        const float f = s - static_cast<float> (i);
        const float w = (i == 0 ? sine : wave (i, p, h)) * (1.0f - f) + wave (i + 1, p, h) * f;
        return std::clamp (w + 0.6f * jitterMod, -1.0f, 1.0f);
    }

private:
    static float clampShape (float shape) { return shape > 0.0f ? std::min (shape, 4.0f) : 0.0f; } // NaN reads as 0 too
    static int waveIndex (float s) { return std::min (static_cast<int> (s), 3); }

    static float wave (int index, float p, Held h)
    {
        switch (index)
        {
            case 0:
                return std::sin (twoPi * p);
            case 1:
                return 1.0f - 4.0f * std::abs (p - 0.5f);
            case 2:
                return 2.0f * p - 1.0f;
            case 3:
                return p < 0.5f ? 1.0f : -1.0f;
            default:
                // Sample-and-hold that glides to its new value over the first eighth of the cycle.
                return h.shOld + (h.shNew - h.shOld) * std::min (8.0f * p, 1.0f);
        }
    }
};
} // namespace dsp
