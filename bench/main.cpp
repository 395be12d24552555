// The benchmark executable; started again by itself to run a whole-program child (SampleData.h).

#include <benchmark/benchmark.h>

#include "bench/SampleData.h"
#include "game/controller/CGameLink.h"

int main(int argc, char** argv)
{
    InstallGame();
    if (bench::runChildIfAsked(argc, argv))
        return 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
