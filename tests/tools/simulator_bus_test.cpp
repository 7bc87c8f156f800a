// The hand-off on a real session bus with the stand-in simulator: a file dropped on a running one, or the installed one started with it.
#include <filesystem>
#include <fstream>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QTest>

#include "platform/session_bus_simulator.h"
#include "platform/simulator_bus.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

const QString StandIn = QStringLiteral(VELMORA_STANDIN);

// The lines the stand-in recorded, as they are now.
QStringList Recorded(const std::string& Record)
{
    return QString::fromStdString(ReadAll(Record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Waits until the record holds Line, up to five seconds.
bool WaitForLine(const std::string& Record, const QString& Line)
{
    for (int i = 0; i < 250; ++i) {
        if (Recorded(Record).contains(Line)) return true;
        QTest::qWait(20);
    }
    return false;
}

void Quit(const QString& BusName)
{
    QDBusMessage quit = QDBusMessage::createMethodCall(BusName, ObjectPathOfBusName(BusName), ApplicationInterface,
                                                       QStringLiteral("ActivateAction"));
    quit << QStringLiteral("quit") << QVariantList() << QVariantMap();
    QDBusConnection::sessionBus().call(quit, QDBus::Block, 2000);
}

// A stand-in the test runs itself, ended by the test.
struct TStandIn {
    QProcess Process;
    QString Name;
    std::string Record;

    TStandIn(const QString& BusName, const QString& Title, std::string RecordFile)
        : Name(BusName), Record(std::move(RecordFile))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLON_STANDIN_NAME"), BusName);
        env.insert(QStringLiteral("QUILLON_STANDIN_TITLE"), Title);
        env.insert(QStringLiteral("QUILLON_STANDIN_RECORD"), QString::fromStdString(Record));
        env.insert(QStringLiteral("QUILLON_STANDIN_LIFETIME"), QStringLiteral("60"));
        Process.setProcessEnvironment(env);
        Process.start(StandIn, {});
    }
    bool Ready() { return WaitForLine(Record, QStringLiteral("ready\t") + Name); }
    ~TStandIn()
    {
        Quit(Name);
        if (!Process.waitForFinished(3000)) {
            Process.kill();
            Process.waitForFinished(3000);
        }
    }
};

}  // namespace

class SimulatorBusTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        QVERIFY(QFileInfo(StandIn).isExecutable());
    }

    void DroppedOnTheFirstMatchingRunningSimulator()
    {
        TTempFolder dir;
        TEnvGuard registry("VELMORA4D_REGISTRY");
        ::setenv("VELMORA4D_REGISTRY", (dir.Path + "/none.ini").c_str(), 1);
        const std::string part = dir.Path + "/my part 1.fnc";
        std::ofstream(part) << "M30\r\n";

        TStandIn editor(QStringLiteral("org.example.Notes"), QStringLiteral("CNC MILLING notes"), dir.Path + "/notes.txt");
        QVERIFY(editor.Ready());
        TStandIn first(QStringLiteral("com.brenvik.Quillon5"), QStringLiteral("Cnc Milling Version 5 - part.fnc"),
                       dir.Path + "/first.txt");
        QVERIFY(first.Ready());
        TStandIn second(QStringLiteral("com.brenvik.Quillon5.second"), QStringLiteral("QUILLON"), dir.Path + "/second.txt");
        QVERIFY(second.Ready());

        TSessionBusSimulator system;
        std::vector<TRunningApplication> running;
        QVERIFY(system.RunningApplications(running));
        QCOMPARE(running.size(), std::size_t(3));
        QCOMPARE(running[0].Title, std::string("CNC MILLING notes"));
        QCOMPARE(running[1].Id, std::string("com.brenvik.Quillon5"));

        HandOffToSimulator(part);
        const QString path = QString::fromStdString(part);
        QVERIFY(WaitForLine(first.Record, QStringLiteral("drop\t") + path));
        QVERIFY(Recorded(first.Record).contains(QStringLiteral("open\t") + path));
        QTest::qWait(200);
        QCOMPARE(Recorded(second.Record), QStringList{QStringLiteral("ready\t") + second.Name});
        QCOMPARE(Recorded(editor.Record), QStringList{QStringLiteral("ready\t") + editor.Name});
    }

    void InstalledSimulatorStartedWithTheWholeName()
    {
        TTempFolder dir;
        const std::string folder = dir.Path + "/Sim Folder";
        fs::create_directory(folder);
        fs::copy_file(StandIn.toStdString(), folder + "/Ornvale.exe");
        // Only the uninstall entry knows the simulator.
        std::ofstream(dir.Path + "/registry.ini")
            << "[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brenvik Quillon]\n"
            << "UninstallString=\"" << folder << "/unins000\"\n";
        TEnvGuard registry("VELMORA4D_REGISTRY");
        ::setenv("VELMORA4D_REGISTRY", (dir.Path + "/registry.ini").c_str(), 1);
        // What the started program inherits.
        const std::string record = dir.Path + "/started.txt";
        TEnvGuard recordTo("QUILLON_STANDIN_RECORD"), title("QUILLON_STANDIN_TITLE"), name("QUILLON_STANDIN_NAME"),
            lifetime("QUILLON_STANDIN_LIFETIME");
        ::setenv("QUILLON_STANDIN_RECORD", record.c_str(), 1);
        ::setenv("QUILLON_STANDIN_TITLE", "Quillon 5", 1);
        ::setenv("QUILLON_STANDIN_NAME", "com.brenvik.Quillon5.started", 1);
        ::setenv("QUILLON_STANDIN_LIFETIME", "30", 1);
        QVERIFY(SimulatorExecutableFound());

        // A program that only mentions CNC milling is not the simulator.
        TStandIn editor(QStringLiteral("org.example.Notes"), QStringLiteral("CNC MILLING notes"), dir.Path + "/notes.txt");
        QVERIFY(editor.Ready());
        const std::string part = dir.Path + "/a \"quoted\" part; name.fnc";
        std::ofstream(part) << "M30\r\n";
        HandOffToSimulator(part);
        QVERIFY(WaitForLine(record, QStringLiteral("ready\tcom.brenvik.Quillon5.started")));
        const QStringList lines = Recorded(record);
        QCOMPARE(lines.value(0), QStringLiteral("start\t") + QString::fromStdString(part));
        QCOMPARE(lines.value(1), QStringLiteral("cwd\t") + QString::fromStdString(folder));
        Quit(QStringLiteral("com.brenvik.Quillon5.started"));
        QCOMPARE(Recorded(editor.Record), QStringList{QStringLiteral("ready\t") + editor.Name});
    }

    void NoExecutableAnywhere()
    {
        TTempFolder dir;
        TEnvGuard registry("VELMORA4D_REGISTRY");
        std::ofstream(dir.Path + "/registry.ini") << "[Software\\Brenvik\\Quillon5]\nApplication=" << dir.Path
                                                  << "/missing/Quillon5.exe\n";
        ::setenv("VELMORA4D_REGISTRY", (dir.Path + "/registry.ini").c_str(), 1);
        if (fs::exists(SimulatorPlaces().ProgramFiles + "/Brenvik/Quillon5/Quillon5.exe")) QSKIP("a simulator is installed here");
        QVERIFY(!SimulatorExecutableFound());
    }
};

QTEST_MAIN(SimulatorBusTest)
#include "simulator_bus_test.moc"
