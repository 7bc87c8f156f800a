// The window without OpenGL: the view's place says that 3D display is unavailable, and the view still takes every call.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "model/model_scene.h"
#include "toolpath/move_list.h"
#include "ui/view/scene_viewer.h"

class SceneViewerUnavailableTest : public QObject {
    Q_OBJECT

private slots:
    void TheWindowOpensAndSaysSo()
    {
        TModelScene scene;
        TMoveList path;
        path.ResetToolpath(25.0);
        for (int i = 0; i < 20; ++i) path.AddMove(mtFinishing, 0.0, 0.0, 1.0, i * 0.1, 100.0);

        auto* window = new QWidget;
        auto* layout = new QHBoxLayout(window);
        QPointer<TSceneViewer> view = new TSceneViewer(window);
        layout->addWidget(view->ViewArea());
        auto* button = new QPushButton(QStringLiteral("Next >"));
        layout->addWidget(button);
        window->resize(600, 400);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QVERIFY(!view->GLAvailable());
        auto* label = qobject_cast<QLabel*>(view->ViewArea());
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QVERIFY(label->text().startsWith(QStringLiteral("3D display is unavailable")));
        QVERIFY(label->width() > 300);

        // The window's calls go on working.
        view->SetJob(&scene, &path);
        view->StructureChanged();
        view->ToolpathChanged();
        view->MoveAroundTarget(10.0f, 20.0f);
        view->FormMouseWheel(120);
        view->SetShowPaths(false);
        QVERIFY(!window->grab().isNull());
        QTest::mouseClick(button, Qt::LeftButton);

        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(view.isNull());
    }
};

int main(int argc, char** argv)
{
    // No OpenGL on this display, as on an X server without GLX.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    SceneViewerUnavailableTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scene_viewer_unavailable_test.moc"
