// Camera arithmetic of the 3D view: orbit, zoom, pan, the mouse mapping and the projection, free of any toolkit.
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

TFrustum ViewFrustum(int Width, int Height, double PixelsPerInch)
{
    const double w = std::max(Width, 1), h = std::max(Height, 1);
    const double d = PixelsPerInch > 0.0 ? PixelsPerInch : 96.0;
    const double perPixel = 25.4 / (4.0 * SceneScale * FocalLength * d);
    const double n = 2.0 * FocalLength * d / (25.4 * std::max(w, h));
    return {-w * perPixel * n, w * perPixel * n, -h * perPixel * n, h * perPixel * n, n, n + DepthOfView};
}
