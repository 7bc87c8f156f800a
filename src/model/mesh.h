// Mesh data of the model object: mesh objects with 32-bit vertices, face groups and the model's transform.
#pragma once

#include <cstddef>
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

// Calls f(p1, p2, p3) for every triangle of every mesh object, in the model's
// own frame and in mesh-object order: a triangle list in threes, a face group
// by its mode (strips alternate their winding so that all faces agree).
// Indices outside the vertex list are skipped, so a damaged face group can
// never read past the data.
template <class F>
void ForEachTriangle(const TFreeForm& Model, F&& f)
{
    for (const TMeshObject& mo : Model.MeshObjects) {
        const auto& v = mo.Vertices;
        if (mo.Mode == momTriangles) {
            for (std::size_t i = 0; i + 2 < v.size(); i += 3) f(v[i], v[i + 1], v[i + 2]);
            continue;
        }
        const auto valid = [&](int32_t i) { return i >= 0 && static_cast<std::size_t>(i) < v.size(); };
        for (const TFaceGroup& fg : mo.FaceGroups) {
            const auto& ix = fg.VertexIndices;
            const auto addTriangle = [&](int32_t a, int32_t b, int32_t c) {
                if (valid(a) && valid(b) && valid(c)) f(v[a], v[b], v[c]);
            };
            switch (fg.Mode) {
            case fgmTriangles:
                for (std::size_t i = 0; i + 2 < ix.size(); i += 3) addTriangle(ix[i], ix[i + 1], ix[i + 2]);
                break;
            case fgmTriangleStrip:
                for (std::size_t i = 0; i + 2 < ix.size(); ++i) {
                    if (i % 2 == 0) addTriangle(ix[i], ix[i + 1], ix[i + 2]);
                    else addTriangle(ix[i + 1], ix[i], ix[i + 2]);
                }
                break;
            case fgmTriangleFan:
                for (std::size_t i = 1; i + 1 < ix.size(); ++i) addTriangle(ix[0], ix[i], ix[i + 1]);
                break;
            }
        }
    }
}
