// Tests of the two-thread split: each share runs once, and both run on the caller when no thread can be started.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#include "base/two_threads.h"

// Thread creation is caught on its way to the C library, so that a test can
// make the system refuse a thread.
namespace {
std::atomic<bool> RefuseThreads{false};
}  // namespace

extern "C" int pthread_create(pthread_t* Thread, const pthread_attr_t* Attributes, void* (*Start)(void*), void* Argument)
{
    if (RefuseThreads) return EAGAIN;
    using TCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<TCreate>(::dlsym(RTLD_NEXT, "pthread_create"));
    return real(Thread, Attributes, Start, Argument);
}

namespace {

struct TShareRun {
    std::thread::id Thread;
    int Order = 0;
};

// Runs OnTwoThreads and notes, for each share, the thread it ran on and its
// place among the runs (1, 2; 0 when it never ran; more when it ran again).
std::vector<TShareRun> RunShares()
{
    std::vector<TShareRun> runs(2);
    std::atomic<int> started{0};
    OnTwoThreads([&](int Share) {
        runs[std::size_t(Share)].Thread = std::this_thread::get_id();
        runs[std::size_t(Share)].Order += ++started;
    });
    return runs;
}

}  // namespace

TEST(TwoThreads, TheFirstShareRunsOnASecondThread)
{
    const std::vector<TShareRun> runs = RunShares();
    EXPECT_NE(runs[0].Thread, std::this_thread::get_id());
    EXPECT_EQ(runs[1].Thread, std::this_thread::get_id());
    // Each once, in either order.
    EXPECT_EQ(runs[0].Order + runs[1].Order, 3);
    EXPECT_NE(runs[0].Order, runs[1].Order);
}

TEST(TwoThreads, WithoutASecondThreadBothSharesRunHereInTurn)
{
    RefuseThreads = true;
    const bool refused = [] {
        try {
            std::thread([] {}).join();
        } catch (const std::system_error&) {
            return true;
        }
        return false;
    }();
    const std::vector<TShareRun> runs = RunShares();
    RefuseThreads = false;
    ASSERT_TRUE(refused);
    for (const TShareRun& r : runs) EXPECT_EQ(r.Thread, std::this_thread::get_id());
    EXPECT_EQ(runs[0].Order, 1);
    EXPECT_EQ(runs[1].Order, 2);
}
