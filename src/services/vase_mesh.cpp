// The About box's turned vase: its profile as a Bezier curve and the solid of revolution made from it.
#include "services/vase_mesh.h"

#include <cmath>

// Turns a short list of radius and height nodes into an indexed triangle mesh. The nodes steer a
// single Bezier curve, which is sampled at even parameters; each sample becomes a ring of vertices
// around the Y axis. Positions come from the curve and normals from its derivative, evaluated
// separately, so both must use the same parameter for a row. The last node has radius 0, which
// closes the top on the axis.
const std::array<TProfilePoint, 8> VaseNodes = {{
    {0.4f, -2.0f}, {0.45f, -2.0f}, {0.4f, -1.9f}, {0.3f, -1.0f},
    {1.0f, 1.0f},  {1.0f, 2.0f},   {0.8f, 2.5f},  {0.0f, 2.5f},
}};

namespace {

// De Casteljau's construction: the point of the curve at T.
TProfilePoint CurvePoint(std::vector<TProfilePoint> P, double T)
{
    // P is a copy and serves as scratch space; it must not be empty. Each pass blends neighbours
    // in place, left to right, so P[i + 1] still holds the previous level when read. X values 0,
    // 2, 2 at T = 0.5 become 1, 2 and then 1.5.
    for (size_t level = P.size(); level > 1; --level) {
        for (size_t i = 0; i + 1 < level; ++i) {
            P[i].X = static_cast<float>((1 - T) * P[i].X + T * P[i + 1].X);
            P[i].Y = static_cast<float>((1 - T) * P[i].Y + T * P[i + 1].Y);
        }
    }
    return P.front();
}

// The curve's direction at T: the curve of the differences of the nodes.
TProfilePoint CurveTangent(const std::vector<TProfilePoint>& Nodes, double T)
{
    std::vector<TProfilePoint> d;
    for (size_t i = 0; i + 1 < Nodes.size(); ++i) {
        d.push_back({Nodes[i + 1].X - Nodes[i].X, Nodes[i + 1].Y - Nodes[i].Y});
    }
    // The true derivative is longer by the factor Nodes.size() - 1, left out because the caller
    // normalises. A single node has no differences and gets an upward direction, hence a normal
    // straight out.
    return d.empty() ? TProfilePoint{0, 1} : CurvePoint(d, T);
}

}  // namespace

std::vector<TProfilePoint> BezierProfile(const std::vector<TProfilePoint>& Nodes, int Divisions)
{
    std::vector<TProfilePoint> points;
    if (Nodes.empty()) return points;
    // Eight nodes with 16 divisions give 7 * 16 = 112 steps, so 113 points.
    const int steps = static_cast<int>(Nodes.size() - 1) * Divisions;
    for (int i = 0; i <= steps; ++i) points.push_back(CurvePoint(Nodes, steps ? double(i) / steps : 0.0));
    return points;
}

TRevolutionMesh MakeRevolutionSolid(const std::vector<TProfilePoint>& Nodes, int Divisions, int Slices)
{
    TRevolutionMesh mesh;
    const std::vector<TProfilePoint> profile = BezierProfile(Nodes, Divisions);
    mesh.Rows = static_cast<int>(profile.size());
    mesh.Columns = Slices + 1;
    const int steps = mesh.Rows - 1;
    constexpr double Pi = 3.14159265358979323846;
    for (int j = 0; j < mesh.Rows; ++j) {
        const TProfilePoint p = profile[j];
        TProfilePoint t = CurveTangent(Nodes, steps ? double(j) / steps : 0.0);
        // Normal of the profile line: its direction turned a quarter clockwise,
        // away from the axis where the curve rises.
        double nx = t.Y, ny = -t.X;
        // At the vase's first node the direction is (0.05, 0), which turns into a normal pointing
        // straight down. A zero length, as when the first two nodes coincide, falls back to the
        // radial direction.
        const double len = std::hypot(nx, ny);
        if (len > 0) {
            nx /= len;
            ny /= len;
        } else {
            nx = 1;
            ny = 0;
        }
        for (int k = 0; k <= Slices; ++k) {
            // Slices must be at least 1, since it divides here.
            const double a = 2 * Pi * k / Slices;
            const double c = std::cos(a), s = std::sin(a);
            // The minus on Z goes with the index order below; changing one alone would turn the
            // triangles inside out.
            mesh.Positions.insert(mesh.Positions.end(),
                                  {static_cast<float>(p.X * c), p.Y, static_cast<float>(-p.X * s)});
            mesh.Normals.insert(mesh.Normals.end(),
                                {static_cast<float>(nx * c), static_cast<float>(ny), static_cast<float>(-nx * s)});
            mesh.TexCoords.insert(mesh.TexCoords.end(),
                                  {static_cast<float>(double(k) / Slices), static_cast<float>(steps ? double(j) / steps : 0.0)});
        }
    }
    // Empty Nodes make steps -1, so no triangles are added.
    for (int j = 0; j < steps; ++j) {
        for (int k = 0; k < Slices; ++k) {
            const unsigned a = static_cast<unsigned>(j * mesh.Columns + k);
            const unsigned b = a + 1;
            const unsigned c = a + static_cast<unsigned>(mesh.Columns) + 1;
            const unsigned d = a + static_cast<unsigned>(mesh.Columns);
            // With 65 columns the first quad is 0, 1, 66, 65, split into 0, 1, 66 and 0, 66, 65.
            mesh.Indices.insert(mesh.Indices.end(), {a, b, c, a, c, d});
        }
    }
    return mesh;
}

TRevolutionMesh MakeVaseMesh()
{
    return MakeRevolutionSolid({VaseNodes.begin(), VaseNodes.end()}, VaseDivisions, VaseSlices);
}
