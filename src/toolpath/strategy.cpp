// The toolpath dispatcher: one strategy by its tag.
#include "toolpath/strategy.h"

#include "toolpath/run_size.h"
#include "toolpath/strategy_frame.h"

int64_t RunStrategy(int32_t Tag, TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                    const TStrategyCallbacks& Callbacks)
{
    List.MachiningType = Tag;
    List.ResetToolpath(Inputs.FRadius);
    // Every sample can become a move: room for all of them, once.
    ReserveMoves(List, StrategyRunSize(Tag, Inputs).Moves);
    switch (Tag) {
    case mkRound: return RoundStrategy(List, Inputs, Probe, Callbacks);
    case mkSpiral: return SpiralStrategy(List, Inputs, Probe, Callbacks);
    case mkLinear: return LinearStrategy(List, Inputs, Probe, Callbacks);
    default: return 0;
    }
}
