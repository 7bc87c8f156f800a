// The Round strategy (rings along the axis) and the dispatcher.
#include "toolpath/strategy.h"
#include "toolpath/strategy_frame.h"

#include <cmath>
#include <new>

namespace {

// Every sample can become a move, and a list that grows by copying touches
// its memory twice over, so the run's room is taken once up front. Only the
// capacity changes: the list's length still grows in its own steps.
void ReserveMoves(TMoveList& List, double Length, double Linear, double Angular)
{
    const double rings = std::floor(Length / Linear) + 2.0;
    const double samples = std::floor(FullTurn / Angular) + 2.0;
    const double moves = rings * samples + 1000.0;
    if (!(moves > 0.0) || moves > double(1 << 23)) return;
    try {
        List.LinearArray.reserve(static_cast<std::size_t>(moves));
    } catch (const std::bad_alloc&) {
        // The list then grows as it would have anyway.
    }
}

}  // namespace

int64_t RoundStrategy(TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                      const TStrategyCallbacks& Callbacks)
{
    List.ResetToolpath(Inputs.FRadius);
    const double linear = LinearIncrementOf(Inputs);
    const double angular = AngularIncrementOf(Inputs);
    const double halfLength = Inputs.FBilletLength / 2;
    ReserveMoves(List, Inputs.FBilletLength, linear, angular);
    TRingProber prober(Inputs, Probe);
    int64_t probes = 0;

    float y = static_cast<float>(-halfLength);
    while (true) {
        const bool reverse = Callbacks.ReverseRotation && Callbacks.ReverseRotation();
        prober.Clear();
        prober.AddRevolution(angular, reverse, y, 0.0);
        probes += prober.ProbeAndAppendHits(List, Inputs.FBilletLength);

        y = static_cast<float>(y + linear);
        if (Callbacks.ShowPaths) Callbacks.ShowPaths();
        if (!(y <= halfLength)) break;  // a length that is not a number ends the run too
        if (Callbacks.EscapePressed && Callbacks.EscapePressed()) break;
    }
    List.AppendRetract();
    return probes;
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
