// The 3D view on screen: billet tint, model, path colours, the 10-move rule, the path cache, hiding, and the mouse on the camera.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <memory>

#include "model/model_fixtures.h"
#include "model/model_scene.h"
#include "toolpath/move_list.h"
#include "ui/view/scene_viewer.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// A billet of radius 25 and length 100 on the world Y axis, a 10 mm cube as
// the model, and the camera far enough out to see all of them.
void DesignScene(TModelScene& S)
{
    S.FRadius = 25.0;
    S.FBilletLength = 100.0;
    S.Billet = {25.0f, 100.0f};
    S.CentreLine = {{0, 0, 0}, 100.0f};
    S.EndPoint1.Y = 60.0f;
    S.EndPoint2.Y = -70.0f;
    S.ModelBounds = {{0, 0, 0}, 10.0f, 10.0f, 10.0f};
    S.Model3D.MeshObjects.clear();
    TMeshObject cube;
    for (const TFacet& f : BoxFacets({-5, -5, -5}, {5, 5, 5})) cube.Vertices.insert(cube.Vertices.end(), {f.P, f.Q, f.R});
    S.Model3D.MeshObjects.push_back(cube);
    S.CameraOffset = {300.0f, -100.0f, 200.0f};
}

// Moves around the ring at the billet's middle, on its surface, every 6
// degrees from Start; the angles negated when Negative.
void Ring(TMoveList& L, int Count, TMoveType Type, bool Negative = false, int Start = 0)
{
    for (int i = Start; i < Start + Count; ++i) {
        const double a = i * 6.0 * Pi / 180.0;
        L.AddMove(Type, 0.0, 0.0, 0.0, Negative ? -a : a, 100.0);
    }
}

bool Near(QRgb A, QRgb B, int Tolerance)
{
    return std::abs(qRed(A) - qRed(B)) <= Tolerance && std::abs(qGreen(A) - qGreen(B)) <= Tolerance &&
           std::abs(qBlue(A) - qBlue(B)) <= Tolerance;
}

// The pixel around P that differs most from the background.
QRgb Strongest(const QImage& Image, QPointF P, QRgb Background, int Reach = 2)
{
    QRgb best = Background;
    int most = -1;
    for (int dy = -Reach; dy <= Reach; ++dy)
        for (int dx = -Reach; dx <= Reach; ++dx) {
            const QPoint q(int(std::lround(P.x())) + dx, int(std::lround(P.y())) + dy);
            if (!Image.rect().contains(q)) continue;
            const QRgb c = Image.pixel(q);
            const int d = std::abs(qRed(c) - qRed(Background)) + std::abs(qGreen(c) - qGreen(Background)) +
                          std::abs(qBlue(c) - qBlue(Background));
            if (d > most) most = d, best = c;
        }
    return best;
}

// A closed sphere of 2 * Around * Around / 2 triangles about the origin,
// wound outwards.
TMeshObject Sphere(int Around, double Radius)
{
    TMeshObject sphere;
    const int rows = Around / 2;
    const auto at = [&](int i, int j) {
        const double theta = Pi * j / rows, phi = 2 * Pi * i / Around;
        return TVector3f{float(Radius * std::sin(theta) * std::cos(phi)),
                         float(Radius * std::sin(theta) * std::sin(phi)), float(Radius * std::cos(theta))};
    };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < Around; ++i) {
            const TVector3f a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            sphere.Vertices.insert(sphere.Vertices.end(), {a, b, c, a, c, d});
        }
    return sphere;
}

// Pixels of A with no pixel of B within one pixel of them that is within
// Tolerance in every channel, alpha included.
int UnmatchedPixels(const QImage& A, const QImage& B, int Tolerance)
{
    int unmatched = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            const QRgb a = A.pixel(x, y);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    if (!B.rect().contains(x + dx, y + dy)) continue;
                    const QRgb b = B.pixel(x + dx, y + dy);
                    found = Near(a, b, Tolerance) && std::abs(qAlpha(a) - qAlpha(b)) <= Tolerance;
                }
            unmatched += !found;
        }
    return unmatched;
}

void SendMouse(QWidget* W, QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons,
               Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QMouseEvent e(Type, QPointF(P), W->mapToGlobal(QPointF(P)), Button, Buttons, Modifiers);
    QApplication::sendEvent(W, &e);
}

}  // namespace

class SceneViewerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TModelScene> Scene;
    std::unique_ptr<TMoveList> Path;
    std::unique_ptr<TSceneViewer> View;
    QRgb Background = 0;

    TVector3f OnRing(int Step) const
    {
        const double a = Step * 6.0 * Pi / 180.0;
        return {float(25.0 * std::sin(a)), 0.0f, float(25.0 * std::cos(a))};
    }
    TVector3f Mid(TVector3f A, TVector3f B) const { return {(A.x + B.x) / 2, (A.y + B.y) / 2, (A.z + B.z) / 2}; }

private slots:
    void init()
    {
        Scene = std::make_unique<TModelScene>();
        DesignScene(*Scene);
        Path = std::make_unique<TMoveList>();
        Path->ResetToolpath(25.0);
        View = std::make_unique<TSceneViewer>();
        QVERIFY(View->GLAvailable());
        View->SetJob(Scene.get(), Path.get());
        View->resize(400, 400);
        View->show();
        QVERIFY(QTest::qWaitForWindowExposed(View.get()));
        Background = View->palette().color(QPalette::Window).rgb();
    }

    void cleanup()
    {
        View.reset();
        Path.reset();
        Scene.reset();
    }

    void BilletTintModelAndHiding()
    {
        // A point of the billet's near wall whose line of sight meets
        // nothing else, and the cube's centre.
        const TVector3f facing{25.0f, -20.0f, 0.0f};
        QImage shot = View->grabFramebuffer();
        const QPointF billet = View->ProjectToView(facing), cube = View->ProjectToView({0, 0, 0});
        const QRgb tint = shot.pixel(billet.toPoint());
        QVERIFY2(qBlue(tint) > qRed(tint) + 8 && !Near(tint, Background, 8), qPrintable(QColor(tint).name()));
        View->SetBilletVisible(false);
        shot = View->grabFramebuffer();
        const QRgb yellow = shot.pixel((cube + QPointF(0, -12)).toPoint());
        QVERIFY2(qRed(yellow) > qBlue(yellow) + 60 && qGreen(yellow) > qBlue(yellow) + 40,
                 qPrintable(QColor(yellow).name()));

        View->SetModelVisible(false);
        shot = View->grabFramebuffer();
        QCOMPARE(shot.pixel(billet.toPoint()), Background);
        QCOMPARE(shot.pixel((cube + QPointF(0, -12)).toPoint()), Background);
        // The centre line and both arrows stay.
        for (const TVector3f p : {TVector3f{0, 30, 0}, TVector3f{0, 60, 0}, TVector3f{0, -70, 0}, TVector3f{0, -55, 0}}) {
            const QPointF at = View->ProjectToView(p);
            QVERIFY(shot.rect().contains(at.toPoint()));
            const QRgb c = Strongest(shot, at, Background, 1);
            QVERIFY2(!Near(c, Background, 30), qPrintable(QString("y %1: %2").arg(p.y).arg(QColor(c).name())));
        }
    }

    void PathColoursByMoveKind()
    {
        View->SetBilletVisible(false);
        View->SetModelVisible(false);
        Ring(*Path, 8, mtFinishing);
        Ring(*Path, 8, mtRoughing, false, 8);
        Ring(*Path, 8, mtRapid, false, 16);
        View->ToolpathChanged();
        const QImage shot = View->grabFramebuffer();
        struct {
            int Step;
            int R, G, B;  // signs of the expected channel order
        } const checks[] = {{3, 0, 1, 0}, {11, 1, 0, 1}, {19, 1, 0, 0}};
        for (const auto& c : checks) {
            const QRgb p = Strongest(shot, View->ProjectToView(Mid(OnRing(c.Step), OnRing(c.Step + 1))), Background);
            const QString name = QColor(p).name();
            if (c.G) QVERIFY2(qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40, qPrintable(name));
            else if (c.B) QVERIFY2(qRed(p) > qGreen(p) + 40 && qBlue(p) > qGreen(p) + 40, qPrintable(name));
            else QVERIFY2(qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60, qPrintable(name));
        }
    }

    void TenMovesDrawNothingTheEleventhDrawsAll()
    {
        View->SetBilletVisible(false);
        View->SetModelVisible(false);
        const QImage empty = View->grabFramebuffer();
        Ring(*Path, 10, mtFinishing);
        View->ToolpathChanged();
        QCOMPARE(View->grabFramebuffer(), empty);
        Ring(*Path, 1, mtFinishing, false, 10);
        View->ToolpathChanged();
        const QImage drawn = View->grabFramebuffer();
        const QRgb first = Strongest(drawn, View->ProjectToView(Mid(OnRing(0), OnRing(1))), Background);
        QVERIFY2(qGreen(first) > qRed(first) + 40, qPrintable(QColor(first).name()));
        // Unchecking Show Tool Path removes it at once; checking brings it back.
        View->SetShowPaths(false);
        QCOMPARE(View->grabFramebuffer(), empty);
        View->SetShowPaths(true);
        QCOMPARE(View->grabFramebuffer(), drawn);
        // An emptied list (a new model or computation) removes it too.
        Path->ResetToolpath(25.0);
        View->ToolpathChanged();
        QCOMPARE(View->grabFramebuffer(), empty);
    }

    void NegativeAnglesLandOnThePositiveOnes()
    {
        // A ring with a spike out of the billet at 1.0 radian, drawn with the
        // angles positive and then negated: the same picture, up to the
        // smoothing of a shift far below a pixel.
        View->SetBilletVisible(false);
        const auto draw = [&](double Sign) {
            Path->ResetToolpath(25.0);
            for (int i = 0; i < 20; ++i) {
                const double a = i == 10 ? 1.0 : i * 0.1;
                Path->AddMove(mtFinishing, 0.0, 0.0, i == 10 ? -10.0 : 0.0, Sign * a, 100.0);
            }
            View->ToolpathChanged();
            return View->grabFramebuffer();
        };
        const QImage positive = draw(1.0), negative = draw(-1.0);
        QCOMPARE(positive.size(), negative.size());
        for (int y = 0; y < positive.height(); ++y)
            for (int x = 0; x < positive.width(); ++x)
                if (!Near(positive.pixel(x, y), negative.pixel(x, y), 8))
                    QFAIL(qPrintable(QString("pixel %1, %2 differs").arg(x).arg(y)));
        // The spike's tip is drawn where the move at +1.0 lies.
        const TVector3f tip{float(35.0 * std::sin(1.0)), 0.0f, float(35.0 * std::cos(1.0))};
        const QRgb p = Strongest(negative, View->ProjectToView(tip), Background, 1);
        QVERIFY2(qGreen(p) > qRed(p) + 30, qPrintable(QColor(p).name()));
    }

    void AGrowingPathMatchesTheWholePath()
    {
        // Grown a ring at a time with frames in between, so that the graphics
        // buffer takes appends and one growth of its store.
        for (int ring = 0; ring < 12; ++ring) {
            for (int i = 0; i < 60; ++i) {
                const double a = i * 6.0 * Pi / 180.0;
                Path->AddMove(i == 59 ? mtRapid : mtFinishing, -40.0 + ring * 8.0, 0.0, 3.0 + 2.0 * std::sin(3 * a),
                              ring % 2 ? -a : a, 100.0);
            }
            for (int k = 0; k < 4000 && ring == 6; ++k)
                Path->AddMove(mtRoughing, -45.0 + k * 0.02, 0.0, 1.0, k * 0.1, 100.0);
            View->ToolpathChanged();
            View->grabFramebuffer();
        }
        const QImage grown = View->grabFramebuffer();
        View->SetShowPaths(false);
        const QImage none = View->grabFramebuffer();
        View->SetShowPaths(true);
        QCOMPARE(View->grabFramebuffer(), grown);
        QVERIFY(grown != none);
    }

    void RefreshesDuringAComputationReachTheScreen()
    {
        // Refreshes right after a frame wait for the view to be idle; the
        // last one still reaches the screen without any further call, as
        // after a computation ends or is aborted.
        View->SetBilletVisible(false);
        View->SetModelVisible(false);
        QTest::qWait(50);  // nothing else left to paint
        View->grabFramebuffer();
        for (int ring = 0; ring < 3; ++ring) {
            Ring(*Path, 20, mtFinishing, false, ring * 20);
            View->ToolpathChanged();
        }
        const QPoint at = View->ProjectToView(Mid(OnRing(1), OnRing(2))).toPoint();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QImage screen = View->screen()->grabWindow(View->winId()).toImage();
                const QRgb p = Strongest(screen, at, Background);
                return qGreen(p) > qRed(p) + 40;
            }(),
            5000);
    }

    void ALongPathIsHiddenWhereTheModelIsInFront()
    {
        // A path long enough for a software renderer to draw it by its own
        // pixels: rings on the billet's surface, and rings 4 mm from the axis,
        // inside the cube.
        View->SetBilletVisible(false);
        const QImage without = View->grabFramebuffer();
        for (int i = 0; i < 30000; ++i) {
            const int ring = i / 600;
            const double a = (i % 600) * 0.6 * Pi / 180.0;
            if (ring < 25) Path->AddMove(mtFinishing, 4.0 - ring * 0.35, 0.0, 21.0, a, 100.0);
            else Path->AddMove(mtFinishing, -10.0 - (ring - 25) * 0.4, 0.0, 0.0, a, 100.0);
        }
        View->ToolpathChanged();
        const QImage inside = View->grabFramebuffer();
        // The inner rings run along y 4 ... -4.4, inside the cube; the outer
        // ones along y -10 ... -19.6 (and the move between them leaves it).
        for (const float y : {3.0f, 0.0f, -3.0f}) {
            const QPoint face = View->ProjectToView({0.0f, y, 5.0f}).toPoint();
            QCOMPARE(inside.pixel(face), without.pixel(face));
        }
        const QRgb outer = Strongest(inside, View->ProjectToView({0.0f, -15.0f, 25.0f}), Background);
        QVERIFY2(qGreen(outer) > qRed(outer) + 40, qPrintable(QColor(outer).name()));
        // Without the model in front, the inner rings show.
        View->SetModelVisible(false);
        const QImage bare = View->grabFramebuffer();
        const QRgb inner = Strongest(bare, View->ProjectToView({0.0f, -2.0f, 4.0f}), Background);
        QVERIFY2(qGreen(inner) > qRed(inner) + 40, qPrintable(QColor(inner).name()));
    }

    void OwnPixelsMatchThePipeline()
    {
        // A mesh and a path big enough for a software renderer to draw them by
        // its own pixels: rings around the billet that pass in front of the
        // sphere and behind it, and a ring that cuts through it.
        Scene->Model3D.MeshObjects = {Sphere(240, 15.0)};
        for (int i = 0; i < 30000; ++i) {
            const int ring = i / 600;
            const double a = (i % 600) * 0.6 * Pi / 180.0;
            Path->AddMove(ring % 2 ? mtRoughing : mtFinishing, -20.0 + ring * 0.8, 0.0, ring == 25 ? 13.0 : 0.0, a,
                          100.0);
        }
        View->StructureChanged();
        View->ToolpathChanged();
        const QImage own = View->grabFramebuffer();
        View->SetOwnPixels(false);
        const QImage pipeline = View->grabFramebuffer();
        View->SetOwnPixels(true);
        QCOMPARE(own.size(), pipeline.size());
        // Edges and lines may take a neighbouring pixel; nothing else differs
        // beyond rounding.
        const int most = own.width() * own.height() / 1000;
        QVERIFY2(UnmatchedPixels(own, pipeline, 10) <= most, qPrintable(QString::number(UnmatchedPixels(own, pipeline, 10))));
        QVERIFY2(UnmatchedPixels(pipeline, own, 10) <= most, qPrintable(QString::number(UnmatchedPixels(pipeline, own, 10))));
    }

    void AMovingCameraGetsAFullFrameOnceItRests()
    {
        // A sphere of 115,200 triangles: more than frames that follow a
        // moving camera draw on a software renderer.
        const TMeshObject sphere = Sphere(240, 15.0);
        Scene->Model3D.MeshObjects = {sphere};
        View->StructureChanged();
        View->grabFramebuffer();
        const auto onScreen = [&] { return View->screen()->grabWindow(View->winId()).toImage(); };
        const auto differing = [](const QImage& A, const QImage& B) {
            int n = 0;
            for (int y = 0; y < std::min(A.height(), B.height()); ++y)
                for (int x = 0; x < std::min(A.width(), B.width()); ++x)
                    if (!Near(A.pixel(x, y), B.pixel(x, y), 6)) ++n;
            return n;
        };
        View->MoveAroundTarget(0.0f, 20.0f);
        QVERIFY(View->CameraMoving());
        // Once the camera rests, the screen shows the full frame, with no
        // further call: the billet's far wall behind the model, the near
        // wall over it, as in a frame drawn offscreen.
        QTRY_VERIFY_WITH_TIMEOUT(!View->CameraMoving(), 3000);
        QTest::qWait(300);
        const QImage rested = onScreen();
        QCOMPARE(differing(rested, View->grabFramebuffer()), 0);
    }

    void MouseDragsMoveTheCamera()
    {
        const TVector3f start = View->CameraOffset();
        const double azimuth = std::atan2(double(start.y), double(start.x));
        // Left drag: orbit, one degree per pixel.
        SendMouse(View.get(), QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
        SendMouse(View.get(), QEvent::MouseMove, {110, 100}, Qt::NoButton, Qt::LeftButton);
        const TVector3f orbited = View->CameraOffset();
        QVERIFY(std::abs(std::atan2(double(orbited.y), double(orbited.x)) - (azimuth - 10 * Pi / 180)) < 1e-4);
        // The right button joins: pan from where the last move left off.
        SendMouse(View.get(), QEvent::MouseButtonPress, {110, 100}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        SendMouse(View.get(), QEvent::MouseMove, {115, 103}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
        QCOMPARE(View->CameraTarget.y, -5.0f);
        QCOMPARE(View->CameraTarget.z, 3.0f);
        // Ctrl held: nothing moves, but mx and my follow.
        SendMouse(View.get(), QEvent::MouseMove, {140, 150}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(View->CameraTarget.y, -5.0f);
        QVERIFY(View->CameraOffset().x == orbited.x && View->CameraOffset().y == orbited.y);
        QCOMPARE(View->mx, 140);
        QCOMPARE(View->my, 150);

        // Opening a model then places the camera relative to the moved target.
        TScratchDir dir;
        const std::string file = dir.Write("box.stl", BinaryStl(BoxFacets({0, 0, 0}, {40, 20, 30})));
        QCOMPARE(Scene->LoadModel(file).Result, lrLoaded);
        QCOMPARE(Scene->FRadius, 25.0);
        View->StructureChanged();
        View->grabFramebuffer();
        const TVector3f camera{View->CameraTarget.x + View->CameraOffset().x,
                               View->CameraTarget.y + View->CameraOffset().y,
                               View->CameraTarget.z + View->CameraOffset().z};
        QCOMPARE(camera.x, 150.0f);
        QCOMPARE(camera.y, -5.0f - 50.0f);
        QCOMPARE(camera.z, 3.0f + 100.0f);
        // The target is the middle of the picture.
        const QPointF centre = View->ProjectToView(View->CameraTarget);
        QVERIFY(std::abs(centre.x() - 200.0) < 0.5 && std::abs(centre.y() - 200.0) < 0.5);
    }

    void ABigModelOpensSeenWhole()
    {
        // A 4 m model fills its billet's largest radius and reaches out of it.
        TScratchDir dir;
        const std::string file = dir.Write("big.stl", BinaryStl(BoxFacets({0, 0, 0}, {2000, 4000, 2000})));
        QCOMPARE(Scene->LoadModel(file).Result, lrLoaded);
        const TVector3f placed = Scene->CameraOffset;
        View->StructureChanged();
        View->grabFramebuffer();
        const TVector3f framed = View->CameraOffset();
        const auto inView = [&](const TVector3f& P) {
            const QPointF q = View->ProjectToView(P);
            return q.x() > 0 && q.x() < View->width() && q.y() > 0 && q.y() < View->height();
        };
        const auto seenWhole = [&] {
            const TBoundsBoxData& b = Scene->ModelBounds;
            for (int corner = 0; corner < 8; ++corner) {
                const TVector3f p{b.Position.x + (corner & 1 ? 0.5f : -0.5f) * b.Width,
                                  b.Position.y + (corner & 2 ? 0.5f : -0.5f) * b.Height,
                                  b.Position.z + (corner & 4 ? 0.5f : -0.5f) * b.Depth};
                if (!inView(p)) return false;
            }
            const TVector3f& c = Scene->CentreLine.Position;
            for (const float end : {-0.5f, 0.5f})
                for (int step = 0; step < 8; ++step) {
                    const double a = step * Pi / 4;
                    const TVector3f p{c.x + float(Scene->Billet.Radius * std::cos(a)),
                                      c.y + end * Scene->Billet.Height,
                                      c.z + float(Scene->Billet.Radius * std::sin(a))};
                    if (!inView(p)) return false;
                }
            return true;
        };
        QVERIFY(seenWhole());
        // From the same side as the camera was placed, only further out.
        const double ratio = framed.y / placed.y;
        QVERIFY(ratio > 2.0);
        QVERIFY(std::abs(framed.x / placed.x - ratio) < 1e-4 * ratio);
        QVERIFY(std::abs(framed.z / placed.z - ratio) < 1e-4 * ratio);

        // The user's zoom stays, in the next frame and after.
        View->AdjustDistanceToTarget(0.5f);
        View->grabFramebuffer();
        QCOMPARE(View->CameraOffset().y, framed.y * 0.5f);
        // Opening it again places the camera anew, and it is framed again.
        QCOMPARE(Scene->LoadModel(file).Result, lrLoaded);
        View->StructureChanged();
        View->grabFramebuffer();
        QCOMPARE(View->CameraOffset().y, framed.y);
        QVERIFY(seenWhole());
    }
};

QTEST_MAIN(SceneViewerTest)
#include "scene_viewer_test.moc"
