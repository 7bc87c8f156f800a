// What a strategy run or the roughing will make, worked out before either starts.
#pragma once

#include <cstdint>

#include "toolpath/move_list.h"
#include "toolpath/strategy.h"

// Counts as doubles: an impossible job's counts do not fit an integer.
struct TRunSize {
    double Steps = 0.0;   // rings, revolutions or passes
    double Probes = 0.0;
    double Moves = 0.0;   // at most
    double Bytes() const { return Moves * double(sizeof(TLinears)); }
};

// The strategy Tag (a TMachiningType) over these inputs: every sample is
// probed and may become a move, and the run ends with its retract.
TRunSize StrategyRunSize(int32_t Tag, const TStrategyInputs& Inputs);

// Roughing List's finishing moves in layers of Layer: at most a cut per
// move and level, a rise and a descent per gap, a rise and a rapid per
// level, then the finishing moves. Nothing without a layer depth.
TRunSize RoughingRunSize(const TMoveList& List, double Layer);
