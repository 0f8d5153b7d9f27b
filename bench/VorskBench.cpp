// The Vorsk engine per factory preset (0 is the default program), and per
// preset a floor: only the float maths-library calls that the engine's
// per-sample algorithm makes with that preset's settings, so engine / floor
// shows how close the engine runs to the cost of its transcendental functions.

#include "EngineBench.h"

#include "core/FloatMath.h"
#include "core/VorskEngine.h"

#include <cmath>
#include <vector>

namespace
{
/** Something to crush: a decaying 60 Hz kick every quarter second over a
    bass line and a little noise, a different mix on each side. */
void makeInput (std::vector<float>& left, std::vector<float>& right, int numSamples)
{
    left.resize (static_cast<size_t> (numSamples));
    right.resize (static_cast<size_t> (numSamples));
    uint32_t noise = 12345u;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / bench::sampleRate;
        const double beat = std::fmod (t, 0.25);
        const double kick = std::exp (-beat * 20.0) * std::sin (2.0 * M_PI * 60.0 * beat);
        const double bass = 0.3 * std::sin (2.0 * M_PI * 110.0 * t);
        noise = noise * 1664525u + 1013904223u;
        const double n = (static_cast<double> (noise >> 8) / 16777216.0 - 0.5) * 0.1;
        left[static_cast<size_t> (i)] = static_cast<float> (0.6 * kick + bass + n);
        right[static_cast<size_t> (i)] = static_cast<float> (0.5 * kick + 0.8 * bass - n);
    }
}

void engine (benchmark::State& state) { bench::runEngine<VorskEngine> (state, makeInput); }

/** Per stereo sample, as the engine makes them once its controls have
    settled: the two LFO phase floors and sines, the two pulse powers; per
    channel the cutoff's base-2 power and the filter's tangent; the
    compressor's logarithm and its two base-10 powers (gain, and the meter's
    while it reduces); one sine per channel for "juice" when the preset turns
    it on. The low cut's and the release's exponentials are left out: the
    engine computes them again only when their smoothed control moves. */
void floorCalls (benchmark::State& state)
{
    const auto preset = static_cast<size_t> (state.range (0));
    EngineRig<VorskEngine> rig;
    rig.applyPreset (static_cast<int> (preset));
    state.SetLabel (VorskEngine::presets()[preset].name);
    const bool juice = rig.host.tree.getRawParameterValue ("juice")->load() > 0.001f;

    for (auto _ : state)
    {
        for (int i = 0; i < bench::blockSize; ++i)
        {
            const float x = static_cast<float> (i) * (1.0f / bench::blockSize); // 0..1, new on every call
            benchmark::DoNotOptimize (std::floor (x + 0.3f));
            benchmark::DoNotOptimize (std::floor (x + 0.6f));
            benchmark::DoNotOptimize (std::sin (dsp::twoPi * x));
            benchmark::DoNotOptimize (std::sin (dsp::twoPi * x + 1.0f));

            for (int channel = 0; channel < 2; ++channel)
            {
                const float y = x + 0.01f * static_cast<float> (channel);
                benchmark::DoNotOptimize (std::pow (y, 0.6f));
                benchmark::DoNotOptimize (dsp::exp2 (y * 3.0f - 1.5f));
                benchmark::DoNotOptimize (std::tan (y * 0.5f + 0.05f));
                if (juice)
                    benchmark::DoNotOptimize (std::sin (y * 2.5f - 1.0f));
            }

            benchmark::DoNotOptimize (std::log10 (x + 0.05f));
            benchmark::DoNotOptimize (dsp::exp10 (x * -0.5f));
            benchmark::DoNotOptimize (dsp::exp10 (x * 0.25f));
        }
    }
    bench::setCounters (state);
}
} // namespace

BENCHMARK (engine)->DenseRange (0, 7)->Unit (benchmark::kMicrosecond);
BENCHMARK (floorCalls)->DenseRange (0, 7)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv) { return bench::runAll (argc, argv); }
