// The Round strategy: rings along the axis.
#include "toolpath/strategy.h"
#include "toolpath/strategy_frame.h"

int64_t RoundStrategy(TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                      const TStrategyCallbacks& Callbacks)
{
    // Rings: y stays put within a revolution and steps on after it.
    return RunRevolutions(List, Inputs, Probe, Callbacks, 0.0, LinearIncrementOf(Inputs));
}
