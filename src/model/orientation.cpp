/*
 * Turns a model's orientation step by step and derives the axes that place its mesh vertices in
 * the scene. The angle setters share one routine that computes in double and stores floats. Each
 * turn starts from the current vectors, so the order of calls matters. A TModelTransform copies
 * the axes when built and does not follow later turns.
 */
#include "model/orientation.h"

#include <cmath>
#include <numbers>

namespace {

struct V3 {
    double x, y, z;
};

V3 ToD(const TVector3f& v) { return {v.x, v.y, v.z}; }

TVector3f ToF(const V3& v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

V3 Cross(const V3& a, const V3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

V3 Normalized(const V3& v)
{
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector has no direction; dividing by its length would give NaN.
    if (len == 0.0) return v;
    return {v.x / len, v.y / len, v.z / len};
}

// Right-handed rotation of v by Angle radians about the unit axis a
// (the rotation matrix of the axis, written out).
V3 RotateAbout(const V3& v, const V3& a, double Angle)
{
    const double c = std::cos(Angle), s = std::sin(Angle), t = 1.0 - c;
    return {
        (t * a.x * a.x + c) * v.x + (t * a.x * a.y - s * a.z) * v.y + (t * a.x * a.z + s * a.y) * v.z,
        (t * a.x * a.y + s * a.z) * v.x + (t * a.y * a.y + c) * v.y + (t * a.y * a.z - s * a.x) * v.z,
        (t * a.x * a.z - s * a.y) * v.x + (t * a.y * a.z + s * a.x) * v.y + (t * a.z * a.z + c) * v.z,
    };
}

enum TAxisKind { akRoll, akTurn, akPitch };

void SetAngle(TOrientation& O, double& Stored, double Value, TAxisKind Kind)
{
    if (Value == Stored) return;
    // Both vectors are copied first, so they turn about the same old axis.
    const V3 d = ToD(O.Direction), u = ToD(O.Up);
    V3 axis = d;
    if (Kind == akTurn) axis = u;
    if (Kind == akPitch) axis = Cross(d, u);
    axis = Normalized(axis);
    const double angle = (Value - Stored) * std::numbers::pi / 180.0;
    // Normalising each time keeps float rounding from building up over many turns.
    O.Up = ToF(Normalized(RotateAbout(u, axis, angle)));
    O.Direction = ToF(Normalized(RotateAbout(d, axis, angle)));
    // Folded only after the turn: 0 to 270 turns by 270 and stores -90, so a later 0 turns by +90.
    Stored = NormalizeDegrees(Value);
}

}  // namespace

double NormalizeDegrees(double Value)
{
    // 540 gives 180, which stays; 270 becomes -90.
    double a = Value - std::trunc(Value / 360.0) * 360.0;
    if (a > 180.0) a -= 360.0;
    else if (a < -180.0) a += 360.0;
    return a;
}

void SetRollAngle(TOrientation& O, double Value) { SetAngle(O, O.RollAngle, Value, akRoll); }
void SetTurnAngle(TOrientation& O, double Value) { SetAngle(O, O.TurnAngle, Value, akTurn); }
void SetPitchAngle(TOrientation& O, double Value) { SetAngle(O, O.PitchAngle, Value, akPitch); }

void ResetOrientation(TOrientation& O) { O = TOrientation{}; }

// After a reset this is (1, 0, 0), which QuickMeasure's identity test needs.
TVector3f LeftVector(const TOrientation& O) { return ToF(Cross(ToD(O.Up), ToD(O.Direction))); }
TVector3f RightVector(const TOrientation& O) { return ToF(Cross(ToD(O.Direction), ToD(O.Up))); }

TModelTransform::TModelTransform(const TFreeForm& Model)
    : L(LeftVector(Model.Orientation)),
      U(Model.Orientation.Up),
      D(Model.Orientation.Direction),
      P(Model.Position),
      S(Model.Scale)
{
}
