// The sizes of strategy runs and roughing, from the same rules as the runs themselves.
#include "toolpath/run_size.h"

#include <algorithm>
#include <cmath>

#include "toolpath/strategy_frame.h"

namespace {

// The retract, the list's spare entry and the odd sample a float end adds.
constexpr double Slack = 8.0;

// The roughing levels k * Layer (k = 1, 2, ...) that lie above Depth and
// so cut a move that deep, as the roughing compares them.
double LevelsAbove(double Depth, double Layer)
{
    if (!(Depth > 0.0)) return 0.0;
    double k = std::ceil(Depth / Layer) - 1.0;
    if ((k + 1.0) * Layer < Depth) k += 1.0;
    if (k > 0.0 && !(k * Layer < Depth)) k -= 1.0;
    return k;
}

}  // namespace

TRunSize StrategyRunSize(int32_t Tag, const TStrategyInputs& In)
{
    const double li = LinearIncrementOf(In);
    const double ai = AngularIncrementOf(In);
    const double perTurn = std::floor(FullTurn / ai) + 1.0;
    TRunSize size;
    switch (Tag) {
    case mkRound:
        size.Steps = std::floor(In.FBilletLength / li) + 1.0;
        size.Probes = size.Steps * perTurn;
        break;
    case mkSpiral: {
        const double dy = li / (FullTurn / ai);
        size.Steps = std::ceil(In.FBilletLength / (perTurn * dy));
        // The last revolution passes the far end.
        size.Probes = (size.Steps + 1.0) * perTurn;
        break;
    }
    case mkLinear: {
        const TAngleRange range = IncludedAngle(In);
        size.Steps = std::floor((range.End - range.Start) / ai) + 1.0;
        size.Probes = size.Steps * (std::floor(double(In.BilletHeight) / li) + 2.0);
        break;
    }
    default:
        return size;
    }
    size.Moves = size.Probes + Slack;
    return size;
}

TRunSize RoughingRunSize(const TMoveList& List, double Layer)
{
    TRunSize size;
    if (!(Layer > 0.0)) return size;
    double finishing = 0.0;
    double deepest = 0.0;
    double cuts = 0.0;
    double descents = 0.0;
    double before[2] = {0.0, 0.0};  // the levels of the two moves before
    for (int32_t i = 0; i < List.LinearCount; ++i) {
        const TLinears& m = List.LinearArray[static_cast<std::size_t>(i)];
        if (m.MoveType != mtFinishing) continue;
        finishing += 1.0;
        deepest = std::max(deepest, m.Axis3);
        // The tool rises and comes down across a gap of two or more moves,
        // so at the levels that cut this move and neither of the two before.
        const double levels = LevelsAbove(m.Axis3, Layer);
        cuts += levels;
        descents += std::max(0.0, levels - std::max(before[0], before[1]));
        before[1] = before[0];
        before[0] = levels;
    }
    if (finishing < 2.0) return size;
    size.Steps = std::ceil(deepest / Layer);
    // Per level also a rise and a rapid at its end.
    size.Moves = cuts + 2.0 * descents + 2.0 * size.Steps + finishing + Slack;
    return size;
}
