// The toolpath drawing's vertex cache: one line strip around the billet axis, coloured by move kind, grown by appends.
#include "view/lines_render.h"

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
