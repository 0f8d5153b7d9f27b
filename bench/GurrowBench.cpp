// The Gurrow engine on stereo blocks of 512 at 48 kHz, per factory preset (0 is
// the default program), and per preset its floor (Floors.h) in the same run.

#include "BenchInputs.h"
#include "EngineBench.h"

#include "core/GurrowEngine.h"

#include <cmath>
#include <vector>

namespace
{
void engine (benchmark::State& state) { bench::runEngine<GurrowEngine> (state, bench::gurrowInput); }

void floorCalls (benchmark::State& state) { bench::runFloor<GurrowEngine, bench::GurrowFloor> (state); }
} // namespace

BENCHMARK (engine)->DenseRange (0, 8)->Unit (benchmark::kMicrosecond);
// The floor is the same for every preset.
BENCHMARK (floorCalls)->Arg (0)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv) { return bench::runAll (argc, argv); }
