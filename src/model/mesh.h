// Mesh data of the model object: mesh objects with 32-bit vertices, face groups and the model's transform.
#pragma once

#include <cstdint>
#include <vector>

struct TVector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A mesh object is either a plain triangle list (every three consecutive
// vertices form a triangle) or a set of indexed face groups.
enum TMeshObjectMode { momTriangles, momFaceGroups };

// Only fgmTriangles is accepted by the measurement; strips and fans still
// reach the search tree, which takes every triangle of the model.
enum TFaceGroupMode { fgmTriangles, fgmTriangleStrip, fgmTriangleFan };

struct TFaceGroup {
    std::vector<int32_t> VertexIndices;
    TFaceGroupMode Mode = fgmTriangles;
};

struct TMeshObject {
    std::vector<TVector3f> Vertices;
    std::vector<TVector3f> Normals;
    TMeshObjectMode Mode = momTriangles;
    std::vector<TFaceGroup> FaceGroups;
};

// Direction D and up U of the model object with the three stored angles
// (degrees, kept within -180 ... 180). Left L = U x D, right R = D x U.
struct TOrientation {
    TVector3f Direction{0.0f, 0.0f, 1.0f};
    TVector3f Up{0.0f, 1.0f, 0.0f};
    double RollAngle = 0.0;
    double TurnAngle = 0.0;
    double PitchAngle = 0.0;
};

// The model object: its mesh objects and its transform. A mesh vertex
// (x, y, z) stands in the scene at x*s*L + y*s*U + z*s*D + Position.
struct TFreeForm {
    std::vector<TMeshObject> MeshObjects;
    TOrientation Orientation;
    float Scale = 1.0f;  // display scale; 1 except during the scale preview
    TVector3f Position{};
};
