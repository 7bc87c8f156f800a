// Model-side job state and the scene data it drives: load, measure, centre, place, scale, billet sizing.
#pragma once

#include <string>
#include <vector>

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

// Where the end arrows stand before any model is opened.
inline constexpr TEndPointData FirstEndPoint{70.0f}, SecondEndPoint{-70.0f};

enum TLoadResult { lrLoaded, lrFileMissing, lrReadFailed };

// How an operation treats the billet. bsFitModel: the billet's length
// follows the model and the billet fields show the new size. bsKeepUsers:
// the user is sizing the billet (the billet page shows), so a model update
// keeps the length the user gave and leaves the fields as the user set them.
enum TBilletSizing { bsFitModel, bsKeepUsers };

// Where the rotary axis lies against the model: an offset from the model's
// centre, or along x and z from its edge.
struct TCentreOffset {
    double X = 0.0, Y = 0.0, Z = 0.0;
    bool FromEdgeX = false, FromEdgeZ = false;
    bool operator==(const TCentreOffset&) const = default;
};

struct TLoadOutcome {
    TLoadResult Result = lrLoaded;
    std::string Message;  // for the caller's box: information or error
    // After a load: what was left out of the file (or of the model), for
    // the caller to say once the model is shown.
    std::vector<std::string> Notes;
};

class TModelScene {
public:
    // Units: the display units, in which the billet fields show the billet's
    // size and read what is entered; null for millimetres.
    explicit TModelScene(TModelHost* Host = nullptr, const TUnits* Units = nullptr);
    void SetHost(TModelHost* Host);
    TModelHost& Host() const { return *FHost; }

    // Scene objects.
    TFreeForm Model3D;
    TBoundsBoxData ModelBounds;
    TCentreLineData CentreLine;
    TBilletData Billet;
    TEndPointData EndPoint1 = FirstEndPoint, EndPoint2 = SecondEndPoint;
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

    // The placement as the user set it.
    TCentreOffset CentreOffset;
    double ScalePercent = 100.0;
    // The setting Scale (a factor), as last applied.
    double ScaleSetting = 1.0;
    // The billet's radius and length as their fields show them: rounded to
    // the fields' formats in the display units. Only what is entered in a
    // field becomes the billet's size as shown; a size the job works out
    // (fitted to the model) is kept exact and only shown rounded.
    double ShownRadius = 0.0, ShownLength = 0.0;

    // Opening a model. Checks that the file exists (else "File does not
    // exist !" and nothing changes), then: please-wait, ResetModel, the
    // setting LastOpenFile, the read, CentreModel, the inch question below
    // 20 mm, the camera offset, pending events, the search tree, the end of
    // please-wait, and the scale set before (PreviewScale, ApplyScale). A
    // refused file, one without a triangle to machine, or one too small to
    // machine (MinModelSize), ends after the read with its message, no model
    // and no sizes. A loaded one has a note for each part of the file the
    // reader left out.
    TLoadOutcome LoadModel(const std::string& FileName, TBilletSizing Sizing = bsFitModel);
    // No model, no rotation, no centre offset.
    void ResetModel(TBilletSizing Sizing = bsFitModel);
    bool MeasureModel();
    // No model: no sizes, and the billet and its fields as before any
    // model was opened.
    void ClearSizes();
    void CentreModel(TBilletSizing Sizing = bsFitModel);
    void ConfirmImperialModel();

    // Rotation: turns the model to the angles (degrees about x, y, z) at
    // once, for the view; the billet follows at the next UpdateModelAndBillet.
    void SetRotation(double X, double Y, double Z);
    // Back to no rotation, with the billet updated.
    void ResetRotation(TBilletSizing Sizing);
    // The centre offset; the billet moves at the next UpdateModelAndBillet.
    void SetCentreOffset(const TCentreOffset& Offset);
    // Measures the placed model, fits the billet's radius round the axis as
    // it stands (and its length to the model with bsFitModel), then moves
    // the axis to the centre offset.
    void UpdateModelAndBillet(TBilletSizing Sizing);
    void PlaceBillet();
    // The billet just round the model about the current axis, shown in the
    // billet fields on any page.
    void FitBillet(TBilletSizing Sizing);
    // The billet size as a value entered in its field: limited to the
    // field's range and rounded to what it shows, which the billet takes.
    void SetBilletRadius(double Value, TBilletSizing Sizing);
    void SetBilletLength(double Value, TBilletSizing Sizing);
    // The billet field now shows Value (typed by the user): the billet takes
    // it, is placed again and the sizes are shown.
    void BilletRadiusChanged(double Value, TBilletSizing Sizing);
    void BilletLengthChanged(double Value, TBilletSizing Sizing);
    // Scale in two steps: the preview scales the drawing only; applying it
    // scales the mesh data, rebuilds the search tree and, with
    // bsKeepUsers, measures the model again.
    void PreviewScale(double Percent);
    void ApplyScale(TBilletSizing Sizing);
    void UpdateModelBounds(TBilletSizing Sizing);
    // Copies the bounds-box size into FModelSize*, shows the billet's size
    // in its fields with bsFitModel, and tells the host.
    void UpdateSizeDisplay(TBilletSizing Sizing);
    // The billet fields show the billet's size.
    void ShowBilletSize();

private:
    TModelHost* FHost;
    const TUnits* FUnits;
    void SizeBoundsBox();
    // Value as the field shows it, in the display units.
    double AsShown(TInputFieldId Field, double Value) const;
    void TranslateMesh(const TVector3f& Offset);
    // TranslateMesh, then MeasureModel.
    bool TranslateAndMeasure(const TVector3f& Offset);
    // CentreModel's two moves in one walk, when the last MeasureModel was
    // quick (see there); false, having done nothing, otherwise.
    bool CentreInOneWalk();
    void ScaleMesh(float Factor);
    bool QuickMeasured = false;  // whether the last MeasureModel took the quick pass
};

// Inputs smaller than this on every axis are taken for a model in inches.
inline constexpr float ImperialModelLimit = 20.0f;
inline constexpr int SearchTreeDepth = 3;
