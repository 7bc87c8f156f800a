// Opening a model: reset, read, measure, centre, the inch question.
#include "model/model_scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/input_fields.h"
#include "model/model_file.h"
#include "model/orientation.h"
#include "model/vertex_range.h"

namespace {

// Stateless, so one shared instance serves every scene without a host.
TModelHost DefaultHost;
const TUnits DefaultUnits = Metric;

}  // namespace

TModelScene::TModelScene(TModelHost* Host, const TUnits* Units)
    : FHost(Host ? Host : &DefaultHost), FUnits(Units ? Units : &DefaultUnits)
{
}

void TModelScene::SetHost(TModelHost* Host) { FHost = Host ? Host : &DefaultHost; }

double TModelScene::AsShown(TInputFieldId Field, double Value) const
{
    return FieldValueAfterSet(InputField(Field), *FUnits, Value);
}

namespace {

// Whether a triangle has corners that are all numbers: one the probe can
// touch. A file's triangle list is searched only until the first.
bool HasUsableTriangle(const TFreeForm& Model)
{
    const auto finite = [](const TVector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    for (const TMeshObject& mo : Model.MeshObjects) {
        if (mo.Mode != momTriangles) continue;
        for (std::size_t i = 0; i + 2 < mo.Vertices.size(); i += 3)
            if (finite(mo.Vertices[i]) && finite(mo.Vertices[i + 1]) && finite(mo.Vertices[i + 2])) return true;
    }
    bool found = false;
    ForEachTriangle(Model, [&](const TVector3f& a, const TVector3f& b, const TVector3f& c) {
        found = found || (finite(a) && finite(b) && finite(c));
    });
    return found;
}

}  // namespace

void TModelScene::ClearSizes()
{
    ModelBounds = TBoundsBoxData{};
    CentreLine = TCentreLineData{};
    Billet = TBilletData{};
    EndPoint1 = FirstEndPoint;
    EndPoint2 = SecondEndPoint;
    ModelMin = ModelMax = {};
    FModelSizeX = FModelSizeY = FModelSizeZ = 0.0f;
    FRadius = Billet.Radius;
    FBilletLength = 0.0;
    ShowBilletSize();
    Host().SizeDisplayChanged();
}

TLoadOutcome TModelScene::LoadModel(const std::string& FileName, TBilletSizing Sizing)
{
    std::error_code ec;
    if (!std::filesystem::exists(FileName, ec) || std::filesystem::is_directory(FileName, ec))
        return {lrFileMissing, "File does not exist !", {}};
    Host().ShowPleaseWait();
    ResetModel(Sizing);
    // Remembered before the read, so that a file that fails is offered again.
    Host().SetLastOpenFile(FileName);
    std::string error;
    std::vector<std::string> notes;
    bool read = ReadModelFile(FileName, Model3D, error, notes);
    if (read && !HasUsableTriangle(Model3D)) {
        // Random bytes and files the reader could not make sense of come
        // back as an empty model: said here, before any question about it.
        Model3D.MeshObjects.clear();
        error = "Cannot use \"" + FileName + "\": it holds no triangles to machine (it is not an STL or 3DS model, " +
                "or its model is empty)";
        read = false;
    }
    Host().StructureChanged();
    if (!read) {
        ClearSizes();
        Host().HidePleaseWait();
        return {lrReadFailed, error, {}};
    }
    CentreModel(Sizing);
    // Denormal or tiny coordinates: its sizes, its billet and its moves would
    // all be written as zero. Refused as a file that is no model is.
    const double size = std::max({FModelSizeX, FModelSizeY, FModelSizeZ});
    if (const std::string small = ModelTooSmallError(size); !small.empty()) {
        Model3D.MeshObjects.clear();
        Host().StructureChanged();
        ClearSizes();
        Host().HidePleaseWait();
        return {lrReadFailed, "Cannot use \"" + FileName + "\": " + small, {}};
    }
    if (FModelSizeX < ImperialModelLimit && FModelSizeY < ImperialModelLimit && FModelSizeZ < ImperialModelLimit) {
        ConfirmImperialModel();
        CentreModel(Sizing);
    }
    CameraOffset = {150.0f, static_cast<float>(-2.0 * FRadius), 100.0f};
    Host().ProcessEvents();
    Host().BuildSearchTree(Model3D, SearchTreeDepth);
    Host().HidePleaseWait();
    // The scale the user set holds for the new model too.
    PreviewScale(ScalePercent);
    ApplyScale(Sizing);
    TLoadOutcome loaded;
    for (const std::string& note : notes) loaded.Notes.push_back("Part of \"" + FileName + "\" was left out: " + note);
    return loaded;
}

void TModelScene::ResetModel(TBilletSizing Sizing)
{
    if (!Model3D.MeshObjects.empty()) ResetRotation(Sizing);
    Model3D.Position = {0.0f, 0.0f, 0.0f};
    Model3D.MeshObjects.clear();
    Host().DiscardSearchTree();
    Host().StructureChanged();
    SetRotation(0.0, 0.0, 0.0);
    // The edge choices are the user's and stay.
    CentreOffset.X = CentreOffset.Y = CentreOffset.Z = 0.0;
}

namespace {

// The running corners of the model's box in the scene, as MeasureModel takes them.
// Kept in values, not in the scene, so that writes to the vertices cannot
// alias them; Store hands them over.
struct TMeasure {
    TModelTransform T;
    TVector3f Min{1.0e9f, 1.0e9f, 1.0e9f};
    TVector3f Max{-1.0e9f, -1.0e9f, -1.0e9f};
    bool Measured = false;

    void operator()(const TVector3f& v)
    {
        const TVector3f p = T.Apply(v);
        // "not >=" rather than "<", so the rule reads as the comparison it makes.
        if (!(p.x >= Min.x)) Min.x = p.x;
        if (!(p.y >= Min.y)) Min.y = p.y;
        if (!(p.z >= Min.z)) Min.z = p.z;
        if (p.x > Max.x) Max.x = p.x;
        if (p.y > Max.y) Max.y = p.y;
        if (p.z > Max.z) Max.z = p.z;
        Measured = true;
    }
    bool Store(TVector3f& ModelMin, TVector3f& ModelMax) const
    {
        ModelMin = Min;
        ModelMax = Max;
        return Measured;
    }
};

bool IsIdentity(const TModelTransform& T)
{
    const auto is = [](const TVector3f& v, float x, float y, float z) { return v.x == x && v.y == y && v.z == z; };
    return T.S == 1.0f && is(T.L, 1.0f, 0.0f, 0.0f) && is(T.U, 0.0f, 1.0f, 0.0f) && is(T.D, 0.0f, 0.0f, 1.0f) &&
           is(T.P, 0.0f, 0.0f, 0.0f);
}

bool NoZero(const TVector3f& v) { return v.x != 0.0f && v.y != 0.0f && v.z != 0.0f; }

// TMeasure over a triangle list that the transform leaves in place, in one
// quick pass. The transform then gives back every finite coordinate except
// that a zero may change its sign, and the least and greatest of finite
// values do not depend on the order they come in; only a zero corner keeps
// the sign of the first vertex that reaches it, which the quick pass does
// not know. So it answers for finite data without a zero corner.
bool QuickMeasure(const TMeshObject& Mesh, const TModelTransform& T, TVector3f& Min, TVector3f& Max)
{
    if (Mesh.Mode != momTriangles || Mesh.Vertices.empty() || !IsIdentity(T)) return false;
    const TMeasure start{T};
    const TVertexRange r = VertexRange(Mesh.Vertices, start.Min, start.Max);
    if (!r.Finite || !NoZero(r.Lo) || !NoZero(r.Hi)) return false;
    Min = r.Lo;
    Max = r.Hi;
    return true;
}

}  // namespace

bool TModelScene::MeasureModel()
{
    TMeasure measure{TModelTransform(Model3D)};
    measure.Store(ModelMin, ModelMax);
    QuickMeasured = false;
    if (Model3D.MeshObjects.empty()) return false;
    const TMeshObject& first = Model3D.MeshObjects.front();
    if (QuickMeasure(first, measure.T, ModelMin, ModelMax)) {
        QuickMeasured = true;
        return true;
    }
    if (first.Mode == momTriangles) {
        for (const TVector3f& v : first.Vertices) measure(v);
        return measure.Store(ModelMin, ModelMax);
    }
    for (const TMeshObject& mo : Model3D.MeshObjects) {
        if (mo.FaceGroups.empty() || mo.FaceGroups.front().Mode != fgmTriangles) {
            Host().ShowInformation("Cannot understand this type of 3D mesh\nResave 3DS or STL file with Triangle Mesh structure");
            continue;
        }
        for (int32_t i : mo.FaceGroups.front().VertexIndices) {
            if (i >= 0 && static_cast<std::size_t>(i) < mo.Vertices.size()) measure(mo.Vertices[i]);
        }
    }
    return measure.Store(ModelMin, ModelMax);
}

bool TModelScene::TranslateAndMeasure(const TVector3f& Offset)
{
    if (Model3D.MeshObjects.empty() || Model3D.MeshObjects.front().Mode != momTriangles) {
        TranslateMesh(Offset);
        return MeasureModel();
    }
    // A triangle list is measured vertex by vertex in its own order, so each
    // vertex can be measured the moment it has moved: one walk, not two.
    TMeasure measure{TModelTransform(Model3D)};
    for (TMeshObject& mo : Model3D.MeshObjects) {
        const bool first = &mo == &Model3D.MeshObjects.front();
        for (TVector3f& v : mo.Vertices) {
            v.x += Offset.x;
            v.y += Offset.y;
            v.z += Offset.z;
            if (first) measure(v);
        }
    }
    return measure.Store(ModelMin, ModelMax);
}

bool TModelScene::CentreInOneWalk()
{
    // Corners still at TMeasure's start values stand for no vertex.
    const bool reached = ModelMin.x < 1.0e9f && ModelMin.y < 1.0e9f && ModelMin.z < 1.0e9f &&
                         ModelMax.x > -1.0e9f && ModelMax.y > -1.0e9f && ModelMax.z > -1.0e9f;
    if (!QuickMeasured || !reached) return false;
    // What TranslateAndMeasure would find: rounding keeps the order of the
    // coordinates, so the least lands on +0 and the greatest on the old
    // greatest moved the same way (TMeasure's transform turns a zero into +0).
    const TVector3f first{-ModelMin.x, -ModelMin.y, -ModelMin.z};
    const auto moved = [](float Max, float Offset) {
        const float m = Max + Offset;
        return m == 0.0f ? 0.0f : m;
    };
    ModelMin = {0.0f, 0.0f, 0.0f};
    ModelMax = {moved(ModelMax.x, first.x), moved(ModelMax.y, first.y), moved(ModelMax.z, first.z)};
    const TVector3f second{-0.5f * ModelMax.x, -0.5f * ModelMax.y, -0.5f * ModelMax.z};
    for (TMeshObject& mo : Model3D.MeshObjects) {
        for (TVector3f& v : mo.Vertices) {
            v.x = (v.x + first.x) + second.x;
            v.y = (v.y + first.y) + second.y;
            v.z = (v.z + first.z) + second.z;
        }
    }
    return true;
}

void TModelScene::TranslateMesh(const TVector3f& Offset)
{
    for (TMeshObject& mo : Model3D.MeshObjects) {
        for (TVector3f& v : mo.Vertices) {
            v.x += Offset.x;
            v.y += Offset.y;
            v.z += Offset.z;
        }
    }
}

void TModelScene::ScaleMesh(float Factor)
{
    for (TMeshObject& mo : Model3D.MeshObjects) {
        for (TVector3f& v : mo.Vertices) {
            v.x *= Factor;
            v.y *= Factor;
            v.z *= Factor;
        }
    }
}

void TModelScene::CentreModel(TBilletSizing Sizing)
{
    // Without a measured vertex the corners are the +-1e9 start values;
    // moving the data by them would wreck a model whose only meshes are of
    // a kind the measurement skips, so the data stays where it is.
    if (MeasureModel()) {
        if (!CentreInOneWalk() && TranslateAndMeasure({-ModelMin.x, -ModelMin.y, -ModelMin.z}))
            TranslateMesh({-0.5f * ModelMax.x, -0.5f * ModelMax.y, -0.5f * ModelMax.z});
        Host().StructureChanged();
    }
    UpdateModelAndBillet(Sizing);
    UpdateSizeDisplay(Sizing);
}

void TModelScene::ConfirmImperialModel()
{
    if (!Host().ConfirmImperial("Model appears to be saved in Imperial units (Inches)\n\rIs this correct ?")) return;
    ScaleMesh(25.4f);
    Host().StructureChanged();
}
