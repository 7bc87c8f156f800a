// Model-side job state and the scene data it drives: load, measure, centre, place, scale, billet sizing.
#pragma once

#include <string>

#include "base/input_fields.h"
#include "base/units.h"
#include "model/mesh.h"
#include "model/model_host.h"

// Plain scene data that the 3D view draws; single precision like the scene.
// The defaults are the scene a window shows before any model is opened.
struct TBoundsBoxData {
    TVector3f Position{};
    float Width = 5.0f;   // along x
    float Height = 5.0f;  // along y
    float Depth = 5.0f;   // along z
};

// The rotary axis: parallel to y through Position.
struct TCentreLineData {
    TVector3f Position{};
    float Height = 100.0f;
};

// The billet cylinder along y, centred on the centre line.
struct TBilletData {
    float Radius = 50.0f;  // both ends
    float Height = 100.0f;
};

// An end arrow; Y is relative to the centre line.
struct TEndPointData {
    float Y = 0.0f;
};

enum TLoadResult { lrLoaded, lrFileMissing, lrReadFailed };

struct TLoadOutcome {
    TLoadResult Result = lrLoaded;
    std::string Message;  // for the caller's box: information or error
};

class TModelScene {
public:
    explicit TModelScene(TModelHost* Host = nullptr);
    void SetHost(TModelHost* Host);
    TModelHost& Host() const { return *FHost; }

    // Scene objects.
    TFreeForm Model3D;
    TBoundsBoxData ModelBounds;
    TCentreLineData CentreLine;
    TBilletData Billet;
    TEndPointData EndPoint1{70.0f}, EndPoint2{-70.0f};
    // Camera position relative to its target, set when a model is opened.
    TVector3f CameraOffset{100.0f, -100.0f, 100.0f};

    // Job state.
    TVector3f ModelMin{}, ModelMax{};
    double FRadius = 50.0;
    double FBilletLength = 0.0;
    float FCentreX = 0.0f, FCentreY = 0.0f, FCentreZ = 0.0f;
    float FModelSizeX = 0.0f, FModelSizeY = 0.0f, FModelSizeZ = 0.0f;
    double LastScale = 1.0;
    double QuickScale = 1.0;
    bool UpdatingBillet = false;
    bool UpdatingRotation = false;
    bool DoAutoSizeBillet = false;

    // Values of the window's placement fields, kept in step by the caller
    // (through TModelHost::WriteField when the operations write them).
    double XRotEdit = 0.0, YRotEdit = 0.0, ZRotEdit = 0.0;
    double XcentreEdit = 0.0, YcentreEdit = 0.0, ZcentreEdit = 0.0;
    bool cbFromEdgeX = false, cbFromEdgeZ = false;
    double RadiusValue = 0.0, LengthEdit = 0.0;
    double Scale = 100.0;  // per cent
    // The setting Scale (a factor), as last written by the scale timer.
    double ScaleSetting = 1.0;

    // Opening a model. Checks that the file exists (else "File does not
    // exist !" and nothing changes), then: please-wait, ResetModel, the
    // setting LastOpenFile, the read, CentreModel, the inch question below
    // 20 mm, the camera offset, pending events, the search tree, the end of
    // please-wait, ScaleChange. A refused file ends after the read with the
    // reader's message and no model.
    TLoadOutcome LoadModel(const std::string& FileName);
    void ResetModel();
    bool MeasureModel();
    void CentreModel();
    void ConfirmImperialModel();

    // Placement.
    void XRotEditChange();
    void XcentreEditChange();
    void UpdateTimerTimer();
    void ResetModelRotation();
    void ResetRotsButtClick();
    void UpdateModelAndBillet();
    void PlaceBillet();
    void AutoSizeButtClick();
    void RadiusValueChange();
    void LengthEditChange();
    void ScaleChange();
    void ScaleChangeTimerTimer();
    void UpdateModelBounds();
    // Copies the bounds-box size into FModelSize*, refreshes the status
    // block and, outside the billet stage, writes LengthEdit and RadiusValue.
    void UpdateSizeDisplay();

    // A numeric field without a window: limit the value to the field's range,
    // show it in the field's format for Units, and when the shown text changes
    // store the value read back and run the field's change handler.
    void EmulateFieldWrite(TModelField Field, double Value, TUnits Units = Metric);
    double& FieldValue(TModelField Field);

private:
    TModelHost* FHost;
    void SizeBoundsBox();
    void TranslateMesh(const TVector3f& Offset);
    // TranslateMesh, then MeasureModel.
    bool TranslateAndMeasure(const TVector3f& Offset);
    // CentreModel's two moves in one walk, when the last MeasureModel was
    // quick (see there); false, having done nothing, otherwise.
    bool CentreInOneWalk();
    void ScaleMesh(float Factor);
    bool QuickMeasured = false;  // whether the last MeasureModel took the quick pass
};

// The window's field that shows a placement value.
TInputFieldId InputFieldOf(TModelField Field);

// Inputs smaller than this on every axis are taken for a model in inches.
inline constexpr float ImperialModelLimit = 20.0f;
inline constexpr int SearchTreeDepth = 3;
