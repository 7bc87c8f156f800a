// Vertex data of the 3D view's objects: the model's triangles, the lit solids (cylinders, arrows, disk) and the line figures.
#pragma once

#include <vector>

#include "model/mesh.h"

// A vertex of a lit solid: position and unit normal.
struct TShapeVertex {
    float px, py, pz;
    float nx, ny, nz;
};

// A vertex of a line figure: position and the colour it is drawn in.
struct TLineVertex {
    float x, y, z;
    float r, g, b;
};

// The model's triangles in its own frame, three vertices each, in the order
// the mesh holds them. The view lights them from the facet each pixel lies
// on, so they carry no normals.
std::vector<TVector3f> ModelTriangles(const TFreeForm& Model);

// A cylinder side along +Y from Y0 to Y1, radii R0 and R1 at the two ends (a
// cone when one is 0), Segments around, as a triangle list wound outwards.
void AppendCylinderSide(std::vector<TShapeVertex>& Out, int Segments, float R0, float R1, float Y0, float Y1);
// A disk of Radius in the plane Y = Y0 facing -Y (Up false) or +Y (Up true).
void AppendDiskY(std::vector<TShapeVertex>& Out, int Segments, float Radius, float Y0, bool Up);
// A disk of Radius in the XY plane facing +Z.
void AppendDiskZ(std::vector<TShapeVertex>& Out, int Segments, float Radius);

// The arrow along +Y about its own origin: a shaft of radius 2 from -10 to
// +10 and a cone of base radius 4 and length 10 on the +Y end.
std::vector<TShapeVertex> ArrowShape();

// The twelve edges of a box centred on the origin, as line pairs of size 1.
std::vector<TLineVertex> UnitBoxEdges();

// The model's local axes as line pairs: X red, Y green, Z blue, each from
// -HalfLength to +HalfLength, the negative halves at half intensity.
std::vector<TLineVertex> AxesLines(float HalfLength);
