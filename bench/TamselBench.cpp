// The Tamsel engine per factory preset (0 is the default program), and per
// preset a floor: only the float maths-library calls that the engine's
// per-sample algorithm makes with that preset's settings, so engine / floor
// shows how close the engine runs to the cost of its transcendental functions.

#include "EngineBench.h"

#include "core/FloatMath.h"
#include "core/TamselEngine.h"

#include <cmath>
#include <vector>

namespace
{
/** Something to filter: a plucked bass line (two notes a second) over a
    little noise, slightly different on the right. */
void makeInput (std::vector<float>& left, std::vector<float>& right, int numSamples)
{
    left.resize (static_cast<size_t> (numSamples));
    right.resize (static_cast<size_t> (numSamples));
    uint32_t noise = 777u;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / bench::sampleRate;
        const double pluck = std::exp (-6.0 * std::fmod (t, 0.5));
        const double freq = std::fmod (t, 1.0) < 0.5 ? 55.0 : 82.5;
        const double saw = 2.0 * std::fmod (freq * t, 1.0) - 1.0;
        noise = noise * 1664525u + 1013904223u;
        const double n = (static_cast<double> (noise >> 8) / 16777216.0 - 0.5) * 0.02;
        left[static_cast<size_t> (i)] = static_cast<float> (0.5 * pluck * saw + n);
        right[static_cast<size_t> (i)] = static_cast<float> (0.45 * pluck * saw - n);
    }
}

void engine (benchmark::State& state) { bench::runEngine<TamselEngine> (state, makeInput); }

/** Per stereo sample: the two LFO phase floors and, while the shape is below
    the triangle, the two LFO sines; per channel the two base-2 powers and two
    tangents of the filters, a tangent for the phaser ("warp"), a floor and a
    sine for the ring modulator ("mutation"), a tangent for the resonator
    ("squeak" or "scream"), a sine for the fold ("morph"), a base-2 power and
    a rounding for the quantiser ("pinch"), each only when the preset turns
    the stage on. */
void floorCalls (benchmark::State& state)
{
    const auto preset = static_cast<size_t> (state.range (0));
    EngineRig<TamselEngine> rig;
    rig.applyPreset (static_cast<int> (preset));
    state.SetLabel (TamselEngine::presets()[preset].name);

    auto value = [&rig] (const char* id) { return rig.host.tree.getRawParameterValue (id)->load(); };
    const bool lfoSine = value ("shape") < 1.0f;
    const bool warp = value ("warp") > 0.001f;
    const bool mutation = value ("mutation") > 0.001f;
    const bool squeak = value ("squeak") > 0.001f || value ("scream") > 0.5f;
    const bool morph = value ("morph") > 0.001f;
    const bool pinch = value ("pinch") > 0.001f;

    for (auto _ : state)
    {
        for (int i = 0; i < bench::blockSize; ++i)
        {
            const float x = static_cast<float> (i) * (1.0f / bench::blockSize); // 0..1, new on every call
            benchmark::DoNotOptimize (std::floor (x + 0.3f));
            benchmark::DoNotOptimize (std::floor (x + 0.6f));
            if (lfoSine)
            {
                benchmark::DoNotOptimize (std::sin (dsp::twoPi * x));
                benchmark::DoNotOptimize (std::sin (dsp::twoPi * x + 1.0f));
            }

            for (int channel = 0; channel < 2; ++channel)
            {
                const float y = x + 0.01f * static_cast<float> (channel);
                benchmark::DoNotOptimize (dsp::exp2 (y * 3.0f - 1.5f));
                benchmark::DoNotOptimize (dsp::exp2 (y * 2.4f - 1.2f));
                benchmark::DoNotOptimize (std::tan (y * 0.2f + 0.05f));
                benchmark::DoNotOptimize (std::tan (y * 0.4f + 0.1f));
                if (warp)
                    benchmark::DoNotOptimize (std::tan (y * 0.1f + 0.02f));
                if (mutation)
                {
                    benchmark::DoNotOptimize (std::floor (y * 1.7f));
                    benchmark::DoNotOptimize (std::sin (dsp::twoPi * y));
                }
                if (squeak)
                    benchmark::DoNotOptimize (std::tan (y * 0.3f + 0.08f));
                if (morph)
                    benchmark::DoNotOptimize (std::sin (y * 4.0f - 2.0f));
                if (pinch)
                {
                    benchmark::DoNotOptimize (dsp::exp2 (y * -13.0f + 15.0f));
                    benchmark::DoNotOptimize (std::round (y * 300.0f));
                }
            }
        }
    }
    bench::setCounters (state);
}
} // namespace

BENCHMARK (engine)->DenseRange (0, 9)->Unit (benchmark::kMicrosecond);
BENCHMARK (floorCalls)->DenseRange (0, 9)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv) { return bench::runAll (argc, argv); }
