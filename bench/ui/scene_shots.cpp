// Opens a model in a bare 3D view, computes a toolpath and keeps the window up for a screenshot of the desktop.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../toolpath/ridged_body.h"
#include "viewer_host.h"

// Usage: scene_shots MODEL|ridged STRATEGY(0,1,2,-1 none) OUT.png [roughing] [orbit] [hidebillet] [hidemodel] [fine] [moving]
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) return 2;
    const std::string model = argv[1];
    const int strategy = std::atoi(argv[2]);
    bool roughing = false, orbit = false, hideBillet = false, hideModel = false, fine = false, moving = false;
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        roughing |= a == "roughing";
        orbit |= a == "orbit";
        hideBillet |= a == "hidebillet";
        hideModel |= a == "hidemodel";
        fine |= a == "fine";
        moving |= a == "moving";
    }
    TVelmora4DOptions options;
    // Fine: the increments of a finishing job, some 300,000 moves.
    options.AngularIncrement = fine ? 0.5 : 2.0;
    options.LinearIncrement = fine ? 0.25 : 1.0;
    options.MaxCutDepth = 6.0;
    TViewerHost host;
    TJob job(options, host);
    job.ToolDiamEditChange(6.0);
    job.MaxDepthEditChange(10.0);

    TSceneViewer view;
    host.Viewer = &view;
    view.SetJob(&job.Model, &job.Toolpath);
    view.resize(600, 680);
    view.show();

    if (model == "ridged") {
        job.Model.Model3D = RidgedBody(316, 157);
        job.Model.CentreModel();
        job.Model.FitBillet(bsFitModel);
        host.BuildSearchTree(job.Model.Model3D, 3);
        job.Model.CameraOffset = {150.0f, float(-2 * job.Model.FRadius), 100.0f};
        view.StructureChanged();
    } else if (job.LoadModel(model).Result != lrLoaded) {
        std::fprintf(stderr, "cannot open %s\n", model.c_str());
        return 1;
    }
    view.SetBilletVisible(!hideBillet);
    view.SetModelVisible(!hideModel);
    if (strategy >= 0) job.DoToolPathClick(strategy);
    if (roughing) job.ApplyRoughingClick();
    if (orbit) view.MoveAroundTarget(40.0f, -60.0f);
    std::fprintf(stderr, "moves %d radius %.3f length %.3f\n", job.Toolpath.LinearCount, job.Model.FRadius,
                 job.Model.FBilletLength);
    QTimer::singleShot(300, [&] {
        view.grabFramebuffer().save(QString::fromLocal8Bit(argv[3]));
        std::fprintf(stderr, "frame %.1f ms\n", view.LastFrameMilliseconds());
        std::fprintf(stderr, "ready\n");
    });
    // Moving: the camera keeps turning, so that a screenshot from outside
    // shows the frames that follow it.
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] { view.MoveAroundTarget(0.0f, 0.1f); });
    if (moving) turn.start(40);
    // Long enough for a screenshot of the whole screen from outside.
    QTimer::singleShot(6000, &app, &QApplication::quit);
    return app.exec();
}
