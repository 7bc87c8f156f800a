// Roughing: layered passes put in front of the finishing path.
#pragma once

#include "toolpath/move_list.h"

// Rebuilds the list with its finishing moves only (the strategy's closing
// retract is one of them), dropping an earlier roughing.
void KeepFinishingMoves(TMoveList& List);

// Puts layers of depth v, 2v, ... down to CurrentMinDepth in front of the
// finishing path. Does nothing with fewer than two moves or when v is not
// above 0 or exceeds CurrentMinDepth.
void AddRoughingLevels(TMoveList& List, double v);
