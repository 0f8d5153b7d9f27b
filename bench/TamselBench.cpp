// The Tamsel engine on stereo blocks of 512 at 48 kHz, per factory preset (0 is
// the default program), and per preset its floor (Floors.h) in the same run.

#include "BenchInputs.h"
#include "EngineBench.h"

#include "core/TamselEngine.h"

#include <cmath>
#include <vector>

namespace
{
void engine (benchmark::State& state) { bench::runEngine<TamselEngine> (state, bench::tamselInput); }

void floorCalls (benchmark::State& state) { bench::runFloor<TamselEngine, bench::TamselFloor> (state); }
} // namespace

BENCHMARK (engine)->DenseRange (0, 9)->Unit (benchmark::kMicrosecond);
BENCHMARK (floorCalls)->DenseRange (0, 9)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv) { return bench::runAll (argc, argv); }
