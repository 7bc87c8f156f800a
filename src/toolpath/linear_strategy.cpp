// The Linear strategy: zig-zag passes along the axis, optionally within an included angle.
#include "toolpath/strategy.h"
#include "toolpath/strategy_frame.h"

int64_t LinearStrategy(TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                       const TStrategyCallbacks& Callbacks)
{
    List.ResetToolpath(Inputs.FRadius);
    const double linear = LinearIncrementOf(Inputs);
    const double angular = AngularIncrementOf(Inputs);
    const float halfHeight = Inputs.BilletHeight / 2;
    const TAngleRange range = IncludedAngle(Inputs);
    // Where the model is not met the tool still clears the billet, down to the depth limit.
    const double missDepth = Inputs.FRadius - Inputs.FMaxDepth;
    const bool reverse = Callbacks.ReverseRotation && Callbacks.ReverseRotation();
    TRingProber prober(Inputs, Probe);
    int64_t probes = 0;

    // The axial positions come from their index on the axis, never from a
    // running sum in single precision: the passes zig-zag over one grid. The
    // angle is a running sum in double precision, whose drift over a turn
    // stays below 1e-12 radians.
    int64_t along = 0;
    int64_t direction = 1;
    const auto y = [&] { return static_cast<float>(double(-halfHeight) + double(along) * linear); };
    double a = reverse ? range.End : range.Start;
    while (true) {
        prober.Clear();
        const double rotary = RotaryValue(a, angular, reverse);
        do {
            along += direction;
            prober.Add(a, y(), rotary);
        } while (y() <= halfHeight && y() >= -halfHeight);  // a height that is not a number ends the pass
        probes += prober.ProbeAll();
        for (std::size_t i = 0; i < prober.Samples.size(); ++i) {
            const TProbeResult& r = prober.Results[i];
            List.AddMove(mtFinishing, prober.Samples[i].Start.y, 0.0, r.Hit ? r.Depth : missDepth, rotary,
                         Inputs.FBilletLength);
        }

        direction = -direction;
        a = reverse ? a - angular : a + angular;
        if (Callbacks.ShowPaths) Callbacks.ShowPaths();
        if (reverse ? !(a >= range.Start) : !(a <= range.End)) break;
        if (Callbacks.EscapePressed && Callbacks.EscapePressed()) break;
    }
    List.AppendRetract();
    return probes;
}
