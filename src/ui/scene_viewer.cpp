// The 3D view of the job: billet, centre line, arrows, bounds box, model and toolpath, with mouse navigation.
#include "ui/scene_viewer.h"

#include <QAbstractEventDispatcher>
#include <QLabel>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QVBoxLayout>
#include <algorithm>

#include "model/model_scene.h"
#include "toolpath/move_list.h"
#include "ui/scene_camera.h"
#include "ui/scene_renderer.h"

namespace {

// A repaint for a toolpath refresh waits this many frame times after the
// last frame.
constexpr double PathPaintSpacing = 20.0;
// ...but never longer than this, so that a path growing around a big model
// still shows on screen about once a second.
constexpr double MaxPathPaintWaitMs = 1000.0;

QString UnavailableText(const QString& Reason)
{
    return QObject::tr("3D display is unavailable (%1).").arg(Reason);
}

}  // namespace

bool TSceneViewer::OpenGLUsable()
{
    static const bool usable = [] {
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        if (!context.create() || !context.makeCurrent(&surface)) return false;
        context.doneCurrent();
        return true;
    }();
    return usable;
}

TSceneViewer::TSceneViewer(QWidget* Parent) : QOpenGLWidget(OpenGLUsable() ? Parent : nullptr)
{
    setObjectName(QStringLiteral("SceneViewer"));
    setAccessibleName(QStringLiteral("3D view"));
    // mx and my follow every move, buttons held or not.
    setMouseTracking(true);
    FPathPaintTimer.setSingleShot(true);
    connect(&FPathPaintTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // A computation lets events run without ever waiting for them; once the
    // event loop would wait, the computation is over and a held-back
    // toolpath repaint goes out at once.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!FPathPaintTimer.isActive()) return;
            FPathPaintTimer.stop();
            update();
        });
    if (!OpenGLUsable()) {
        FGLAvailable = false;
        FStandIn = new QLabel(UnavailableText(tr("no OpenGL context")), Parent);
        FStandIn->setObjectName(QStringLiteral("SceneUnavailable"));
        FStandIn->setAlignment(Qt::AlignCenter);
        FStandIn->setWordWrap(true);
        FStandIn->setMinimumSize(200, 200);
        FStandIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(FStandIn, &QObject::destroyed, this, [this] {
            FStandIn = nullptr;
            deleteLater();
        });
    }
}

QWidget* TSceneViewer::ViewArea() { return FStandIn ? static_cast<QWidget*>(FStandIn) : this; }

TSceneViewer::~TSceneViewer()
{
    if (FStandIn) {
        disconnect(FStandIn, nullptr, this, nullptr);
        delete FStandIn;
    }
    if (FRenderer && context()) {
        makeCurrent();
        ReleaseGL();
        doneCurrent();
    }
    // The base class destroys the context after this object has stopped
    // being a view; its last signal must not reach this object's slot.
    if (context()) disconnect(context(), nullptr, this, nullptr);
}

void TSceneViewer::ShowUnavailable(const QString& Reason)
{
    FGLAvailable = false;
    if (FUnavailable) return;
    // A plain child label over the view: it needs no OpenGL to be seen.
    FUnavailable = new QLabel(UnavailableText(Reason), this);
    FUnavailable->setObjectName(QStringLiteral("SceneUnavailable"));
    FUnavailable->setAlignment(Qt::AlignCenter);
    FUnavailable->setWordWrap(true);
    FUnavailable->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FUnavailable);
    FUnavailable->show();
}

void TSceneViewer::ContextDestroyed()
{
    makeCurrent();
    ReleaseGL();
    doneCurrent();
}

void TSceneViewer::ReleaseGL()
{
    if (FRenderer) FRenderer->Release();
    FRenderer.reset();
}

void TSceneViewer::SetJob(TModelScene* Scene, const TMoveList* Toolpath)
{
    FScene = Scene;
    FToolpath = Toolpath;
    FModelDirty = true;
    ToolpathChanged();
    update();
}

TVector3f& TSceneViewer::CameraOffset() { return FScene ? FScene->CameraOffset : FOwnOffset; }

void TSceneViewer::SceneChanged() { update(); }

void TSceneViewer::StructureChanged()
{
    FModelDirty = true;
    update();
}

bool TSceneViewer::RefreshPath()
{
    TPathFrame frame;
    static const TMoveList Empty;
    const TMoveList& list = FToolpath ? *FToolpath : Empty;
    if (FScene) frame = {FScene->FRadius, FScene->FBilletLength, FScene->FCentreX, FScene->FCentreZ};
    if (FLinesCache.Refresh(list, frame, FShowPaths) == TLinesCache::rfUnchanged) return false;
    FPathKept = std::min(FPathKept, FLinesCache.KeptVertices());
    FPathDirty = true;
    return true;
}

void TSceneViewer::ToolpathChanged()
{
    if (!RefreshPath()) return;
    // Refreshes come once per ring of a computation, which may be quicker
    // than a frame of a big model: the repaint waits until the view has
    // been idle for several frame times, so that drawing takes a small share
    // of the computation. A view idle that long repaints at once.
    if (!FSincePaint.isValid()) {
        update();
        return;
    }
    const double wait =
        std::min(FLastPaintMs * PathPaintSpacing, MaxPathPaintWaitMs) - double(FSincePaint.elapsed());
    if (wait <= 0.0) update();
    else if (!FPathPaintTimer.isActive()) FPathPaintTimer.start(int(wait) + 1);
}

void TSceneViewer::SetBilletVisible(bool Visible)
{
    FBilletVisible = Visible;
    update();
}

void TSceneViewer::SetModelVisible(bool Visible)
{
    FModelVisible = Visible;
    update();
}

void TSceneViewer::SetShowPaths(bool Show)
{
    FShowPaths = Show;
    // The user's own toggle shows at once.
    RefreshPath();
    update();
}

void TSceneViewer::MoveAroundTarget(float PitchDelta, float TurnDelta)
{
    CameraOffset() = ::MoveAroundTarget(CameraOffset(), PitchDelta, TurnDelta);
    update();
}

void TSceneViewer::AdjustDistanceToTarget(float DistanceRatio)
{
    CameraOffset() = ::AdjustDistanceToTarget(CameraOffset(), DistanceRatio);
    update();
}

void TSceneViewer::FormMouseWheel(int WheelDelta) { AdjustDistanceToTarget(WheelRatio(WheelDelta)); }

void TSceneViewer::initializeGL()
{
    // A new context (a first show, or the view moved to another window)
    // gets every buffer afresh.
    ReleaseGL();
    if (!FGLAvailable) return;
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TSceneViewer::ContextDestroyed,
            Qt::UniqueConnection);
    auto renderer = std::make_unique<TSceneRenderer>();
    QString error;
    if (!renderer->Initialize(error)) {
        renderer->Release();
        ShowUnavailable(error.trimmed().isEmpty() ? QStringLiteral("no shaders") : error.trimmed());
        return;
    }
    FRenderer = std::move(renderer);
    FModelDirty = FPathDirty = true;
    FPathKept = 0;
}

void TSceneViewer::paintGL()
{
    if (!FRenderer) return;
    QElapsedTimer clock;
    clock.start();
    if (FModelDirty) {
        FRenderer->UploadModel(FScene ? FScene->Model3D : TFreeForm{});
        FModelDirty = false;
    }
    if (FPathDirty) {
        FRenderer->UploadPath(FLinesCache, FPathKept);
        FPathDirty = false;
        FPathKept = FLinesCache.Vertices().size();
    }
    TFrameInputs in;
    in.Width = width();
    in.Height = height();
    in.PixelWidth = int(width() * devicePixelRatioF());
    in.PixelHeight = int(height() * devicePixelRatioF());
    in.PixelsPerInch = logicalDpiX();
    in.CameraTarget = CameraTarget;
    in.CameraOffset = CameraOffset();
    in.Background = palette().color(QPalette::Window);
    in.BilletVisible = FBilletVisible;
    in.ModelVisible = FModelVisible;
    FRenderer->Render(FScene, FLinesCache.Drawn(), in);
    // The frame's real cost includes the rasteriser's work, which a software
    // renderer does only when asked to finish.
    context()->functions()->glFinish();
    FLastPaintMs = double(clock.nsecsElapsed()) / 1.0e6;
    ++FFramesDrawn;
    FSincePaint.start();
}

std::size_t TSceneViewer::GraphicsBytes() const { return FRenderer ? FRenderer->BufferBytes() : 0; }

QPointF TSceneViewer::ProjectToView(const TVector3f& World) const
{
    if (!FRenderer) return {};
    const QVector3D ndc = (FRenderer->Projection * FRenderer->View).map(QVector3D(World.x, World.y, World.z));
    return {(ndc.x() + 1.0) / 2.0 * width(), (1.0 - ndc.y()) / 2.0 * height()};
}

void TSceneViewer::mousePressEvent(QMouseEvent* Event)
{
    mx = Event->position().toPoint().x();
    my = Event->position().toPoint().y();
}

void TSceneViewer::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    const Qt::MouseButtons b = Event->buttons();
    const TMouseAction action = MouseMoveAction(b.testFlag(Qt::LeftButton), b.testFlag(Qt::RightButton),
                                                Event->modifiers().testFlag(Qt::ControlModifier));
    if (action != maNone) {
        ApplyMouseMove(action, p.x() - mx, p.y() - my, CameraTarget, CameraOffset());
        update();
    }
    mx = p.x();
    my = p.y();
}
