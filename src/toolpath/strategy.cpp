// The toolpath dispatcher: one strategy by its tag.
#include "toolpath/strategy.h"

int64_t RunStrategy(int32_t Tag, TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                    const TStrategyCallbacks& Callbacks)
{
    List.MachiningType = Tag;
    List.ResetToolpath(Inputs.FRadius);
    switch (Tag) {
    case mkRound: return RoundStrategy(List, Inputs, Probe, Callbacks);
    case mkSpiral: return SpiralStrategy(List, Inputs, Probe, Callbacks);
    case mkLinear: return LinearStrategy(List, Inputs, Probe, Callbacks);
    default: return 0;
    }
}
