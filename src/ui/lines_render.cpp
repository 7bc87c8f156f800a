// The toolpath drawing's vertex cache: one line strip around the billet axis, coloured by move kind, grown by appends.
#include "ui/lines_render.h"

#include <algorithm>
#include <cmath>

namespace {

// 2 pi as the single-precision constant the negative angles are folded with.
constexpr double TwoPiSingle = 6.2831854820251465;

uint8_t Byte(double Channel) { return uint8_t(std::lround(Channel * 255.0)); }

bool SameMove(const TLinears& A, const TLinears& B)
{
    return A.Axis1 == B.Axis1 && A.Axis3 == B.Axis3 && A.RotaryAxis == B.RotaryAxis && A.MoveType == B.MoveType;
}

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
    if (std::size_t(List.LinearCount) < FMoves.size()) return false;
    for (std::size_t i = 0; i < FMoves.size(); ++i)
        if (!SameMove(FMoves[i], List.LinearArray[i])) return false;
    return true;
}

void TLinesCache::Append(const TMoveList& List, std::size_t From)
{
    const std::size_t count = std::size_t(List.LinearCount);
    // Growth keeps the vectors' own doubling; a rebuild knows its size.
    if (From == 0) {
        FVertices.reserve(count);
        FMoves.reserve(count);
    }
    for (std::size_t i = From; i < count; ++i) {
        FVertices.push_back(PathVertex(List.LinearArray[i], FFrame, FColour));
        FMoves.push_back(List.LinearArray[i]);
    }
}

TLinesCache::TRefresh TLinesCache::Refresh(const TMoveList& List, const TPathFrame& Frame, bool ShowPaths)
{
    const std::size_t count = ShowPaths ? std::size_t(std::max(List.LinearCount, 0)) : 0;
    if (count > 0 && Frame == FFrame && GrewFrom(List)) {
        if (count == FMoves.size()) {
            FKept = FVertices.size();
            return rfUnchanged;
        }
        FKept = FVertices.size();
        Append(List, FMoves.size());
        return rfAppended;
    }
    FVertices.clear();
    FMoves.clear();
    FKept = 0;
    FFrame = Frame;
    // The colour a strip starts with before its first known move kind.
    FColour[0] = FColour[1] = FColour[2] = 255;
    if (count > 0) Append(List, 0);
    return rfRebuilt;
}
