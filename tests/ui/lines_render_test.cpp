// The toolpath strip's vertices: placement around the billet axis, colours by move kind, and growth by appends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ui/lines_render.h"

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

namespace {

// The eye 500 mm in front of the origin on +z, looking down -z; 1000 pixels
// per millimetre at 1 mm, so 2 pixels per millimetre at the origin.
TStripView ViewFromFront()
{
    TStripView v{};
    for (float& e : v.Eye) e = 0.0f;
    v.Eye[0] = v.Eye[5] = v.Eye[10] = v.Eye[15] = 1.0f;
    v.Eye[14] = -500.0f;
    v.PixelsAtUnitDepth = 1000.0;
    return v;
}

TPathVertex At(double X, double Y, double Z, uint8_t Green = 200)
{
    return {float(X), float(Y), float(Z), 40, Green, 30, 255};
}

// The distance of P from the polyline, in millimetres.
double DistanceToStrip(const TPathVertex& P, const std::vector<TPathVertex>& Strip)
{
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < Strip.size(); ++i) {
        const TPathVertex &a = Strip[i], &b = Strip[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        const double len = dx * dx + dy * dy + dz * dz;
        double t = len > 0 ? ((P.x - a.x) * dx + (P.y - a.y) * dy + (P.z - a.z) * dz) / len : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = a.x + t * dx - P.x, ey = a.y + t * dy - P.y, ez = a.z + t * dz - P.z;
        best = std::min(best, std::sqrt(ex * ex + ey * ey + ez * ez));
    }
    return best;
}

}  // namespace

TEST(LinesRender, ThinningKeepsWhatAPixelCanShow)
{
    // A ring of 50 mm radius (100 pixels) facing the eye, 0.5 degrees a step.
    std::vector<TPathVertex> ring;
    for (int i = 0; i <= 720; ++i) {
        const double a = i * 0.5 * 3.14159265358979323846 / 180.0;
        ring.push_back(At(50.0 * std::cos(a), 50.0 * std::sin(a), 0.0));
    }
    std::vector<TPathVertex> thin;
    ThinStripForView(ring, ring.size(), ViewFromFront(), 0.5, thin);
    EXPECT_LT(thin.size(), ring.size() / 5);
    EXPECT_EQ(thin.front().x, ring.front().x);
    EXPECT_EQ(thin.back().y, ring.back().y);
    // Every vertex left out is within a pixel (0.5 mm) of what is drawn.
    for (const TPathVertex& v : ring) ASSERT_LT(DistanceToStrip(v, thin), 0.5);

    // Only Count vertices are read; a colour change keeps both its vertices.
    ring[300].g = 10;
    ThinStripForView(ring, 400, ViewFromFront(), 0.5, thin);
    EXPECT_EQ(thin.back().y, ring[399].y);
    const auto kept = [&](std::size_t i) {
        return std::any_of(thin.begin(), thin.end(), [&](const TPathVertex& v) { return v.x == ring[i].x && v.y == ring[i].y; });
    };
    EXPECT_TRUE(kept(299) && kept(300) && kept(301));

    // Steps towards and away from the eye look like one point on the screen,
    // but decide what the model hides: they stay.
    std::vector<TPathVertex> zigzag;
    for (int i = 0; i < 40; ++i) zigzag.push_back(At(i * 0.01, 0.0, i % 2 ? 3.0 : 0.0));
    ThinStripForView(zigzag, zigzag.size(), ViewFromFront(), 0.5, thin);
    EXPECT_EQ(thin.size(), zigzag.size());

    // Nothing is left out around and behind the eye.
    std::vector<TPathVertex> through;
    for (int i = 0; i < 100; ++i) through.push_back(At(0.001 * i, 0.0, 490.0 + 0.2 * i));
    ThinStripForView(through, through.size(), ViewFromFront(), 0.5, thin);
    EXPECT_GE(thin.size(), 50u);
}
