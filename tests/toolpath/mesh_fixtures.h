// Small meshes made by the toolpath tests: square faces, boxes and random triangle soups.
#pragma once

#include <array>
#include <random>
#include <vector>

#include "model/mesh.h"

using TTri = std::array<TVector3f, 3>;

inline TFreeForm ModelOf(const std::vector<TTri>& tris)
{
    TFreeForm model;
    model.MeshObjects.emplace_back();
    for (const TTri& t : tris)
        for (const TVector3f& v : t) model.MeshObjects[0].Vertices.push_back(v);
    return model;
}

// A square in the plane z = Z, centred on (cx, cy), facing +z (or -z when flipped).
inline std::vector<TTri> FaceZ(float z, float half, bool facingMinusZ = false, float cx = 0, float cy = 0)
{
    const TVector3f a{cx - half, cy - half, z}, b{cx + half, cy - half, z}, c{cx + half, cy + half, z},
        d{cx - half, cy + half, z};
    if (facingMinusZ) return {TTri{a, c, b}, TTri{a, d, c}};
    return {TTri{a, b, c}, TTri{a, c, d}};
}

// A closed box from zLow to zHigh, |x|, |y| <= half, wound outwards (or inwards).
inline std::vector<TTri> BoxZ(float zLow, float zHigh, float half, bool inward)
{
    std::vector<TTri> out;
    const auto add = [&](TVector3f a, TVector3f b, TVector3f c, TVector3f d) {
        if (inward) {
            out.push_back({a, c, b});
            out.push_back({a, d, c});
        } else {
            out.push_back({a, b, c});
            out.push_back({a, c, d});
        }
    };
    const float h = half;
    // Each quad is listed counter-clockwise as seen from outside.
    add({-h, -h, zHigh}, {h, -h, zHigh}, {h, h, zHigh}, {-h, h, zHigh});
    add({-h, -h, zLow}, {-h, h, zLow}, {h, h, zLow}, {h, -h, zLow});
    add({-h, -h, zLow}, {h, -h, zLow}, {h, -h, zHigh}, {-h, -h, zHigh});
    add({-h, h, zLow}, {-h, h, zHigh}, {h, h, zHigh}, {h, h, zLow});
    add({-h, -h, zLow}, {-h, -h, zHigh}, {-h, h, zHigh}, {-h, h, zLow});
    add({h, -h, zLow}, {h, h, zLow}, {h, h, zHigh}, {h, -h, zHigh});
    return out;
}

// Random triangles of moderate size scattered through a cube of half side `extent`.
inline std::vector<TTri> RandomSoup(std::mt19937& rng, int count, float extent, float size)
{
    std::uniform_real_distribution<float> pos(-extent, extent), off(-size, size);
    std::vector<TTri> out;
    for (int i = 0; i < count; ++i) {
        const TVector3f c{pos(rng), pos(rng), pos(rng)};
        TTri t;
        for (TVector3f& v : t) v = {c.x + off(rng), c.y + off(rng), c.z + off(rng)};
        out.push_back(t);
    }
    return out;
}
