// The Gurrow engine on stereo blocks of 512 at 48 kHz, per factory preset
// (0 is the default program), and a floor: only the float maths-library calls
// that the engine's per-sample algorithm makes, so engine / floor shows how
// close the engine runs to the cost of its transcendental functions.

#include "EngineBench.h"

#include "core/FloatMath.h"
#include "core/GurrowEngine.h"

#include <cmath>
#include <vector>

namespace
{
using bench::blockSize;
using bench::sampleRate;
using bench::setCounters;

/** Something to blow into the bottle: a breathy phrase of two notes that
    swell and fade twice a second, with a little hiss, mirrored on the right. */
void makeInput (std::vector<float>& left, std::vector<float>& right, int numSamples)
{
    left.resize (static_cast<size_t> (numSamples));
    right.resize (static_cast<size_t> (numSamples));
    uint32_t hiss = 2024u;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const double swell = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * 2.0 * t);
        const double note = std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t) +
                            0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * t);
        hiss = hiss * 1664525u + 1013904223u;
        const double n = (static_cast<double> (hiss >> 8) / 16777216.0 - 0.5) * 0.05;
        left[static_cast<size_t> (i)] = static_cast<float> (0.4 * swell * note + n);
        right[static_cast<size_t> (i)] = static_cast<float> (0.35 * swell * note - n);
    }
}

void engine (benchmark::State& state) { bench::runEngine<GurrowEngine> (state, makeInput); }

/** Per stereo sample: the two LFO sines with their phase floors and the
    breath's exponential; per channel six filter tangents (air, hollow body,
    whistle, three glass modes), five exponentials (envelope, pipe loop,
    input low-pass, cork, echo damping), four base-2 powers (liquid, air
    speed, the two cork cutoffs), the sub tone's sine and its phase floor. */
void floorCalls (benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const float x = static_cast<float> (i) * (1.0f / blockSize); // 0..1, new on every call
            benchmark::DoNotOptimize (std::floor (x + 0.3f));
            benchmark::DoNotOptimize (std::floor (x + 0.6f));
            benchmark::DoNotOptimize (std::sin (dsp::twoPi * x));
            benchmark::DoNotOptimize (std::sin (dsp::twoPi * x + 1.0f));
            benchmark::DoNotOptimize (std::exp (x * -0.01f - 0.001f));

            for (int channel = 0; channel < 2; ++channel)
            {
                const float y = x + 0.01f * static_cast<float> (channel);
                benchmark::DoNotOptimize (std::tan (y * 0.5f + 0.03f));
                benchmark::DoNotOptimize (std::tan (y * 0.01f + 0.005f));
                benchmark::DoNotOptimize (std::tan (y * 0.3f + 0.1f));
                benchmark::DoNotOptimize (std::tan (y * 0.2f + 0.02f));
                benchmark::DoNotOptimize (std::tan (y * 0.4f + 0.05f));
                benchmark::DoNotOptimize (std::tan (y * 0.6f + 0.1f));
                benchmark::DoNotOptimize (std::exp (-1.0f / ((y * 0.1f + 0.005f) * 48000.0f)));
                benchmark::DoNotOptimize (std::exp (y * -2.0f - 0.1f));
                benchmark::DoNotOptimize (std::exp (y * -0.2f - 1.6f));
                benchmark::DoNotOptimize (std::exp (y * -3.0f - 0.08f));
                benchmark::DoNotOptimize (std::exp (y * -1.5f - 0.06f));
                benchmark::DoNotOptimize (dsp::exp2 (y + y));
                benchmark::DoNotOptimize (dsp::exp2 (4.0f * y));
                benchmark::DoNotOptimize (dsp::exp2 (-4.0f * y));
                benchmark::DoNotOptimize (dsp::exp2 (-5.0f * y));
                benchmark::DoNotOptimize (std::floor (y * 1.3f));
                benchmark::DoNotOptimize (std::sin (dsp::twoPi * y));
            }
        }
    }
    setCounters (state);
}
} // namespace

BENCHMARK (engine)->DenseRange (0, 8)->Unit (benchmark::kMicrosecond);
BENCHMARK (floorCalls)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv) { return bench::runAll (argc, argv); }
