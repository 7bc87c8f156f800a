// The model object's orientation rule: incremental roll, turn and pitch about its current axes.
#pragma once

#include "model/mesh.h"

// Each setter turns U and D by (Value - stored angle) about the current axis
// of its kind (roll about D, turn about U, pitch about R = D x U), then
// normalises U and D again and stores Value folded into -180 ... 180.
// Setting the stored value again changes nothing.
void SetRollAngle(TOrientation& O, double Value);
void SetTurnAngle(TOrientation& O, double Value);
void SetPitchAngle(TOrientation& O, double Value);

// D = (0, 0, 1), U = (0, 1, 0), all three angles 0.
void ResetOrientation(TOrientation& O);

// Folds an angle in degrees into -180 ... 180: whole turns are taken off
// towards zero, then one more turn when still outside +-180.
double NormalizeDegrees(double Value);

TVector3f LeftVector(const TOrientation& O);   // L = U x D
TVector3f RightVector(const TOrientation& O);  // R = D x U

// The scene position of mesh vertex V: x*s*L + y*s*U + z*s*D + P.
struct TModelTransform {
    TVector3f L, U, D, P;
    float S = 1.0f;

    explicit TModelTransform(const TFreeForm& Model);
    TVector3f Apply(const TVector3f& V) const
    {
        const float x = V.x * S, y = V.y * S, z = V.z * S;
        return {x * L.x + y * U.x + z * D.x + P.x,
                x * L.y + y * U.y + z * D.y + P.y,
                x * L.z + y * U.z + z * D.z + P.z};
    }
    // The 3 x 3 part only, for directions.
    TVector3f ApplyLinear(const TVector3f& V) const
    {
        const float x = V.x * S, y = V.y * S, z = V.z * S;
        return {x * L.x + y * U.x + z * D.x,
                x * L.y + y * U.y + z * D.y,
                x * L.z + y * U.z + z * D.z};
    }
};
