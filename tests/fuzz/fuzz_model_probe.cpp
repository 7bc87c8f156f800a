// Fuzz target: a model file from the read through placement and the search tree to a strategy run, roughing and the part program.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/job.h"
#include "fuzz_file.h"
#include "output/fnc_writer.h"

namespace {

class TFuzzHost : public TJobHost {
public:
    bool Inch = false;
    bool ConfirmImperial(const std::string&) override { return Inch; }
};

}  // namespace

// The first byte picks the file type, the strategy, the inch answer and the
// direction; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1) return 0;
    const uint8_t pick = Data[0];
    const std::string file = FuzzInputFile(pick & 1 ? "model.3ds" : "model.stl", Data + 1, Size - 1);

    TVelmora4DOptions options;
    options.AngularIncrement = 30.0;
    options.Reverse = pick & 8;
    TFuzzHost host;
    host.Inch = pick & 4;
    TJob job(options, host);
    if (job.LoadModel(file).Result != lrLoaded || !job.HasSearchTree) return 0;
    job.FitBillet();
    // A few dozen rings whatever the model's length, so each input stays quick.
    options.LinearIncrement = std::max(1.0, job.Model.FBilletLength / 40.0);
    job.ToolDiamEditChange(6.0);
    job.MaxDepthEditChange(5.0);
    job.DoToolPathClick((pick >> 1) % 3);
    options.MaxCutDepth = std::max(1.0, job.Model.FRadius / 4.0);
    job.ApplyRoughingClick();
    job.Toolpath.ReduceCollinearMoves(job.Model.FRadius);
    BuildFNCProgram(job.FNCJob("1/1/2026"), TFNCTarget{});
    return 0;
}
