// A coarse stand-in of a big mesh for the frames a software renderer draws while the camera moves.
#include "view/mesh_detail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr uint64_t EmptyCell = ~uint64_t(0);
constexpr int CellBits = 21;
constexpr float CellLimit = float((1 << CellBits) - 1);

struct TCluster {
    double x = 0.0, y = 0.0, z = 0.0;
    uint32_t Count = 0;
};

// One clustering at cell size Cell from the corner Low; Out gets the
// surviving triangles' corners. False, with Out empty, as soon as more
// than MaxCells cells are in use: the cells are too small for the budget.
bool Cluster(const std::vector<TVector3f>& Corners, const TVector3f& Low, double Cell, std::size_t MaxCells,
             std::vector<TVector3f>& Out)
{
    Out.clear();
    const std::size_t n = Corners.size() / 3 * 3;
    const float scale = float(1.0 / Cell);
    const auto cellOf = [&](float v, float low) {
        return uint64_t(std::min(std::max(std::floor((v - low) * scale), 0.0f), CellLimit));
    };
    // Open addressing on the cell's packed grid position, at most half full.
    int bits = 10;
    while ((std::size_t(1) << bits) < 2 * MaxCells) ++bits;
    std::vector<uint64_t> keys(std::size_t(1) << bits, EmptyCell);
    std::vector<uint32_t> slots(keys.size());
    std::vector<TCluster> clusters;
    clusters.reserve(MaxCells);
    std::vector<uint32_t> id(n);
    const uint64_t mask = keys.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const TVector3f& p = Corners[i];
        const uint64_t key =
            cellOf(p.x, Low.x) | cellOf(p.y, Low.y) << CellBits | cellOf(p.z, Low.z) << (2 * CellBits);
        uint64_t h = (key * 0x9E3779B97F4A7C15ull) >> (64 - bits);
        while (keys[h] != EmptyCell && keys[h] != key) h = (h + 1) & mask;
        if (keys[h] == EmptyCell) {
            if (clusters.size() == MaxCells) return false;
            keys[h] = key;
            slots[h] = uint32_t(clusters.size());
            clusters.emplace_back();
        }
        TCluster& c = clusters[slots[h]];
        c.x += p.x;
        c.y += p.y;
        c.z += p.z;
        ++c.Count;
        id[i] = slots[h];
    }
    std::vector<TVector3f> mean(clusters.size());
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const TCluster& c = clusters[i];
        mean[i] = {float(c.x / c.Count), float(c.y / c.Count), float(c.z / c.Count)};
    }
    for (std::size_t i = 0; i < n; i += 3) {
        const uint32_t a = id[i], b = id[i + 1], c = id[i + 2];
        if (a != b && b != c && a != c) Out.insert(Out.end(), {mean[a], mean[b], mean[c]});
    }
    return true;
}

}  // namespace

std::vector<TVector3f> ClusterTriangles(const std::vector<TVector3f>& Corners, std::size_t Budget)
{
    const std::size_t triangles = Corners.size() / 3;
    if (triangles <= Budget || Budget == 0) return {};
    TVector3f low{INFINITY, INFINITY, INFINITY};
    double area = 0.0;
    for (std::size_t i = 0; i + 2 < Corners.size(); i += 3) {
        const TVector3f &a = Corners[i], &b = Corners[i + 1], &c = Corners[i + 2];
        for (const TVector3f* p : {&a, &b, &c}) {
            low.x = std::min(low.x, p->x);
            low.y = std::min(low.y, p->y);
            low.z = std::min(low.z, p->z);
        }
        const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
        const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
        const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
        area += 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
    }
    if (!std::isfinite(area) || !(area > 0.0) || !std::isfinite(low.x + low.y + low.z)) return {};
    // A surface cut into cells of side s leaves about two triangles for
    // every s * s of its area, so a clustering that needs more cells than
    // the budget is given up early; where the guess leaves too many
    // triangles, the cells grow by what was over and it runs again. Cells
    // cut bumps and edges as well as the plain surface, so the guess starts
    // a little bigger.
    double cell = 1.15 * std::sqrt(2.0 * area / double(Budget));
    std::vector<TVector3f> out;
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!Cluster(Corners, low, cell, Budget, out)) {
            cell *= 1.5;
            continue;
        }
        const std::size_t kept = out.size() / 3;
        if (kept <= Budget + Budget / 8) return out;
        cell *= std::sqrt(double(kept) / double(Budget)) * 1.05;
    }
    return {};
}
