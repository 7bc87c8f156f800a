// Vertex data of the 3D view's objects: the model's triangles, the lit solids (cylinders, arrows, disk) and the line figures.
#include "view/scene_shapes.h"

#include <cmath>

#include "model/page_advice.h"

namespace {

constexpr double TwoPi = 6.28318530717958647692;

}  // namespace

std::vector<TVector3f> ModelTriangles(const TFreeForm& Model)
{
    std::size_t vertices = 0;
    for (const TMeshObject& mo : Model.MeshObjects) {
        vertices += mo.Vertices.size();
        for (const TFaceGroup& fg : mo.FaceGroups) vertices += fg.VertexIndices.size();
    }
    // A million-triangle mesh makes 36 MB here, at every load: touched page by
    // page, fresh memory costs more than the copy.
    std::vector<TVector3f> out;
    ReserveLarge(out, vertices);
    ForEachTriangle(Model, [&](const TVector3f& a, const TVector3f& b, const TVector3f& c) {
        out.insert(out.end(), {a, b, c});
    });
    return out;
}

void AppendCylinderSide(std::vector<TShapeVertex>& Out, int Segments, float R0, float R1, float Y0, float Y1)
{
    // The slant of a cone tilts its normals towards the narrow end.
    const double slope = (R0 - R1) / double(Y1 - Y0);
    const double k = 1.0 / std::sqrt(1.0 + slope * slope);
    const auto vertex = [&](int i, float r, float y) {
        const double a = TwoPi * i / Segments;
        const double s = std::sin(a), c = std::cos(a);
        return TShapeVertex{float(r * s), y, float(r * c), float(s * k), float(slope * k), float(c * k)};
    };
    for (int i = 0; i < Segments; ++i) {
        const TShapeVertex a = vertex(i, R0, Y0), b = vertex(i + 1, R0, Y0);
        const TShapeVertex c = vertex(i, R1, Y1), d = vertex(i + 1, R1, Y1);
        // Angles grow from +Z towards +X, so (a, b, c) faces outwards.
        Out.insert(Out.end(), {a, b, c, b, d, c});
    }
}

void AppendDiskY(std::vector<TShapeVertex>& Out, int Segments, float Radius, float Y0, bool Up)
{
    const float ny = Up ? 1.0f : -1.0f;
    for (int i = 0; i < Segments; ++i) {
        const double a0 = TwoPi * i / Segments, a1 = TwoPi * (i + 1) / Segments;
        const TShapeVertex c{0, Y0, 0, 0, ny, 0};
        const TShapeVertex p{float(Radius * std::sin(a0)), Y0, float(Radius * std::cos(a0)), 0, ny, 0};
        const TShapeVertex q{float(Radius * std::sin(a1)), Y0, float(Radius * std::cos(a1)), 0, ny, 0};
        if (Up) Out.insert(Out.end(), {c, p, q});
        else Out.insert(Out.end(), {c, q, p});
    }
}

void AppendDiskZ(std::vector<TShapeVertex>& Out, int Segments, float Radius)
{
    for (int i = 0; i < Segments; ++i) {
        const double a0 = TwoPi * i / Segments, a1 = TwoPi * (i + 1) / Segments;
        Out.push_back({0, 0, 0, 0, 0, 1});
        Out.push_back({float(Radius * std::cos(a0)), float(Radius * std::sin(a0)), 0, 0, 0, 1});
        Out.push_back({float(Radius * std::cos(a1)), float(Radius * std::sin(a1)), 0, 0, 0, 1});
    }
}

std::vector<TShapeVertex> ArrowShape()
{
    std::vector<TShapeVertex> out;
    AppendDiskY(out, 16, 2.0f, -10.0f, false);
    AppendCylinderSide(out, 16, 2.0f, 2.0f, -10.0f, 10.0f);
    AppendDiskY(out, 16, 4.0f, 10.0f, false);
    AppendCylinderSide(out, 16, 4.0f, 0.0f, 10.0f, 20.0f);
    return out;
}

std::vector<TLineVertex> UnitBoxEdges()
{
    std::vector<TLineVertex> out;
    const auto corner = [](int i) {
        return TLineVertex{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1, 1, 1};
    };
    // Corners differing in exactly one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) out.insert(out.end(), {corner(i), corner(i | bit)});
    return out;
}

std::vector<TLineVertex> AxesLines(float HalfLength)
{
    std::vector<TLineVertex> out;
    for (int axis = 0; axis < 3; ++axis) {
        float colour[3] = {0, 0, 0};
        colour[axis] = 1.0f;
        float end[3] = {0, 0, 0};
        end[axis] = HalfLength;
        out.push_back({0, 0, 0, colour[0], colour[1], colour[2]});
        out.push_back({end[0], end[1], end[2], colour[0], colour[1], colour[2]});
        out.push_back({0, 0, 0, colour[0] / 2, colour[1] / 2, colour[2] / 2});
        out.push_back({-end[0], -end[1], -end[2], colour[0] / 2, colour[1] / 2, colour[2] / 2});
    }
    return out;
}
