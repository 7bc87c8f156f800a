// The toolpath drawing's vertex cache: one line strip around the billet axis, coloured by move kind, moves that turn the billet drawn along their arcs, grown by appends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolpath/move_list.h"

// One vertex of the strip: world position and an 8-bit colour.
struct TPathVertex {
    float x, y, z;
    uint8_t r, g, b, a;
};

// The job values the vertices depend on.
struct TPathFrame {
    double FRadius = 0.0;
    double FBilletLength = 0.0;
    float FCentreX = 0.0f;
    float FCentreZ = 0.0f;
    bool operator==(const TPathFrame&) const = default;
};

// Fewer moves than this draw nothing.
inline constexpr int32_t MinimumDrawnMoves = 11;

// The vertex of one move; Colour holds the previous vertex's colour on entry,
// which a move of an unknown kind keeps.
TPathVertex PathVertex(const TLinears& Move, const TPathFrame& Frame, uint8_t (&Colour)[3]);

// The largest turn (radians) of the billet that the strip draws as one
// straight piece on a billet of this radius.
double PathPieceAngle(double FRadius);

class TLinesCache {
public:
    enum TRefresh { rfUnchanged, rfAppended, rfRebuilt };

    // Brings the vertices up to date with the list. When the list only grew
    // since the last refresh (same list, frame and revision) only the new
    // moves are added; otherwise everything is built again. With ShowPaths
    // off the cache empties. A move that turns the billet by more than
    // PathPieceAngle is drawn as pieces along its arc or helix, so a move
    // has one vertex or more.
    TRefresh Refresh(const TMoveList& List, const TPathFrame& Frame, bool ShowPaths);

    const std::vector<TPathVertex>& Vertices() const { return FVertices; }
    // Vertices at the front that are as they were before the last refresh;
    // a copy of the cache elsewhere need only take the rest.
    std::size_t KeptVertices() const { return FKept; }
    // True when the strip is to be drawn: shown and more than 10 moves.
    bool Drawn() const { return FMoves >= std::size_t(MinimumDrawnMoves); }

private:
    std::vector<TPathVertex> FVertices;
    // The list, its revision and the number of moves the vertices were made
    // from, to tell growth from a changed list without reading it.
    const TMoveList* FList = nullptr;
    uint64_t FRevision = 0;
    std::size_t FMoves = 0;
    TPathFrame FFrame;
    double FPieceAngle = 0.0;
    // The turn of the last arc's pieces, with its sine and cosine.
    double FStep = 0.0, FStepSin = 0.0, FStepCos = 1.0;
    uint8_t FColour[3] = {255, 255, 255};
    std::size_t FKept = 0;

    void Append(const TMoveList& List, std::size_t From);
    void AppendArc(const TLinears& From, const TLinears& To, double Turn, double Sin, double Cos,
                   const uint8_t (&Before)[3]);
    bool GrewFrom(const TMoveList& List) const;
};
