// A small persistent thread pool that probes the samples of one ring at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "model/mesh.h"

struct TProbeSample {
    TVector3f Start;
    TVector3f AxisPoint;
    double Rotary = 0.0;
};

struct TProbeResult {
    bool Hit = false;
    double Depth = 0.0;
};

using TSampleProbe = std::function<bool(const TVector3f& Start, const TVector3f& AxisPoint, double& Depth)>;
// Takes the finished results Begin up to End.
using TResultsReady = std::function<void(std::size_t Begin, std::size_t End)>;

// Results[i] always belongs to Samples[i]; which thread made it does not matter
// because a probe depends on its sample alone.
class TProbePool {
public:
    explicit TProbePool(int Threads);  // Threads counts the caller too
    ~TProbePool();
    TProbePool(const TProbePool&) = delete;
    TProbePool& operator=(const TProbePool&) = delete;

    // Ready, when given, is handed every result in order on the calling
    // thread, a run of finished ones at a time, while the others still probe.
    void ProbeAll(const TSampleProbe& Probe, const std::vector<TProbeSample>& Samples,
                  std::vector<TProbeResult>& Results, const TResultsReady& Ready = {});

    // ProbeAll in two halves: Start sets the other threads to work and
    // returns, so that the caller can do something else meanwhile; Finish
    // joins in and returns once every result is in. The arguments must stay
    // until then, and nothing else may start in between.
    void Start(const TSampleProbe& Probe, const std::vector<TProbeSample>& Samples,
               std::vector<TProbeResult>& Results);
    void Finish(const TResultsReady& Ready = {});

private:
    void Work();
    void RunChunks(const TResultsReady* Ready);
    void HandOverFinished(const TResultsReady& Ready);

    std::vector<std::thread> Workers;
    std::mutex Lock;
    std::condition_variable Wake, Done;
    // Changed under Lock; also watched without it while a thread waits.
    std::atomic<std::size_t> Generation{0};
    std::atomic<int> Busy{0};
    bool Quit = false;

    const TSampleProbe* JobProbe = nullptr;
    const std::vector<TProbeSample>* JobSamples = nullptr;
    std::vector<TProbeResult>* JobResults = nullptr;
    std::atomic<std::size_t> Next{0};
    std::vector<std::size_t> Finished;  // at a chunk's first sample: its end, once its results are in
    std::size_t HandedOver = 0;           // results passed to Ready so far
    bool Parallel = false;                // the other threads work on this job
    std::exception_ptr Failure;
};
