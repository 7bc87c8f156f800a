// What the three strategies share: increments and their defaults, sampling geometry, the rotary value, batched probing of one ring.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "toolpath/probe_pool.h"
#include "toolpath/strategy.h"

// 2 pi rounded to a 32-bit float: the end of a revolution, the start of a
// reversed one, and the reversed rotary value near angle 0.
constexpr double FullTurn = 6.2831854820251465;
constexpr double DegreesToRadians = 0.017453292519943295;

double LinearIncrementOf(const TStrategyInputs& Inputs);
double AngularIncrementOf(const TStrategyInputs& Inputs);  // radians

// Linear's included angle in radians, Start up to End.
struct TAngleRange {
    double Start;
    double End;
};
TAngleRange IncludedAngle(const TStrategyInputs& Inputs);

// Under Reverse Rotation the rotary value is the negated angle, except below
// one increment, where it is minus the full turn.
inline double RotaryValue(double Angle, double AngularIncrement, bool Reverse)
{
    if (!Reverse) return Angle;
    return Angle >= AngularIncrement ? -Angle : -FullTurn;
}

// The axial position of a run's samples, worked out from how many samples
// and rings came before in double precision: a single-precision sum of small
// steps drifts, and stops moving once a step is below half the spacing of
// floats at the position reached.
struct TAxialPosition {
    double Start = 0.0;
    double Dy = 0.0;    // before every sample
    double Step = 0.0;  // after every ring
    int64_t Samples = 0;
    int64_t Rings = 0;
    float Y() const { return static_cast<float>(Start + double(Samples) * Dy + double(Rings) * Step); }
};

// Room in the move list for Moves (a run's size, see run_size.h), taken
// once up front so that the list never grows by copying; its length still
// grows in its own steps.
void ReserveMoves(TMoveList& List, double Moves);

// Round and Spiral: whole revolutions from the billet's left end until y
// passes its right end, y advancing Dy before every sample and Step after
// every revolution, the redraw and Esc poll after each; then the closing
// retract. Returns the number of probes.
int64_t RunRevolutions(TMoveList& List, const TStrategyInputs& Inputs, const TProbeFunction& Probe,
                       const TStrategyCallbacks& Callbacks, double Dy, double Step);

// A run's probing: the samples of one ring are collected first, then probed
// (in parallel when worthwhile), then turned into moves in order, so the list
// is the same whatever the number of threads.
class TRingProber {
public:
    // A prober with Pool uses that pool of another prober, which must
    // outlive it; otherwise it has a pool of its own.
    TRingProber(const TStrategyInputs& Inputs, const TProbeFunction& Probe, TProbePool* SharedPool = nullptr);
    ~TRingProber();
    TRingProber(const TRingProber&) = delete;
    TRingProber& operator=(const TRingProber&) = delete;
    TProbePool* SharedPool() const { return Pool; }

    void Clear() { Samples.clear(); }
    // Adds the sample at angle a (radians) and axial position y with its rotary value.
    void Add(double Angle, float Y, double Rotary);
    // Adds the samples of one revolution: angles 0 up to the full turn, or
    // under Reverse Rotation from the full turn down to 0, each with its
    // rotary value. Every sample counts in Y, which advances its Dy.
    void AddRevolution(double AngularIncrement, bool Reverse, TAxialPosition& Y);
    // Probes every sample added since Clear; returns how many.
    int64_t ProbeAll();
    // Probes them and appends a finishing move for every hit, in order.
    int64_t ProbeAndAppendHits(TMoveList& List, double FBilletLength);
    // The same in two halves: Start sets the pool's other threads probing,
    // FinishAndAppendHits joins in and appends. Discard waits for a started
    // ring and drops its results.
    void Start();
    int64_t FinishAndAppendHits(TMoveList& List, double FBilletLength);
    void Discard();

    std::vector<TProbeSample> Samples;
    std::vector<TProbeResult> Results;

private:
    const TProbeFunction& Probe;
    double r, cx, cz;
    std::unique_ptr<TProbePool> OwnPool;
    TProbePool* Pool;
    bool Started = false;
    // One revolution's samples at y = 0, forwards and reversed, for the
    // increment beside them (not a number until worked out).
    std::vector<TProbeSample> Turns[2];
    double TurnIncrements[2] = {NAN, NAN};
};
