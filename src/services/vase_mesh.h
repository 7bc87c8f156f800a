// The About box's turned vase: its profile as a Bezier curve and the solid of revolution made from it.
#pragma once

#include <array>
#include <vector>

struct TProfilePoint {
    float X = 0;  // radius
    float Y = 0;  // height
};

// The vase's eight profile nodes, bottom to top.
extern const std::array<TProfilePoint, 8> VaseNodes;
constexpr int VaseDivisions = 16;  // curve steps between two nodes
constexpr int VaseSlices = 64;     // steps around the axis

// Points of the single Bezier curve whose control points are Nodes, taken at
// (nodes - 1) * Divisions + 1 evenly spaced parameters from first to last.
std::vector<TProfilePoint> BezierProfile(const std::vector<TProfilePoint>& Nodes, int Divisions);

// The surface made by turning a profile about the Y axis, as indexed
// triangles. Vertices form Rows (profile points) by Slices + 1 columns (the
// seam is doubled so the texture closes); each has a position, a unit normal
// that points away from the axis side the curve encloses, and texture
// coordinates (s around, t along the profile). Triangles wind
// counter-clockwise seen from the side the normals point to.
struct TRevolutionMesh {
    int Rows = 0;
    int Columns = 0;
    std::vector<float> Positions;  // x, y, z per vertex
    std::vector<float> Normals;    // x, y, z per vertex
    std::vector<float> TexCoords;  // s, t per vertex
    std::vector<unsigned> Indices;
};
TRevolutionMesh MakeRevolutionSolid(const std::vector<TProfilePoint>& Nodes, int Divisions, int Slices);

// The vase of the About box.
TRevolutionMesh MakeVaseMesh();
