// Fuzz target: the strategies and roughing at any increments and billet length the fields take, against their sizes and pitch.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "toolpath/roughing.h"
#include "toolpath/run_size.h"
#include "toolpath/strategy.h"

namespace {

constexpr double FullTurn = 6.2831854820251465;

// Two bytes as a share of 0 ... 1, weighted towards 0 by Power: fine steps
// come up as often as coarse ones.
double Share(const uint8_t* Data, double Power)
{
    return std::pow(double(Data[0] | Data[1] << 8) / 65535.0, Power);
}

void Check(bool Holds)
{
    if (!Holds) std::abort();
}

}  // namespace

// Bytes: the strategy and direction, the angle (0.05 ... 360 degrees), the
// linear step (0.01 ... 500 mm), the billet length (1 ... 5000 mm), the
// roughing layer and how many rings run before Esc.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 10) return 0;
    const int32_t kind = Data[0] % 3;
    const bool reverse = Data[0] & 4;
    TStrategyInputs in;
    in.AngularIncrement = 0.05 + 359.95 * Share(Data + 1, 4.0);
    in.LinearIncrement = 0.01 + 499.99 * Share(Data + 3, 4.0);
    in.FBilletLength = 1.0 + 4999.0 * Share(Data + 5, 2.0);
    in.BilletHeight = float(in.FBilletLength);
    in.FRadius = 30.0;
    in.FToolRadius = 3.0;
    in.FMaxDepth = 5.0;
    in.Threads = 1;
    const double layer = Data[7] == 0 ? 0.0 : 0.001 * std::pow(2.0, Data[7] / 16.0);
    const TRunSize size = StrategyRunSize(kind, in);
    // Esc after a few rings, and after fewer the more samples a ring has
    // (a Linear pass holds every step along the billet): inputs stay quick.
    const double perRing = size.Probes / std::max(1.0, size.Steps);
    const int rings = int(std::min(1.0 + Data[8] % 48, std::max(1.0, 300000.0 / perRing)));
    if (perRing > 600000.0) return 0;

    // Depths from the sample's place, so that roughing has hills and gaps.
    const uint8_t shape = Data[9];
    const TProbeFunction probe = [shape](const TVector3f& Start, const TVector3f&, double& Depth) {
        Depth = 1.0 + 9.0 * std::fabs(std::sin(Start.y * 0.37 + Start.x * 0.05 * (shape & 15)));
        return (shape & 16) == 0 || std::fmod(std::fabs(Start.y), 7.0) > 1.0;
    };
    TMoveList list;
    std::vector<int32_t> counts;
    int polls = 0;
    TStrategyCallbacks cb;
    cb.ReverseRotation = [reverse] { return reverse; };
    cb.ShowPaths = [&] { counts.push_back(list.LinearCount); };
    cb.EscapePressed = [&] { return ++polls >= rings; };
    const int64_t probes = RunStrategy(kind, list, in, probe, cb);
    Check(double(probes) <= size.Probes);
    Check(double(list.LinearCount) <= size.Moves);

    // Rings and revolutions keep their pitch along the billet: a ring's
    // samples lie where its number puts them, within a float's spacing.
    if (kind != mkLinear) {
        // Two float spacings at the sample's y (a coarse step on a short
        // billet takes samples far beyond its end).
        const double half = in.FBilletLength / 2;
        const auto spacing = [half](double Axis1) {
            const float y = float(std::max(std::fabs(Axis1 - half), half));
            return 2.0 * double(std::nextafter(y, 2 * y) - y);
        };
        const double ai = in.AngularIncrement * 0.017453292519943295;
        const double li = in.LinearIncrement;
        // Samples a revolution, counted as the prober counts them.
        double perTurn = 0.0;
        for (double a = reverse ? FullTurn : 0.0; reverse ? a >= 0.0 : a <= FullTurn; a += reverse ? -ai : ai)
            perTurn += 1.0;
        const double dy = li / (FullTurn / ai);
        for (std::size_t r = 0; r < counts.size(); ++r) {
            const int32_t from = r == 0 ? 0 : counts[r - 1];
            if (from >= counts[r]) continue;
            const double at = list.LinearArray[std::size_t(from)].Axis1;
            if (kind == mkRound) {
                Check(std::fabs(at - double(r) * li) <= spacing(at));
            } else {
                // A revolution's moves lie between its first and last sample.
                const double first = (double(r) * perTurn + 1.0) * dy;
                Check(at >= first - spacing(at) && at <= first + perTurn * dy + spacing(at));
            }
        }
    }

    if (layer > 0.0 && list.LinearCount >= 2) {
        const TRunSize rough = RoughingRunSize(list, layer);
        if (rough.Moves > 1e6) return 0;
        KeepFinishingMoves(list);
        AddRoughingLevels(list, layer);
        Check(double(list.LinearCount) <= rough.Moves);
    }
    return 0;
}
