// The swept-ball query in scene coordinates: maps it into the model's own frame with the model's current transform and the contact back.
#pragma once

#include "model/mesh.h"
#include "toolpath/search_tree.h"
#include "toolpath/sphere_sweep.h"

// The model's transform: a model vertex v stands in the scene at
// Scale * (v.x L + v.y U + v.z D) + Position, with L = U x D.
struct TModelFrame {
    TVec3d L, U, D;
    double Scale = 1.0;
    TVec3d Position;
    bool Valid = false;  // false for a display scale that is not a positive finite number
};

TModelFrame ModelFrameOf(const TFreeForm& Model);

// A sweep from RayStart along the unit vector RayVector, Velocity long (plus
// the 0.05 tolerance), with a ball of Radius, all in scene units, expressed
// in the model's own frame.
TSweepQuery ModelFrameQuery(const TModelFrame& Frame, const TVector3f& RayStart, const TVector3f& RayVector,
                            float Velocity, float Radius);

TVector3f ModelPointToScene(const TModelFrame& Frame, const TVec3d& Point);

// A scene point and a scene direction in the model's own frame (a direction
// is scaled with the model's units, as the sweep's travel is).
TVec3d ScenePointToModel(const TModelFrame& Frame, const TVec3d& Point);
TVec3d SceneDirectionToModel(const TModelFrame& Frame, const TVec3d& Direction);

// First contact of the ball with the placed model; IntersectPoint is the
// touched point in scene coordinates. Rotating or moving the model needs no
// new tree, since the query follows the transform.
bool SphereSweepIntersect(const TSearchTree& Tree, const TModelFrame& Frame, const TVector3f& RayStart,
                          const TVector3f& RayVector, float Velocity, float Radius, TVector3f& IntersectPoint,
                          const TSweepFan* Fan = nullptr);
