// The probing thread pool: workers wait for a ring, take chunks of samples, and report back.
#include "toolpath/probe_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>

namespace {

// A thread takes a share of what is left of a ring, never less than
// MinChunk samples: long runs of neighbouring samples, which touch the same
// part of the model one after the other, and small ones at the end, so the
// threads finish together.
constexpr std::size_t MinChunk = 16;

// The next ring follows within microseconds, sooner than a sleeping thread
// wakes up, and the last chunk of a ring ends about as soon; so a thread that
// waits for either first watches for it for a while before it sleeps.
// Returns whether Ready came true in that time.
template <class F>
bool WatchFor(F&& Ready)
{
    constexpr auto Watch = std::chrono::microseconds(200);
    const auto until = std::chrono::steady_clock::now() + Watch;
    for (unsigned i = 1;; ++i) {
        if (Ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();  // leaves the core to the other thread on it
#endif
        if (i % 64 == 0 && std::chrono::steady_clock::now() > until) return false;
    }
}

}  // namespace

TProbePool::TProbePool(int Threads)
{
    // A system out of threads gives a smaller pool, down to none: the caller
    // probes too, and the results do not depend on how many help.
    try {
        for (int i = 1; i < Threads; ++i) Workers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
}

TProbePool::~TProbePool()
{
    {
        std::lock_guard<std::mutex> g(Lock);
        Quit = true;
    }
    Wake.notify_all();
    for (std::thread& t : Workers) t.join();
}

void TProbePool::RunChunks(const TResultsReady* Ready)
{
    const std::vector<TProbeSample>& samples = *JobSamples;
    std::vector<TProbeResult>& results = *JobResults;
    const std::size_t share = 2 * (Workers.size() + 1);
    try {
        while (true) {
            if (Ready) HandOverFinished(*Ready);
            std::size_t begin = Next.load(std::memory_order_relaxed), end = 0;
            do {
                if (begin >= samples.size()) return;
                end = std::min(samples.size(), begin + std::max(MinChunk, (samples.size() - begin) / share));
            } while (!Next.compare_exchange_weak(begin, end, std::memory_order_relaxed));
            for (std::size_t i = begin; i < end; ++i) {
                double depth = 0.0;
                const bool hit = (*JobProbe)(samples[i].Start, samples[i].AxisPoint, depth);
                results[i] = {hit, depth};
            }
            std::atomic_ref<std::size_t>(Finished[begin]).store(end, std::memory_order_release);
        }
    } catch (...) {
        std::lock_guard<std::mutex> g(Lock);
        if (!Failure) Failure = std::current_exception();
        Next = samples.size();
    }
}

// The results up to the first chunk still being probed.
void TProbePool::HandOverFinished(const TResultsReady& Ready)
{
    const std::size_t count = JobSamples->size();
    std::size_t end = HandedOver;
    while (end < count) {
        const std::size_t next = std::atomic_ref<std::size_t>(Finished[end]).load(std::memory_order_acquire);
        if (next == 0) break;
        end = next;
    }
    if (end == HandedOver) return;
    const std::size_t begin = HandedOver;
    HandedOver = end;
    Ready(begin, end);
}

void TProbePool::Work()
{
    std::size_t seen = 0;
    while (true) {
        WatchFor([&] { return Generation.load(std::memory_order_acquire) != seen; });
        {
            std::unique_lock<std::mutex> g(Lock);
            Wake.wait(g, [&] { return Quit || Generation != seen; });
            if (Quit) return;
            seen = Generation;
        }
        RunChunks(nullptr);
        {
            std::lock_guard<std::mutex> g(Lock);
            --Busy;
        }
        Done.notify_all();
    }
}

void TProbePool::ProbeAll(const TSampleProbe& Probe, const std::vector<TProbeSample>& Samples,
                          std::vector<TProbeResult>& Results, const TResultsReady& Ready)
{
    Start(Probe, Samples, Results);
    Finish(Ready);
}

void TProbePool::Start(const TSampleProbe& Probe, const std::vector<TProbeSample>& Samples,
                       std::vector<TProbeResult>& Results)
{
    Results.assign(Samples.size(), TProbeResult{});
    Finished.assign(Samples.size(), 0);
    HandedOver = 0;
    JobProbe = &Probe;
    JobSamples = &Samples;
    JobResults = &Results;
    Next = 0;
    Failure = nullptr;
    // A short ring is not worth waking anyone for.
    Parallel = !Workers.empty() && Samples.size() > 2 * MinChunk;
    if (Parallel) {
        {
            std::lock_guard<std::mutex> g(Lock);
            Busy = static_cast<int>(Workers.size());
            ++Generation;
        }
        Wake.notify_all();
    }
}

void TProbePool::Finish(const TResultsReady& Ready)
{
    RunChunks(Ready ? &Ready : nullptr);
    if (Parallel && !WatchFor([&] { return Busy.load(std::memory_order_acquire) == 0; })) {
        std::unique_lock<std::mutex> g(Lock);
        Done.wait(g, [&] { return Busy == 0; });
    }
    Parallel = false;
    if (Failure) std::rethrow_exception(Failure);
    if (Ready) HandOverFinished(Ready);
}
