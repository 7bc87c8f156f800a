// The Spiral strategy: one helix, the axial position advancing before every probe.
#include "toolpath/strategy.h"
#include "toolpath/strategy_frame.h"

int64_t SpiralStrategy(TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                       const TStrategyCallbacks& Callbacks)
{
    // One revolution's worth of angular steps covers one linear increment.
    const double dy = LinearIncrementOf(Inputs) / (FullTurn / AngularIncrementOf(Inputs));
    return RunRevolutions(List, Inputs, Probe, Callbacks, dy, 0.0);
}
