// Round at 0.5 degrees and 0.25 mm on a 1M-triangle body: in the main window (with its paint gaps) and as the batch tool runs the job.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "app/options_module.h"
#include "model/stl_export.h"
#include "ridged_body.h"
#include "ui/window/main_form.h"
#include "ui/view/scene_viewer.h"
#include "ui/widgets/spin_slider_edit.h"

namespace {

QTemporaryDir* Folder = nullptr;

// Around x Along: 2 * 1000 * 499 + 2000 = 1,000,000 triangles, written once.
std::string BodyFile()
{
    static std::string file;
    if (file.empty()) {
        const QString path = Folder->filePath(QStringLiteral("ridged_body.stl"));
        std::string error;
        if (!WriteStlFile(RidgedBody(1000, 499), QFile::encodeName(path).toStdString(), error)) return {};
        file = QFile::encodeName(path).toStdString();
    }
    return file;
}

// Times between frames of the view, and between paints of any control of
// the window, while a run goes on.
class TPaintWatch : public QObject {
public:
    QElapsedTimer Clock;
    struct TGaps {
        qint64 Last = 0, MaxGap = 0, First = -1;
        int Count = 0;
        void Seen(qint64 Now)
        {
            MaxGap = std::max(MaxGap, Now - Last);
            if (First < 0) First = Now;
            Last = Now;
            ++Count;
        }
    } Frames, Paints;
    void Start()
    {
        Clock.start();
        Frames = Paints = {};
    }
    void Finish()
    {
        for (TGaps* g : {&Frames, &Paints}) g->MaxGap = std::max(g->MaxGap, Clock.elapsed() - g->Last);
    }
    void Frame()
    {
        if (Clock.isValid()) Frames.Seen(Clock.elapsed());
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && Clock.isValid()) Paints.Seen(Clock.elapsed());
        return QObject::eventFilter(Watched, Event);
    }
};

// The job as the batch tool drives it: no window, no events.
void BatchRound(benchmark::State& state)
{
    const std::string file = BodyFile();
    TOptionsModule options;
    TJobHost host;
    TJob job(*Velmora4DOptions, host);
    job.Options.AngularIncrement = 0.5;
    job.Options.LinearIncrement = 0.25;
    if (job.LoadModel(file).Result != lrLoaded) {
        state.SkipWithError("model not loaded");
        return;
    }
    job.ToolDiamEditChange(6.0);
    job.MaxDepthEditChange(10.0);
    int64_t probes = 0;
    for (auto _ : state) probes = job.DoToolPathClick(0);
    state.counters["probes"] = double(probes);
    state.counters["moves"] = double(job.Toolpath.LinearCount);
}

// The same job in the window: opened there, started with the Round button.
void WindowRound(benchmark::State& state)
{
    const std::string file = BodyFile();
    TOptionsModule options;
    auto form = std::make_unique<TVelmora4DMainForm>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        state.SkipWithError("no window");
        return;
    }
    QElapsedTimer open;
    open.start();
    form->LoadModel(QFile::decodeName(file.c_str()));
    const double openSeconds = open.elapsed() / 1000.0;
    QTest::qWait(1500);  // the scale timer
    form->AngularIncEdit->SetValueFloat(0.5);
    form->LinearIncEdit->SetValueFloat(0.25);
    form->ToolDiamEdit->SetValueFloat(6.0);
    form->MaxDepthEdit->SetValueFloat(10.0);
    for (int i = 0; i < 4; ++i) form->NextButtClick();

    TPaintWatch watch;
    double frameMs = 0.0, longestFrameMs = 0.0;
    QObject::connect(form->SceneViewer, &TSceneViewer::FrameDrawn, &watch, [&] {
        watch.Frame();
        frameMs += form->SceneViewer->LastFrameMilliseconds();
        longestFrameMs = std::max(longestFrameMs, form->SceneViewer->LastFrameMilliseconds());
    });
    QApplication::instance()->installEventFilter(&watch);
    for (auto _ : state) {
        watch.Start();
        form->ToolpathButt->click();
        watch.Finish();
    }
    state.counters["moves"] = double(form->Job->Toolpath.LinearCount);
    QApplication::instance()->removeEventFilter(&watch);
    state.counters["frames"] = double(watch.Frames.Count);
    state.counters["frames_ms"] = frameMs;
    state.counters["longest_frame_ms"] = longestFrameMs;
    state.counters["first_frame_ms"] = double(watch.Frames.First);
    state.counters["max_frame_gap_ms"] = double(watch.Frames.MaxGap);
    state.counters["paints"] = double(watch.Paints.Count);
    state.counters["max_paint_gap_ms"] = double(watch.Paints.MaxGap);
    state.counters["open_s"] = openSeconds;
}

}  // namespace

BENCHMARK(BatchRound)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(WindowRound)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    Folder = &folder;
    // A configuration folder of its own: the settings file of a real user is
    // neither read nor written.
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
