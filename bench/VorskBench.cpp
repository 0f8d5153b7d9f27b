// The Vorsk engine on stereo blocks of 512 at 48 kHz, per factory preset (0 is
// the default program), and per preset its floor (Floors.h) in the same run.

#include "BenchInputs.h"
#include "EngineBench.h"

#include "core/VorskEngine.h"

#include <cmath>
#include <vector>

namespace
{
void engine (benchmark::State& state) { bench::runEngine<VorskEngine> (state, bench::vorskInput); }

void floorCalls (benchmark::State& state) { bench::runFloor<VorskEngine, bench::VorskFloor> (state); }
} // namespace

BENCHMARK (engine)->DenseRange (0, 7)->Unit (benchmark::kMicrosecond);
BENCHMARK (floorCalls)->DenseRange (0, 7)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv) { return bench::runAll (argc, argv); }
