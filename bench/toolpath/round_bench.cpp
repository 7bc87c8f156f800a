// Round strategy at 0.5 degrees and 0.25 mm with a 6 mm ball on 100k and 1M triangle bodies, search tree build included; Round with a ball far larger than the billet.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "ridged_body.h"
#include "toolpath/probe.h"
#include "toolpath/search_tree.h"
#include "toolpath/strategy.h"

namespace {

// Peak resident memory of the process so far, in MB.
double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void RoundOnRidgedBody(benchmark::State& state)
{
    const int around = int(state.range(0)), along = int(state.range(1));
    const TFreeForm model = RidgedBody(around, along);
    double radius = 0.0;
    ForEachTriangle(model, [&](const TVector3f& a, const TVector3f& b, const TVector3f& c) {
        for (const TVector3f& p : {a, b, c}) radius = std::max(radius, std::hypot(double(p.x), double(p.z)));
    });

    TStrategyInputs in;
    in.LinearIncrement = 0.25;
    in.AngularIncrement = 0.5;
    in.FRadius = radius;
    in.FBilletLength = 100.0;
    in.BilletHeight = 100.0f;
    in.FToolRadius = 3.0;
    in.FMaxDepth = 2.0;
    in.Threads = int(state.range(2));

    int64_t probes = 0, moves = 0;
    for (auto _ : state) {
        TSearchTree tree;
        tree.Build(model);
        TSurfaceProbe probe(tree, model, in.FToolRadius, in.FRadius, in.FMaxDepth);
        probe.SortAboutAxis(in.CentreX, in.CentreZ);
        TMoveList list;
        probes = RunStrategy(0, list, in,
                             [&](const TVector3f& s, const TVector3f& a, double& d) { return probe.ProbeSurface(s, a, d); },
                             {});
        moves = list.LinearCount;
        benchmark::DoNotOptimize(list.LinearArray.data());
    }
    int64_t triangles = 0;
    ForEachTriangle(model, [&](const TVector3f&, const TVector3f&, const TVector3f&) { ++triangles; });
    state.counters["triangles"] = double(triangles);
    state.counters["probes"] = double(probes);
    state.counters["moves"] = double(moves);
    state.counters["peak_MB"] = PeakMegabytes();
}

// A ball far larger than a billet the model sticks out of starts inside
// much of the model: thousands of triangles are touched at travel 0, of which
// the first in the model's order wins. Steps of 1 degree and 1 mm; the ball's
// radius and the billet's (0: round the model) are the last two arguments.
void RoundWithALargeBall(benchmark::State& state)
{
    const TFreeForm model = RidgedBody(int(state.range(0)), int(state.range(1)));
    double reach = 0.0;
    ForEachTriangle(model, [&](const TVector3f& a, const TVector3f& b, const TVector3f& c) {
        for (const TVector3f& p : {a, b, c}) reach = std::max(reach, std::hypot(double(p.x), double(p.z)));
    });
    TStrategyInputs in;
    in.LinearIncrement = 1.0;
    in.AngularIncrement = 1.0;
    in.FRadius = state.range(3) > 0 ? double(state.range(3)) : reach;
    in.FBilletLength = 100.0;
    in.BilletHeight = 100.0f;
    in.FToolRadius = double(state.range(2));
    in.FMaxDepth = 0.5;
    TSearchTree tree;
    tree.Build(model);
    int64_t probes = 0;
    for (auto _ : state) {
        TSurfaceProbe probe(tree, model, in.FToolRadius, in.FRadius, in.FMaxDepth);
        probe.SortAboutAxis(in.CentreX, in.CentreZ);
        TMoveList list;
        probes = RunStrategy(0, list, in,
                             [&](const TVector3f& s, const TVector3f& a, double& d) { return probe.ProbeSurface(s, a, d); },
                             {});
        benchmark::DoNotOptimize(list.LinearArray.data());
    }
    state.counters["probes"] = double(probes);
}

void TreeBuild(benchmark::State& state)
{
    const TFreeForm model = RidgedBody(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        TSearchTree tree;
        tree.Build(model);
        benchmark::DoNotOptimize(tree.TriangleCount());
    }
}

}  // namespace

// Around x Along: 2 * 316 * 157 + 632 = 99,856 and 2 * 1000 * 499 + 2000 = 1,000,000 triangles.
BENCHMARK(RoundOnRidgedBody)
    ->Args({316, 157, 0})
    ->Args({1000, 499, 0})
    ->Args({1000, 499, 1})->Args({316, 157, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// A 3 mm ball on the billet round the model against a 50 mm one (and a
// 10 mm one) on a billet of radius 1 mm, inside the 24 mm body.
BENCHMARK(RoundWithALargeBall)
    ->Args({316, 157, 3, 0})
    ->Args({316, 157, 50, 0})
    ->Args({316, 157, 50, 1})
    ->Args({316, 157, 10, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(TreeBuild)->Args({1000, 499})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
