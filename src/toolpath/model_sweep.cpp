// Scene-to-model mapping of the swept-ball query.
#include "toolpath/model_sweep.h"

#include <cmath>

namespace {
constexpr double SweepTolerance = 0.05;
}

TModelFrame ModelFrameOf(const TFreeForm& Model)
{
    TModelFrame f;
    f.U = ToVec3d(Model.Orientation.Up);
    f.D = ToVec3d(Model.Orientation.Direction);
    f.L = Cross(f.U, f.D);
    f.Scale = Model.Scale;
    f.Position = ToVec3d(Model.Position);
    // A zero scale makes the model vanish (and a negative one would mirror it
    // and turn its faces inside out); the probe then finds nothing.
    f.Valid = std::isfinite(f.Scale) && f.Scale > 0.0;
    return f;
}

TSweepQuery ModelFrameQuery(const TModelFrame& Frame, const TVector3f& RayStart, const TVector3f& RayVector,
                            float Velocity, float Radius)
{
    const TVec3d dir = ToVec3d(RayVector);
    const double inv = 1.0 / Frame.Scale;
    TSweepQuery q;
    q.Start = ScenePointToModel(Frame, ToVec3d(RayStart));
    q.Dir = TVec3d{Dot(dir, Frame.L), Dot(dir, Frame.U), Dot(dir, Frame.D)};
    q.Radius = double(Radius) * inv;
    q.MaxTravel = (double(Velocity) + SweepTolerance) * inv;
    return q;
}

TVector3f ModelPointToScene(const TModelFrame& Frame, const TVec3d& p)
{
    const TVec3d w = (Frame.L * p.x + Frame.U * p.y + Frame.D * p.z) * Frame.Scale + Frame.Position;
    return {static_cast<float>(w.x), static_cast<float>(w.y), static_cast<float>(w.z)};
}

TVec3d ScenePointToModel(const TModelFrame& Frame, const TVec3d& Point)
{
    return SceneDirectionToModel(Frame, Point - Frame.Position);
}

TVec3d SceneDirectionToModel(const TModelFrame& Frame, const TVec3d& d)
{
    return TVec3d{Dot(d, Frame.L), Dot(d, Frame.U), Dot(d, Frame.D)} * (1.0 / Frame.Scale);
}

bool SphereSweepIntersect(const TSearchTree& Tree, const TModelFrame& Frame, const TVector3f& RayStart,
                          const TVector3f& RayVector, float Velocity, float Radius, TVector3f& IntersectPoint,
                          const TSweepFan* Fan)
{
    if (!Frame.Valid) return false;
    TSweepHit hit;
    if (!Tree.SphereSweepIntersect(ModelFrameQuery(Frame, RayStart, RayVector, Velocity, Radius), hit, Fan))
        return false;
    IntersectPoint = ModelPointToScene(Frame, hit.Point);
    return true;
}
