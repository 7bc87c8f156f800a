// Camera arithmetic of the 3D view: orbit, zoom, pan, the mouse mapping, the projection and framing the billet, free of any toolkit.
#include "view/scene_camera.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegreesToRadians = Pi / 180.0;

double Length(const TVector3f& V) { return std::sqrt(double(V.x) * V.x + double(V.y) * V.y + double(V.z) * V.z); }

}  // namespace

TVector3f MoveAroundTarget(const TVector3f& Offset, float PitchDelta, float TurnDelta)
{
    const double distance = Length(Offset);
    if (!(distance > 0.0)) return Offset;
    const double polar = std::acos(std::clamp(Offset.z / distance, -1.0, 1.0));
    // Straight above or below the target the half-plane is undefined; atan2
    // then gives 0, which is as good as any.
    const double azimuth = std::atan2(double(Offset.y), double(Offset.x)) + TurnDelta * DegreesToRadians;
    const double p = std::clamp(polar + PitchDelta * DegreesToRadians, PoleLimit, Pi - PoleLimit);
    return {float(distance * std::sin(p) * std::cos(azimuth)), float(distance * std::sin(p) * std::sin(azimuth)),
            float(distance * std::cos(p))};
}

TVector3f AdjustDistanceToTarget(const TVector3f& Offset, float DistanceRatio)
{
    const TVector3f moved{Offset.x * DistanceRatio, Offset.y * DistanceRatio, Offset.z * DistanceRatio};
    const double distance = Length(moved);
    if (!std::isfinite(distance)) return Offset;
    if (distance < MinimumCameraDistance) {
        const double now = Length(Offset);
        if (!(now > 0.0)) return Offset;
        const double k = MinimumCameraDistance / now;
        return {float(Offset.x * k), float(Offset.y * k), float(Offset.z * k)};
    }
    return moved;
}

TMouseAction MouseMoveAction(bool Left, bool Right, bool Ctrl)
{
    if (Ctrl) return maNone;
    if (Left && !Right) return maOrbit;
    if (Left && Right) return maPan;
    if (Right) return maZoom;
    return maNone;
}

void ApplyMouseMove(TMouseAction Action, int Dx, int Dy, TVector3f& Target, TVector3f& Offset)
{
    switch (Action) {
    case maOrbit:
        Offset = MoveAroundTarget(Offset, float(-Dy), float(-Dx));
        break;
    case maPan:
        // World axes, one millimetre per pixel, whatever the view direction.
        Target.y -= float(Dx);
        Target.z += float(Dy);
        break;
    case maZoom:
        Offset = AdjustDistanceToTarget(Offset, float(std::pow(1.1, Dy / 2.0)));
        break;
    case maNone:
        break;
    }
}

float WheelRatio(int WheelDelta) { return float(std::pow(1.1, WheelDelta / 120.0)); }

TFrustum ViewFrustum(int Width, int Height, double PixelsPerInch, double Reach)
{
    const double w = std::max(Width, 1), h = std::max(Height, 1);
    const double d = PixelsPerInch > 0.0 ? PixelsPerInch : 96.0;
    const double perPixel = 25.4 / (4.0 * SceneScale * FocalLength * d);
    const double n = 2.0 * FocalLength * d / (25.4 * std::max(w, h));
    return {-w * perPixel * n, w * perPixel * n, -h * perPixel * n, h * perPixel * n, n,
            std::max(n + DepthOfView, Reach)};
}

double BilletSphereRadius(double BilletRadius, double BilletLength)
{
    return std::hypot(BilletRadius, BilletLength / 2.0);
}

TVector3f FramedOffset(const TVector3f& Offset, const std::vector<TViewSphere>& Spheres, int Width, int Height,
                       double PixelsPerInch)
{
    const double distance = Length(Offset);
    if (!(distance > 0.0) || !std::isfinite(distance)) return Offset;
    const TFrustum f = ViewFrustum(Width, Height, PixelsPerInch);
    const double halfAngle = std::atan(std::min(f.Right, f.Top) / f.Near);
    const double ux = Offset.x / distance, uy = Offset.y / distance, uz = Offset.z / distance;
    double needed = distance;
    for (const TViewSphere& s : Spheres) {
        const TVector3f& c = s.Centre;
        // The sphere's middle along the line from the target to the camera,
        // and its distance from that line, the view's axis.
        const double along = c.x * ux + c.y * uy + c.z * uz;
        const double aside = std::hypot(c.x - along * ux, c.y - along * uy, c.z - along * uz);
        // A sphere lies inside the cone of the view where its middle is at
        // least its radius from the cone's side.
        const double radius = s.Radius * (1.0 + FramingMargin);
        const double here = along + (radius + aside * std::cos(halfAngle)) / std::sin(halfAngle);
        // A sphere that cannot be measured is left out rather than sending
        // the camera away.
        if (std::isfinite(here)) needed = std::max(needed, here);
    }
    if (!(distance < needed)) return Offset;
    const double k = needed / distance;
    const TVector3f framed{float(Offset.x * k), float(Offset.y * k), float(Offset.z * k)};
    return std::isfinite(Length(framed)) ? framed : Offset;
}
