// The Round strategy (rings along the axis) and the dispatcher.
#include "toolpath/strategy.h"
#include "toolpath/strategy_frame.h"

int64_t RoundStrategy(TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                      const TStrategyCallbacks& Callbacks)
{
    // Rings: y stays put within a revolution and steps on after it.
    return RunRevolutions(List, Inputs, Probe, Callbacks, 0.0, LinearIncrementOf(Inputs));
}

int64_t RunStrategy(int32_t Tag, TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                    const TStrategyCallbacks& Callbacks)
{
    List.MachiningType = Tag;
    List.ResetToolpath(Inputs.FRadius);
    switch (Tag) {
    case 0: return RoundStrategy(List, Inputs, Probe, Callbacks);
    case 1: return SpiralStrategy(List, Inputs, Probe, Callbacks);
    case 2: return LinearStrategy(List, Inputs, Probe, Callbacks);
    default: return 0;
    }
}
