// Exact first contact of a ball moving along a straight line with one triangle (face, edges, corners).
#pragma once

#include "model/mesh.h"
#include "toolpath/vec3d.h"

// The ball starts with its centre at Start and moves along the unit vector
// Dir; a contact counts when its travel is at most MaxTravel.
struct TSweepQuery {
    TVec3d Start;
    TVec3d Dir;
    double Radius = 0.0;
    double MaxTravel = 0.0;
};

// Returns true when the triangle takes part and the ball touches it within
// MaxTravel; Travel is then the centre's travel at first contact and Point the
// touched point of the triangle. A triangle takes part only when it faces the
// approaching ball or lies parallel to the motion (n . Dir <= 0) and Start lies
// strictly on the side its normal points to; all others are transparent, which
// is what lets a ball pass through a mesh wound the wrong way. When the ball
// already touches or overlaps the triangle at Start, Travel is 0 and Point is
// the triangle's point nearest to Start.
bool SweepTriangle(const TSweepQuery& Query, const TVector3f& P1, const TVector3f& P2, const TVector3f& P3,
                   double& Travel, TVec3d& Point);

// The unit normal of (P1, P2, P3) by its corner order; NaNs for a triangle
// without area.
TVec3d TriangleNormal(const TVector3f& P1, const TVector3f& P2, const TVector3f& P3);

// The same with the normal given (it must be TriangleNormal's): an index
// computes the normals once.
bool SweepTriangle(const TSweepQuery& Query, const TVector3f& P1, const TVector3f& P2, const TVector3f& P3,
                   const TVec3d& Normal, double& Travel, TVec3d& Point);
