// A small 64-bit vector type for the sweep geometry.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/mesh.h"

struct TVec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline TVec3d ToVec3d(const TVector3f& v) { return {v.x, v.y, v.z}; }
inline TVec3d operator+(const TVec3d& a, const TVec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TVec3d operator-(const TVec3d& a, const TVec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline TVec3d operator*(const TVec3d& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(const TVec3d& a, const TVec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline TVec3d Cross(const TVec3d& a, const TVec3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline bool Finite(const TVec3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// The centre of a box given as {min x, y, z, max x, y, z}.
inline TVec3d BoxCentre(const float* box)
{
    return {0.5 * (double(box[0]) + box[3]), 0.5 * (double(box[1]) + box[4]), 0.5 * (double(box[2]) + box[5])};
}
inline TVec3d BoxHalf(const float* box)
{
    return {0.5 * (double(box[3]) - box[0]), 0.5 * (double(box[4]) - box[1]), 0.5 * (double(box[5]) - box[2])};
}
// How far a box with half sizes Half reaches from its centre along e.
inline double BoxReach(const TVec3d& e, const TVec3d& Half)
{
    return std::abs(e.x) * Half.x + std::abs(e.y) * Half.y + std::abs(e.z) * Half.z;
}
// The least float not below x (a NaN stays one).
inline float RoundUp(double x)
{
    const float f = static_cast<float>(x);
    if (!(double(f) < x)) return f;
    // f is below x, so it is not a NaN and not +inf; step one unit of its
    // last place upwards (from -inf to the lowest finite float).
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    if (f > 0.0f) return std::bit_cast<float>(bits + 1);
    if (f < 0.0f) return std::bit_cast<float>(bits - 1);
    return std::numeric_limits<float>::denorm_min();
}
// A zero vector gives NaNs, which make every later comparison false.
inline TVec3d Normalize(const TVec3d& a) { return a * (1.0 / std::sqrt(Dot(a, a))); }
