// The toolpath drawing's vertex cache: one line strip around the billet axis, coloured by move kind, grown by appends.
#include "ui/lines_render.h"

#include <algorithm>
#include <cmath>

namespace {

// 2 pi as the single-precision constant the negative angles are folded with.
constexpr double TwoPiSingle = 6.2831854820251465;

uint8_t Byte(double Channel) { return uint8_t(std::lround(Channel * 255.0)); }

}  // namespace

TPathVertex PathVertex(const TLinears& Move, const TPathFrame& Frame, uint8_t (&Colour)[3])
{
    switch (Move.MoveType) {
    case mtFinishing: Colour[0] = Byte(0.16), Colour[1] = Byte(0.8), Colour[2] = Byte(0.11); break;
    case mtRoughing: Colour[0] = Byte(0.8), Colour[1] = Byte(0.2), Colour[2] = Byte(0.9); break;
    case mtRapid: Colour[0] = 255, Colour[1] = 0, Colour[2] = 0; break;
    }
    // Double precision: the result goes to single precision, where extended
    // precision would change nothing visible and costs several times more.
    const double theta = Move.RotaryAxis;
    const double phi = theta >= 0 ? theta : TwoPiSingle - theta;
    const double r = Frame.FRadius - Move.Axis3;
    const double h = -Frame.FBilletLength / 2.0;
    return {float(Frame.FCentreX + std::sin(phi) * r), float(h + Move.Axis1), float(Frame.FCentreZ + std::cos(phi) * r),
            Colour[0], Colour[1], Colour[2], 255};
}

bool TLinesCache::GrewFrom(const TMoveList& List) const
{
    return &List == FList && List.Revision.Value() == FRevision && std::size_t(List.LinearCount) >= FMoves;
}

void TLinesCache::Append(const TMoveList& List, std::size_t From)
{
    const std::size_t count = std::size_t(List.LinearCount);
    // Growth keeps the vectors' own doubling; a rebuild knows its size.
    if (From == 0) FVertices.reserve(count);
    for (std::size_t i = From; i < count; ++i) FVertices.push_back(PathVertex(List.LinearArray[i], FFrame, FColour));
    FMoves = count;
}

TLinesCache::TRefresh TLinesCache::Refresh(const TMoveList& List, const TPathFrame& Frame, bool ShowPaths)
{
    const std::size_t count = ShowPaths ? std::size_t(std::max(List.LinearCount, 0)) : 0;
    if (count > 0 && Frame == FFrame && GrewFrom(List)) {
        FKept = FVertices.size();
        if (count == FMoves) return rfUnchanged;
        Append(List, FMoves);
        return rfAppended;
    }
    FVertices.clear();
    FMoves = 0;
    FKept = 0;
    FFrame = Frame;
    FList = &List;
    FRevision = List.Revision.Value();
    // The colour a strip starts with before its first known move kind.
    FColour[0] = FColour[1] = FColour[2] = 255;
    if (count > 0) Append(List, 0);
    return rfRebuilt;
}

void ThinStripForView(const std::vector<TPathVertex>& Strip, std::size_t Count, const TStripView& View,
                      double TolerancePixels, std::vector<TPathVertex>& Out)
{
    Out.clear();
    Count = std::min(Count, Strip.size());
    if (Count == 0) return;
    struct TEyePoint {
        double x, y, z;
    };
    const float* m = View.Eye;
    const auto eye = [m](const TPathVertex& v) {
        return TEyePoint{double(m[0]) * v.x + double(m[4]) * v.y + double(m[8]) * v.z + m[12],
                         double(m[1]) * v.x + double(m[5]) * v.y + double(m[9]) * v.z + m[13],
                         double(m[2]) * v.x + double(m[6]) * v.y + double(m[10]) * v.z + m[14]};
    };
    const auto colourChanges = [&](std::size_t i) {
        const TPathVertex &a = Strip[i - 1], &b = Strip[i];
        return a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
    };
    // In front of the eye z is negative; the tolerance grows with the depth.
    const double perDepth = TolerancePixels / View.PixelsAtUnitDepth;
    constexpr double NearestThinned = 1.0;  // mm in front of the eye

    Out.reserve(Count / 4 + 16);
    Out.push_back(Strip[0]);
    std::size_t key = 0;  // the last vertex kept
    TEyePoint k = eye(Strip[0]);
    TEyePoint d{0, 0, 0};  // the way the strip leaves the key
    double dd = 0.0;       // its length squared; 0 until the strip moves
    double along = 0.0;    // how far along d the run has come, in lengths of d
    for (std::size_t i = 1; i < Count; ++i) {
        const TEyePoint p = eye(Strip[i]);
        if (i + 1 == Count || colourChanges(i) || colourChanges(i + 1) || -p.z < NearestThinned ||
            -k.z < NearestThinned) {
            if (i - 1 > key) Out.push_back(Strip[i - 1]);
            Out.push_back(Strip[i]);
            key = i;
            k = p;
            dd = 0.0;
            continue;
        }
        const double px = p.x - k.x, py = p.y - k.y, pz = p.z - k.z;
        if (dd == 0.0) {
            d = {px, py, pz};
            dd = px * px + py * py + pz * pz;
            along = 1.0;
            continue;
        }
        const double t = (px * d.x + py * d.y + pz * d.z) / dd;
        const double ex = px - t * d.x, ey = py - t * d.y, ez = pz - t * d.z;
        const double tolerance = perDepth * -p.z;
        // A run goes on while the strip keeps moving forward along the line.
        if (t > along && ex * ex + ey * ey + ez * ez <= tolerance * tolerance) {
            along = t;
            continue;
        }
        // The strip leaves the line here: the vertex before ends the run.
        key = i - 1;
        Out.push_back(Strip[key]);
        k = eye(Strip[key]);
        d = {p.x - k.x, p.y - k.y, p.z - k.z};
        dd = d.x * d.x + d.y * d.y + d.z * d.z;
        along = 1.0;
    }
}
