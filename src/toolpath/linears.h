// One four-axis move of the toolpath and its kind.
#pragma once

#include <cstdint>

enum TMoveType : uint8_t { mtFinishing = 0, mtRoughing = 1, mtRapid = 2 };

// The strategies, as the toolpath buttons' tags and a move list's
// MachiningType number them.
enum TMachiningType : int32_t { mkRound = 0, mkSpiral = 1, mkLinear = 2 };

struct TLinears {
    double Axis1 = 0.0;       // mm along the rotary axis from the billet's end
    double Axis2 = 0.0;       // mm; always 0 for generated moves
    double Axis3 = 0.0;       // mm below the billet surface, positive into material
    double RotaryAxis = 0.0;  // radians
    TMoveType MoveType = mtFinishing;
};
