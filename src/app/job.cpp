// The job: model and placement, search tree, tool and toolpath, and the operations the window and the batch tool share.
#include "app/job.h"

#include <algorithm>
#include <cmath>

#include "toolpath/probe.h"
#include "toolpath/roughing.h"
#include "toolpath/strategy_frame.h"

namespace {

// How many rings, revolutions or passes a run of the strategy will make, for
// the share-done display only.
double ExpectedSteps(int32_t Tag, const TStrategyInputs& In)
{
    const double li = LinearIncrementOf(In);
    const double ai = AngularIncrementOf(In);
    switch (Tag) {
    case 0:
        return std::floor(In.FBilletLength / li) + 1.0;
    case 1: {
        const double perRevolution = std::floor(FullTurn / ai) + 1.0;
        const double dy = li / (FullTurn / ai);
        return std::ceil(In.FBilletLength / (perRevolution * dy));
    }
    case 2: {
        double span = FullTurn;
        if (In.UseAngles) {
            const double end = In.EndAngle > In.StartAngle ? In.EndAngle : In.EndAngle + 360.0;
            span = (end - In.StartAngle) * DegreesToRadians;
        }
        return std::floor(span / ai) + 1.0;
    }
    default:
        return 1.0;
    }
}

}  // namespace

bool TJobHost::HasSearchTree()
{
    return Job && Job->HasSearchTree;
}

void TJobHost::BuildSearchTree(const TFreeForm& Model, int Depth)
{
    // The tree is a bounding-volume hierarchy whose depth follows the
    // triangle count; the requested depth is the old octree's setting.
    (void)Depth;
    if (!Job) return;
    Job->SearchTree.Build(Model);
    Job->HasSearchTree = true;
}

void TJobHost::DiscardSearchTree()
{
    if (!Job) return;
    Job->SearchTree.Clear();
    Job->HasSearchTree = false;
}

TJob::TJob(TVelmora4DOptions& Options, TJobHost& Host) : Options(Options), Model(&Host), Host(Host)
{
    Host.Job = this;
    Toolpath.ResetToolpath(Model.FRadius);
    Toolpath.MachiningType = 0;
}

void TJob::ResetToolpath()
{
    Toolpath.ResetToolpath(Model.FRadius);
    Host.ToolpathChanged();
}

TLoadOutcome TJob::LoadModel(const std::string& FileName)
{
    ResetToolpath();
    return Model.LoadModel(FileName);
}

void TJob::ToolDiamEditChange(double Value)
{
    Options.ToolDiameter = Value;
    Toolpath.SetToolRadius(Value / 2.0);
}

void TJob::MaxDepthEditChange(double Value)
{
    Options.MaxDepth = Value;
    FMaxDepth = Value;
}

TStrategyInputs TJob::StrategyInputs() const
{
    TStrategyInputs in;
    in.LinearIncrement = Options.LinearIncrement;
    in.AngularIncrement = Options.AngularIncrement;
    in.CentreX = Model.CentreLine.Position.x;
    in.CentreZ = Model.CentreLine.Position.z;
    in.FRadius = Model.FRadius;
    in.FBilletLength = Model.FBilletLength;
    in.FToolRadius = Toolpath.FToolRadius;
    in.FMaxDepth = FMaxDepth;
    in.BilletHeight = Model.Billet.Height;
    in.StartAngle = Options.StartAngle;
    in.EndAngle = Options.EndAngle;
    in.UseAngles = Options.UseAngles;
    return in;
}

int64_t TJob::DoToolPathClick(int32_t Tag)
{
    ResetToolpath();
    // The emptied path shows before the probe's set-up, which on a large
    // model takes as long as a ring.
    Host.ProcessEvents();
    if (!HasSearchTree) {
        Toolpath.MachiningType = Tag;
        return 0;
    }
    const TStrategyInputs in = StrategyInputs();
    TSurfaceProbe probe(SearchTree, Model.Model3D, in.FToolRadius, in.FRadius, in.FMaxDepth);
    probe.SortAboutAxis(in.CentreX, in.CentreZ);
    const TProbeFunction probeFunction = [&probe](const TVector3f& Start, const TVector3f& AxisPoint,
                                                  double& Depth) {
        return probe.ProbeSurface(Start, AxisPoint, Depth);
    };

    const double steps = std::max(1.0, ExpectedSteps(Tag, in));
    double done = 0.0;
    TStrategyCallbacks callbacks;
    callbacks.ReverseRotation = [this] { return Options.Reverse; };
    callbacks.ShowPaths = [this, &done, steps] {
        done += 1.0;
        if (Options.ShowPaths) Host.ToolpathChanged();
        Host.ToolpathProgress(std::min(1.0, done / steps));
    };
    callbacks.EscapePressed = [this] { return Host.EscapePressed(); };
    const int64_t probes = RunStrategy(Tag, Toolpath, in, probeFunction, callbacks);
    Host.ToolpathChanged();
    return probes;
}

void TJob::ApplyRoughingClick()
{
    KeepFinishingMoves(Toolpath);
    AddRoughingLevels(Toolpath, Options.MaxCutDepth);
    Host.ToolpathChanged();
}

TFNCJob TJob::FNCJob(const std::string& DateText) const
{
    TFNCJob job;
    job.Units = FUnits;
    job.FRadius = Model.FRadius;
    job.FBilletLength = Model.FBilletLength;
    job.FToolRadius = Toolpath.FToolRadius;
    job.MachiningType = Toolpath.MachiningType;
    job.AngularIncrement = Options.AngularIncrement;
    job.LinearIncrement = Options.LinearIncrement;
    job.SpindleSpeed = Options.SpindleSpeed;
    job.Feedrate = Options.Feedrate;
    job.DateText = DateText;
    job.Moves = std::span<const TLinears>(Toolpath.LinearArray.data(),
                                          static_cast<std::size_t>(Toolpath.LinearCount));
    return job;
}

TSaveResult TJob::SaveFNC(const TFNCTarget& Target, const std::string& DateText, std::string& Error)
{
    if (Toolpath.LinearCount < MinimumMovesToSave) return srTooFewMoves;
    Toolpath.ReduceCollinearMoves(Model.FRadius);
    Error = WriteFNCProgram(FNCJob(DateText), Target);
    return Error.empty() ? srWritten : srWriteFailed;
}

TSaveResult TJob::SaveNGC(const TFNCTarget& Target, const std::string& DateText, std::string& Error)
{
    if (Toolpath.LinearCount < MinimumMovesToSave) return srTooFewMoves;
    Error = NGCTargetError(Target);
    if (!Error.empty()) return srRefused;
    Toolpath.ReduceCollinearMoves(Model.FRadius);
    Error = WriteNGCProgram(FNCJob(DateText), Target);
    return Error.empty() ? srWritten : srWriteFailed;
}

TSaveResult TJob::SaveProgram(TProgramFormat Format, const TFNCTarget& Target, const std::string& DateText,
                              std::string& Error)
{
    return Format == pfNGC ? SaveNGC(Target, DateText, Error) : SaveFNC(Target, DateText, Error);
}
