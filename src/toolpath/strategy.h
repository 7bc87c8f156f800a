// Entry points of the three toolpath strategies (Round, Spiral, Linear) with their inputs and callbacks.
#pragma once

#include <cstdint>
#include <functional>

#include "model/mesh.h"
#include "toolpath/move_list.h"

// The values a strategy reads when it starts, as the fields and the scene give them.
struct TStrategyInputs {
    double LinearIncrement = 0.0;   // mm; not above 0: 1.0
    double AngularIncrement = 0.0;  // degrees; not above 0: 0.0175 radians
    double CentreX = 0.0;           // the rotary axis (the centre line's x and z)
    double CentreZ = 0.0;
    double FRadius = 0.0;
    double FBilletLength = 0.0;
    double FToolRadius = 0.0;
    double FMaxDepth = 0.0;
    float BilletHeight = 0.0f;      // H, the billet cylinder's height (Linear)
    double StartAngle = 0.0;        // degrees, the included angle (Linear)
    double EndAngle = 0.0;
    bool UseAngles = false;
    int Threads = 0;                // probing threads per ring; 0: one per core
};

// One probe: Start and AxisPoint in scene coordinates; returns Hit and sets
// Depth. It may be called from several threads at once and must keep no state.
using TProbeFunction = std::function<bool(const TVector3f& Start, const TVector3f& AxisPoint, double& Depth)>;

// Called on the caller's thread. Empty functions read as false / do nothing.
struct TStrategyCallbacks {
    // The Reverse Rotation tick: read before every ring and revolution
    // (Round, Spiral) and once per run (Linear), so a change mid-run applies
    // from the next ring.
    std::function<bool()> ReverseRotation;
    // After every ring, revolution or pass; the window redraws the path here
    // when its Show Tool Path tick is on.
    std::function<void()> ShowPaths;
    // The abort poll, after a ring, revolution or pass that did not reach the
    // end; true stops the run after that ring (the closing retract still follows).
    std::function<bool()> EscapePressed;
};

// Each clears the list, fills it and appends the closing retract; each
// returns the number of probes made.
int64_t RoundStrategy(TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                      const TStrategyCallbacks& Callbacks);
int64_t SpiralStrategy(TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                       const TStrategyCallbacks& Callbacks);
int64_t LinearStrategy(TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                       const TStrategyCallbacks& Callbacks);

// The toolpath dispatcher's core: sets MachiningType to Tag, clears the list
// and runs the strategy Tag names (TMachiningType); any other Tag runs nothing.
int64_t RunStrategy(int32_t Tag, TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                    const TStrategyCallbacks& Callbacks);
