// The Spiral strategy: one helix, the axial position advancing before every probe.
#include "toolpath/strategy.h"
#include "toolpath/strategy_frame.h"

int64_t SpiralStrategy(TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                       const TStrategyCallbacks& Callbacks)
{
    List.ResetToolpath(Inputs.FRadius);
    const double linear = LinearIncrementOf(Inputs);
    const double angular = AngularIncrementOf(Inputs);
    // One revolution's worth of angular steps covers one linear increment.
    const double dy = linear / (FullTurn / angular);
    const double halfLength = Inputs.FBilletLength / 2;
    TRingProber prober(Inputs, Probe);
    int64_t probes = 0;

    float y = static_cast<float>(-halfLength);
    while (true) {
        const bool reverse = Callbacks.ReverseRotation && Callbacks.ReverseRotation();
        prober.Clear();
        prober.AddRevolution(angular, reverse, y, dy);
        probes += prober.ProbeAndAppendHits(List, Inputs.FBilletLength);

        if (Callbacks.ShowPaths) Callbacks.ShowPaths();
        if (!(y <= halfLength)) break;
        if (Callbacks.EscapePressed && Callbacks.EscapePressed()) break;
    }
    List.AppendRetract();
    return probes;
}
