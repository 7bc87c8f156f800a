// The toolpath strip's vertices: placement around the billet axis, colours by move kind, moves drawn along their arcs, growth by appends, and the reduced list drawn as the full one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "view/lines_render.h"
#include "view/path_raster.h"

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

TEST(LinesRender, AMoveThatTurnsTheBilletIsDrawnAlongItsArc)
{
    const double deg = 3.14159265358979323846 / 180.0;
    struct {
        const char* Name;
        TLinears From, To;
        double FRadius;
        int Pieces;
        double Turn;  // degrees, around the axis as drawn
    } const cases[] = {
        {"quarter turn", Move(10.0, 5.0, 0.0), Move(10.0, 5.0, 90 * deg), 25.0, 45, 90.0},
        {"under the limit", Move(10.0, 5.0, 10 * deg), Move(10.0, 5.0, 11.5 * deg), 25.0, 1, 1.5},
        // A path of 2-degree steps keeps one vertex a move, whatever its
        // angles' last bits; 10 degrees go in 5 pieces.
        {"a 2-degree step", Move(10.0, 5.0, 88 * deg), Move(10.0, 5.0, 44 * (2 * deg) + 2 * deg), 25.0, 1, 2.0},
        {"5 pieces", Move(10.0, 5.0, 0.3), Move(10.0, 5.0, 0.3 + 10 * deg), 25.0, 5, 10.0},
        {"no turn, deeper and along", Move(10.0, 1.0, 30 * deg), Move(14.0, 6.0, 30 * deg), 25.0, 1, 0.0},
        // A helix: along the axis and deeper while turning.
        {"helix", Move(10.0, 2.0, 0.0), Move(13.0, 6.0, 45 * deg), 25.0, 23, 45.0},
        // The control takes the short way round: 350 to 20 degrees turns
        // 30, and the step from a ring's 360 to the next ring's 0 none.
        {"over zero", Move(10.0, 3.0, 350 * deg), Move(10.0, 3.0, 20 * deg), 25.0, 15, 30.0},
        {"next ring", Move(10.0, 3.0, 360 * deg), Move(11.0, 3.0, 0.0), 25.0, 1, 0.0},
        // A reversed ring's angles are negative and drawn mirrored.
        {"reversed", Move(10.0, 3.0, -90 * deg), Move(10.0, 3.0, -180 * deg), 25.0, 45, 90.0},
        {"reversed ring's end", Move(10.0, 3.0, -1 * deg), Move(10.0, 3.0, -360 * deg), 25.0, 1, -1.0},
        // On a billet of 1 m radius a piece turns 2 acos(1 - 0.05 / 1000),
        // 1.146 degrees, for a chord at most 0.05 mm inside the arc.
        {"big billet", Move(10.0, 3.0, 0.0), Move(10.0, 3.0, 10 * deg), 1000.0, 9, 10.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPathFrame frame{c.FRadius, 100.0, 3.0f, -4.0f};
        TMoveList list;
        list.ResetToolpath(c.FRadius);
        list.AddMove(c.From.MoveType, c.From.Axis1 - 50.0, 0.0, c.From.Axis3, c.From.RotaryAxis, 100.0);
        list.AddMove(c.To.MoveType, c.To.Axis1 - 50.0, 0.0, c.To.Axis3, c.To.RotaryAxis, 100.0);
        TLinesCache cache;
        cache.Refresh(list, frame, true);
        const std::vector<TPathVertex>& v = cache.Vertices();
        ASSERT_EQ(v.size(), std::size_t(c.Pieces) + 1);
        // The ends are the moves' own vertices.
        uint8_t colour[3] = {};
        const TPathVertex from = PathVertex(c.From, frame, colour), to = PathVertex(c.To, frame, colour);
        EXPECT_TRUE(v.front().x == from.x && v.front().y == from.y && v.front().z == from.z);
        EXPECT_TRUE(v.back().x == to.x && v.back().y == to.y && v.back().z == to.z);
        const double start = std::atan2(from.x - 3.0, from.z + 4.0);
        double previous = start;
        for (std::size_t k = 0; k < v.size(); ++k) {
            const double t = double(k) / double(c.Pieces);
            const double angle = std::atan2(v[k].x - 3.0, v[k].z + 4.0);
            const double r = std::hypot(v[k].x - 3.0, v[k].z + 4.0);
            const double turned = std::remainder(angle - start, 2 * 3.14159265358979323846) / deg;
            EXPECT_NEAR(r, c.FRadius - (c.From.Axis3 + t * (c.To.Axis3 - c.From.Axis3)), 1e-3 * c.FRadius / 25) << k;
            EXPECT_NEAR(v[k].y, -50.0 + c.From.Axis1 + t * (c.To.Axis1 - c.From.Axis1), 1e-4) << k;
            EXPECT_NEAR(turned, t * c.Turn, 1e-3) << k;
            EXPECT_LE(std::fabs(std::remainder(angle - previous, 2 * 3.14159265358979323846)),
                      PathPieceAngle(c.FRadius) + 1e-6) << k;
            previous = angle;
        }
    }
    EXPECT_DOUBLE_EQ(PathPieceAngle(25.0), 2 * deg);
    EXPECT_NEAR(PathPieceAngle(1000.0) / deg, 1.146, 1e-3);
}

TEST(LinesRender, NothingDrawnUpToTenMovesOrWithThePathHidden)
{
    // The moves turn 2.9 degrees each, so ten of them make more than ten
    // vertices: it is the moves that count.
    TLinesCache cache;
    cache.Refresh(List(10), Frame, true);
    EXPECT_GT(cache.Vertices().size(), 11u);
    EXPECT_FALSE(cache.Drawn());
    cache.Refresh(List(11), Frame, true);
    EXPECT_TRUE(cache.Drawn());
    cache.Refresh(List(11), Frame, false);
    EXPECT_FALSE(cache.Drawn());
    EXPECT_TRUE(cache.Vertices().empty());
}

TEST(LinesRender, AGrowingListIsAppendedAndMatchesAFullBuild)
{
    TMoveList growing = List(0);
    TLinesCache cache;
    // Colour carried over an append: a move of unknown kind after a rapid.
    // The first move of every later append turns half a radian from the
    // last one before it, so it is drawn in pieces that start from there.
    for (int i = 0; i < 1200; ++i) {
        const double rotary = -0.01 * i - 0.5 * (i / 300);
        growing.AddMove(i == 499 ? mtRapid : mtFinishing, -40.0 + i * 0.1, 0.0, 1.0, rotary, 100.0);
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
    // Three moves of 29 degrees, in 15 pieces each.
    EXPECT_EQ(whole.Vertices().size(), 1200u + 3 * 14);
    // The rapid's red stays on the move after it.
    const auto red = [](const TPathVertex& v) { return v.r == 255 && v.g == 0; };
    const auto rapid = std::find_if(whole.Vertices().begin(), whole.Vertices().end(), red);
    ASSERT_NE(rapid, whole.Vertices().end());
    EXPECT_TRUE(red(rapid[1]));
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
    EXPECT_EQ(cache.KeptVertices(), 0u);
    EXPECT_FLOAT_EQ(cache.Vertices()[0].z, Frame.FCentreZ + 30.0f - 1.0f);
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

// Forward and reversed rings 3 mm apart as Round makes them (a ring from 0 to
// 360 degrees in 1-degree steps; reversed, from -360 to -1 and -360 again),
// over a tapering body, round but for a bump on every ring where the depth
// changes from sample to sample.
TMoveList RingPath(double FRadius)
{
    const double deg = 3.14159265358979323846 / 180.0;
    TMoveList list;
    list.ResetToolpath(FRadius);
    for (int ring = 0; ring < 12; ++ring) {
        const bool reversed = ring % 4 == 3;
        for (int k = 0; k <= 360; ++k) {
            const int a = reversed ? 360 - k : k;
            const double rotary = !reversed ? a * deg : a >= 1 ? -a * deg : -360 * deg;
            const double bump = a > 100 && a < 140 ? 1.5 * std::sin((a - 100) * 4.5 * deg) : 0.0;
            list.AddMove(mtFinishing, -18.0 + 3.0 * ring, 0.0, 3.0 + 0.25 * ring + bump, rotary, 60.0);
        }
    }
    list.AppendRetract();
    return list;
}

// The path seen slanted from above the billet's side, the rings as ellipses,
// on a picture of 240 x 240 pixels, 3 pixels a millimetre.
const float Slanted[16] = {1.0f / 40, 0, 0, 0, 0, 0.6f / 40, 0.8f / 40, 0, 0, 0.8f / 40, -0.6f / 40, 0, 0, 0, 0, 1};

TFramePicture PathPicture(const TMoveList& List, const TPathFrame& Frame)
{
    TLinesCache cache;
    cache.Refresh(List, Frame, true);
    TFramePicture p;
    p.Width = p.Height = 240;
    p.Depth.assign(240 * 240, 1.0f);
    RasterStrip(cache.Vertices(), cache.Vertices().size(), Slanted, p);
    return p;
}

bool Set(const TFramePicture& P, int X, int Y)
{
    return X >= 0 && Y >= 0 && X < P.Width && Y < P.Height && P.Colour[std::size_t(Y * P.Width + X) * 4 + 3] != 0;
}

}  // namespace

TEST(LinesRender, TheReducedListDrawsThePictureOfTheFullList)
{
    const TPathFrame frame{20.0, 60.0, 0.0f, 0.0f};
    const TMoveList full = RingPath(frame.FRadius);
    TMoveList reduced = full;
    reduced.ReduceCollinearMoves(frame.FRadius);
    // Each ring's round stretches went into a few long moves.
    ASSERT_LT(reduced.LinearCount * 4, full.LinearCount);
    const TFramePicture a = PathPicture(full, frame), b = PathPicture(reduced, frame);
    // The two strips run through the same arcs, as chords of 1 and of 2
    // degrees a hundredth of a pixel apart. Where that moves a line onto the
    // next pixel the pictures may differ by that pixel, so a pixel set in one
    // is set in the other or beside it, and such pixels are under 1 per cent
    // (pieces of 4 degrees would make 3); a pixel set in both has the same
    // colour.
    int drawn = 0, alone = 0, far = 0, recoloured = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x) {
            const bool inA = Set(a, x, y), inB = Set(b, x, y);
            const std::size_t at = std::size_t(y * 240 + x) * 4;
            drawn += inA;
            if (inA && inB) recoloured += !std::equal(&a.Colour[at], &a.Colour[at] + 3, &b.Colour[at]);
            if (inA == inB) continue;
            ++alone;
            const TFramePicture& other = inA ? b : a;
            bool beside = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) beside = beside || Set(other, x + dx, y + dy);
            far += !beside;
        }
    EXPECT_GT(drawn, 2000);
    EXPECT_EQ(far, 0) << "pixels of one picture with none of the other beside them";
    EXPECT_LT(alone, drawn / 100) << alone << " of " << drawn;
    EXPECT_EQ(recoloured, 0);
}
