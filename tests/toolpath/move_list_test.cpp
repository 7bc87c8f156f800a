// Tests of the move list: growth, retract, CurrentMinDepth, rebuilds and the collinear reduction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolpath/move_list.h"

namespace {

constexpr double Deg = 0.017453292519943295;

TLinears Move(double axis1, double axis3, double rotary, TMoveType type = mtFinishing)
{
    TLinears m;
    m.Axis1 = axis1;
    m.Axis3 = axis3;
    m.RotaryAxis = rotary;
    m.MoveType = type;
    return m;
}

TMoveList ListOf(const std::vector<TLinears>& moves)
{
    TMoveList list;
    list.ResetToolpath(30.0);
    for (const TLinears& m : moves) list.AddMove(m.MoveType, m.Axis1, m.Axis2, m.Axis3, m.RotaryAxis, 0.0);
    return list;
}

std::vector<double> Depths(const TMoveList& list)
{
    std::vector<double> d;
    for (int i = 0; i < list.LinearCount; ++i) d.push_back(list.LinearArray[i].Axis3);
    return d;
}

TEST(MoveList, ArrayLengthGrowsInStepsOf500)
{
    TMoveList list;
    list.ResetToolpath(30.0);
    EXPECT_EQ(list.LinearArray.size(), 1u);
    EXPECT_EQ(list.LinearCount, 0);
    struct {
        int count;
        std::size_t length;
    } const cases[] = {{1, 501}, {2, 501}, {499, 501}, {500, 1000}, {998, 1000}, {999, 1499}};
    int added = 0;
    for (const auto& c : cases) {
        while (added < c.count) list.AddMove(mtFinishing, 0.0, 0.0, 1.0, 0.0, 10.0), ++added;
        EXPECT_EQ(list.LinearArray.size(), c.length) << "after " << c.count << " moves";
    }
    list.ResetToolpath(30.0);
    EXPECT_EQ(list.LinearArray.size(), 1u);
    EXPECT_EQ(list.LinearCount, 0);
}

TEST(MoveList, AddMoveMeasuresFromTheBilletEndAndRaisesCurrentMinDepth)
{
    TMoveList list;
    list.ResetToolpath(30.0);
    EXPECT_EQ(list.CurrentMinDepth, 30.0);
    list.AddMove(mtRoughing, -12.5, 0.25, 3.2, 1.0, 50.0);
    const TLinears& m = list.LinearArray[0];
    EXPECT_EQ(m.Axis1, 12.5);
    EXPECT_EQ(m.Axis2, 0.25);
    EXPECT_EQ(m.Axis3, 3.2);
    EXPECT_EQ(m.RotaryAxis, 1.0);
    EXPECT_EQ(m.MoveType, mtRoughing);
    EXPECT_EQ(list.CurrentMinDepth, 30.0);
    list.AddMove(mtFinishing, 0.0, 0.0, 35.5, 0.0, 50.0);
    EXPECT_EQ(list.CurrentMinDepth, 35.5);
    list.AddMove(mtFinishing, 0.0, 0.0, 31.0, 0.0, 50.0);
    EXPECT_EQ(list.CurrentMinDepth, 35.5);
    list.ResetToolpath(20.0);
    EXPECT_EQ(list.CurrentMinDepth, 20.0);
}

TEST(MoveList, AppendRetractCopiesTheLastMoveTwoMillimetresAbove)
{
    TMoveList list;
    list.ResetToolpath(30.0);
    list.AppendRetract();
    EXPECT_EQ(list.LinearCount, 0);

    list.AddMove(mtFinishing, 0.0, 0.0, 3.2, 1.0, 25.0);
    list.AppendRetract();
    ASSERT_EQ(list.LinearCount, 2);
    const TLinears& r = list.LinearArray[1];
    EXPECT_EQ(r.Axis1, 12.5);
    EXPECT_EQ(r.Axis2, 0.0);
    EXPECT_EQ(r.Axis3, -2.0);
    EXPECT_EQ(r.RotaryAxis, 1.0);
    EXPECT_EQ(r.MoveType, mtFinishing);

    list.AddMove(mtRapid, 1.0, 0.0, 4.0, 2.0, 0.0);
    list.AppendRetract();
    EXPECT_EQ(list.LinearArray[3].MoveType, mtRapid);
    EXPECT_EQ(list.LinearArray[3].RotaryAxis, 2.0);
}

TEST(MoveList, RebuildLeavesLengthEqualToCount)
{
    TMoveList list = ListOf({Move(0, 1, 0), Move(1, 2, 0), Move(2, 3, 0)});
    list.StartRebuild();
    EXPECT_EQ(list.NewList.size(), 500u);
    list.CopyToNewList(2);
    list.CopyToNewList(0);
    list.CopyToNewList(7);  // past the count: ignored
    list.AppendToNewList(Move(9, 9, 9));
    list.EndRebuild();
    ASSERT_EQ(list.LinearCount, 3);
    EXPECT_EQ(list.LinearArray.size(), 3u);
    EXPECT_EQ(Depths(list), (std::vector<double>{3, 1, 9}));
}

TEST(MoveList, ReduceCollinearMoves)
{
    const double a = Deg;
    struct {
        const char* name;
        std::vector<TLinears> moves;
        std::vector<double> keptDepths;
    } const cases[] = {
        {"five on a line along the axis", {Move(0, 1, 0), Move(1, 1, 0), Move(2, 1, 0), Move(3, 1, 0), Move(4, 1, 0)},
         {1, 1}},
        {"five on a line in depth and angle together",
         {Move(5, 1, 0), Move(5, 2, a), Move(5, 3, 2 * a), Move(5, 4, 3 * a), Move(5, 5, 4 * a)},
         {1, 5}},
        {"A B C bent, B C D straight", {Move(0, 0, 0), Move(1, 1, 0), Move(2, 1, 0), Move(3, 1, 0)}, {0, 1, 1, 1}},
        {"ring 5 4 3 3.5 5",
         {Move(7, 5, 0), Move(7, 4, a), Move(7, 3, 2 * a), Move(7, 3.5, 3 * a), Move(7, 5, 4 * a)},
         {5, 3, 3.5, 5}},
        {"two equal points", {Move(0, 1, 0), Move(1, 2, 0), Move(1, 2, 0), Move(2, 3, 0)}, {1, 2, 2, 3}},
        {"two moves", {Move(0, 1, 0), Move(1, 1, 0)}, {1, 1}},
        {"one move", {Move(0, 1, 0)}, {1}},
        // Depths that stop changing linearly inside a ring: the machine would
        // run straight from 10 at 0 degrees to 1.7 at 4 degrees, about 5.9 mm
        // below the surface at 1 degree. Only the 1.8 lies on a straight run.
        {"ring 10 2 1.9 1.8 1.7",
         {Move(7, 10, 0), Move(7, 2, a), Move(7, 1.9, 2 * a), Move(7, 1.8, 3 * a), Move(7, 1.7, 4 * a)},
         {10, 2, 1.9, 1.7}},
        {"same point, angle alone changes unevenly", {Move(7, 2, 0), Move(7, 2, a), Move(7, 2, 5 * a)}, {2, 2}},
    };
    for (const auto& c : cases) {
        TMoveList list = ListOf(c.moves);
        list.ReduceCollinearMoves(30.0);
        EXPECT_EQ(Depths(list), c.keptDepths) << c.name;
        if (c.moves.size() >= 2) {
            EXPECT_EQ(list.LinearArray.size(), static_cast<std::size_t>(list.LinearCount)) << c.name;
        }
    }
}

TEST(MoveList, ReducedMovesTurnLessThanHalfATurn)
{
    // Round rings: straight in all four axes all the way, but a control
    // taking the short way round would skip most of one long move, and one of
    // exactly 180 degrees has no short way.
    struct {
        int stepDegrees;
        std::vector<double> kept;
    } const cases[] = {
        {7, {0, 175, 182, 357}},
        {1, {0, 178, 179, 357, 358, 360}},
    };
    for (const auto& c : cases) {
        std::vector<TLinears> ring;
        for (int k = 0; k * c.stepDegrees <= 360; ++k) ring.push_back(Move(7, 3, k * c.stepDegrees * Deg));
        TMoveList list = ListOf(ring);
        list.ReduceCollinearMoves(30.0);
        std::vector<double> kept;
        for (int i = 0; i < list.LinearCount; ++i) kept.push_back(std::round(list.LinearArray[i].RotaryAxis / Deg));
        EXPECT_EQ(kept, c.kept) << c.stepDegrees << " degree steps";
    }
}

TEST(MoveList, ReductionKeepsAnglesAndKindsOfKeptMoves)
{
    TMoveList list = ListOf({Move(0, 1, 0.5, mtRoughing), Move(1, 1, 0.5), Move(2, 1, 0.5, mtRapid)});
    list.ReduceCollinearMoves(30.0);
    ASSERT_EQ(list.LinearCount, 2);
    EXPECT_EQ(list.LinearArray[0].MoveType, mtRoughing);
    EXPECT_EQ(list.LinearArray[1].MoveType, mtRapid);
    EXPECT_EQ(list.LinearArray[1].Axis1, 2.0);
    // Reducing again changes nothing.
    list.ReduceCollinearMoves(30.0);
    EXPECT_EQ(list.LinearCount, 2);
}

}  // namespace
