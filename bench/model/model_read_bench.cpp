// Benchmark: open a 1,000,000-facet binary STL (read, measure, centre) and report peak memory against the mesh data.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "model/model_scene.h"
#include "stl_generator.h"

namespace {

constexpr int Rings = 500;
constexpr int Segments = 1000;  // 2 x 500 x 1000 = 1,000,000 facets

std::string BenchFile()
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() /
                               ("velmora-bench-" + std::to_string(getpid()) + ".stl")).string();
        if (!WriteSphereStl(p, Rings, Segments, 80.0f)) std::fprintf(stderr, "cannot write %s\n", p.c_str());
        return p;
    }();
    return path;
}

double PeakBeforeMB = 0.0;  // after writing the file, before any read

double PeakResidentMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_OpenMillionFacetStl(benchmark::State& State)
{
    const std::string file = BenchFile();
    std::size_t vertices = 0;
    for (auto _ : State) {
        TModelScene scene;
        const TLoadOutcome r = scene.LoadModel(file);
        if (r.Result != lrLoaded) {
            State.SkipWithError(r.Message.c_str());
            break;
        }
        vertices = scene.Model3D.MeshObjects[0].Vertices.size();
        benchmark::DoNotOptimize(scene.FRadius);
    }
    // Mesh data: the vertex list and the normal list, three floats each.
    const double meshMB = static_cast<double>(vertices) * 2.0 * sizeof(TVector3f) / (1024.0 * 1024.0);
    const double peak = PeakResidentMB();
    State.counters["facets"] = static_cast<double>(vertices / 3);
    State.counters["mesh_MB"] = meshMB;
    State.counters["peak_MB"] = peak;
    State.counters["peak_before_MB"] = PeakBeforeMB;
    State.counters["peak_per_mesh"] = meshMB > 0 ? peak / meshMB : 0.0;
}

}  // namespace

BENCHMARK(BM_OpenMillionFacetStl)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BenchFile();
    PeakBeforeMB = PeakResidentMB();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(BenchFile().c_str());
    return 0;
}
