// Placement: rotation fields, the model-and-billet update, billet placement and sizing, the two scale phases.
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

}  // namespace

void TModelScene::XRotEditChange()
{
    if (UpdatingRotation) return;
    // Only the edited field differs from its stored angle; the others are no-ops.
    SetRollAngle(Model3D.Orientation, XRotEdit);
    SetTurnAngle(Model3D.Orientation, YRotEdit);
    SetPitchAngle(Model3D.Orientation, ZRotEdit);
    Host().RestartUpdateTimer();
}

void TModelScene::XcentreEditChange()
{
    Host().RestartUpdateTimer();
    DoAutoSizeBillet = true;
}

void TModelScene::UpdateTimerTimer()
{
    UpdateModelAndBillet();
    if (DoAutoSizeBillet) {
        AutoSizeButtClick();
        DoAutoSizeBillet = false;
    }
}

void TModelScene::ResetModelRotation()
{
    ResetOrientation(Model3D.Orientation);
    UpdateModelAndBillet();
}

void TModelScene::ResetRotsButtClick()
{
    ResetModelRotation();
    UpdatingRotation = true;
    Host().WriteField(*this, mfXRot, 0.0);
    Host().WriteField(*this, mfYRot, 0.0);
    Host().WriteField(*this, mfZRot, 0.0);
    UpdatingRotation = false;
}

void TModelScene::SizeBoundsBox()
{
    ModelBounds.Position = Model3D.Position;
    ModelBounds.Width = std::fabs(ModelMax.x - ModelMin.x);
    ModelBounds.Height = std::fabs(ModelMax.y - ModelMin.y);
    ModelBounds.Depth = std::fabs(ModelMax.z - ModelMin.z);
}

void TModelScene::UpdateModelAndBillet()
{
    Host().ProcessEvents();
    if (!MeasureModel()) return;
    UpdatingBillet = true;
    SizeBoundsBox();
    // The axis as it stands now: PlaceBillet below moves it afterwards.
    FCentreX = CentreLine.Position.x;
    FCentreY = CentreLine.Position.y;
    FCentreZ = CentreLine.Position.z;
    FRadius = FittedRadius(FCentreX, FCentreZ, ModelBounds.Width, ModelBounds.Depth);
    if (!Host().BilletStageActive()) FBilletLength = ModelBounds.Height;
    PlaceBillet();
    UpdateSizeDisplay();
    UpdatingBillet = false;
}

void TModelScene::PlaceBillet()
{
    float x = static_cast<float>(XcentreEdit);
    if (cbFromEdgeX) x = static_cast<float>(XcentreEdit - FModelSizeX / 2.0);
    float z = static_cast<float>(ZcentreEdit);
    if (cbFromEdgeZ) z = static_cast<float>(ZcentreEdit - FModelSizeZ / 2.0);
    const float y = static_cast<float>(YcentreEdit);
    CentreLine.Position = {x + Model3D.Position.x, y + Model3D.Position.y, z + Model3D.Position.z};
    Billet.Radius = static_cast<float>(FRadius);
    CentreLine.Height = ModelBounds.Height;
    Billet.Height = static_cast<float>(FBilletLength);
    EndPoint1.Y = static_cast<float>(FBilletLength / 2.0 + 10.0);
    EndPoint2.Y = static_cast<float>(-FBilletLength / 2.0 - 20.0);
}

void TModelScene::AutoSizeButtClick()
{
    FBilletLength = ModelBounds.Height;
    FRadius = FittedRadius(CentreLine.Position.x, CentreLine.Position.z, ModelBounds.Width, ModelBounds.Depth);
    Host().WriteField(*this, mfRadius, FRadius);
    Host().WriteField(*this, mfLength, FBilletLength);
}

void TModelScene::RadiusValueChange()
{
    if (UpdatingBillet) return;
    FRadius = RadiusValue;
    PlaceBillet();
    UpdateSizeDisplay();
}

void TModelScene::LengthEditChange()
{
    FBilletLength = LengthEdit;
    PlaceBillet();
    UpdateSizeDisplay();
}

void TModelScene::UpdateSizeDisplay()
{
    FModelSizeX = ModelBounds.Width;
    FModelSizeY = ModelBounds.Height;
    FModelSizeZ = ModelBounds.Depth;
    Host().SizeDisplayChanged();
    if (Host().BilletStageActive()) return;
    Host().WriteField(*this, mfLength, FBilletLength);
    Host().WriteField(*this, mfRadius, FRadius);
}

void TModelScene::ScaleChange()
{
    QuickScale = Scale / 100.0 / LastScale;
    Model3D.Scale = static_cast<float>(QuickScale);
    Host().RestartScaleChangeTimer();
}

void TModelScene::ScaleChangeTimerTimer()
{
    Host().StopScaleChangeTimer();
    Model3D.Scale = 1.0f;
    if (!(Scale > 0.0)) return;
    ScaleSetting = Scale / 100.0;
    Host().SetScaleSetting(ScaleSetting);
    Host().ShowPleaseWait();
    if (Host().HasSearchTree() && LastScale != ScaleSetting && !Model3D.MeshObjects.empty()) {
        const float factor = static_cast<float>(ScaleSetting / LastScale);
        LastScale = ScaleSetting;
        ScaleMesh(factor);
        Host().BuildSearchTree(Model3D, SearchTreeDepth);
        Host().StructureChanged();
    }
    if (Host().BilletStageActive()) UpdateModelBounds();
    Host().HidePleaseWait();
}

void TModelScene::UpdateModelBounds()
{
    Host().ProcessEvents();
    if (!MeasureModel()) return;
    SizeBoundsBox();
    UpdateSizeDisplay();
}
