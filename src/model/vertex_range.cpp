// One pass over a vertex list, four vertices at a time in independent lanes so that it runs as vector code.
#include "model/vertex_range.h"

#include <algorithm>
#include <cstddef>

TVertexRange VertexRange(const std::vector<TVector3f>& Vertices, const TVector3f& Lo, const TVector3f& Hi)
{
    // Lane j holds coordinate j % 3 of every fourth vertex. A finite x gives
    // x * 0 = 0, an infinity or a NaN gives a NaN, so the lanes' sums of
    // those products stay 0 only for finite data.
    constexpr std::size_t Lanes = 12;
    TVertexRange r{Lo, Hi, true};
    if (Vertices.empty()) return r;
    const float lo0[3] = {Lo.x, Lo.y, Lo.z}, hi0[3] = {Hi.x, Hi.y, Hi.z};
    float lo[Lanes], hi[Lanes], zero[Lanes];
    for (std::size_t j = 0; j < Lanes; ++j) {
        lo[j] = lo0[j % 3];
        hi[j] = hi0[j % 3];
        zero[j] = 0.0f;
    }
    static_assert(sizeof(TVector3f) == 3 * sizeof(float));
    const float* f = &Vertices.data()->x;
    const std::size_t n = 3 * Vertices.size(), whole = n - n % Lanes;
    for (std::size_t i = 0; i < whole; i += Lanes)
        for (std::size_t j = 0; j < Lanes; ++j) {
            const float v = f[i + j];
            lo[j] = std::min(lo[j], v);
            hi[j] = std::max(hi[j], v);
            zero[j] += v * 0.0f;
        }
    for (std::size_t i = whole; i < n; ++i) {
        const std::size_t j = i - whole;
        const float v = f[i];
        lo[j] = std::min(lo[j], v);
        hi[j] = std::max(hi[j], v);
        zero[j] += v * 0.0f;
    }
    float rlo[3] = {lo0[0], lo0[1], lo0[2]}, rhi[3] = {hi0[0], hi0[1], hi0[2]};
    for (std::size_t j = 0; j < Lanes; ++j) {
        rlo[j % 3] = std::min(rlo[j % 3], lo[j]);
        rhi[j % 3] = std::max(rhi[j % 3], hi[j]);
        if (!(zero[j] == 0.0f)) r.Finite = false;
    }
    r.Lo = {rlo[0], rlo[1], rlo[2]};
    r.Hi = {rhi[0], rhi[1], rhi[2]};
    return r;
}
