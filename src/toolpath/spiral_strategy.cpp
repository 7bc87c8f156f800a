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
        if (!reverse) {
            double a = 0.0;
            do {
                y = static_cast<float>(y + dy);
                prober.Add(a, y, a);
                a = a + angular;
            } while (a <= FullTurn);
        } else {
            double a = FullTurn;
            do {
                y = static_cast<float>(y + dy);
                prober.Add(a, y, RotaryValue(a, angular, true));
                a = a - angular;
            } while (a >= 0.0);
        }
        probes += prober.ProbeAll();
        for (std::size_t i = 0; i < prober.Samples.size(); ++i)
            if (prober.Results[i].Hit)
                List.AddMove(mtFinishing, prober.Samples[i].Start.y, 0.0, prober.Results[i].Depth,
                             prober.Samples[i].Rotary, Inputs.FBilletLength);

        if (Callbacks.ShowPaths) Callbacks.ShowPaths();
        if (!(y <= halfLength)) break;
        if (Callbacks.EscapePressed && Callbacks.EscapePressed()) break;
    }
    List.AppendRetract();
    return probes;
}
