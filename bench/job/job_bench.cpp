// The whole job as the batch tool runs it, from the model file on disk to the part program written, with the time of every stage.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <utility>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/job.h"
#include "model/stl_export.h"
#include "ridged_body.h"

namespace {

// A moment of the run: the wall clock and the processor time of the whole
// process (all threads), which a shared machine disturbs far less.
struct TMark {
    double Wall = 0.0;
    double Cpu = 0.0;
    bool Set() const { return Wall > 0.0; }
};

TMark Now()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
            double(cpu.tv_sec) + 1e-9 * double(cpu.tv_nsec)};
}

// Wall and processor seconds of one stage, summed over the iterations.
struct TStageTime {
    double Wall = 0.0;
    double Cpu = 0.0;
    void Add(const TMark& From, const TMark& To)
    {
        Wall += To.Wall - From.Wall;
        Cpu += To.Cpu - From.Cpu;
    }
};

// A host that notes when the load passes from one stage to the next:
// the read ends with the first structure change after the file name is
// remembered, measuring and centring with the last event pump before the
// search tree, the tree with the end of please-wait.
class TStageClock : public TJobHost {
public:
    TMark ReadStart, ReadEnd, LastEvents, CentreEnd, IndexEnd;

    void SetLastOpenFile(const std::string& FileName) override
    {
        ReadStart = Now();
        TJobHost::SetLastOpenFile(FileName);
    }
    void StructureChanged() override
    {
        if (ReadStart.Set() && !ReadEnd.Set()) ReadEnd = Now();
    }
    void ProcessEvents() override { LastEvents = Now(); }
    void HidePleaseWait() override
    {
        if (IndexEnd.Set() || !ReadEnd.Set()) return;
        CentreEnd = LastEvents;
        IndexEnd = Now();
    }
};

// Peak resident memory since the last ResetPeak, in MB (Linux only).
double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string TempFile(const std::string& Name)
{
    return (std::filesystem::temp_directory_path() / ("velmora-job-bench-" + std::to_string(getpid()) + Name)).string();
}

std::string BodyPath(int Around) { return TempFile("-" + std::to_string(Around) + ".stl"); }

// The benchmark bodies as binary STL in the temporary folder, written once.
std::string BodyFile(int Around, int Along)
{
    const std::string path = BodyPath(Around);
    if (!std::filesystem::exists(path)) {
        std::string error;
        if (!WriteStlFile(RidgedBody(Around, Along), path, error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    return path;
}

std::string ProgramFile() { return TempFile(".fnc"); }

// Args: around, along (the body), strategy tag (0 Round, 1 Spiral, 2 Linear).
void WholeJob(benchmark::State& State)
{
    const std::string model = BodyFile(int(State.range(0)), int(State.range(1)));
    const int32_t tag = int32_t(State.range(2));
    TStageTime read, centre, index, place, strategy, reduce, write, total;
    double meshMB = 0, movesMB = 0;
    int64_t probes = 0, moves = 0, written = 0;
    ResetPeak();
    for (auto _ : State) {
        // The batch tool's defaults, at the benchmark's sampling.
        TVelmora4DOptions options;
        options.AngularIncrement = 0.5;
        options.LinearIncrement = 0.25;
        TStageClock host;
        TJob job(options, host);

        const TMark start = Now();
        if (job.LoadModel(model).Result != lrLoaded || !job.HasSearchTree) {
            State.SkipWithError("the body cannot be read");
            break;
        }
        // Placement as the batch tool makes it with its defaults: the billet
        // fitted to the model.
        job.FitBillet();
        job.ToolDiamEditChange(options.ToolDiameter);
        job.MaxDepthEditChange(options.MaxDepth);
        const TMark placed = Now();
        probes = job.DoToolPathClick(tag);
        moves = job.Toolpath.LinearCount;
        movesMB = double(moves) * sizeof(TLinears) / (1024.0 * 1024.0);
        const TMark probed = Now();
        // The save: the reduction, then the writer.
        job.Toolpath.ReduceCollinearMoves(job.Model.FRadius);
        const TMark reduced = Now();
        TFNCTarget target;
        target.FileName = ProgramFile();
        const std::string error = WriteFNCProgram(job.FNCJob("16/12/2026"), target);
        const TMark done = Now();
        if (!error.empty()) {
            State.SkipWithError(error.c_str());
            break;
        }
        written = job.Toolpath.LinearCount;
        State.SetIterationTime(done.Wall - start.Wall);

        read.Add(host.ReadStart, host.ReadEnd);
        centre.Add(host.ReadEnd, host.CentreEnd);
        index.Add(host.CentreEnd, host.IndexEnd);
        // What the load does around its stages (the reset before, the scale after) counts with the placement.
        place.Add(start, host.ReadStart);
        place.Add(host.IndexEnd, placed);
        strategy.Add(placed, probed);
        reduce.Add(probed, reduced);
        write.Add(reduced, done);
        total.Add(start, done);
        meshMB = 0;
        for (const TMeshObject& mo : job.Model.Model3D.MeshObjects)
            meshMB += double(mo.Vertices.size() + mo.Normals.size()) * sizeof(TVector3f) / (1024.0 * 1024.0);
    }
    std::remove(ProgramFile().c_str());
    // Per stage in ms: wall time, and the processor time of all threads.
    const std::pair<const char*, const TStageTime*> stages[] = {
        {"read", &read},         {"centre", &centre}, {"index", &index}, {"place", &place},
        {"strategy", &strategy}, {"reduce", &reduce}, {"write", &write}, {"total", &total}};
    for (const auto& [name, t] : stages) {
        State.counters[std::string(name) + "_ms"] = benchmark::Counter(1000.0 * t->Wall, benchmark::Counter::kAvgIterations);
        State.counters[std::string(name) + "_cpu"] = benchmark::Counter(1000.0 * t->Cpu, benchmark::Counter::kAvgIterations);
    }
    State.counters["probes"] = double(probes);
    State.counters["moves"] = double(moves);
    State.counters["lines"] = double(written);
    // Peak memory against the mesh's vertex and normal lists plus the move list.
    const double peak = PeakMegabytes();
    State.counters["peak_MB"] = peak;
    State.counters["peak_ratio"] = meshMB + movesMB > 0 ? peak / (meshMB + movesMB) : 0.0;
}

}  // namespace

// Around x Along: 2 * 316 * 157 + 632 = 99,856 and 2 * 1000 * 499 + 2000 = 1,000,000 triangles;
// then 0 Round, 1 Spiral, 2 Linear.
BENCHMARK(WholeJob)
    ->ArgNames({"around", "along", "strategy"})
    ->ArgsProduct({{316}, {157}, {0, 1, 2}})
    ->ArgsProduct({{1000}, {499}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const int around : {316, 1000}) std::remove(BodyPath(around).c_str());
    return 0;
}
