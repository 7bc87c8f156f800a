// Tests of opening a model: reset, read, measure, centre, the inch question, the host calls around them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "model/model_scene.h"
#include "model_fixtures.h"
#include "recording_host.h"

namespace {

// Writes STL files into a scratch directory, opens them through LoadModel and checks the outcome,
// the measured extents and the calls that reach the recording host. Several tests load a good 40 x
// 12 x 30 box first, so that what a later load keeps or clears becomes visible: a missing file
// leaves the old model and tree in place, a refused one leaves neither. The MeasureModel and
// CentreModel tests skip the files and fill Model3D.MeshObjects by hand, which lets them build
// face groups that the box files do not give.
const char* ImperialQuestion = "Model appears to be saved in Imperial units (Inches)\n\rIs this correct ?";
const char* MeshMessage = "Cannot understand this type of 3D mesh\nResave 3DS or STL file with Triangle Mesh structure";

// A box file of the given size whose own origin is far from the box.
std::string BoxFile(const TScratchDir& Dir, const std::string& Name, TVector3f Size)
{
    // A size of 40 x 12 x 30 gives a file spanning x 100 to 140, y -250 to -238 and z 40 to 70, so
    // a load that forgot to centre would fail ExpectCentredBox on every axis.
    const TVector3f lo{100.0f, -250.0f, 40.0f};
    return Dir.Write(Name, BinaryStl(BoxFacets(lo, {lo.x + Size.x, lo.y + Size.y, lo.z + Size.z})));
}

// Checks sizes and limits separately, because the sizes alone would also be right for a model that
// was never moved: a width of 40 must come with limits of -20 and 20.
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
    // The largest extent, 19.9, lies just under the limit of 20 from which the question is no
    // longer asked.
    const std::string file = BoxFile(dir, "small.stl", {19.9f, 10.0f, 5.0f});
    // Each answer gets its own host and scene, so exactly one question is expected per load and no
    // scaling carries over to the second round.
    for (bool yes : {true, false}) {
        TRecordingHost host;
        host.ImperialAnswer = yes;
        TModelScene s(&host);
        ASSERT_EQ(s.LoadModel(file).Result, lrLoaded);
        ASSERT_EQ(host.Questions.size(), 1u);
        EXPECT_EQ(host.Questions[0], ImperialQuestion);
        // Yes multiplies by 25.4: 19.9 becomes 505.46, 10 becomes 254 and 5 becomes 127. The
        // tolerance is wider here because floats of this magnitude are coarser.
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
    // One axis reaching 20 is enough, whether x or z, and exactly 20 already counts as large.
    for (const auto& c : cases) {
        TRecordingHost host;
        // With yes as the prepared answer, a question asked by mistake would also show in the
        // size: 20 would end as 508.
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
    const int scale = host.IndexOf("SetScaleSetting");
    // IndexOf gives -1 for a call that never came. Requiring 0 for the first position and a strict
    // rise after it therefore also proves that all five calls were made.
    EXPECT_TRUE(wait == 0 && wait < last && last < tree && tree < hide && hide < scale)
        << wait << " " << last << " " << tree << " " << hide << " " << scale;
    EXPECT_EQ(host.Calls[tree - 1], "ProcessEvents") << "the view shows the model before the tree is built";
    EXPECT_EQ(host.TreeDepth, 3);
    // Two triangles for each of the six box faces.
    EXPECT_EQ(host.TreeTriangles, 12u);
    EXPECT_EQ(host.LastOpenFile, dir.File("m.stl"));
    // The radius is the half diagonal across x and z: half extents 20 and 15 give sqrt(400 + 225)
    // = 25. The 12 along y plays no part.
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
    // Drops the calls of the successful load, so the empty list below speaks for the failing load
    // alone.
    host.Calls.clear();
    const TLoadOutcome r = s.LoadModel(dir.File("gone.stl"));
    EXPECT_EQ(r.Result, lrFileMissing);
    EXPECT_EQ(r.Message, "File does not exist !");
    // No call at all means the check for the file comes before the wait window, the reset and the
    // remembering of the file name. The old mesh and tree survive for the same reason.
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
    // A binary STL has 84 bytes before its facets and 50 per facet, so the 12 announced facets
    // need 684 bytes. At 300 there is room for only four whole ones.
    cut.resize(300);
    const std::string bad = dir.Write("bad.stl", cut);
    host.Calls.clear();
    const TLoadOutcome r = s.LoadModel(bad);
    EXPECT_EQ(r.Result, lrReadFailed);
    EXPECT_NE(r.Message.find("bad.stl"), std::string::npos) << r.Message;
    // Unlike with a missing file, the previous box is already gone when the reader refuses, and
    // its search tree with it.
    EXPECT_TRUE(s.Model3D.MeshObjects.empty());
    EXPECT_FALSE(host.Tree);
    EXPECT_EQ(host.LastOpenFile, bad) << "a failed file is still remembered";
    // The wait window must be taken down on the failure path too, and nothing may follow it, such
    // as the scale setting of a successful load.
    EXPECT_EQ(host.Calls.back(), "HidePleaseWait");
    EXPECT_EQ(host.Count("BuildSearchTree"), 0);
}

TEST(LoadModel, AFileWithoutATriangleToMachineIsRefusedFirst)
{
    TScratchDir dir;
    TRecordingHost host;
    host.ImperialAnswer = true;
    TModelScene s(&host);
    ASSERT_EQ(s.LoadModel(BoxFile(dir, "m.stl", {40.0f, 12.0f, 30.0f})).Result, lrLoaded);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Three ways to hold no usable triangle: text that is no STL, a well-formed solid without
    // facets, and a binary file whose only facet has a corner that is not a number.
    for (const TBytes& bytes : {Text("not an stl file at all\n"), Text("solid nothing\nendsolid nothing\n"),
                                BinaryStl({{{0, 0, 1}, {nan, 0, 0}, {1, 0, 0}, {0, 1, 0}}})}) {
        const TLoadOutcome r = s.LoadModel(dir.Write("nothing.stl", bytes));
        EXPECT_EQ(r.Result, lrReadFailed);
        EXPECT_NE(r.Message.find("nothing.stl"), std::string::npos) << r.Message;
        EXPECT_TRUE(host.Questions.empty()) << "no inch question about a file that is no model";
        EXPECT_TRUE(s.Model3D.MeshObjects.empty());
        // The size must fall back to zero with the mesh, otherwise the 40 of the first box would
        // still be reported for an empty scene.
        EXPECT_EQ(s.FModelSizeX, 0.0f);
        EXPECT_EQ(s.Billet.Radius, TBilletData{}.Radius) << "the old model's billet goes with it";
    }
}

TEST(LoadModel, AModelTooSmallToMachineIsRefusedBeforeTheInchQuestion)
{
    // The threshold is a ten-thousandth of an inch, 0.00254 mm, along the
    // model's largest extent; the file's own origin does not matter.
    const struct {
        const char* Name;
        TVector3f Lo, Hi;
        bool Refused;
    } cases[] = {
        {"denormal coordinates", {0, 0, 0}, {1e-40f, 2e-40f, 1e-41f}, true},
        {"a micrometre", {0, 0, 0}, {0.001f, 0.0005f, 0.001f}, true},
        {"just below, far from the origin", {200, 0, 0}, {200.002f, 0.002f, 0.001f}, true},
        {"flat, but long enough in one axis", {0, 0, 0}, {0.0026f, 0, 0}, false},
        {"three micrometres", {0, 0, 0}, {0.003f, 0.003f, 0.003f}, false},
    };
    // A good box is loaded anew for every case, so the empty mesh list, missing tree and default
    // billet below show that the refusal cleared something.
    for (const auto& c : cases) {
        TScratchDir dir;
        TRecordingHost host;
        TModelScene s(&host);
        ASSERT_EQ(s.LoadModel(BoxFile(dir, "m.stl", {40.0f, 12.0f, 30.0f})).Result, lrLoaded);
        host.Questions.clear();
        host.Calls.clear();
        const std::string file = dir.Write("tiny.stl", BinaryStl(BoxFacets(c.Lo, c.Hi)));
        const TLoadOutcome r = s.LoadModel(file);
        if (!c.Refused) {
            EXPECT_EQ(r.Result, lrLoaded) << c.Name << ": " << r.Message;
            // An accepted model of this size is far below 20, so the inch question follows. This
            // shows that the size refusal, not some other rule, kept the question away in the
            // other cases.
            EXPECT_EQ(host.Questions.size(), 1u) << c.Name;
            continue;
        }
        EXPECT_EQ(r.Result, lrReadFailed) << c.Name;
        // Searching backwards from position 0 can only match at the very start, so this tests that
        // the message begins with the given text.
        EXPECT_EQ(r.Message.rfind("Cannot use \"" + file + "\": it is too small to machine", 0), 0u)
            << c.Name << ": " << r.Message;
        EXPECT_NE(r.Message.find("0.00254 mm"), std::string::npos) << r.Message;
        EXPECT_TRUE(host.Questions.empty()) << c.Name;
        EXPECT_TRUE(s.Model3D.MeshObjects.empty()) << c.Name;
        EXPECT_FALSE(host.Tree) << c.Name;
        EXPECT_EQ(host.Count("BuildSearchTree"), 0) << c.Name;
        EXPECT_EQ(s.FModelSizeX, 0.0f) << c.Name;
        EXPECT_EQ(s.Billet.Radius, TBilletData{}.Radius) << c.Name;
        EXPECT_EQ(host.LastOpenFile, file) << c.Name;
    }
}

TEST(LoadModel, WhatTheReaderLeftOutComesAsANoteOfTheLoad)
{
    TScratchDir dir;
    TRecordingHost host;
    TModelScene s(&host);
    const std::vector<TFacet> box = BoxFacets({0, 0, 0}, {30, 30, 30});
    TLoadOutcome r = s.LoadModel(dir.Write("whole.stl", BinaryStl(box)));
    ASSERT_EQ(r.Result, lrLoaded);
    EXPECT_TRUE(r.Notes.empty());

    // The last argument is the count written into the header: 11, while the box supplies 12
    // facets. The load still succeeds and only a note tells of the difference.
    const std::string file = dir.Write("part.stl", BinaryStl(box, "binary test", 11));
    r = s.LoadModel(file);
    ASSERT_EQ(r.Result, lrLoaded);
    ASSERT_EQ(r.Notes.size(), 1u);
    EXPECT_EQ(r.Notes[0], "Part of \"" + file +
                              "\" was left out: its header announces 11 facets, but the file has room for 12; only "
                              "the first 11 were read.");
    EXPECT_TRUE(host.Informations.empty()) << "the caller says it, once the model shows";

    // A refused file has no notes, whatever its reader found.
    TBytes refused = BinaryStl({{{0, 0, 1}, {0, 0, 0}, {1e-40f, 0, 0}, {0, 1e-40f, 0}}, box[0]}, "binary test", 1);
    // The header announces one of two facets, the same mismatch that earned a note above. The one
    // facet it covers spans only 1e-40, so the load is refused for its size and the note must go
    // too.
    r = s.LoadModel(dir.Write("refused.stl", refused));
    EXPECT_EQ(r.Result, lrReadFailed);
    EXPECT_TRUE(r.Notes.empty());
}

TEST(LoadModel, ANewModelStartsWithoutRotationOrCentreOffset)
{
    TScratchDir dir;
    TRecordingHost host;
    TModelScene s(&host);
    ASSERT_EQ(s.LoadModel(BoxFile(dir, "m.stl", {40.0f, 12.0f, 30.0f})).Result, lrLoaded);
    s.SetCentreOffset({5.0, 0.0, 0.0, false, true});
    // Turns about all three axes: unwound one angle at a time they would
    // not give the unturned model back.
    s.SetRotation(90.0, 30.0, 20.0);
    // Applies the offset and the turns to the model and billet, so the second load has a really
    // changed state to undo, not just changed settings.
    s.UpdateModelAndBillet(bsFitModel);
    ASSERT_EQ(s.LoadModel(BoxFile(dir, "m.stl", {40.0f, 12.0f, 30.0f})).Result, lrLoaded);
    EXPECT_EQ(s.CentreOffset, (TCentreOffset{0.0, 0.0, 0.0, false, true})) << "the edge choice is the user's";
    const TOrientation& o = s.Model3D.Orientation;
    EXPECT_EQ(o.RollAngle, 0.0);
    EXPECT_EQ(o.TurnAngle, 0.0);
    EXPECT_EQ(o.PitchAngle, 0.0);
    // Compared exactly, without a tolerance: the orientation must be set afresh, as turning back
    // would leave rounding errors.
    EXPECT_EQ(o.Direction.x, 0.0f);
    EXPECT_EQ(o.Direction.z, 1.0f);
    EXPECT_EQ(o.Up.y, 1.0f);
    ExpectCentredBox(s, {40.0f, 12.0f, 30.0f}, 1e-4f);
    s.FitBillet(bsFitModel);
    EXPECT_FLOAT_EQ(s.CentreLine.Position.x, 0.0f);
    // With the axis at the z edge the radius takes half of x but all of z: sqrt(20 * 20 + 30 * 30)
    // is about 36.06, where a centred axis would give 25.
    EXPECT_NEAR(s.FRadius, std::sqrt(20.0 * 20.0 + 30.0 * 30.0), 5e-4) << "the axis at the z edge";
}

TEST(MeasureModel, FaceGroupRulesAndMessage)
{
    TRecordingHost host;
    TModelScene s(&host);
    TMeshObject strip;
    strip.Mode = momFaceGroups;
    // The strip lies at x = -50 and the bare mesh at 90, both outside the range of the measured
    // triangle, so either one would show in the limits if it were included.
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
    // One measurable mesh is enough for true, even though two others are skipped with a message
    // each.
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
    // Had the strip been centred, its x range of -50 to -49 would have moved this vertex to -0.5.
    EXPECT_EQ(s.Model3D.MeshObjects[0].Vertices[0].x, -50.0f);
}

TEST(MeasureModel, MeasuresInSceneCoordinates)
{
    TModelScene s;
    TMeshObject mo;
    mo.Vertices = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    s.Model3D.MeshObjects = {mo};
    s.Model3D.Scale = 2.0f;
    s.SetRotation(0.0, 90.0, 0.0);  // x goes to -z, z goes to +x
    ASSERT_TRUE(s.MeasureModel());
    // Scale and turn both count: the vertex at z = 3 lands at x = 3 * 2 = 6, the one at x = 1 at z
    // = -2, and y = 2 becomes 4.
    EXPECT_NEAR(s.ModelMax.x, 6.0f, 1e-5);
    EXPECT_NEAR(s.ModelMin.z, -2.0f, 1e-5);
    EXPECT_NEAR(s.ModelMax.y, 4.0f, 1e-5);
}

// Centring a triangle list takes a quick pass where it can; a face group of
// the same vertices is always measured vertex by vertex, so both must end
// with the same bits, also where the quick pass has to give way (a zero
// corner, a coordinate that is not a number).
TEST(CentreModel, QuickPassEndsBitForBitAsVertexByVertex)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<TVector3f>> cases = {
        {{100.1f, -250.3f, 40.7f}, {130.9f, -200.05f, 41.3f}, {117.3f, -243.9f, 99.1f}},
        // Several lanes' worth plus a remainder, values that round when moved.
        {{1e7f, 3.3f, -7.1f},      {1e7f + 1.0f, -2.5f, 8.25f}, {0.1f, 0.2f, 0.3f},   {-0.0f, 4.0f, -5.0f},
         {9.75f, -1e-3f, 2.0f},    {-123.456f, 7.0f, 1e-7f},    {5.5f, 5.5f, 5.5f},   {3.0f, -0.0f, 2.0f},
         {1.0f, 1.0f, 1.0f},       {2.0f, 2.0f, 2.0f},          {3.0f, 3.0f, 3.0f},   {4.0f, 4.0f, 4.0f},
         {-4.0f, -8.0f, 16.0f},    {6.0f, 6.0f, -6.0f},         {7.0f, 7.5f, 7.25f}},
        {{0.0f, 1.0f, 2.0f}, {5.0f, 6.0f, 7.0f}, {-0.0f, 3.0f, 4.0f}},        // a zero corner
        {{1.0f, 2.0f, 3.0f}, {nan, 6.0f, 7.0f}, {4.0f, -3.0f, 9.0f}},         // not a number
        {{2.0f, 2.0f, 2.0f}, {2.0f, 2.0f, 2.0f}, {2.0f, 2.0f, 2.0f}},         // no extent
    };
    // Comparing floats directly would treat 0.0 and -0.0 as equal and a NaN as different from
    // itself. The bit patterns tell the first pair apart and let identical NaNs match.
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        TModelScene quick, slow;
        TMeshObject list;
        list.Mode = momTriangles;
        list.Vertices = cases[c];
        TMeshObject group = list;
        group.Mode = momFaceGroups;
        TFaceGroup all;
        // Lists every vertex once in its stored order, so the slow scene measures the same points
        // in the same sequence as the quick one.
        for (int32_t i = 0; i < int32_t(list.Vertices.size()); ++i) all.VertexIndices.push_back(i);
        group.FaceGroups.push_back(all);
        quick.Model3D.MeshObjects = {list};
        slow.Model3D.MeshObjects = {group};
        quick.CentreModel();
        slow.CentreModel();
        const auto& a = quick.Model3D.MeshObjects[0].Vertices;
        const auto& b = slow.Model3D.MeshObjects[0].Vertices;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(bits(a[i].x), bits(b[i].x)) << "case " << c << " vertex " << i;
            EXPECT_EQ(bits(a[i].y), bits(b[i].y)) << "case " << c << " vertex " << i;
            EXPECT_EQ(bits(a[i].z), bits(b[i].z)) << "case " << c << " vertex " << i;
        }
        // Pairs minimum with minimum and maximum with maximum, since the stored limits must agree
        // to the bit as well as the moved vertices.
        for (const auto& [p, q] : {std::pair{quick.ModelMin, slow.ModelMin}, std::pair{quick.ModelMax, slow.ModelMax}}) {
            EXPECT_EQ(bits(p.x), bits(q.x)) << "case " << c;
            EXPECT_EQ(bits(p.y), bits(q.y)) << "case " << c;
            EXPECT_EQ(bits(p.z), bits(q.z)) << "case " << c;
        }
    }
}
