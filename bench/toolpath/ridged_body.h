// Generates a closed, ridged body of revolution with non-round features on every side, as a benchmark model.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/mesh.h"

// About 100 mm long along y and 60 mm across: a four-lobed, bumpy, grooved
// barrel closed by pointed ends. Triangles: 2 * Around * Along + 2 * Around.
inline TFreeForm RidgedBody(int Around, int Along)
{
    const double pi = 3.14159265358979323846;
    TFreeForm model;
    TMeshObject mo;
    mo.Mode = momFaceGroups;
    const auto radius = [&](double th, double y) {
        const double groove = std::exp(-std::pow(std::fmod(y + 100.0, 12.5) - 6.25, 2) / 0.8);
        return 24.0 + 3.0 * std::cos(4 * th) + 1.2 * std::sin(11 * th) * std::sin(0.7 * y) - 2.0 * groove +
               0.6 * std::sin(37 * th + 0.3 * y);
    };
    const double y0 = -46.0, y1 = 46.0;
    for (int j = 0; j <= Along; ++j) {
        const double y = y0 + (y1 - y0) * j / Along;
        // Round the shoulders so the ends taper into the points.
        const double taper = std::sqrt(std::max(0.0, 1.0 - std::pow(y / 47.0, 8)));
        for (int i = 0; i < Around; ++i) {
            const double th = 2 * pi * i / Around;
            const double r = radius(th, y) * taper;
            mo.Vertices.push_back({float(r * std::sin(th)), float(y), float(r * std::cos(th))});
        }
    }
    const int32_t tipLow = int32_t(mo.Vertices.size());
    mo.Vertices.push_back({0.0f, -50.0f, 0.0f});
    const int32_t tipHigh = int32_t(mo.Vertices.size());
    mo.Vertices.push_back({0.0f, 50.0f, 0.0f});

    TFaceGroup fg;
    fg.VertexIndices.reserve(std::size_t(6) * Around * (Along + 1));
    const auto at = [&](int i, int j) { return int32_t(j * Around + (i % Around)); };
    // Wound so that the normals point away from the axis.
    for (int j = 0; j < Along; ++j)
        for (int i = 0; i < Around; ++i) {
            fg.VertexIndices.insert(fg.VertexIndices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            fg.VertexIndices.insert(fg.VertexIndices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
        }
    for (int i = 0; i < Around; ++i) {
        fg.VertexIndices.insert(fg.VertexIndices.end(), {tipLow, at(i + 1, 0), at(i, 0)});
        fg.VertexIndices.insert(fg.VertexIndices.end(), {tipHigh, at(i, Along), at(i + 1, Along)});
    }
    mo.FaceGroups.push_back(std::move(fg));
    model.MeshObjects.push_back(std::move(mo));
    return model;
}
