// Writes a large binary STL for the benchmarks: a closed latitude-longitude sphere, streamed to disk.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

// Rings x Segments quads, two facets each, on a sphere of the given radius
// centred away from the origin so that centring has work to do. The facets
// are wound outwards and carry their unit normals. False when the file
// cannot be written.
inline bool WriteSphereStl(const std::string& Path, int Rings, int Segments, float Radius)
{
    std::FILE* f = std::fopen(Path.c_str(), "wb");
    if (!f) return false;
    unsigned char header[84] = "benchmark sphere";
    const uint32_t count = static_cast<uint32_t>(2ull * Rings * Segments);
    std::memcpy(header + 80, &count, 4);
    bool ok = std::fwrite(header, 1, 84, f) == 84;

    const auto point = [&](int r, int s, float out[3]) {
        const double theta = std::numbers::pi * r / Rings;
        const double phi = 2.0 * std::numbers::pi * s / Segments;
        out[0] = static_cast<float>(Radius * std::sin(theta) * std::cos(phi)) + 500.0f;
        out[1] = static_cast<float>(Radius * std::cos(theta)) - 200.0f;
        out[2] = static_cast<float>(Radius * std::sin(theta) * std::sin(phi)) + 50.0f;
    };
    std::vector<unsigned char> buf;
    buf.reserve(50u * 2u * static_cast<unsigned>(Segments));
    const auto facet = [&](const float* a, const float* b, const float* c) {
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& x : n) x = len > 0 ? x / len : 0.0f;
        unsigned char rec[50] = {};
        std::memcpy(rec, n, 12);
        std::memcpy(rec + 12, a, 12);
        std::memcpy(rec + 24, b, 12);
        std::memcpy(rec + 36, c, 12);
        buf.insert(buf.end(), rec, rec + 50);
    };
    for (int r = 0; r < Rings && ok; ++r) {
        buf.clear();
        for (int s = 0; s < Segments; ++s) {
            float p00[3], p01[3], p10[3], p11[3];
            point(r, s, p00);
            point(r, s + 1, p01);
            point(r + 1, s, p10);
            point(r + 1, s + 1, p11);
            facet(p00, p01, p11);
            facet(p00, p11, p10);
        }
        ok = std::fwrite(buf.data(), 1, buf.size(), f) == buf.size();
    }
    return std::fclose(f) == 0 && ok;
}
