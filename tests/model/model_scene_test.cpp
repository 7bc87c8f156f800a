// Tests of opening a model: reset, read, measure, centre, the inch question, the host calls around them.
#include <gtest/gtest.h>

#include "model/model_scene.h"
#include "model_fixtures.h"
#include "recording_host.h"

namespace {

const char* ImperialQuestion = "Model appears to be saved in Imperial units (Inches)\n\rIs this correct ?";
const char* MeshMessage = "Cannot understand this type of 3D mesh\nResave 3DS or STL file with Triangle Mesh structure";

// A box file of the given size whose own origin is far from the box.
std::string BoxFile(const TScratchDir& Dir, const std::string& Name, TVector3f Size)
{
    const TVector3f lo{100.0f, -250.0f, 40.0f};
    return Dir.Write(Name, BinaryStl(BoxFacets(lo, {lo.x + Size.x, lo.y + Size.y, lo.z + Size.z})));
}

void ExpectCentredBox(const TModelScene& S, TVector3f Size, float Tol)
{
    EXPECT_NEAR(S.FModelSizeX, Size.x, Tol);
    EXPECT_NEAR(S.FModelSizeY, Size.y, Tol);
    EXPECT_NEAR(S.FModelSizeZ, Size.z, Tol);
    EXPECT_NEAR(S.ModelMin.x, -Size.x / 2, Tol);
    EXPECT_NEAR(S.ModelMax.x, Size.x / 2, Tol);
    EXPECT_NEAR(S.ModelMin.y, -Size.y / 2, Tol);
    EXPECT_NEAR(S.ModelMax.y, Size.y / 2, Tol);
    EXPECT_NEAR(S.ModelMin.z, -Size.z / 2, Tol);
    EXPECT_NEAR(S.ModelMax.z, Size.z / 2, Tol);
}

}  // namespace

TEST(LoadModel, SmallModelAsksTheInchQuestion)
{
    TScratchDir dir;
    const std::string file = BoxFile(dir, "small.stl", {19.9f, 10.0f, 5.0f});
    for (bool yes : {true, false}) {
        TRecordingHost host;
        host.ImperialAnswer = yes;
        TModelScene s(&host);
        ASSERT_EQ(s.LoadModel(file).Result, lrLoaded);
        ASSERT_EQ(host.Questions.size(), 1u);
        EXPECT_EQ(host.Questions[0], ImperialQuestion);
        if (yes) ExpectCentredBox(s, {505.46f, 254.0f, 127.0f}, 1e-3f);
        else ExpectCentredBox(s, {19.9f, 10.0f, 5.0f}, 1e-5f);
    }
}

TEST(LoadModel, ModelOfTwentyOrMoreIsNotAskedAndEndsCentred)
{
    TScratchDir dir;
    const struct {
        TVector3f Size;
    } cases[] = {{{20.0f, 1.0f, 1.0f}}, {{1.0f, 1.0f, 20.0f}}, {{300.0f, 17.5f, 42.0f}}};
    for (const auto& c : cases) {
        TRecordingHost host;
        host.ImperialAnswer = true;
        TModelScene s(&host);
        ASSERT_EQ(s.LoadModel(BoxFile(dir, "m.stl", c.Size)).Result, lrLoaded);
        EXPECT_TRUE(host.Questions.empty()) << c.Size.x << " " << c.Size.z;
        ExpectCentredBox(s, c.Size, 1e-4f);
    }
}

TEST(LoadModel, StepsRunInOrderAndPlaceCameraAndTree)
{
    TScratchDir dir;
    TRecordingHost host;
    TModelScene s(&host);
    ASSERT_EQ(s.LoadModel(BoxFile(dir, "m.stl", {40.0f, 12.0f, 30.0f})).Result, lrLoaded);
    const int wait = host.IndexOf("ShowPleaseWait");
    const int last = host.IndexOf("SetLastOpenFile");
    const int tree = host.IndexOf("BuildSearchTree");
    const int hide = host.IndexOf("HidePleaseWait");
    const int scale = host.IndexOf("RestartScaleChangeTimer");
    EXPECT_TRUE(wait == 0 && wait < last && last < tree && tree < hide && hide < scale)
        << wait << " " << last << " " << tree << " " << hide << " " << scale;
    EXPECT_EQ(host.Calls[tree - 1], "ProcessEvents") << "the view shows the model before the tree is built";
    EXPECT_EQ(host.TreeDepth, 3);
    EXPECT_EQ(host.TreeTriangles, 12u);
    EXPECT_EQ(host.LastOpenFile, dir.File("m.stl"));
    EXPECT_DOUBLE_EQ(s.FRadius, 25.0);
    EXPECT_EQ(s.CameraOffset.x, 150.0f);
    EXPECT_EQ(s.CameraOffset.y, -50.0f);
    EXPECT_EQ(s.CameraOffset.z, 100.0f);
    EXPECT_EQ(s.Model3D.Scale, 1.0f);
    EXPECT_DOUBLE_EQ(s.QuickScale, 1.0);
}

TEST(LoadModel, MissingFileChangesNothing)
{
    TScratchDir dir;
    TRecordingHost host;
    TModelScene s(&host);
    ASSERT_EQ(s.LoadModel(BoxFile(dir, "m.stl", {40.0f, 12.0f, 30.0f})).Result, lrLoaded);
    host.Calls.clear();
    const TLoadOutcome r = s.LoadModel(dir.File("gone.stl"));
    EXPECT_EQ(r.Result, lrFileMissing);
    EXPECT_EQ(r.Message, "File does not exist !");
    EXPECT_TRUE(host.Calls.empty());
    EXPECT_EQ(s.Model3D.MeshObjects.size(), 1u);
    EXPECT_TRUE(host.Tree);
    EXPECT_EQ(s.LoadModel(dir.Path.string()).Result, lrFileMissing) << "a folder is no file";
}

TEST(LoadModel, RefusedFileLeavesNoModelAndNoTree)
{
    TScratchDir dir;
    TRecordingHost host;
    TModelScene s(&host);
    ASSERT_EQ(s.LoadModel(BoxFile(dir, "m.stl", {40.0f, 12.0f, 30.0f})).Result, lrLoaded);
    TBytes cut = BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
    cut.resize(300);
    const std::string bad = dir.Write("bad.stl", cut);
    host.Calls.clear();
    const TLoadOutcome r = s.LoadModel(bad);
    EXPECT_EQ(r.Result, lrReadFailed);
    EXPECT_NE(r.Message.find("bad.stl"), std::string::npos) << r.Message;
    EXPECT_TRUE(s.Model3D.MeshObjects.empty());
    EXPECT_FALSE(host.Tree);
    EXPECT_EQ(host.LastOpenFile, bad) << "a failed file is still remembered";
    EXPECT_EQ(host.Calls.back(), "HidePleaseWait");
    EXPECT_EQ(host.Count("BuildSearchTree"), 0);
}

TEST(LoadModel, NoVertexKeepsTheSizesWithoutMessage)
{
    TScratchDir dir;
    TRecordingHost host;
    TModelScene s(&host);
    ASSERT_EQ(s.LoadModel(BoxFile(dir, "m.stl", {40.0f, 12.0f, 30.0f})).Result, lrLoaded);
    const TLoadOutcome r = s.LoadModel(dir.Write("t.stl", Text("not an stl file at all\n")));
    EXPECT_EQ(r.Result, lrLoaded);
    EXPECT_TRUE(r.Message.empty());
    EXPECT_TRUE(host.Informations.empty());
    EXPECT_TRUE(host.Questions.empty());
    EXPECT_FLOAT_EQ(s.FModelSizeX, 40.0f);
    EXPECT_DOUBLE_EQ(s.FRadius, 25.0);
}

TEST(LoadModel, NonZeroCentreOffsetIsZeroedAndAutoSizeFollows)
{
    TScratchDir dir;
    TRecordingHost host;
    TModelScene s(&host);
    ASSERT_EQ(s.LoadModel(BoxFile(dir, "m.stl", {40.0f, 12.0f, 30.0f})).Result, lrLoaded);
    s.XcentreEdit = 5.0;
    s.XRotEdit = 90.0;
    s.XRotEditChange();
    s.UpdateTimerTimer();
    host.Calls.clear();
    ASSERT_EQ(s.LoadModel(BoxFile(dir, "m.stl", {40.0f, 12.0f, 30.0f})).Result, lrLoaded);
    EXPECT_EQ(s.XcentreEdit, 0.0);
    EXPECT_EQ(s.XRotEdit, 0.0);
    EXPECT_TRUE(s.DoAutoSizeBillet);
    EXPECT_GE(host.Count("RestartUpdateTimer"), 1);
    ExpectCentredBox(s, {40.0f, 12.0f, 30.0f}, 1e-4f);
    s.UpdateTimerTimer();
    EXPECT_FALSE(s.DoAutoSizeBillet);
    EXPECT_FLOAT_EQ(s.CentreLine.Position.x, 0.0f);
    EXPECT_NEAR(s.FRadius, 25.0, 1e-9);
}

TEST(MeasureModel, FaceGroupRulesAndMessage)
{
    TRecordingHost host;
    TModelScene s(&host);
    TMeshObject strip;
    strip.Mode = momFaceGroups;
    strip.Vertices = {{-50, 0, 0}, {-49, 0, 0}, {-50, 1, 0}};
    strip.FaceGroups.push_back({{0, 1, 2}, fgmTriangleStrip});
    TMeshObject bare;
    bare.Mode = momFaceGroups;
    bare.Vertices = {{90, 90, 90}};
    TMeshObject tri;
    tri.Mode = momFaceGroups;
    tri.Vertices = {{1, 2, 3}, {4, -5, 6}, {7, 8, -9}, {1000, 1000, 1000}};
    // The second face group and a vertex outside any face are not measured.
    tri.FaceGroups.push_back({{0, 1, 2}, fgmTriangles});
    tri.FaceGroups.push_back({{3, 3, 3}, fgmTriangles});
    s.Model3D.MeshObjects = {strip, bare, tri};
    ASSERT_TRUE(s.MeasureModel());
    EXPECT_EQ(host.Informations, (std::vector<std::string>{MeshMessage, MeshMessage}));
    EXPECT_EQ(s.ModelMin.x, 1.0f);
    EXPECT_EQ(s.ModelMax.x, 7.0f);
    EXPECT_EQ(s.ModelMin.y, -5.0f);
    EXPECT_EQ(s.ModelMax.z, 6.0f);
    EXPECT_EQ(s.ModelMin.z, -9.0f);

    // Only meshes the measurement skips: false, and centring leaves the data alone.
    s.Model3D.MeshObjects = {strip};
    EXPECT_FALSE(s.MeasureModel());
    s.CentreModel();
    EXPECT_EQ(s.Model3D.MeshObjects[0].Vertices[0].x, -50.0f);
}

TEST(MeasureModel, MeasuresInSceneCoordinates)
{
    TModelScene s;
    TMeshObject mo;
    mo.Vertices = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    s.Model3D.MeshObjects = {mo};
    s.Model3D.Scale = 2.0f;
    s.YRotEdit = 90.0;  // x goes to -z, z goes to +x
    s.XRotEditChange();
    ASSERT_TRUE(s.MeasureModel());
    EXPECT_NEAR(s.ModelMax.x, 6.0f, 1e-5);
    EXPECT_NEAR(s.ModelMin.z, -2.0f, 1e-5);
    EXPECT_NEAR(s.ModelMax.y, 4.0f, 1e-5);
}
