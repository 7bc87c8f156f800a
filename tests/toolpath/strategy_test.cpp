// Tests of the Round, Spiral and Linear strategies with stand-in probes, and of parallel probing with the real one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include "mesh_fixtures.h"
#include "strategy_inputs.h"
#include "toolpath/probe.h"
#include "toolpath/probe_pool.h"
#include "toolpath/search_tree.h"
#include "toolpath/strategy.h"

namespace {

constexpr double FullTurn = 6.2831854820251465;
constexpr double Deg = 0.017453292519943295;

bool NeverHit(const TVector3f&, const TVector3f&, double& depth)
{
    depth = 0.0;
    return false;
}

// What a run did: the moves, the list's count at every redraw, the polls.
struct TRun {
    TMoveList list;
    int64_t probes = 0;
    std::vector<int> countAtRedraw;
    int escapePolls = 0;
    int reverseReads = 0;

    // The moves of ring (revolution, pass) k, from the counts at the redraws.
    std::vector<TLinears> Ring(std::size_t k) const
    {
        const int from = k == 0 ? 0 : countAtRedraw[k - 1];
        return {list.LinearArray.begin() + from, list.LinearArray.begin() + countAtRedraw[k]};
    }
};

using TStrategy = int64_t (*)(TMoveList&, const TStrategyInputs&, const TProbeFunction&, const TStrategyCallbacks&);

TRun Record(TStrategy strategy, const TStrategyInputs& in, std::vector<bool> reverse = {false}, int stopAtPoll = -1,
         TProbeFunction probe = AlwaysHit)
{
    TRun run;
    TStrategyCallbacks cb;
    cb.ReverseRotation = [&] {
        const bool r = reverse[std::min<std::size_t>(run.reverseReads, reverse.size() - 1)];
        ++run.reverseReads;
        return r;
    };
    cb.ShowPaths = [&] { run.countAtRedraw.push_back(run.list.LinearCount); };
    cb.EscapePressed = [&] { return ++run.escapePolls == stopAtPoll; };
    run.probes = strategy(run.list, in, probe, cb);
    return run;
}

TEST(RoundStrategy, SamplesPerRing)
{
    const double fullTurnDegrees = FullTurn / Deg;
    struct {
        const char* name;
        double angle;
        bool reverse;
        int probes;
        double firstRotary, secondLastRotary, lastRotary;
    } const cases[] = {
        {"1 degree", 1, false, 361, 0, 359 * Deg, 360 * Deg},
        {"1 degree reversed", 1, true, 361, -FullTurn, -(fullTurnDegrees - 359) * Deg, -FullTurn},
        {"7 degrees", 7, false, 52, 0, 350 * Deg, 357 * Deg},
        {"7 degrees reversed", 7, true, 52, -FullTurn, -(fullTurnDegrees - 350) * Deg, -FullTurn},
        {"360 degrees", 360, false, 2, 0, 0, 360 * Deg},
        {"empty angle: 0.0175 radians", 0, false, 360, 0, 358 * 0.0175, 359 * 0.0175},
    };
    for (const auto& c : cases) {
        // A billet 0.5 long holds one ring.
        const TRun run = Record(RoundStrategy, Inputs(1, c.angle, 0.5), {c.reverse});
        EXPECT_EQ(run.probes, c.probes) << c.name;
        ASSERT_EQ(run.list.LinearCount, c.probes + 1) << c.name;
        const auto& m = run.list.LinearArray;
        EXPECT_NEAR(m[0].RotaryAxis, c.firstRotary, 1e-12) << c.name;
        EXPECT_NEAR(m[c.probes - 2].RotaryAxis, c.secondLastRotary, 1e-12) << c.name;
        EXPECT_NEAR(m[c.probes - 1].RotaryAxis, c.lastRotary, 1e-12) << c.name;
        if (c.reverse) {
            EXPECT_EQ(m[0].RotaryAxis, -FullTurn) << c.name;
            EXPECT_EQ(m[c.probes - 1].RotaryAxis, -FullTurn) << c.name;
        }
        EXPECT_EQ(m[c.probes].Axis3, -2.0) << c.name;
    }
}

TEST(RoundStrategy, RingsAlongTheBillet)
{
    struct {
        const char* name;
        double linear, length;
        int rings;
        double lastAxis1;
    } const cases[] = {
        {"100 mm in steps of 3", 3, 100, 34, 99},
        {"empty linear increment: 1 mm", 0, 10, 11, 10},
        {"increment beyond the billet", 50, 20, 1, 0},
    };
    for (const auto& c : cases) {
        const TRun run = Record(RoundStrategy, Inputs(c.linear, 90, c.length));
        ASSERT_EQ(run.countAtRedraw.size(), std::size_t(c.rings)) << c.name;
        EXPECT_EQ(run.escapePolls, c.rings - 1) << c.name;  // never after the last ring
        EXPECT_EQ(run.reverseReads, c.rings) << c.name;
        EXPECT_EQ(run.probes, 5 * c.rings) << c.name;
        const double step = c.linear > 0 ? c.linear : 1.0;
        for (int k = 0; k < c.rings; ++k)
            for (const TLinears& m : run.Ring(k)) ASSERT_EQ(m.Axis1, k * step) << c.name << " ring " << k;
        EXPECT_EQ(run.list.LinearArray[run.list.LinearCount - 1].Axis1, c.lastAxis1) << c.name;
    }
}

TEST(RoundStrategy, SampleGeometryAndRotaryFollowTheAngle)
{
    TStrategyInputs in = Inputs(1, 90, 0.5);
    in.CentreX = 2;
    in.CentreZ = -1;
    std::vector<std::pair<TVector3f, TVector3f>> seen;
    const TProbeFunction record = [&](const TVector3f& s, const TVector3f& a, double& d) {
        seen.push_back({s, a});
        d = 1.5;
        return true;
    };
    const TRun run = Record(RoundStrategy, in, {false}, -1, record);
    ASSERT_EQ(seen.size(), 5u);
    // Angle 0 on the +z side, 90 degrees towards +x; the ball centre 33 from the axis.
    const float expected[5][2] = {{2, 32}, {35, -1}, {2, -34}, {-31, -1}, {2, 32}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(seen[i].first.x, expected[i][0], 1e-5) << i;
        EXPECT_NEAR(seen[i].first.z, expected[i][1], 1e-5) << i;
        EXPECT_EQ(seen[i].first.y, -0.25f);
        EXPECT_EQ(seen[i].second.x, 2.0f);
        EXPECT_EQ(seen[i].second.y, -0.25f);
        EXPECT_EQ(seen[i].second.z, -1.0f);
        EXPECT_EQ(run.list.LinearArray[i].Axis3, 1.5);
        EXPECT_EQ(run.list.LinearArray[i].Axis2, 0.0);
        EXPECT_EQ(run.list.LinearArray[i].MoveType, mtFinishing);
    }
}

TEST(RoundStrategy, ReverseIsReadPerRingAndEscapeEndsAfterTheRing)
{
    const TRun toggled = Record(RoundStrategy, Inputs(1, 90, 2), {false, true, false});
    ASSERT_EQ(toggled.countAtRedraw.size(), 3u);
    EXPECT_EQ(toggled.Ring(0)[0].RotaryAxis, 0.0);
    EXPECT_EQ(toggled.Ring(1)[0].RotaryAxis, -FullTurn);
    EXPECT_EQ(toggled.Ring(2)[0].RotaryAxis, 0.0);

    const TRun stopped = Record(RoundStrategy, Inputs(1, 1, 100), {false}, 1);
    EXPECT_EQ(stopped.probes, 361);
    ASSERT_EQ(stopped.list.LinearCount, 362);
    EXPECT_EQ(stopped.list.LinearArray[361].Axis3, -2.0);
    EXPECT_NEAR(stopped.list.LinearArray[361].RotaryAxis, 360 * Deg, 1e-12);

    const TRun missed = Record(RoundStrategy, Inputs(1, 90, 3), {false}, -1, NeverHit);
    EXPECT_EQ(missed.probes, 20);
    EXPECT_EQ(missed.list.LinearCount, 0);
}

TEST(SpiralStrategy, TwentyFiveSamplesOnATenMillimetreBillet)
{
    std::vector<float> ys;
    const TProbeFunction record = [&](const TVector3f& s, const TVector3f&, double& d) {
        ys.push_back(s.y);
        d = 1;
        return true;
    };
    const TRun run = Record(SpiralStrategy, Inputs(2, 90, 10), {false}, -1, record);
    EXPECT_EQ(run.probes, 25);
    ASSERT_EQ(ys.size(), 25u);
    EXPECT_EQ(run.countAtRedraw.size(), 5u);
    EXPECT_EQ(run.escapePolls, 4);
    // dy = 2 / (FullTurn / (pi / 2)) = 0.4999999861...
    EXPECT_EQ(ys[0], -4.5f);
    EXPECT_EQ(ys[1], -4.0f);
    EXPECT_LT(ys[19], 5.0f);
    EXPECT_GT(ys[19], 4.99999f);
    EXPECT_NEAR(ys[20], 5.5f, 1e-5);
    EXPECT_NEAR(ys[24], 7.5f, 1e-5);
    // Axis1 follows the sample's own y; the last revolution lies beyond the far end.
    EXPECT_NEAR(run.list.LinearArray[24].Axis1, 12.5, 1e-5);
    EXPECT_EQ(run.list.LinearArray[0].Axis1, 0.5);
    // Each revolution probes 0, 90, 180, 270 and 360 degrees.
    for (int i = 0; i < 25; ++i) EXPECT_NEAR(run.list.LinearArray[i].RotaryAxis, (i % 5) * 90 * Deg, 1e-12) << i;
}

TEST(SpiralStrategy, ReversedRevolutionsAndEscape)
{
    const TRun run = Record(SpiralStrategy, Inputs(2, 90, 10), {true, false});
    ASSERT_EQ(run.countAtRedraw.size(), 5u);
    EXPECT_EQ(run.reverseReads, 5);
    const auto first = run.Ring(0);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0].RotaryAxis, -FullTurn);
    EXPECT_NEAR(first[1].RotaryAxis, -(FullTurn - 90 * Deg), 1e-12);
    EXPECT_EQ(first[4].RotaryAxis, -FullTurn);
    EXPECT_EQ(run.Ring(1)[0].RotaryAxis, 0.0);

    const TRun stopped = Record(SpiralStrategy, Inputs(1, 1, 100), {false}, 1);
    EXPECT_EQ(stopped.probes, 361);
    ASSERT_EQ(stopped.list.LinearCount, 362);
    EXPECT_EQ(stopped.list.LinearArray[361].Axis3, -2.0);
    // 361 steps of 1/360.0000something mm each.
    EXPECT_NEAR(stopped.list.LinearArray[360].Axis1, 361.0 / 360.0, 1e-3);
}

TEST(LinearStrategy, SamplesPerPass)
{
    struct {
        const char* name;
        double linear;
        int counts[3];
        double ends[3][2];  // Axis1 of the first and last sample of each pass
    } const cases[] = {
        {"steps of 1", 1, {101, 102, 102}, {{1, 101}, {100, -1}, {0, 101}}},
        {"steps of 3", 3, {34, 35, 35}, {{3, 102}, {99, -3}, {0, 102}}},
    };
    for (const auto& c : cases) {
        const TRun run = Record(LinearStrategy, Inputs(c.linear, 120, 100));
        ASSERT_EQ(run.countAtRedraw.size(), 4u) << c.name;  // 0, 120, 240 and 360 degrees
        for (int k = 0; k < 3; ++k) {
            const auto pass = run.Ring(k);
            ASSERT_EQ(pass.size(), std::size_t(c.counts[k])) << c.name << " pass " << k;
            EXPECT_EQ(pass.front().Axis1, c.ends[k][0]) << c.name << " pass " << k;
            EXPECT_EQ(pass.back().Axis1, c.ends[k][1]) << c.name << " pass " << k;
            EXPECT_NEAR(pass.front().RotaryAxis, 120 * k * Deg, 1e-12);
        }
        EXPECT_EQ(run.reverseReads, 1);
        EXPECT_EQ(run.escapePolls, 3);
    }
}

TEST(LinearStrategy, IncludedAngles)
{
    struct {
        const char* name;
        double start, end, step;
        bool useAngles, reverse;
        std::vector<double> passDegrees;  // the probe angle of each pass
    } cases[] = {
        {"350 to 10", 350, 10, 5, true, false, {350, 355, 360, 365, 370}},
        {"90 to 90: a whole turn", 90, 90, 45, true, false, {90, 135, 180, 225, 270, 315, 360, 405, 450}},
        {"0 to 90 reversed", 0, 90, 7, true, true, {90, 83, 76, 69, 62, 55, 48, 41, 34, 27, 20, 13, 6}},
        {"no included angle", 350, 10, 90, false, false, {0, 90, 180, 270, 360}},
    };
    for (const auto& c : cases) {
        TStrategyInputs in = Inputs(10, c.step, 20);
        in.UseAngles = c.useAngles;
        in.StartAngle = c.start;
        in.EndAngle = c.end;
        const TRun run = Record(LinearStrategy, in, {c.reverse});
        ASSERT_EQ(run.countAtRedraw.size(), c.passDegrees.size()) << c.name;
        for (std::size_t k = 0; k < c.passDegrees.size(); ++k) {
            const double a = c.passDegrees[k] * Deg;
            const double expected = !c.reverse ? a : (a >= c.step * Deg ? -a : -FullTurn);
            for (const TLinears& m : run.Ring(k)) ASSERT_NEAR(m.RotaryAxis, expected, 1e-12) << c.name << " " << k;
        }
    }
}

TEST(LinearStrategy, MissesCutToTheDepthLimitAndEscapeEndsAfterThePass)
{
    const TRun run = Record(LinearStrategy, Inputs(1, 90, 10), {false}, 1, NeverHit);
    ASSERT_EQ(run.countAtRedraw.size(), 1u);
    ASSERT_EQ(run.list.LinearCount, 12);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(run.list.LinearArray[i].Axis3, 25.0) << i;
    EXPECT_EQ(run.list.LinearArray[11].Axis3, -2.0);
    EXPECT_EQ(run.list.LinearArray[11].Axis1, 11.0);
}

TEST(RunStrategy, SetsTheMachiningTypeAndClearsTheList)
{
    for (int tag : {0, 1, 2, 3}) {
        TMoveList list;
        list.ResetToolpath(30);
        list.AddMove(mtRoughing, 0, 0, 1, 0, 0);
        const int64_t probes = RunStrategy(tag, list, Inputs(1, 90, 2), AlwaysHit, {});
        EXPECT_EQ(list.MachiningType, tag);
        if (tag == 3) {
            EXPECT_EQ(probes, 0);
            EXPECT_EQ(list.LinearCount, 0);
        } else {
            EXPECT_GT(probes, 0);
            EXPECT_EQ(list.LinearArray[0].MoveType, mtFinishing);
        }
    }
}

TEST(Strategies, ABilletLengthThatIsNotANumberEndsTheRun)
{
    TStrategyInputs in = Inputs(1, 90, 10);
    in.FBilletLength = std::nan("");
    in.BilletHeight = std::nanf("");
    // One ring or revolution; Linear still turns through its angles, one sample a pass.
    const std::pair<TStrategy, int> cases[] = {{RoundStrategy, 5}, {SpiralStrategy, 5}, {LinearStrategy, 1}};
    for (const auto& [strategy, perRing] : cases) {
        const TRun run = Record(strategy, in);
        const std::size_t rings = strategy == LinearStrategy ? 5 : 1;
        EXPECT_EQ(run.countAtRedraw.size(), rings);
        EXPECT_EQ(run.probes, int64_t(rings) * perRing);
    }
}

// Fine steps on long billets: every revolution, ring or pass keeps the set
// pitch, with no drift along the run, however small a step is next to the
// spacing of floats at the position (a running sum in single precision
// stalls there, or strays by a tenth of the step).
TEST(Strategies, FineStepsOnLongBilletsKeepTheirPitch)
{
    struct {
        const char* name;
        TStrategy strategy;
        double linear, angularDegrees, length;
        int stopAtPoll;  // -1: the whole billet
    } const cases[] = {
        {"Spiral 0.01 mm x 1 deg on 2 m", SpiralStrategy, 0.01, 1, 2000, 40},
        {"Spiral 0.05 mm x 0.1 deg on 100 mm", SpiralStrategy, 0.05, 0.1, 100, 40},
        {"Spiral 0.05 mm x 1 deg over 100 mm", SpiralStrategy, 0.05, 1, 100, -1},
        {"Round 0.01 mm x 10 deg on 2 m", RoundStrategy, 0.01, 10, 2000, 500},
        {"Round 0.013 mm x 20 deg over 300 mm", RoundStrategy, 0.013, 20, 300, -1},
        {"Linear 0.01 mm x 90 deg on 2 m", LinearStrategy, 0.01, 90, 2000, 2},
    };
    for (const auto& c : cases) {
        const TRun run = Record(c.strategy, Inputs(c.linear, c.angularDegrees, c.length), {false}, c.stopAtPoll);
        // Positions are floats about the billet's middle: one float spacing at its ends.
        const float end = float(c.length / 2);
        const double spacing = double(std::nextafter(end, 2 * end) - end);
        if (c.strategy == LinearStrategy) {
            // Every pass walks the same grid of linear steps, both ways.
            ASSERT_EQ(run.countAtRedraw.size(), 2u) << c.name;
            for (int k = 0; k < 2; ++k) {
                const auto pass = run.Ring(std::size_t(k));
                for (std::size_t i = 0; i < pass.size(); ++i) {
                    const double along = k == 0 ? double(i + 1) : double(pass.size() - 2) - double(i);
                    ASSERT_NEAR(pass[i].Axis1, along * c.linear, spacing) << c.name << " pass " << k << " sample " << i;
                }
            }
            continue;
        }
        const std::size_t rings = run.countAtRedraw.size();
        ASSERT_GT(rings, 10u) << c.name;
        const std::size_t perRing = run.Ring(0).size();
        // Spiral advances a share of the step before every sample; Round a whole step after every ring.
        const double dy = c.linear / (FullTurn / (c.angularDegrees * Deg));
        const double pitch = c.strategy == SpiralStrategy ? double(perRing) * dy : c.linear;
        const double first = run.Ring(0)[0].Axis1;
        for (std::size_t k = 0; k + 1 < rings; ++k) {
            const double at = run.Ring(k)[0].Axis1;
            ASSERT_NEAR(run.Ring(k + 1)[0].Axis1 - at, pitch, 2 * spacing) << c.name << " ring " << k;
            ASSERT_NEAR(at, first + double(k) * pitch, spacing) << c.name << " ring " << k;
        }
        if (c.stopAtPoll < 0) {
            // A spiral ends with the first revolution that passes the far
            // end; rings end with the last one that does not.
            const double last = run.Ring(rings - 1).back().Axis1;
            const double before = run.Ring(rings - 2).back().Axis1;
            if (c.strategy == SpiralStrategy) {
                EXPECT_GT(last, c.length) << c.name;
                EXPECT_LE(before, c.length) << c.name;
            } else {
                EXPECT_LE(last, c.length) << c.name;
                EXPECT_GT(last + pitch, c.length - spacing) << c.name;
            }
        }
    }
}

TEST(Strategies, ParallelProbingGivesTheSameListAsSequential)
{
    // A lumpy body standing along the axis, met by most lines.
    std::vector<TTri> tris;
    std::mt19937 rng(3);
    for (int i = 0; i < 4; ++i) {
        const std::vector<TTri> box = BoxZ(-8.0f + 4 * i, -2.0f + 4 * i, 9.0f + i, i % 2 == 1);
        tris.insert(tris.end(), box.begin(), box.end());
    }
    const std::vector<TTri> soup = RandomSoup(rng, 2000, 14.0f, 2.0f);
    tris.insert(tris.end(), soup.begin(), soup.end());
    const TFreeForm model = ModelOf(tris);
    TSearchTree tree;
    tree.Build(model);
    const TSurfaceProbe probe(tree, model, 3.0, 30.0, 5.0);
    const TProbeFunction f = [&](const TVector3f& s, const TVector3f& a, double& d) {
        return probe.ProbeSurface(s, a, d);
    };
    for (TStrategy strategy : {RoundStrategy, SpiralStrategy, LinearStrategy}) {
        TStrategyInputs in = Inputs(0.5, 4, 40);
        // Direction changes and an Esc drop a ring probed ahead.
        const std::vector<bool> turns{false, true, true, false, true};
        const TRun one = Record(strategy, in, turns, 30, f);
        ASSERT_GT(one.list.LinearCount, 1000);
        for (int threads : {2, 3}) {
            in.Threads = threads;
            const TRun many = Record(strategy, in, turns, 30, f);
            ASSERT_EQ(many.list.LinearCount, one.list.LinearCount);
            EXPECT_EQ(many.probes, one.probes);
            for (int i = 0; i < one.list.LinearCount; ++i) {
                const TLinears &a = one.list.LinearArray[i], &b = many.list.LinearArray[i];
                ASSERT_TRUE(a.Axis1 == b.Axis1 && a.Axis2 == b.Axis2 && a.Axis3 == b.Axis3 &&
                            a.RotaryAxis == b.RotaryAxis && a.MoveType == b.MoveType)
                    << "move " << i << " with " << threads << " threads";
            }
        }
    }
}

// The caller takes finished results while the others still probe: every
// result exactly once, in order, and never one that is not in yet. The other
// threads are slower, so the caller often runs ahead of them.
TEST(ProbePool, HandsOverEveryResultOnceInOrderWhenFinished)
{
    const std::thread::id caller = std::this_thread::get_id();
    const TSampleProbe probe = [&](const TVector3f& s, const TVector3f&, double& depth) {
        std::this_thread::sleep_for(std::chrono::microseconds(std::this_thread::get_id() == caller ? 10 : 100));
        depth = s.x;
        return int(s.x) % 3 != 0;
    };
    for (int threads : {1, 2, 3}) {
        TProbePool pool(threads);
        for (std::size_t count : {0u, 5u, 33u, 700u}) {
            std::vector<TProbeSample> samples(count);
            for (std::size_t i = 0; i < count; ++i) samples[i].Start.x = float(i);
            std::vector<TProbeResult> results;
            std::size_t next = 0;
            pool.ProbeAll(probe, samples, results, [&](std::size_t begin, std::size_t end) {
                ASSERT_EQ(begin, next);
                ASSERT_LT(begin, end);
                for (std::size_t i = begin; i < end; ++i)
                    ASSERT_TRUE(results[i].Hit == (i % 3 != 0) && results[i].Depth == double(i))
                        << "sample " << i << " with " << threads << " threads";
                next = end;
            });
            EXPECT_EQ(next, count) << threads << " threads";
        }
    }
}

// A probe that fails ends the ring with its error, whichever thread met it,
// and leaves the pool fit for the next ring.
TEST(ProbePool, AFailedProbeEndsTheRingWithItsErrorAndThePoolGoesOn)
{
    const TSampleProbe probe = [](const TVector3f& s, const TVector3f&, double& depth) {
        if (s.x == 300.0f) throw std::runtime_error("probe failed");
        depth = s.x;
        return true;
    };
    std::vector<TProbeSample> samples(700);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i].Start.x = float(i);
    for (int threads : {1, 2, 3}) {
        TProbePool pool(threads);
        std::vector<TProbeResult> results;
        EXPECT_THROW(pool.ProbeAll(probe, samples, results, [](std::size_t, std::size_t) {}), std::runtime_error)
            << threads << " threads";
        std::vector<TProbeSample> fine(samples.begin(), samples.begin() + 200);
        std::size_t handed = 0;
        pool.ProbeAll(probe, fine, results, [&](std::size_t, std::size_t end) { handed = end; });
        EXPECT_EQ(handed, fine.size()) << threads << " threads";
        EXPECT_EQ(results[199].Depth, 199.0);
    }
}

}  // namespace

TEST(Strategies, TheNextRingIsProbedWhileTheWindowRunsItsEvents)
{
    // The redraw after the first ring waits until a sample of the second
    // ring has been probed, which only another thread can do meanwhile.
    std::atomic<float> lastY{-1000.0f};
    const TProbeFunction probe = [&](const TVector3f& s, const TVector3f&, double& d) {
        lastY = s.y;
        d = 1.0;
        return true;
    };
    TStrategyInputs in = Inputs(1, 1, 10);
    in.Threads = 2;
    TMoveList list;
    TStrategyCallbacks cb;
    bool overlapped = false;
    int redraws = 0;
    cb.ShowPaths = [&] {
        if (redraws++ != 0) return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!overlapped && std::chrono::steady_clock::now() < until) {
            overlapped = lastY.load() > -5.0f + 0.5f;
            std::this_thread::yield();
        }
    };
    RoundStrategy(list, in, probe, cb);
    EXPECT_TRUE(overlapped);
    EXPECT_EQ(list.LinearCount, 11 * 361 + 1);
}
