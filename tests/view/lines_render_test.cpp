// The toolpath strip's vertices: placement around the billet axis, colours by move kind, and growth by appends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "view/lines_render.h"

namespace {

TLinears Move(double Axis1, double Axis3, double Rotary, TMoveType Type = mtFinishing)
{
    TLinears m;
    m.Axis1 = Axis1;
    m.Axis3 = Axis3;
    m.RotaryAxis = Rotary;
    m.MoveType = Type;
    return m;
}

TMoveList List(int Count)
{
    TMoveList l;
    l.ResetToolpath(25.0);
    for (int i = 0; i < Count; ++i) l.AddMove(mtFinishing, -40.0 + i * 0.1, 0.0, 1.0 + 0.01 * i, 0.05 * i, 100.0);
    return l;
}

const TPathFrame Frame{25.0, 100.0, 3.0f, -4.0f};

}  // namespace

TEST(LinesRender, VerticesWrapAroundTheBilletAxis)
{
    const double pi = 3.14159265358979323846;
    struct {
        TLinears M;
        float X, Y, Z;
    } const cases[] = {
        // Angle 0 on the +Z side of the axis; y from the billet's -Y end.
        {Move(10.0, 5.0, 0.0), 3.0f, -40.0f, -4.0f + 20.0f},
        {Move(0.0, 5.0, pi / 2), 3.0f + 20.0f, -50.0f, -4.0f},
        // A retract 2 mm above the surface lies outside the billet.
        {Move(0.0, -2.0, pi), 3.0f, -50.0f, -4.0f - 27.0f},
        // Negative angles are drawn where the tool touched: -1 at +1 (up to
        // the single-precision 2 pi they are folded with).
        {Move(30.0, 4.0, -1.0), float(3.0 + 21.0 * std::sin(1.0)), -20.0f, float(-4.0 + 21.0 * std::cos(1.0))},
    };
    for (const auto& c : cases) {
        uint8_t colour[3] = {0, 0, 0};
        const TPathVertex v = PathVertex(c.M, Frame, colour);
        EXPECT_NEAR(v.x, c.X, 1e-5);
        EXPECT_NEAR(v.y, c.Y, 1e-4);
        EXPECT_NEAR(v.z, c.Z, 1e-5);
    }
    uint8_t a[3] = {}, b[3] = {};
    const TPathVertex plus = PathVertex(Move(7.0, 3.0, 1.0), Frame, a);
    const TPathVertex minus = PathVertex(Move(7.0, 3.0, -1.0), Frame, b);
    EXPECT_NEAR(plus.x, minus.x, 1e-5);
    EXPECT_NEAR(plus.z, minus.z, 1e-5);
    EXPECT_NE(plus.x, -minus.x);
}

TEST(LinesRender, ColoursByMoveKindAndUnknownKindsKeepThePrevious)
{
    struct {
        uint8_t Type;
        uint8_t R, G, B;
    } const steps[] = {
        {mtFinishing, 41, 204, 28}, {7, 41, 204, 28}, {mtRoughing, 204, 51, 230}, {mtRapid, 255, 0, 0}, {200, 255, 0, 0},
    };
    uint8_t colour[3] = {255, 255, 255};
    for (const auto& s : steps) {
        TLinears m = Move(0, 0, 0);
        m.MoveType = TMoveType(s.Type);
        const TPathVertex v = PathVertex(m, Frame, colour);
        EXPECT_EQ(v.r, s.R) << int(s.Type);
        EXPECT_EQ(v.g, s.G) << int(s.Type);
        EXPECT_EQ(v.b, s.B) << int(s.Type);
    }
}

TEST(LinesRender, NothingDrawnUpToTenMovesOrWithThePathHidden)
{
    TLinesCache cache;
    cache.Refresh(List(10), Frame, true);
    EXPECT_FALSE(cache.Drawn());
    cache.Refresh(List(11), Frame, true);
    EXPECT_TRUE(cache.Drawn());
    EXPECT_EQ(cache.Vertices().size(), 11u);
    cache.Refresh(List(11), Frame, false);
    EXPECT_FALSE(cache.Drawn());
    EXPECT_TRUE(cache.Vertices().empty());
}

TEST(LinesRender, AGrowingListIsAppendedAndMatchesAFullBuild)
{
    TMoveList growing = List(0);
    TLinesCache cache;
    // Colour carried over an append: a move of unknown kind after a rapid.
    for (int i = 0; i < 1200; ++i) {
        growing.AddMove(i == 499 ? mtRapid : mtFinishing, -40.0 + i * 0.1, 0.0, 1.0, -0.01 * i, 100.0);
        if (i == 500) growing.LinearArray[i].MoveType = TMoveType(9);
        if (i % 300 == 299) {
            const std::size_t before = cache.Vertices().size();
            const auto r = cache.Refresh(growing, Frame, true);
            EXPECT_EQ(r, before == 0 ? TLinesCache::rfRebuilt : TLinesCache::rfAppended);
            EXPECT_EQ(cache.KeptVertices(), before);
        }
    }
    EXPECT_EQ(cache.Refresh(growing, Frame, true), TLinesCache::rfUnchanged);
    TLinesCache whole;
    whole.Refresh(growing, Frame, true);
    ASSERT_EQ(cache.Vertices().size(), whole.Vertices().size());
    for (std::size_t i = 0; i < whole.Vertices().size(); ++i) {
        const TPathVertex &a = cache.Vertices()[i], &b = whole.Vertices()[i];
        ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.r == b.r && a.g == b.g && a.b == b.b) << i;
    }
    EXPECT_EQ(cache.Vertices()[500].r, 255);  // the rapid's red stays
}

TEST(LinesRender, ChangedEarlierMovesOrFrameRebuildWhole)
{
    TLinesCache cache;
    TMoveList list = List(50);
    cache.Refresh(list, Frame, true);
    // Roughing puts new moves in front: the list is longer but not grown.
    TMoveList roughed = List(60);
    roughed.LinearArray[0].Axis3 += 3.0;
    roughed.LinearArray[0].MoveType = mtRoughing;
    EXPECT_EQ(cache.Refresh(roughed, Frame, true), TLinesCache::rfRebuilt);
    EXPECT_EQ(cache.Vertices()[0].r, 204);
    EXPECT_EQ(cache.KeptVertices(), 0u);
    // A shorter list and another billet are rebuilt too.
    EXPECT_EQ(cache.Refresh(List(40), Frame, true), TLinesCache::rfRebuilt);
    TPathFrame wider = Frame;
    wider.FRadius = 30.0;
    EXPECT_EQ(cache.Refresh(List(40), wider, true), TLinesCache::rfRebuilt);
    EXPECT_EQ(cache.Vertices().size(), 40u);
}

TEST(LinesRender, TheSameListChangedInPlaceIsRebuilt)
{
    // Each way the job changes its own list other than by appending: a new
    // run from the start, roughing put in front, the collinear reduction.
    TMoveList list = List(50);
    TLinesCache cache;
    cache.Refresh(list, Frame, true);
    const auto grow = [&](int Moves, double Depth) {
        for (int i = 0; i < Moves; ++i) list.AddMove(mtFinishing, -40.0 + i * 0.1, 0.0, Depth, 0.01 * i, 100.0);
    };

    list.ResetToolpath(Frame.FRadius);
    grow(60, 2.0);
    EXPECT_EQ(cache.Refresh(list, Frame, true), TLinesCache::rfRebuilt);
    grow(5, 2.0);
    EXPECT_EQ(cache.Refresh(list, Frame, true), TLinesCache::rfAppended);

    list.StartRebuild();
    list.AppendToNewList(list.LinearArray[0]);
    for (int32_t i = 0; i < list.LinearCount; ++i) list.CopyToNewList(i);
    list.EndRebuild();
    EXPECT_EQ(cache.Refresh(list, Frame, true), TLinesCache::rfRebuilt);

    list.ReduceCollinearMoves(Frame.FRadius);
    EXPECT_EQ(cache.Refresh(list, Frame, true), TLinesCache::rfRebuilt);
    TLinesCache whole;
    whole.Refresh(list, Frame, true);
    ASSERT_EQ(cache.Vertices().size(), whole.Vertices().size());
    EXPECT_EQ(cache.Vertices().back().x, whole.Vertices().back().x);
}
