// Camera arithmetic of the 3D view: orbit, zoom, pan, the mouse mapping, the projection and framing the billet, free of any toolkit.
#pragma once

#include <vector>

#include "model/mesh.h"

inline constexpr double FocalLength = 500.0;
inline constexpr double SceneScale = 0.2;
inline constexpr double DepthOfView = 5000.0;
// The orbit keeps the camera this many radians away from straight above or
// below the target, where the up vector would no longer define a view.
inline constexpr double PoleLimit = 0.025;
// Zoom by ratios never brings the camera closer than this (mm): a float
// offset that underflowed to zero could never be zoomed out again.
inline constexpr float MinimumCameraDistance = 1.0e-4f;

// The camera's offset from its target after an orbit of PitchDelta degrees
// (polar angle from the +Z up vector, kept within the pole limit) and then a
// turn of TurnDelta degrees about +Z, anticlockwise seen from above.
TVector3f MoveAroundTarget(const TVector3f& Offset, float PitchDelta, float TurnDelta);

// The offset scaled by DistanceRatio; the target stays.
TVector3f AdjustDistanceToTarget(const TVector3f& Offset, float DistanceRatio);

// What a mouse move does with the buttons and Ctrl as they are.
enum TMouseAction { maNone, maOrbit, maPan, maZoom };
TMouseAction MouseMoveAction(bool Left, bool Right, bool Ctrl);

// Applies one mouse move of Dx, Dy pixels (x right, y down).
void ApplyMouseMove(TMouseAction Action, int Dx, int Dy, TVector3f& Target, TVector3f& Offset);

// The wheel's zoom ratio: 1.1 per notch of 120, fractional for part notches.
float WheelRatio(int WheelDelta);

// The perspective frustum of a view of Width x Height pixels on a screen of
// PixelsPerInch: the planes' extents are given at the near plane.
// The far plane lies DepthOfView beyond the near one, or at Reach (mm from
// the camera) when that is further, so that a big scene is not cut off.
struct TFrustum {
    double Left, Right, Bottom, Top, Near, Far;
};
TFrustum ViewFrustum(int Width, int Height, double PixelsPerInch, double Reach = 0.0);

// The radius of the sphere about the billet's middle that holds the billet.
double BilletSphereRadius(double BilletRadius, double BilletLength);

// A sphere the view should show whole; its centre is given from the
// camera's target.
struct TViewSphere {
    TVector3f Centre;
    double Radius;
};

// The share of a sphere's radius kept clear around it when it is framed.
inline constexpr double FramingMargin = 0.05;

// The camera's offset from its target that shows every one of Spheres whole
// in a view of Width x Height pixels: Offset itself where its distance
// already does, else Offset lengthened until each sphere, with the margin,
// fits the narrower side of the view. The camera is never brought closer.
TVector3f FramedOffset(const TVector3f& Offset, const std::vector<TViewSphere>& Spheres, int Width, int Height,
                       double PixelsPerInch);
