// Round strategy at 0.5 degrees and 0.25 mm with a 6 mm ball on 100k and 1M triangle bodies, search tree build included; the build alone; Round over copies of triangles; Round with a ball far larger than the billet.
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

// The farthest corner from the axis (the y axis through the origin).
double ReachAboutAxis(const TFreeForm& Model)
{
    double reach = 0.0;
    ForEachTriangle(Model, [&](const TVector3f& a, const TVector3f& b, const TVector3f& c) {
        for (const TVector3f& p : {a, b, c}) reach = std::max(reach, std::hypot(double(p.x), double(p.z)));
    });
    return reach;
}

// Round over the model with the real probe, as the job runs it; returns the probes.
int64_t RunRound(const TSearchTree& Tree, const TFreeForm& Model, const TStrategyInputs& In, TMoveList& List)
{
    TSurfaceProbe probe(Tree, Model, In.FToolRadius, In.FRadius, In.FMaxDepth);
    probe.SortAboutAxis(In.CentreX, In.CentreZ);
    return RunStrategy(0, List, In,
                       [&](const TVector3f& s, const TVector3f& a, double& d) { return probe.ProbeSurface(s, a, d); },
                       {});
}

void RoundOnRidgedBody(benchmark::State& state)
{
    const int around = int(state.range(0)), along = int(state.range(1));
    const TFreeForm model = RidgedBody(around, along);
    const double radius = ReachAboutAxis(model);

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
        TMoveList list;
        probes = RunRound(tree, model, in, list);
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
    const double reach = ReachAboutAxis(model);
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
        TMoveList list;
        probes = RunRound(tree, model, in, list);
        benchmark::DoNotOptimize(list.LinearArray.data());
    }
    state.counters["probes"] = double(probes);
}

// The body as one triangle list, as an STL file gives it.
TFreeForm AsTriangleList(const TFreeForm& Model)
{
    TFreeForm list;
    TMeshObject mo;
    mo.Mode = momTriangles;
    ForEachTriangle(Model, [&](const TVector3f& a, const TVector3f& b, const TVector3f& c) {
        mo.Vertices.insert(mo.Vertices.end(), {a, b, c});
    });
    list.MeshObjects.push_back(std::move(mo));
    return list;
}

// Args: around, along, and 1 for the body as a triangle list (an STL
// file's mesh) instead of face groups (a 3DS file's).
void TreeBuild(benchmark::State& state)
{
    TFreeForm model = RidgedBody(int(state.range(0)), int(state.range(1)));
    if (state.range(2)) model = AsTriangleList(model);
    for (auto _ : state) {
        TSearchTree tree;
        tree.Build(model);
        benchmark::DoNotOptimize(tree.TriangleCount());
    }
}

// A 20 x 20 mm square 5 mm above the axis, facing up, made of Count
// triangles: the two halves of the square over and over (Copies), or a grid
// of distinct small ones over the same surface.
TFreeForm SquareOf(int Count, bool Copies)
{
    TMeshObject mo;
    mo.Mode = momTriangles;
    const auto quad = [&](float x0, float y0, float x1, float y1) {
        const TVector3f a{x0, y0, 5.0f}, b{x1, y0, 5.0f}, c{x1, y1, 5.0f}, d{x0, y1, 5.0f};
        // Counter-clockwise seen from +z, so the normals point up.
        mo.Vertices.insert(mo.Vertices.end(), {a, c, b, a, d, c});
    };
    if (Copies) {
        for (int i = 0; i < Count / 2; ++i) quad(-10.0f, -10.0f, 10.0f, 10.0f);
    } else {
        const int k = int(std::lround(std::sqrt(Count / 2.0)));
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j)
                quad(-10.0f + 20.0f * i / k, -10.0f + 20.0f * j / k, -10.0f + 20.0f * (i + 1) / k,
                     -10.0f + 20.0f * (j + 1) / k);
    }
    TFreeForm model;
    model.MeshObjects.push_back(std::move(mo));
    return model;
}

// Round at 2 degrees and 1 mm over the square: 100,000 copies of its two
// halves against 100,000 distinct triangles over the same surface; the
// search tree's build included.
void RoundOverCopies(benchmark::State& state)
{
    const TFreeForm model = SquareOf(100000, state.range(0) != 0);
    TStrategyInputs in;
    in.LinearIncrement = 1.0;
    in.AngularIncrement = 2.0;
    in.FRadius = 15.0;
    in.FBilletLength = 20.0;
    in.BilletHeight = 20.0f;
    in.FToolRadius = 3.0;
    in.FMaxDepth = 2.0;
    int64_t probes = 0, indexed = 0;
    for (auto _ : state) {
        TSearchTree tree;
        tree.Build(model);
        indexed = int64_t(tree.TriangleCount());
        TMoveList list;
        probes = RunRound(tree, model, in, list);
        benchmark::DoNotOptimize(list.LinearArray.data());
    }
    state.counters["probes"] = double(probes);
    state.counters["indexed"] = double(indexed);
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
BENCHMARK(TreeBuild)
    ->Args({1000, 499, 0})
    ->Args({1000, 499, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// 0: distinct triangles, 1: copies.
BENCHMARK(RoundOverCopies)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
