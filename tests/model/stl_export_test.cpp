// Tests of the STL export: file layout, the baked transform on a copy, whole-or-nothing writing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "model/model_file.h"
#include "model/model_scene.h"
#include "model/stl_export.h"
#include "model_fixtures.h"
#include "recording_host.h"

namespace fs = std::filesystem;

namespace {

uint32_t U32At(const TBytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

float F32At(const TBytes& b, std::size_t at)
{
    const uint32_t u = U32At(b, at);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

TBytes ReadAll(const std::string& Path)
{
    TBytes b;
    std::string e;
    ReadWholeFile(Path, b, e);
    return b;
}

}  // namespace

TEST(StlExport, LayoutHeaderCountNormalsAttribute)
{
    TScratchDir dir;
    TFreeForm m;
    TMeshObject list;  // a triangle list: two triangles
    list.Vertices = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, 0, 3}, {0, 3, 0}};
    TMeshObject groups;  // face groups: one triangle
    groups.Mode = momFaceGroups;
    groups.Vertices = {{0, 0, 5}, {0, 1, 5}, {1, 0, 5}};
    groups.FaceGroups.push_back({{0, 1, 2}, fgmTriangles});
    m.MeshObjects = {list, groups};
    const std::string path = dir.File("out.stl");
    std::string e;
    ASSERT_TRUE(ExportModelStl(m, path, e)) << e;

    const TBytes b = ReadAll(path);
    ASSERT_EQ(b.size(), 84u + 50u * 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), StlExportLabel);
    for (std::size_t i = sizeof StlExportLabel - 1; i < 80; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(U32At(b, 80), 3u);
    const struct {
        TVector3f Normal;
        float FirstVertexZ;
    } facets[] = {{{0, 0, 1}, 0}, {{-1, 0, 0}, 0}, {{0, 0, -1}, 5}};
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = 84 + 50 * i;
        EXPECT_FLOAT_EQ(F32At(b, at), facets[i].Normal.x) << i;
        EXPECT_FLOAT_EQ(F32At(b, at + 4), facets[i].Normal.y) << i;
        EXPECT_FLOAT_EQ(F32At(b, at + 8), facets[i].Normal.z) << i;
        EXPECT_FLOAT_EQ(F32At(b, at + 20), facets[i].FirstVertexZ) << i;
        EXPECT_EQ(b[at + 48], 0);
        EXPECT_EQ(b[at + 49], 0);
    }
}

TEST(StlExport, TurnedModelReadsBackTurnedAndTheJobKeepsItsData)
{
    TScratchDir dir;
    TRecordingHost host;
    TModelScene s(&host);
    ASSERT_EQ(s.LoadModel(dir.Write("in.stl", BinaryStl(BoxFacets({0, 0, 0}, {40, 12, 30})))).Result, lrLoaded);
    s.SetRotation(0.0, 90.0, 0.0);
    s.UpdateModelAndBillet(bsFitModel);
    const std::vector<TVector3f> before = s.Model3D.MeshObjects[0].Vertices;

    const std::string out = dir.File("turned.STL");
    std::string e;
    ASSERT_TRUE(ExportModelStl(s.Model3D, out, e)) << e;
    EXPECT_EQ(fs::file_size(out), 84u + 50u * 12u);

    // The job's mesh, orientation and measurement are as before the export.
    EXPECT_EQ(s.Model3D.MeshObjects[0].Vertices.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(s.Model3D.MeshObjects[0].Vertices[i].x, before[i].x);
        EXPECT_EQ(s.Model3D.MeshObjects[0].Vertices[i].z, before[i].z);
    }
    EXPECT_EQ(s.Model3D.Orientation.TurnAngle, 90.0);
    s.UpdateModelAndBillet(bsFitModel);
    EXPECT_NEAR(s.ModelBounds.Width, 30.0f, 1e-4);

    // Read back with identity placement: turned about y, 30 along x and 40 along z.
    TRecordingHost host2;
    TModelScene back(&host2);
    ASSERT_EQ(back.LoadModel(out).Result, lrLoaded);
    EXPECT_NEAR(back.FModelSizeX, 30.0f, 1e-4);
    EXPECT_NEAR(back.FModelSizeY, 12.0f, 1e-4);
    EXPECT_NEAR(back.FModelSizeZ, 40.0f, 1e-4);
    // The normals written agree with the winding, so the reader keeps the order.
    std::vector<TMeshObject> again;
    const TBytes bytes = ReadAll(out);
    ASSERT_TRUE(ReadStlData(bytes.data(), bytes.size(), again, e));
    TFreeForm baked = s.Model3D;
    BakeModelTransform(baked);
    for (std::size_t i = 0; i < again[0].Vertices.size(); ++i) {
        EXPECT_NEAR(again[0].Vertices[i].x, baked.MeshObjects[0].Vertices[i].x, 1e-4) << i;
        EXPECT_NEAR(again[0].Vertices[i].z, baked.MeshObjects[0].Vertices[i].z, 1e-4) << i;
    }
    // A vertex at x = +20 of the centred box went to z = -20.
    EXPECT_NEAR(baked.MeshObjects[0].Vertices[0].z, -before[0].x, 1e-4);
}

TEST(StlExport, BakeIncludesThePreviewScaleButNotThePosition)
{
    TFreeForm m;
    TMeshObject mo;
    mo.Vertices = {{1, 2, 3}};
    m.MeshObjects = {mo};
    m.Scale = 2.0f;
    m.Position = {100, 100, 100};
    BakeModelTransform(m);
    EXPECT_FLOAT_EQ(m.MeshObjects[0].Vertices[0].x, 2.0f);
    EXPECT_FLOAT_EQ(m.MeshObjects[0].Vertices[0].y, 4.0f);
    EXPECT_FLOAT_EQ(m.MeshObjects[0].Vertices[0].z, 6.0f);
}

TEST(StlExport, FailuresLeaveNoFileOrTheOldOne)
{
    TScratchDir dir;
    TFreeForm m;
    TMeshObject mo;
    mo.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.MeshObjects = {mo};
    std::string e;

    EXPECT_FALSE(ExportModelStl(m, dir.File("model.obj"), e));
    EXPECT_NE(e.find("STL"), std::string::npos) << e;
    EXPECT_FALSE(fs::exists(dir.File("model.obj")));

    EXPECT_FALSE(ExportModelStl(m, dir.File("no/such/folder/model.stl"), e));
    EXPECT_NE(e.find("model.stl"), std::string::npos) << e;

    // A read-only file keeps its content.
    const std::string locked = dir.Write("locked.stl", Text("keep me"));
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(ExportModelStl(m, locked, e));
    EXPECT_NE(e.find("read-only"), std::string::npos) << e;
    EXPECT_EQ(ReadAll(locked), Text("keep me"));

    // A folder where nothing can be created: the old file stays whole (root may write anyway).
    const std::string old = dir.Write("old.stl", Text("old content"));
    fs::permissions(dir.Path, fs::perms::owner_read | fs::perms::owner_exec);
    const bool ok = ExportModelStl(m, old, e);
    fs::permissions(dir.Path, fs::perms::owner_all);
    if (!ok) EXPECT_EQ(ReadAll(old), Text("old content"));
    else EXPECT_EQ(fs::file_size(old), 134u);

    // A good write replaces an existing file whole and leaves no temporary behind.
    ASSERT_TRUE(ExportModelStl(m, old, e)) << e;
    EXPECT_EQ(fs::file_size(old), 134u);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path)) files += entry.is_regular_file();
    EXPECT_EQ(files, 2u);
}
