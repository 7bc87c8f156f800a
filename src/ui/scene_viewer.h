// The 3D view of the job: billet, centre line, arrows, bounds box, model and toolpath, with mouse navigation.
#pragma once

#include <QOpenGLWidget>

#include "model/mesh.h"

class TModelScene;
class TMoveList;

class TSceneViewer : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit TSceneViewer(QWidget* Parent = nullptr);
    ~TSceneViewer() override;

    // What the view draws: the job's scene data and its move list. Both
    // outlive the view. The camera's place relative to its target is the
    // scene's CameraOffset, so opening a model places the camera.
    void SetJob(TModelScene* Scene, const TMoveList* Toolpath);

    // Scene objects moved, turned or resized: matrices only, then a repaint.
    void SceneChanged();
    // The model's mesh data changed shape (a load or an applied scale).
    void StructureChanged();
    // Refresh of the toolpath drawing (LinesRender); when the list only grew
    // since the last refresh, only the new moves are added to the cache.
    void ToolpathChanged();

    // The status block's show/hide buttons and the "Show Tool Path" tick.
    void SetBilletVisible(bool Visible);
    void SetModelVisible(bool Visible);
    void SetShowPaths(bool Show);
    bool ShowPaths() const { return FShowPaths; }

    // Camera operations, in degrees and as a ratio of the distance.
    void MoveAroundTarget(float PitchDelta, float TurnDelta);
    void AdjustDistanceToTarget(float DistanceRatio);
    TVector3f CameraTarget{};

    // The window passes its wheel events here (FormMouseWheel).
    void FormMouseWheel(int WheelDelta);

    // False when no OpenGL context could be had; the view then says so.
    bool GLAvailable() const { return FGLAvailable; }

    // The last mouse position seen over the view.
    int mx = 0, my = 0;

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    TModelScene* FScene = nullptr;
    const TMoveList* FToolpath = nullptr;
    bool FShowPaths = true;
    bool FBilletVisible = true;
    bool FModelVisible = true;
    bool FGLAvailable = true;
};
