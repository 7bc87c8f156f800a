// Placement: rotation, the model-and-billet update, billet placement and sizing, the two scale steps.
#include <algorithm>
#include <cmath>

#include "model/model_scene.h"
#include "model/orientation.h"

namespace {

// Distance from the rotary axis (cx, cz) to the farthest corner of a box of
// the given width and depth centred on the origin, seen along the axis.
double FittedRadius(float Cx, float Cz, float Width, float Depth)
{
    const double a = std::fabs(static_cast<double>(Cx)) + static_cast<double>(Width) / 2.0;
    const double b = std::fabs(static_cast<double>(Cz)) + static_cast<double>(Depth) / 2.0;
    return std::sqrt(a * a + b * b);
}

// A size the job works out, kept within its field's range (a billet at least
// 1 mm long, at most 500 mm in radius) but not rounded to it.
double InFieldRange(TInputFieldId Field, double Value)
{
    const TInputField& f = InputField(Field);
    // A size that is not a number reads back as the field's least value.
    if (std::isnan(Value)) return FieldValueAfterSet(f, Metric, Value);
    if (f.MinValue != f.MaxValue) Value = std::clamp(Value, f.MinValue, f.MaxValue);
    return Value;
}

}  // namespace

void TModelScene::SetRotation(double X, double Y, double Z)
{
    // Each angle turns the model only when it differs from the one it has,
    // always in this order, so a change of one field turns about one axis.
    SetRollAngle(Model3D.Orientation, X);
    SetTurnAngle(Model3D.Orientation, Y);
    SetPitchAngle(Model3D.Orientation, Z);
}

void TModelScene::ResetRotation(TBilletSizing Sizing)
{
    ResetOrientation(Model3D.Orientation);
    UpdateModelAndBillet(Sizing);
}

void TModelScene::SetCentreOffset(const TCentreOffset& Offset)
{
    CentreOffset = Offset;
}

void TModelScene::SizeBoundsBox()
{
    ModelBounds.Position = Model3D.Position;
    ModelBounds.Width = std::fabs(ModelMax.x - ModelMin.x);
    ModelBounds.Height = std::fabs(ModelMax.y - ModelMin.y);
    ModelBounds.Depth = std::fabs(ModelMax.z - ModelMin.z);
}

void TModelScene::UpdateModelAndBillet(TBilletSizing Sizing)
{
    Host().ProcessEvents();
    if (!MeasureModel()) return;
    SizeBoundsBox();
    // The axis as it stands now: PlaceBillet below moves it afterwards.
    FCentreX = CentreLine.Position.x;
    FCentreY = CentreLine.Position.y;
    FCentreZ = CentreLine.Position.z;
    FRadius = InFieldRange(fiRadiusValue, FittedRadius(FCentreX, FCentreZ, ModelBounds.Width, ModelBounds.Depth));
    if (Sizing == bsFitModel) FBilletLength = InFieldRange(fiLengthEdit, ModelBounds.Height);
    PlaceBillet();
    UpdateSizeDisplay(Sizing);
}

void TModelScene::PlaceBillet()
{
    float x = static_cast<float>(CentreOffset.X);
    if (CentreOffset.FromEdgeX) x = static_cast<float>(CentreOffset.X - FModelSizeX / 2.0);
    float z = static_cast<float>(CentreOffset.Z);
    if (CentreOffset.FromEdgeZ) z = static_cast<float>(CentreOffset.Z - FModelSizeZ / 2.0);
    const float y = static_cast<float>(CentreOffset.Y);
    CentreLine.Position = {x + Model3D.Position.x, y + Model3D.Position.y, z + Model3D.Position.z};
    Billet.Radius = static_cast<float>(FRadius);
    CentreLine.Height = ModelBounds.Height;
    Billet.Height = static_cast<float>(FBilletLength);
    EndPoint1.Y = static_cast<float>(FBilletLength / 2.0 + 10.0);
    EndPoint2.Y = static_cast<float>(-FBilletLength / 2.0 - 20.0);
}

void TModelScene::FitBillet(TBilletSizing Sizing)
{
    FBilletLength = InFieldRange(fiLengthEdit, ModelBounds.Height);
    FRadius = InFieldRange(fiRadiusValue, FittedRadius(CentreLine.Position.x, CentreLine.Position.z, ModelBounds.Width,
                                                       ModelBounds.Depth));
    PlaceBillet();
    // The fit shows its result on any page.
    ShowBilletSize();
    UpdateSizeDisplay(Sizing);
}

void TModelScene::SetBilletRadius(double Value, TBilletSizing Sizing)
{
    BilletRadiusChanged(AsShown(fiRadiusValue, Value), Sizing);
}

void TModelScene::SetBilletLength(double Value, TBilletSizing Sizing)
{
    BilletLengthChanged(AsShown(fiLengthEdit, Value), Sizing);
}

void TModelScene::BilletRadiusChanged(double Value, TBilletSizing Sizing)
{
    ShownRadius = Value;
    FRadius = Value;
    PlaceBillet();
    UpdateSizeDisplay(Sizing);
}

void TModelScene::BilletLengthChanged(double Value, TBilletSizing Sizing)
{
    ShownLength = Value;
    FBilletLength = Value;
    PlaceBillet();
    UpdateSizeDisplay(Sizing);
}

void TModelScene::UpdateSizeDisplay(TBilletSizing Sizing)
{
    FModelSizeX = ModelBounds.Width;
    FModelSizeY = ModelBounds.Height;
    FModelSizeZ = ModelBounds.Depth;
    if (Sizing == bsFitModel) ShowBilletSize();
    Host().SizeDisplayChanged();
}

void TModelScene::ShowBilletSize()
{
    ShownRadius = AsShown(fiRadiusValue, FRadius);
    ShownLength = AsShown(fiLengthEdit, FBilletLength);
}

void TModelScene::PreviewScale(double Percent)
{
    ScalePercent = Percent;
    QuickScale = ScalePercent / 100.0 / LastScale;
    Model3D.Scale = static_cast<float>(QuickScale);
}

void TModelScene::ApplyScale(TBilletSizing Sizing)
{
    Model3D.Scale = 1.0f;
    if (!(ScalePercent > 0.0)) return;
    ScaleSetting = ScalePercent / 100.0;
    Host().SetScaleSetting(ScaleSetting);
    Host().ShowPleaseWait();
    if (Host().HasSearchTree() && LastScale != ScaleSetting && !Model3D.MeshObjects.empty()) {
        const float factor = static_cast<float>(ScaleSetting / LastScale);
        LastScale = ScaleSetting;
        ScaleMesh(factor);
        Host().BuildSearchTree(Model3D, SearchTreeDepth);
        Host().StructureChanged();
    }
    if (Sizing == bsKeepUsers) UpdateModelBounds(Sizing);
    Host().HidePleaseWait();
}

void TModelScene::UpdateModelBounds(TBilletSizing Sizing)
{
    Host().ProcessEvents();
    if (!MeasureModel()) return;
    SizeBoundsBox();
    UpdateSizeDisplay(Sizing);
}
