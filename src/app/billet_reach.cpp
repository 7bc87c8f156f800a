// Whether the placed model reaches outside the billet: beyond its radius from the rotary axis or past its ends.
#include "app/billet_reach.h"

#include <algorithm>
#include <cmath>

#include "base/format_length.h"
#include "base/input_fields.h"
#include "model/orientation.h"

namespace {

// Larger than the rounding of the radius and length fields (half of their
// last digit: 0.0005 mm, or 0.00127 mm in inches), far smaller than anything
// a cutter would notice.
constexpr double FitTolerance = 0.005;

bool SameVector(const TVector3f& A, const TVector3f& B) { return A.x == B.x && A.y == B.y && A.z == B.z; }

bool SameOrientation(const TOrientation& A, const TOrientation& B)
{
    return SameVector(A.Direction, B.Direction) && SameVector(A.Up, B.Up);
}

}  // namespace

TModelReach MeasureModelReach(const TFreeForm& Model, float AxisX, float AxisZ)
{
    TModelReach reach;
    const TModelTransform t(Model);
    double radial2 = 0.0;
    double minY = 0.0, maxY = 0.0;
    const auto measure = [&](const TVector3f& v) {
        const TVector3f p = t.Apply(v);
        const double dx = static_cast<double>(p.x) - AxisX, dz = static_cast<double>(p.z) - AxisZ;
        radial2 = std::max(radial2, dx * dx + dz * dz);
        if (!reach.HasVertex) {
            minY = maxY = p.y;
            reach.HasVertex = true;
        } else {
            minY = std::min(minY, static_cast<double>(p.y));
            maxY = std::max(maxY, static_cast<double>(p.y));
        }
    };
    // Only vertices used by triangles count: a 3DS file may carry points of
    // lights or helpers that the tool never meets.
    ForEachTriangle(Model, [&](const TVector3f& a, const TVector3f& b, const TVector3f& c) {
        measure(a);
        measure(b);
        measure(c);
    });
    reach.Radial = std::sqrt(radial2);
    reach.MinY = minY;
    reach.MaxY = maxY;
    return reach;
}

TBilletFit CompareWithBillet(const TModelReach& Reach, const TModelScene& Scene)
{
    if (!Reach.HasVertex) return bfInside;
    const bool radius = Reach.Radial > Scene.FRadius + FitTolerance;
    const double half = Scene.FBilletLength / 2.0;
    const double y = Scene.CentreLine.Position.y;
    const bool ends = Reach.MinY < y - half - FitTolerance || Reach.MaxY > y + half + FitTolerance;
    if (radius && ends) return bfOutsideBoth;
    if (radius) return bfOutsideRadius;
    return ends ? bfOutsideEnds : bfInside;
}

std::string LargestBilletProblem(const TModelReach& Reach, TUnits Units)
{
    if (!Reach.HasVertex) return {};
    const double radius = InputField(fiRadiusValue).MaxValue;
    const double length = InputField(fiLengthEdit).MaxValue;
    const double modelLength = Reach.MaxY - Reach.MinY;
    const bool wide = Reach.Radial > radius + FitTolerance;
    const bool tooLong = modelLength > length + FitTolerance;
    if (!wide && !tooLong) return {};
    const std::string unit = Units == Inch ? " in" : " mm";
    const auto size = [&](double Mm) { return FormatLength(Units, Mm) + unit; };
    std::string said = "The placed model ";
    if (wide) said += "reaches " + size(Reach.Radial) + " from the rotary axis";
    if (wide && tooLong) said += " and ";
    if (tooLong) said += "is " + size(modelLength) + " long";
    return said + ", but the largest billet has a radius of " + size(radius) + " and a length of " + size(length) +
           ": scale the model down" + (wide ? " or move the axis nearer to it" : "") + ". Nothing is computed.";
}

const TModelReach& TModelReachCache::Reach(const TModelScene& Scene)
{
    const TFreeForm& m = Scene.Model3D;
    const TVector3f axis = Scene.CentreLine.Position;
    if (FValid && FKeyVersion == FVersion && SameOrientation(FKeyOrientation, m.Orientation) &&
        FKeyScale == m.Scale && SameVector(FKeyPosition, m.Position) && axis.x == FKeyAxis.x &&
        axis.z == FKeyAxis.z)
        return FReach;
    FReach = MeasureModelReach(m, axis.x, axis.z);
    FValid = true;
    FKeyVersion = FVersion;
    FKeyOrientation = m.Orientation;
    FKeyScale = m.Scale;
    FKeyPosition = m.Position;
    FKeyAxis = axis;
    return FReach;
}
