// The toolpath drawing's vertex cache: one line strip around the billet axis, coloured by move kind, moves that turn the billet drawn along their arcs, grown by appends.
#include "view/lines_render.h"

#include <algorithm>
#include <cmath>

namespace {

// 2 pi as the single-precision constant the negative angles are folded with.
constexpr double TwoPiSingle = 6.2831854820251465;
constexpr double TwoPi = 6.283185307179586;
constexpr double Degree = 0.017453292519943295;

constexpr double MaxPieceAngle = 2.0 * Degree;
constexpr double MinPieceAngle = 0.1 * Degree;
constexpr double MaxSagitta = 0.05;  // mm

uint8_t Byte(double Channel) { return uint8_t(std::lround(Channel * 255.0)); }

// Where around the axis a move's angle is drawn: negative angles (reversed
// rings) at the angle the tool touched.
double DrawnAngle(double Rotary) { return Rotary >= 0 ? Rotary : TwoPiSingle - Rotary; }

// A turn a hair over a whole number of pieces gets that number: angles that
// add up steps of exactly 2 degrees miss them in the last bits, and such a
// path would otherwise get twice its vertices.
constexpr double PieceSlack = 1e-6;  // of a piece

// The vertex of a move whose drawn angle has this sine and cosine.
TPathVertex Placed(const TLinears& Move, const TPathFrame& Frame, double Sin, double Cos, uint8_t (&Colour)[3])
{
    switch (Move.MoveType) {
    case mtFinishing: Colour[0] = Byte(0.16), Colour[1] = Byte(0.8), Colour[2] = Byte(0.11); break;
    case mtRoughing: Colour[0] = Byte(0.8), Colour[1] = Byte(0.2), Colour[2] = Byte(0.9); break;
    case mtRapid: Colour[0] = 255, Colour[1] = 0, Colour[2] = 0; break;
    }
    const double r = Frame.FRadius - Move.Axis3;
    const double h = -Frame.FBilletLength / 2.0;
    return {float(Frame.FCentreX + Sin * r), float(h + Move.Axis1), float(Frame.FCentreZ + Cos * r), Colour[0],
            Colour[1], Colour[2], 255};
}

}  // namespace

TPathVertex PathVertex(const TLinears& Move, const TPathFrame& Frame, uint8_t (&Colour)[3])
{
    // Double precision: the result goes to single precision, where extended
    // precision would change nothing visible and costs several times more.
    const double phi = DrawnAngle(Move.RotaryAxis);
    return Placed(Move, Frame, std::sin(phi), std::cos(phi), Colour);
}

double PathPieceAngle(double FRadius)
{
    // 2 degrees leaves a chord's middle a 6,600th of the radius inside the
    // arc, a tenth of a pixel or less while the billet is seen whole; past
    // about 330 mm of radius the pieces get shorter so that the gap stays
    // under 0.05 mm when the view is zoomed in. The floor bounds the pieces
    // of one move on an absurd billet; a radius that is no length gets 2
    // degrees.
    const double sagittaAngle = 2.0 * std::acos(1.0 - MaxSagitta / FRadius);
    if (!(sagittaAngle < MaxPieceAngle)) return MaxPieceAngle;
    return std::max(sagittaAngle, MinPieceAngle);
}

bool TLinesCache::GrewFrom(const TMoveList& List) const
{
    return &List == FList && List.Revision.Value() == FRevision && std::size_t(List.LinearCount) >= FMoves;
}

void TLinesCache::AppendArc(const TLinears& From, const TLinears& To, double Turn, double Sin, double Cos,
                            const uint8_t (&Before)[3])
{
    // The control takes every step of the rotary axis the short way round:
    // the list starts each ring again at 0 after 360, which turns nothing.
    Turn = std::remainder(Turn, TwoPi);
    if (!(std::fabs(Turn) > FPieceAngle * (1.0 + PieceSlack))) return;
    const int pieces = int(std::ceil(std::fabs(Turn) / FPieceAngle - PieceSlack));
    // All four axes move together, so the axial position, the depth, the
    // angle (and the colour, as along a single line) change in step. The
    // angle's sine and cosine are turned on piece by piece; a path of one
    // angular step has one piece's turn throughout.
    const double step = Turn / pieces;
    if (step != FStep) FStep = step, FStepSin = std::sin(step), FStepCos = std::cos(step);
    const double h = -FFrame.FBilletLength / 2.0 + From.Axis1, dy = To.Axis1 - From.Axis1;
    const double r0 = FFrame.FRadius - From.Axis3, dr = From.Axis3 - To.Axis3;
    const bool oneColour = Before[0] == FColour[0] && Before[1] == FColour[1] && Before[2] == FColour[2];
    const double dt = 1.0 / pieces;
    double s = Sin, c = Cos, t = 0.0;
    for (int k = 1; k < pieces; ++k) {
        t += dt;
        const double turned = s * FStepCos + c * FStepSin;
        c = c * FStepCos - s * FStepSin;
        s = turned;
        const double r = r0 + t * dr;
        TPathVertex v{float(FFrame.FCentreX + s * r), float(h + t * dy), float(FFrame.FCentreZ + c * r),
                      FColour[0], FColour[1], FColour[2], 255};
        if (!oneColour) {
            v.r = uint8_t(Before[0] + t * (FColour[0] - Before[0]) + 0.5);
            v.g = uint8_t(Before[1] + t * (FColour[1] - Before[1]) + 0.5);
            v.b = uint8_t(Before[2] + t * (FColour[2] - Before[2]) + 0.5);
        }
        FVertices.push_back(v);
    }
}

void TLinesCache::Append(const TMoveList& List, std::size_t From)
{
    const std::size_t count = std::size_t(List.LinearCount);
    // Growth keeps the vectors' own doubling; a rebuild knows its least size.
    if (From == 0) FVertices.reserve(count);
    const TLinears* moves = List.LinearArray.data();
    double previousAngle = 0.0, previousSin = 0.0, previousCos = 1.0;
    if (From > 0) {
        previousAngle = DrawnAngle(moves[From - 1].RotaryAxis);
        previousSin = std::sin(previousAngle);
        previousCos = std::cos(previousAngle);
    }
    const double splitAbove = FPieceAngle * (1.0 + PieceSlack);
    for (std::size_t i = From; i < count; ++i) {
        const TLinears& m = moves[i];
        const double angle = DrawnAngle(m.RotaryAxis), sin = std::sin(angle), cos = std::cos(angle);
        const uint8_t before[3] = {FColour[0], FColour[1], FColour[2]};
        const TPathVertex end = Placed(m, FFrame, sin, cos, FColour);
        // Most moves of a fine path turn less than a piece: one vertex.
        if (i > 0 && std::fabs(angle - previousAngle) > splitAbove)
            AppendArc(moves[i - 1], m, angle - previousAngle, previousSin, previousCos, before);
        FVertices.push_back(end);
        previousAngle = angle;
        previousSin = sin;
        previousCos = cos;
    }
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
    FPieceAngle = PathPieceAngle(Frame.FRadius);
    FList = &List;
    FRevision = List.Revision.Value();
    // The colour a strip starts with before its first known move kind.
    FColour[0] = FColour[1] = FColour[2] = 255;
    if (count > 0) Append(List, 0);
    return rfRebuilt;
}
