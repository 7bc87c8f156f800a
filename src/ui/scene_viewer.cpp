// The 3D view of the job: billet, centre line, arrows, bounds box, model and toolpath, with mouse navigation.
#include "ui/scene_viewer.h"

#include <QMouseEvent>
#include <QOpenGLFunctions>

#include "model/model_scene.h"
#include "toolpath/move_list.h"

// A first cut: the background only; the scene objects follow.

TSceneViewer::TSceneViewer(QWidget* Parent) : QOpenGLWidget(Parent)
{
    setObjectName(QStringLiteral("SceneViewer"));
}

TSceneViewer::~TSceneViewer() = default;

void TSceneViewer::SetJob(TModelScene* Scene, const TMoveList* Toolpath)
{
    FScene = Scene;
    FToolpath = Toolpath;
    update();
}

void TSceneViewer::SceneChanged() { update(); }
void TSceneViewer::StructureChanged() { update(); }
void TSceneViewer::ToolpathChanged() { update(); }
void TSceneViewer::SetBilletVisible(bool Visible) { FBilletVisible = Visible; update(); }
void TSceneViewer::SetModelVisible(bool Visible) { FModelVisible = Visible; update(); }
void TSceneViewer::SetShowPaths(bool Show) { FShowPaths = Show; update(); }
void TSceneViewer::MoveAroundTarget(float, float) { update(); }
void TSceneViewer::AdjustDistanceToTarget(float) { update(); }
void TSceneViewer::FormMouseWheel(int) { update(); }

void TSceneViewer::initializeGL() {}

void TSceneViewer::paintGL()
{
    auto* gl = context()->functions();
    const QColor bg = palette().color(QPalette::Window);
    gl->glClearColor(bg.redF(), bg.greenF(), bg.blueF(), 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TSceneViewer::mousePressEvent(QMouseEvent* Event)
{
    mx = Event->position().toPoint().x();
    my = Event->position().toPoint().y();
}

void TSceneViewer::mouseMoveEvent(QMouseEvent* Event)
{
    mx = Event->position().toPoint().x();
    my = Event->position().toPoint().y();
}
