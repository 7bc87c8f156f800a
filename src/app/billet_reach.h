// Whether the placed model reaches outside the billet: beyond its radius from the rotary axis or past its ends.
#pragma once

#include <cstdint>
#include <string>

#include "model/model_scene.h"

// How far the placed model reaches: its largest distance from the rotary axis
// and its extent along the axis, both in scene millimetres.
struct TModelReach {
    double Radial = 0.0;
    double MinY = 0.0;
    double MaxY = 0.0;
    bool HasVertex = false;
};

// Every vertex of the model under its current transform, measured against the
// axis through (AxisX, AxisZ) parallel to y.
TModelReach MeasureModelReach(const TFreeForm& Model, float AxisX, float AxisZ);

enum TBilletFit { bfInside, bfOutsideRadius, bfOutsideEnds, bfOutsideBoth };

// Compares a reach with the billet of the scene (FRadius, FBilletLength about
// the centre line). The fields round the radius and length to their display,
// so a model that was fitted exactly may stand out by that rounding; such a
// hair is not reported.
TBilletFit CompareWithBillet(const TModelReach& Reach, const TModelScene& Scene);

// Why no billet the billet fields take can hold a model of this reach: it
// reaches farther from the rotary axis than the largest radius, or is longer
// than the largest length. The message names both, in Units; empty when a
// billet can hold it.
std::string LargestBilletProblem(const TModelReach& Reach, TUnits Units);

// Keeps the last reach and measures again only when the model's data, its
// transform or the axis changed, so that the status block can ask on every
// placement change of a large model.
class TModelReachCache {
public:
    // Call when the mesh data changed shape (a load, an applied scale).
    void StructureChanged() { ++FVersion; }
    const TModelReach& Reach(const TModelScene& Scene);

private:
    uint64_t FVersion = 0;
    bool FValid = false;
    uint64_t FKeyVersion = 0;
    TOrientation FKeyOrientation;
    float FKeyScale = 0.0f;
    TVector3f FKeyPosition{};
    TVector3f FKeyAxis{};
    TModelReach FReach;
};
