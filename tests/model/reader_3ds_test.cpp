// Tests of the 3DS reader on files written chunk by chunk, well-formed and damaged.
#include <gtest/gtest.h>

#include <limits>

#include "model/model_file.h"
#include "model_fixtures.h"

namespace {

// Builds 3DS files in memory from nested chunks and hands them to Read3dsData, checking either the
// mesh objects that come back or the message of a refusal. Damage is made by patching single
// bytes, cutting the end off or passing a wrong length to the chunk helper. This quad and its two
// triangles serve as the sound mesh in both the good and the damaged files.
const std::vector<TVector3f> Quad{{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
// Two triangles sharing the diagonal from vertex 0 to vertex 2.
const std::vector<uint16_t> QuadFaces{0, 1, 2, 0, 2, 3};

bool Read(const TBytes& B, std::vector<TMeshObject>& M, std::string& E)
{
    return Read3dsData(B.data(), B.size(), M, E);
}

}  // namespace

TEST(Reader3ds, OneFaceGroupMeshObjectPerMesh)
{
    // Nested inside the face chunk after the face list. The reader must step over it and still
    // return just the indices 0, 1, 2.
    const TBytes material = Chunk(0x4130, Cat({Text("red"), TBytes{0}, TBytes{1, 0, 0, 0}}));
    const TBytes light = ObjectChunk("Lamp", Chunk(0x4600, TBytes(12, 0)));
    const TBytes second = ObjectChunk(
        "Tri", Chunk(0x4100, Cat({Chunk(0x4160, TBytes(48, 0)), VertexChunk({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}),
                                  FaceChunk({0, 1, 2}, material)})));
    const TBytes file = File3ds(Cat({Chunk(0x3D3E, {3, 0, 0, 0}), MeshObjectChunk("Quad", Quad, QuadFaces), light, second}));

    std::vector<TMeshObject> m;
    std::string e;
    ASSERT_TRUE(Read(file, m, e)) << e;
    // Three named objects are in the file, but the lamp holds no mesh and must not leave an empty
    // entry.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].Mode, momFaceGroups);
    ASSERT_EQ(m[0].FaceGroups.size(), 1u);
    EXPECT_EQ(m[0].FaceGroups[0].Mode, fgmTriangles);
    EXPECT_EQ(m[0].FaceGroups[0].VertexIndices, (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(m[0].Vertices.size(), 4u);
    EXPECT_EQ(m[0].Vertices[2].x, 2.0f);
    EXPECT_EQ(m[0].Vertices[2].y, 3.0f);
    // The quad lies in z = 0 and turns counter-clockwise about +z.
    ASSERT_EQ(m[0].Normals.size(), 4u);
    EXPECT_FLOAT_EQ(m[0].Normals[0].z, 1.0f);
    EXPECT_EQ(m[1].FaceGroups[0].VertexIndices, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(m[1].Vertices[1].x, 6.0f);
}

TEST(Reader3ds, FileWithoutMeshesGivesNoMeshObject)
{
    std::vector<TMeshObject> m;
    std::string e;
    // No meshes is a success with an empty list, not an error.
    EXPECT_TRUE(Read(File3ds({}), m, e)) << e;
    EXPECT_TRUE(m.empty());
}

TEST(Reader3ds, DamagedFilesAreRefusedWithAMessage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const TBytes mesh = MeshObjectChunk("Quad", Quad, QuadFaces);
    TBytes cut = File3ds(mesh);
    // The chunk lengths stay as written, so the outer chunk now claims 10 bytes more than the file
    // has.
    cut.resize(cut.size() - 10);
    // A vertex chunk longer than the mesh chunk that holds it.
    const TBytes vertices = VertexChunk(Quad);
    TBytes longChild = vertices;
    // Byte 2 is the low byte of the chunk length. The vertex chunk has 6 + 2 + 4 * 12 = 56 bytes,
    // so it now claims 86, more than the face chunk behind it can fill. The sound mesh that
    // follows keeps the claim inside the file, so only the check against the parent can catch it.
    longChild[2] = static_cast<unsigned char>(vertices.size() + 30);
    const TBytes runsPastParent =
        File3ds(Cat({ObjectChunk("Q", Chunk(0x4100, Cat({longChild, FaceChunk(QuadFaces)}))), mesh}));
    // A vertex list announcing more vertices than its chunk holds.
    TBytes shortList = vertices;
    // Byte 6 is the low byte of the vertex count, right after the 6-byte chunk header: 200
    // announced, 4 present.
    shortList[6] = 200;
    // Chunks nested without end.
    TBytes nested = Chunk(0x3D3D, {});
    // Each round wraps the chunk so far in another one. All lengths are right, so only a limit on
    // the depth can refuse this file.
    for (int i = 0; i < 40; ++i) nested = Chunk(0x3D3D, nested);

    struct {
        const char* Name;
        TBytes Bytes;
        const char* MessagePart;
    } cases[] = {
        {"empty file", {}, "empty"},
        {"not a 3DS file", Text("solid x\nendsolid\n"), "not a 3DS file"},
        {"header cut off", TBytes{0x4D, 0x4D, 10}, "cut off"},
        {"one byte", TBytes{0x4D}, "not a 3DS file"},
        {"chunk past the file", cut, "past the end of the file"},
        {"chunk past its parent", runsPastParent, "past the end of its parent"},
        {"zero chunk length", File3ds(Chunk(0x4000, Text("A"), 0)), "impossible length"},
        {"vertex count beyond the chunk", File3ds(ObjectChunk("Q", Chunk(0x4100, shortList))), "fewer vertices"},
        {"face index beyond the vertices", File3ds(MeshObjectChunk("Q", Quad, {0, 1, 9})), "uses vertex 9"},
        {"name without end", File3ds(Chunk(0x4000, Text("abc"))), "not terminated"},
        {"NaN vertex", File3ds(MeshObjectChunk("Q", {{0, 0, 0}, {nan, 0, 0}, {0, 1, 0}}, {0, 1, 2})), "not a finite number"},
        {"endless nesting", Chunk(0x4D4D, nested), "nested too deeply"},
    };
    for (const auto& c : cases) {
        std::vector<TMeshObject> m;
        std::string e;
        EXPECT_FALSE(Read(c.Bytes, m, e)) << c.Name;
        // A refusal must not hand over meshes read before the damage was met.
        EXPECT_TRUE(m.empty()) << c.Name;
        EXPECT_NE(e.find(c.MessagePart), std::string::npos) << c.Name << ": " << e;
    }
}
