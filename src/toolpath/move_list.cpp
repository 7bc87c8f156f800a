// The move list: appends, retract, rebuilds and the collinear reduction.
#include "toolpath/move_list.h"

#include <atomic>
#include <cmath>
#include <cstddef>

#include "model/page_advice.h"

namespace {

constexpr int32_t GrowthStep = 500;
constexpr double RetractHeight = -2.0;
constexpr double CollinearCosine = -0.9999;
// A merged move turns the billet by less than this: clearly short of half a
// turn, so that no two written angles of one move are 180 degrees apart.
constexpr double MaxMergedTurn = 179.0 * 0.017453292519943295;

struct TPoint4f {
    float v[4];
};

TPoint4f PointOf(const TLinears& m, double FRadius)
{
    return {{static_cast<float>(m.Axis1), static_cast<float>(m.Axis2), static_cast<float>(m.Axis3),
             static_cast<float>(m.RotaryAxis * FRadius)}};
}

// Cosine of the angle at c between c->s and c->n, rounded to 32 bits. Two equal
// points give 0/0, a NaN, which fails the comparison: such moves are kept.
float CosineAt(const TPoint4f& s, const TPoint4f& c, const TPoint4f& n)
{
    double uw = 0.0, uu = 0.0, ww = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double u = static_cast<float>(s.v[k] - c.v[k]);
        const double w = static_cast<float>(n.v[k] - c.v[k]);
        uw += u * w;
        uu += u * u;
        ww += w * w;
    }
    return static_cast<float>(uw / std::sqrt(uu * ww));
}

}  // namespace

uint64_t TListRevision::Next()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void TMoveList::ResetToolpath(double FRadius)
{
    Revision.Changed();
    CurrentMinDepth = FRadius;
    LinearCount = 0;
    LinearArray.assign(1, TLinears{});
}

void TMoveList::GrowLinearArray()
{
    if (static_cast<std::size_t>(LinearCount) + 1 >= LinearArray.size())
        LinearArray.resize(static_cast<std::size_t>(LinearCount) + GrowthStep);
}

void TMoveList::AddMove(TMoveType MoveType, double AxialPosition, double Axis2Value, double Depth, double Rotary,
                        double FBilletLength)
{
    if (Depth > CurrentMinDepth) CurrentMinDepth = Depth;
    // A list that was never reset has no slot yet; make one rather than write past the end.
    if (static_cast<std::size_t>(LinearCount) >= LinearArray.size())
        LinearArray.resize(static_cast<std::size_t>(LinearCount) + GrowthStep);
    TLinears& m = LinearArray[static_cast<std::size_t>(LinearCount)];
    m.Axis1 = FBilletLength / 2 + AxialPosition;
    m.Axis2 = Axis2Value;
    m.Axis3 = Depth;
    m.RotaryAxis = Rotary;
    m.MoveType = MoveType;
    ++LinearCount;
    GrowLinearArray();
}

void TMoveList::AppendRetract()
{
    if (LinearCount <= 0) return;
    if (static_cast<std::size_t>(LinearCount) >= LinearArray.size())
        LinearArray.resize(static_cast<std::size_t>(LinearCount) + GrowthStep);
    TLinears m = LinearArray[static_cast<std::size_t>(LinearCount) - 1];
    m.Axis3 = RetractHeight;
    LinearArray[static_cast<std::size_t>(LinearCount)] = m;
    ++LinearCount;
    GrowLinearArray();
}

void TMoveList::StartRebuild()
{
    NewListCount = 0;
    NewList.resize(GrowthStep);
}

void TMoveList::AppendToNewList(const TLinears& Move)
{
    if (static_cast<std::size_t>(NewListCount) >= NewList.size())
        NewList.resize(static_cast<std::size_t>(NewListCount) + GrowthStep);
    NewList[static_cast<std::size_t>(NewListCount)] = Move;
    ++NewListCount;
    if (static_cast<std::size_t>(NewListCount) >= NewList.size())
        NewList.resize(static_cast<std::size_t>(NewListCount) + GrowthStep);
}

void TMoveList::CopyToNewList(int32_t Index)
{
    if (Index < 0 || Index >= LinearCount) return;
    AppendToNewList(LinearArray[static_cast<std::size_t>(Index)]);
}

void TMoveList::EndRebuild()
{
    Revision.Changed();
    LinearArray.assign(NewList.begin(), NewList.begin() + NewListCount);
    LinearCount = NewListCount;
}

void TMoveList::ReduceCollinearMoves(double FRadius)
{
    if (LinearCount < 2) return;
    Revision.Changed();
    const int32_t n = LinearCount;
    const auto point = [&](int32_t i) { return PointOf(LinearArray[static_cast<std::size_t>(i)], FRadius); };

    // The reduced list is never longer than the list: room for all of it at
    // once, so that it is not copied on the way, with the huge-page hint
    // (touching fresh memory page by page costs more than the reduction).
    if (NewList.capacity() < static_cast<std::size_t>(n) + GrowthStep)
        ReserveLarge(NewList, static_cast<std::size_t>(n) + GrowthStep);
    StartRebuild();
    int32_t s = 0;
    while (true) {
        CopyToNewList(s);
        if (s == n - 1) break;
        int32_t c = s + 1;
        const TPoint4f from = point(s);
        TPoint4f at = point(c);
        // A merged move must also turn the billet by less than half a turn:
        // a control that takes the rotary axis the short way round (as the
        // program's own 360 -> 0 angles expect) would otherwise cut the other
        // side of the ring, or none of it.
        while (c < n - 1) {
            const TPoint4f next = point(c + 1);
            if (!(CosineAt(from, at, next) <= CollinearCosine &&
                  std::fabs(LinearArray[static_cast<std::size_t>(c) + 1].RotaryAxis -
                            LinearArray[static_cast<std::size_t>(s)].RotaryAxis) < MaxMergedTurn))
                break;
            ++c;
            at = next;
        }
        CopyToNewList(c);
        s = c + 1;
        if (s >= n) break;
    }
    EndRebuild();
}
