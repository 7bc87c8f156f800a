// Tests of start-up and shutdown: the window comes up on the settings, "E&xit" writes them after it has gone.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "ui/ui_helpers.h"
#include <QTimer>

#include "app/options_module.h"
#include "app/startup.h"
#include "default_settings.h"
#include "ui/window/main_form.h"

namespace {

QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

    QTemporaryDir Config;
    QString Ini;

    // Runs the program's start-up; once the window is up, Check runs and then
    // "E&xit" is chosen from the File menu with the keyboard.
    template <class TCheck>
    void RunAndExit(TCheck Check, bool& FileExistedWhileWindowWent)
    {
        QTimer::singleShot(0, [&] {
            QVERIFY(Velmora4DMainForm);
            QVERIFY(MakeActive(Velmora4DMainForm));
            Check();
            QObject::connect(Velmora4DMainForm, &QObject::destroyed,
                             [&] { FileExistedWhileWindowWent = QFileInfo::exists(Ini); });
            QTest::keyClick(Velmora4DMainForm, Qt::Key_F, Qt::AltModifier);
            QTimer::singleShot(100, [] {
                QWidget* popup = QApplication::activePopupWidget();
                QVERIFY(popup);
                QTest::keyClick(popup, Qt::Key_X);
            });
        });
        QTimer::singleShot(10000, [] { QApplication::exit(1); });  // a stuck run fails, not hangs
        QCOMPARE(RunVelmora4D([] { return std::make_unique<TVelmora4DMainForm>(); }), 0);
        QVERIFY(!Velmora4DMainForm);
        QVERIFY(!Velmora4DOptions);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(Config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path()));
        Ini = Config.filePath(QStringLiteral("Brenvik/") + QFileInfo(QApplication::applicationFilePath()).fileName() +
                              QStringLiteral(".INI"));
    }

    void FirstRunWritesTheDefaultsAfterTheWindowHasGone()
    {
        QVERIFY(!QFileInfo::exists(Ini));
        bool existed = true;
        RunAndExit(
            [&] {
                QVERIFY(Velmora4DOptions);
                QCOMPARE(QString::fromStdString(Velmora4DOptions->ExeIni()), Ini);
                QVERIFY(Velmora4DOptions->CanWriteToIni);
            },
            existed);
        QVERIFY(!existed);
        QCOMPARE(ReadAll(Ini), QByteArray(DefaultSettingsText));
    }

    void StoredValuesAndUnknownLinesSurviveARun()
    {
        QFile f(Ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[MINE]\nfoo=bar\n[VALUES]\nSPINDLESPEED=12000\n");
        f.close();
        bool existed = false;
        RunAndExit([&] { QCOMPARE(Velmora4DOptions->SpindleSpeed, 12000); }, existed);
        const QByteArray text = ReadAll(Ini);
        QVERIFY2(text.startsWith("[MINE]\nfoo=bar\n[VALUES]\nSPINDLESPEED=12000\nANGULARINCREMENT=1\n"),
                 text.constData());
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
