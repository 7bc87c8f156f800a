/*
 * Drives the main window from its start to a computed toolpath and saves a picture of the screen
 * after the main steps. The steps share one window and build on each other: the model is loaded
 * first, then Next leads through the pages, so their order matters. It checks little beyond the
 * window showing; the pictures are for looking at.
 */
#include <QTest>
#include <QProcess>
#include <QToolButton>
#include <QCheckBox>
#include <QAction>
#include "ui/main_form_fixture.h"
#include "ui/spin_slider_edit.h"
class Shots : public QObject { Q_OBJECT
private slots:
  void Take() {
    TWindowRun run; auto& form = *run.Form; QVERIFY(run.Show());
    form.move(0,0);
    // Waits 300 ms so that pending paints reach the screen, then blocks until import has ended, so
    // the next step cannot change the picture.
    auto shot = [&](const QString& n){ QTest::qWait(300); QProcess::execute("import", {"-window","root", "/tmp/i14shots/"+n+".png"}); };
    shot("s0_start");
    AnswerFileDialog(QStringLiteral(VELMORA_DATA_DIR "/rook.stl"));
    QTest::mouseClick(form.OpenButt, Qt::LeftButton);
    QTest::qWait(1500);
    shot("s0_loaded");
    QTest::mouseClick(form.NextButt, Qt::LeftButton); PasteInto(form.YRotEdit, "30"); QTest::qWait(500); shot("s1");
    QTest::mouseClick(form.NextButt, Qt::LeftButton); TypeInto(form.RadiusValue, "15"); shot("s2_warn");
    QTest::mouseClick(form.AutoSizeButt, Qt::LeftButton); shot("s2");
    QTest::mouseClick(form.NextButt, Qt::LeftButton); shot("s3");
    QTest::mouseClick(form.NextButt, Qt::LeftButton); shot("s4_empty");
    TypeInto(form.AngularIncEdit, "5"); TypeInto(form.LinearIncEdit, "1");
    QTest::mouseClick(form.ToolpathButt, Qt::LeftButton); shot("s4_path");
    form.ImperialMenu->trigger(); QTest::mouseClick(form.cbUseAngle, Qt::LeftButton); shot("s4_inch");
  }
};
QTEST_MAIN(Shots)
#include "shots.moc"
