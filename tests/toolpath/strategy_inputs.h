// Stand-in probe and inputs for running the strategies without a model.
#pragma once

#include "toolpath/strategy.h"

// Every sample meets the model one millimetre in.
inline bool AlwaysHit(const TVector3f&, const TVector3f&, double& depth)
{
    depth = 1.0;
    return true;
}

// A 30 mm billet of this length, a 6 mm ball, one probing thread.
inline TStrategyInputs Inputs(double linear, double angularDegrees, double length)
{
    TStrategyInputs in;
    in.LinearIncrement = linear;
    in.AngularIncrement = angularDegrees;
    in.FRadius = 30;
    in.FBilletLength = length;
    in.BilletHeight = float(length);
    in.FToolRadius = 3;
    in.FMaxDepth = 5;
    in.Threads = 1;
    return in;
}
