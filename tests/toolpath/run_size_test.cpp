// Tests of the sizes worked out before a run: never below what the strategies and the roughing make, and close to it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "strategy_inputs.h"
#include "toolpath/roughing.h"
#include "toolpath/run_size.h"

namespace {

TEST(RunSize, StrategiesMakeNoMoreThanTheirSizeAndHardlyLess)
{
    TStrategyInputs angles = Inputs(0.37, 7.3, 41.3);
    angles.UseAngles = true;
    angles.StartAngle = 300;
    angles.EndAngle = 45.5;
    struct {
        const char* name;
        int32_t kind;
        TStrategyInputs in;
    } const cases[] = {
        {"Round, round numbers", mkRound, Inputs(1, 90, 100)},
        {"Round, odd steps", mkRound, Inputs(0.173, 3.7, 57.29)},
        {"Spiral, round numbers", mkSpiral, Inputs(2, 90, 10)},
        {"Spiral, odd steps", mkSpiral, Inputs(0.31, 0.9, 33.3)},
        {"Linear, whole turn", mkLinear, Inputs(0.29, 11, 73.1)},
        {"Linear, included angle across 0", mkLinear, angles},
    };
    for (const auto& c : cases) {
        TMoveList list;
        int steps = 0;
        TStrategyCallbacks cb;
        cb.ShowPaths = [&] { ++steps; };
        const int64_t probes = RunStrategy(c.kind, list, c.in, AlwaysHit, cb);
        const TRunSize size = StrategyRunSize(c.kind, c.in);
        EXPECT_GE(size.Probes, double(probes)) << c.name;
        EXPECT_GE(size.Moves, double(list.LinearCount)) << c.name;
        // At most one ring, revolution or pass more, and a few moves.
        const double perStep = double(probes) / steps;
        EXPECT_LE(size.Probes, double(probes) + perStep + 1) << c.name;
        EXPECT_LE(size.Moves, double(list.LinearCount) + perStep + 16) << c.name;
        EXPECT_NEAR(size.Steps, double(steps), 1.0) << c.name;
        EXPECT_EQ(size.Bytes(), size.Moves * double(sizeof(TLinears))) << c.name;
    }
}

TEST(RunSize, RoughingMakesNoMoreThanItsSize)
{
    std::mt19937 random(27);
    std::uniform_real_distribution<double> depth(0.0, 9.7);
    std::vector<double> noisy(3000), smooth(3000), sawtooth(3000);
    for (std::size_t i = 0; i < noisy.size(); ++i) {
        noisy[i] = depth(random);
        smooth[i] = 5.0 + 4.5 * std::sin(double(i) * 0.01);
        sawtooth[i] = i % 2 ? 9.3 : 0.2;  // a gap between every two cuts
    }
    for (const auto* depths : {&noisy, &smooth, &sawtooth}) {
        for (const double layer : {0.3, 1.0, 2.5}) {
            TMoveList list;
            list.ResetToolpath(30);
            for (std::size_t i = 0; i < depths->size(); ++i)
                list.AddMove(mtFinishing, double(i) * 0.1, 0, (*depths)[i], 0.01 * double(i), 40);
            list.AppendRetract();
            const TRunSize size = RoughingRunSize(list, layer);
            KeepFinishingMoves(list);
            AddRoughingLevels(list, layer);
            EXPECT_GE(size.Moves, double(list.LinearCount)) << "layer " << layer;
            EXPECT_LE(size.Moves, 1.2 * double(list.LinearCount) + 2 * size.Steps + 16) << "layer " << layer;
        }
    }
    TMoveList list;
    list.ResetToolpath(30);
    list.AddMove(mtFinishing, 0, 0, 5, 0, 40);
    list.AddMove(mtFinishing, 1, 0, 5, 0, 40);
    EXPECT_EQ(RoughingRunSize(list, 0.0).Moves, 0.0);
    EXPECT_EQ(RoughingRunSize(list, -1.0).Moves, 0.0);
}

}  // namespace
