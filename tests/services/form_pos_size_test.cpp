// Tests of window positions: the section and reading rules on their own, then real windows under X.
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <sys/stat.h>

#include "base/ini_file.h"
#include "services/form_pos_size.h"
#include "services/form_pos_size_rules.h"
#include "temp_folder.h"

namespace {

std::string PositionFile(const std::string& ConfigHome)
{
    return ConfigHome + "/Brenvik/" + QCoreApplication::applicationName().toStdString() + ".FPS";
}

TIniFile IniOf(const std::string& Text)
{
    TIniFile ini;
    ini.SetText(Text);
    return ini;
}

}  // namespace

class FormPosSizeTest : public QObject {
    Q_OBJECT

    TTempFolder Config;
    TEnvGuard ConfigHome{"XDG_CONFIG_HOME"};

private slots:
    void init()
    {
        ::setenv("XDG_CONFIG_HOME", Config.Path.c_str(), 1);
        std::remove(PositionFile(Config.Path).c_str());
    }

    void SectionName_data()
    {
        QTest::addColumn<QString>("Control");
        QTest::addColumn<QString>("Object");
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<QString>("Class");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("own name first") << "Positions" << "MainForm" << "Cap" << "TMain" << "Positions";
        QTest::newRow("object name") << "" << "Velmora4DMainForm" << "Cap" << "TMain" << "Velmora4DMainForm";
        QTest::newRow("caption") << "" << "" << "About Velmora 4D" << "TAboutBox" << "About Velmora 4D";
        QTest::newRow("class after its T") << "" << "" << "" << "TAboutBox" << "AboutBox";
        QTest::newRow("class after its first capital T") << "" << "" << "" << "MyTFormT" << "FormT";
        QTest::newRow("class without T") << "" << "" << "" << "QWidget" << "QWidget";
    }
    void SectionName()
    {
        QFETCH(QString, Control);
        QFETCH(QString, Object);
        QFETCH(QString, Caption);
        QFETCH(QString, Class);
        QFETCH(QString, Expected);
        QCOMPARE(QString::fromStdString(FormSectionName(Control.toStdString(), Object.toStdString(),
                                                        Caption.toStdString(), Class.toStdString())),
                 Expected);
    }

    // A 1920 x 1080 screen and an 800 x 600 window unless the row says otherwise.
    void ReadRules_data()
    {
        QTest::addColumn<QString>("Ini");
        QTest::addColumn<bool>("Sizeable");
        QTest::addColumn<int>("ScreenWidth");
        QTest::addColumn<int>("ScreenHeight");
        QTest::addColumn<QList<int>>("Expected");  // top, left, width, height, state
        const QString s = "[W]\n";
        QTest::newRow("first start: centred, designed size") << "" << true << 1920 << 1080 << QList<int>{240, 560, 800, 600, 0};
        QTest::newRow("odd sizes halve each part") << "" << true << 1921 << 1081 << QList<int>{241, 561, 800, 600, 0};
        QTest::newRow("stored place and size") << s + "Top=80\nLeft=100\nWidth=900\nHeight=700\nWindowState=2\n" << true << 1920 << 1080 << QList<int>{80, 100, 900, 700, 2};
        QTest::newRow("below the screen goes to 0") << s + "Top=5000\nLeft=30\n" << true << 1920 << 1080 << QList<int>{0, 30, 800, 600, 0};
        QTest::newRow("right of the screen goes to 0") << s + "Top=30\nLeft=1921\n" << true << 1920 << 1080 << QList<int>{30, 0, 800, 600, 0};
        QTest::newRow("on the far edges stays") << s + "Top=1080\nLeft=1920\n" << true << 1920 << 1080 << QList<int>{1080, 1920, 800, 600, 0};
        QTest::newRow("off the top and left stays") << s + "Top=-20\nLeft=-300\n" << true << 1920 << 1080 << QList<int>{-20, -300, 800, 600, 0};
        QTest::newRow("centred default follows stored size") << s + "Top=240\nLeft=560\nWidth=1000\nHeight=700\n" << true << 1920 << 1080 << QList<int>{190, 460, 1000, 700, 0};
        QTest::newRow("minimised comes back normal") << s + "WindowState=1\n" << true << 1920 << 1080 << QList<int>{240, 560, 800, 600, 0};
        QTest::newRow("not numbers read as defaults") << s + "Top=abc\nLeft=12.5\nWidth=\nHeight=9x\n" << true << 1920 << 1080 << QList<int>{240, 560, 800, 600, 0};
        QTest::newRow("other section ignored") << "[X]\nTop=7\n" << true << 1920 << 1080 << QList<int>{240, 560, 800, 600, 0};
        QTest::newRow("fixed size keeps design and state") << s + "Top=10\nLeft=20\nWidth=1000\nHeight=900\nWindowState=2\n" << false << 1920 << 1080 << QList<int>{10, 20, 800, 600, 0};
    }
    void ReadRules()
    {
        QFETCH(QString, Ini);
        QFETCH(bool, Sizeable);
        QFETCH(int, ScreenWidth);
        QFETCH(int, ScreenHeight);
        QFETCH(QList<int>, Expected);
        const TFormBounds b = ReadFormBounds(IniOf(Ini.toStdString()), "w", TFormDesign{800, 600, 0, Sizeable},
                                             TScreenSize{ScreenWidth, ScreenHeight});
        QCOMPARE((QList<int>{b.Top, b.Left, b.Width, b.Height, b.State}), Expected);
    }

    void WriteRules()
    {
        TIniFile ini = IniOf("[Other]\nkey=1\n");
        WriteFormBounds(ini, "Sized", TFormBounds{80, 100, 900, 700, 2}, true);
        WriteFormBounds(ini, "Fixed", TFormBounds{5, 6, 300, 200, 0}, false);
        QCOMPARE(QString::fromStdString(ini.Text()),
                 QStringLiteral("[Other]\nkey=1\n\n[Sized]\nTop=80\nLeft=100\nWindowState=2\nWidth=900\nHeight=700\n"
                                "\n[Fixed]\nTop=5\nLeft=6\n"));
    }

    // First start centred with the designed size; the place the user leaves
    // it at is stored beside other sections and comes back next time.
    void FirstStartThenComesBack()
    {
        const std::string file = PositionFile(Config.Path);
        ::mkdir((Config.Path + "/Brenvik").c_str(), 0700);
        TIniFile other = IniOf("[Other]\nTop=1\n");
        QVERIFY(other.Save(file));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        {
            QWidget w;
            w.setObjectName("PosTestForm");
            w.resize(800, 600);
            TFormPosSize pos(&w);
            pos.Loaded();
            QCOMPARE(QString::fromStdString(pos.IniFile()), QString::fromStdString(file));
            QCOMPARE(w.geometry(), QRect(screen.width() - screen.width() / 2 - 400,
                                         screen.height() - screen.height() / 2 - 300, 800, 600));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.setGeometry(120, 90, 700, 500);
        }
        TIniFile ini;
        QVERIFY(ini.Load(file));
        QCOMPARE(ini.ReadString("Other", "Top", ""), std::string("1"));
        for (auto [key, value] : {std::pair{"Top", "90"}, {"Left", "120"}, {"WindowState", "0"}, {"Width", "700"},
                                  {"Height", "500"}}) {
            QCOMPARE(ini.ReadString("PosTestForm", key, "missing"), std::string(value));
        }
        QWidget again;
        again.setObjectName("PosTestForm");
        again.resize(800, 600);
        TFormPosSize pos(&again);
        pos.Loaded();
        QCOMPARE(again.geometry(), QRect(120, 90, 700, 500));
    }

    // Closed while maximised: the normal bounds are stored, not the maximised
    // ones, and the window comes back maximised over them.
    void MaximisedKeepsNormalBounds()
    {
        {
            QWidget w;
            w.setObjectName("MaxForm");
            w.resize(800, 600);
            TFormPosSize pos(&w);
            pos.Loaded();
            w.setGeometry(100, 80, 900, 700);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.setWindowState(Qt::WindowMaximized);
            // What a window manager does on maximising: the native window
            // grows to the screen while the widget keeps its state.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            w.windowHandle()->setGeometry(screen);
            QTRY_COMPARE(w.geometry(), screen);
            QVERIFY(w.isMaximized());
        }
        TIniFile ini;
        QVERIFY(ini.Load(PositionFile(Config.Path)));
        for (auto [key, value] : {std::pair{"Top", "80"}, {"Left", "100"}, {"WindowState", "2"}, {"Width", "900"},
                                  {"Height", "700"}}) {
            QVERIFY2(ini.ReadString("MaxForm", key, "missing") == value, ini.Text().c_str());
        }
        QWidget again;
        again.setObjectName("MaxForm");
        again.resize(800, 600);
        TFormPosSize pos(&again);
        pos.Loaded();
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QVERIFY(again.isMaximized());
        QCOMPARE(again.normalGeometry(), QRect(100, 80, 900, 700));
    }

    void MinimisedComesBackNormal()
    {
        {
            QWidget w;
            w.setObjectName("MinForm");
            w.resize(400, 300);
            TFormPosSize pos(&w);
            pos.Loaded();
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.setWindowState(Qt::WindowMinimized);
        }
        QWidget again;
        again.setObjectName("MinForm");
        again.resize(400, 300);
        TFormPosSize pos(&again);
        pos.Loaded();
        QVERIFY(!(again.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)));
    }

    void FixedSizeWritesPlaceOnly()
    {
        {
            QWidget w;
            w.setObjectName("FixedForm");
            w.setFixedSize(300, 200);
            TFormPosSize pos(&w);
            pos.Loaded();
            w.move(40, 50);
        }
        TIniFile ini;
        QVERIFY(ini.Load(PositionFile(Config.Path)));
        QCOMPARE(ini.Text(), std::string("[FixedForm]\nTop=50\nLeft=40\n"));
    }

    // A position file the user has made read-only is neither used nor replaced.
    void ReadOnlyFileIsLeftAlone()
    {
        const std::string file = PositionFile(Config.Path);
        ::mkdir((Config.Path + "/Brenvik").c_str(), 0700);
        const std::string text = "[RoForm]\nTop=5\nLeft=6\nWidth=700\nHeight=500\n";
        QVERIFY(IniOf(text).Save(file));
        ::chmod(file.c_str(), 0444);
        {
            QWidget w;
            w.setObjectName("RoForm");
            w.setGeometry(10, 20, 800, 600);
            TFormPosSize pos(&w);
            pos.Loaded();
            QVERIFY(!pos.CanWriteToIni());
            QCOMPARE(w.geometry(), QRect(10, 20, 800, 600));
            w.move(300, 300);
        }
        QCOMPARE(ReadAll(file), text);
        ::chmod(file.c_str(), 0644);
    }
};

QTEST_MAIN(FormPosSizeTest)
#include "form_pos_size_test.moc"
