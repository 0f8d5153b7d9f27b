// One effect's engine on stereo blocks of 512 at 48 kHz, per factory preset (0
// is the default program), and per preset its floor (Floors.h) in the same
// run. Built once per effect, with MARVANE_BENCH_ENGINE naming its engine
// class: build/bench/marvane_bench_<effect>.

#include "EngineBench.h"
#include "EffectBenches.h"

namespace
{
using Engine = MARVANE_BENCH_ENGINE;
using Effect = bench::EffectBench<Engine>;

void engine (benchmark::State& state) { bench::runEngine<Engine> (state, Effect::input); }

void floorCalls (benchmark::State& state) { bench::runFloor<Engine, Effect::Floor> (state); }

const int lastPreset = static_cast<int> (Engine::presets().size()) - 1;

const bool registered = []
{
    benchmark::RegisterBenchmark ("engine", engine)->DenseRange (0, lastPreset)->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("floorCalls", floorCalls)
        ->DenseRange (0, Effect::floorPerPreset ? lastPreset : 0)
        ->Unit (benchmark::kMicrosecond);
    return true;
}();
} // namespace

int main (int argc, char** argv) { return bench::runAll (argc, argv); }
