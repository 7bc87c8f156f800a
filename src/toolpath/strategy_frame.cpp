// Shared parts of the strategies: input defaults, the sample points, the ring prober, the run of revolutions.
#include "toolpath/strategy_frame.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <thread>

#include "model/page_advice.h"

double LinearIncrementOf(const TStrategyInputs& Inputs)
{
    return Inputs.LinearIncrement > 0.0 ? Inputs.LinearIncrement : 1.0;
}

double AngularIncrementOf(const TStrategyInputs& Inputs)
{
    return Inputs.AngularIncrement > 0.0 ? Inputs.AngularIncrement * DegreesToRadians : 0.0175;
}

// Equal angles give a whole turn; an end at or below the start wraps past 360.
TAngleRange IncludedAngle(const TStrategyInputs& Inputs)
{
    if (!Inputs.UseAngles) return {0.0, FullTurn};
    const double end = Inputs.EndAngle > Inputs.StartAngle ? Inputs.EndAngle : Inputs.EndAngle + 360.0;
    return {Inputs.StartAngle * DegreesToRadians, end * DegreesToRadians};
}

namespace {

int ThreadsFor(int asked)
{
    if (asked > 0) return std::min(asked, 64);
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, 64u));
}

}  // namespace

// Every sample can become a move, and a list that grows by copying touches
// its memory twice over.
void ReserveMoves(TMoveList& List, double Moves)
{
    if (!(Moves > 0.0) || Moves > double(1 << 23)) return;
    try {
        ReserveWhole(List.LinearArray, static_cast<std::size_t>(Moves));
    } catch (const std::bad_alloc&) {
        // The list then grows as it would have anyway.
    }
}

TRingProber::TRingProber(const TStrategyInputs& Inputs, const TProbeFunction& Probe, TProbePool* SharedPool)
    : Probe(Probe), r(Inputs.FRadius + Inputs.FToolRadius), cx(Inputs.CentreX), cz(Inputs.CentreZ),
      OwnPool(SharedPool ? nullptr : std::make_unique<TProbePool>(ThreadsFor(Inputs.Threads))),
      Pool(SharedPool ? SharedPool : OwnPool.get())
{
}

// Angle 0 lies on the +z side of the axis and grows towards +x; the ball's
// centre starts one tool radius outside the billet.
void TRingProber::Add(double Angle, float Y, double Rotary)
{
    TProbeSample s;
    s.Start = {static_cast<float>(cx + r * std::sin(Angle)), Y, static_cast<float>(cz + r * std::cos(Angle))};
    s.AxisPoint = {static_cast<float>(cx), Y, static_cast<float>(cz)};
    s.Rotary = Rotary;
    Samples.push_back(s);
}

void TRingProber::AddRevolution(double AngularIncrement, bool Reverse, TAxialPosition& Y)
{
    // Every revolution at the same increment and direction visits the same
    // angles, so their sines and cosines are worked out once per run.
    std::vector<TProbeSample>& turn = Turns[Reverse ? 1 : 0];
    double& increment = TurnIncrements[Reverse ? 1 : 0];
    if (!(increment == AngularIncrement)) {
        const std::size_t first = Samples.size();
        // The angles are a running sum in double precision: its drift over a
        // turn stays below 1e-12 radians.
        if (!Reverse) {
            double a = 0.0;
            do {
                Add(a, 0.0f, a);
                a = a + AngularIncrement;
            } while (a <= FullTurn);
        } else {
            double a = FullTurn;
            do {
                Add(a, 0.0f, RotaryValue(a, AngularIncrement, true));
                a = a - AngularIncrement;
            } while (a >= 0.0);
        }
        turn.assign(Samples.begin() + std::ptrdiff_t(first), Samples.end());
        Samples.resize(first);
        increment = AngularIncrement;
    }
    for (TProbeSample s : turn) {
        ++Y.Samples;
        s.Start.y = Y.Y();
        s.AxisPoint.y = s.Start.y;
        Samples.push_back(s);
    }
}

int64_t TRingProber::ProbeAndAppendHits(TMoveList& List, double FBilletLength)
{
    Start();
    return FinishAndAppendHits(List, FBilletLength);
}

void TRingProber::Start()
{
    if (!Probe) return;
    Pool->Start(Probe, Samples, Results);
    Started = true;
}

int64_t TRingProber::FinishAndAppendHits(TMoveList& List, double FBilletLength)
{
    if (!Probe) return ProbeAll();
    if (!Started) Start();
    Started = false;
    // The moves of the first samples go in while the last are still probed.
    Pool->Finish([&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            if (Results[i].Hit)
                List.AddMove(mtFinishing, Samples[i].Start.y, 0.0, Results[i].Depth, Samples[i].Rotary, FBilletLength);
    });
    return static_cast<int64_t>(Samples.size());
}

TRingProber::~TRingProber()
{
    // Its pool's threads may still be probing its samples.
    try {
        Discard();
    } catch (...) {
    }
}

void TRingProber::Discard()
{
    if (!Started) return;
    Started = false;
    Pool->Finish();
}

int64_t TRingProber::ProbeAll()
{
    if (Probe) Pool->ProbeAll(Probe, Samples, Results);
    else Results.assign(Samples.size(), TProbeResult{});
    return static_cast<int64_t>(Samples.size());
}

int64_t RunRevolutions(TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                       const TStrategyCallbacks& Callbacks, double Dy, double Step)
{
    List.ResetToolpath(Inputs.FRadius);
    const double angular = AngularIncrementOf(Inputs);
    const double halfLength = Inputs.FBilletLength / 2;
    // Two rings take turns: while the window runs its events after one ring,
    // the next is already being probed.
    TRingProber first(Inputs, Probe);
    TRingProber second(Inputs, Probe, first.SharedPool());
    TRingProber* ring = &first;
    TRingProber* ahead = &second;
    const auto reversed = [&] { return Callbacks.ReverseRotation && Callbacks.ReverseRotation(); };
    const auto begin = [&](TRingProber& Prober, bool Reverse, TAxialPosition& Y) {
        Prober.Clear();
        Prober.AddRevolution(angular, Reverse, Y);
        Prober.Start();
    };
    int64_t probes = 0;

    // The run starts at the billet's end as a float holds it.
    TAxialPosition y{static_cast<float>(-halfLength), Dy, Step};
    bool reverse = reversed();
    begin(*ring, reverse, y);
    while (true) {
        probes += ring->FinishAndAppendHits(List, Inputs.FBilletLength);
        ++y.Rings;
        // A length that is not a number ends the run too.
        const bool more = y.Y() <= halfLength;
        // The next ring starts in the direction of this one; it is dropped
        // if the run ends here or the direction changed meanwhile.
        const TAxialPosition aheadY = y;
        if (more) begin(*ahead, reverse, y);
        if (Callbacks.ShowPaths) Callbacks.ShowPaths();
        if (!more) break;
        if (Callbacks.EscapePressed && Callbacks.EscapePressed()) {
            ahead->Discard();
            break;
        }
        if (const bool now = reversed(); now != reverse) {
            ahead->Discard();
            reverse = now;
            y = aheadY;
            begin(*ahead, reverse, y);
        }
        std::swap(ring, ahead);
    }
    List.AppendRetract();
    return probes;
}
