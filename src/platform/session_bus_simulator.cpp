// The simulator hand-off's system side on a desktop with a session bus: running programs found there, others started as processes.
#include "platform/session_bus_simulator.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>
#include <QVariantMap>

#include "base/special_folders.h"
#include "platform/registry_ini.h"
#include "platform/simulator_bus.h"

namespace {

// Window titles were read into a buffer of 255 characters, its terminator included.
constexpr int TitleLength = 254;
// How long the whole search may wait for programs to say their titles.
constexpr int SearchTimeoutMs = 1000;

// ":1.17" -> (1, 17): unique names are handed out in the order programs connect.
std::pair<long long, long long> ConnectionOrder(const QString& UniqueName)
{
    const QStringList parts = UniqueName.mid(1).split(QLatin1Char('.'));
    return {parts.value(0).toLongLong(), parts.value(1).toLongLong()};
}

struct TCandidate {
    QString Name;
    QDBusPendingCall Call;
};

}  // namespace

bool TSessionBusSimulator::RunningApplications(std::vector<TRunningApplication>& List)
{
    List.clear();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    if (!names.isValid()) return false;

    // Ask every named program at once, so one that is slow to answer costs
    // the search its time-out once, not once per program.
    std::vector<TCandidate> asked;
    for (const QString& name : names.value()) {
        if (name.startsWith(QLatin1Char(':')) || name == QLatin1String("org.freedesktop.DBus")) continue;
        QDBusMessage get = QDBusMessage::createMethodCall(name, ObjectPathOfBusName(name),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << WindowTitleInterface << WindowTitleProperty;
        asked.push_back({name, bus.asyncCall(get, SearchTimeoutMs)});
    }

    struct TFound {
        std::pair<long long, long long> Order;
        TRunningApplication App;
    };
    std::vector<TFound> found;
    const QDeadlineTimer deadline(SearchTimeoutMs);
    for (TCandidate& c : asked) {
        QDBusPendingReply<QDBusVariant> reply(c.Call);
        // The calls carry their own time-out; this only stops a wait past it.
        while (!reply.isFinished() && !deadline.hasExpired()) reply.waitForFinished();
        if (!reply.isFinished() || reply.isError()) continue;
        const QString title = reply.value().variant().toString().left(TitleLength);
        const QString owner = bus.interface()->serviceOwner(c.Name).value();
        if (owner.isEmpty()) continue;  // gone meanwhile
        found.push_back({ConnectionOrder(owner), {TrimTitle(title.toStdString()), c.Name.toStdString()}});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const TFound& a, const TFound& b) { return a.Order < b.Order; });
    for (TFound& f : found) List.push_back(std::move(f.App));
    return true;
}

void TSessionBusSimulator::DropFile(const TRunningApplication& Target, const std::string& FileName,
                                    const std::vector<uint8_t>& Block)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString name = QString::fromStdString(Target.Id);
    const QString path = ObjectPathOfBusName(name);
    QVariantMap platformData;
    platformData.insert(DropFilesKey,
                        QByteArray(reinterpret_cast<const char*>(Block.data()), static_cast<qsizetype>(Block.size())));
    // Sent without waiting for an answer: the simulator takes the file in its own time.
    QDBusMessage activate = QDBusMessage::createMethodCall(name, path, ApplicationInterface, QStringLiteral("Activate"));
    activate << QVariantMap();
    bus.send(activate);
    QDBusMessage open = QDBusMessage::createMethodCall(name, path, ApplicationInterface, QStringLiteral("Open"));
    open << QStringList{QUrl::fromLocalFile(QString::fromStdString(FileName)).toString(QUrl::FullyEncoded)}
         << platformData;
    bus.send(open);
}

void TSessionBusSimulator::StartProgram(const std::string& Executable, const std::string& FileName)
{
    const QString program = QString::fromStdString(Executable);
    // The file is one argument of its own, however many spaces or quotes its name holds.
    QProcess::startDetached(program, {QString::fromStdString(FileName)}, QFileInfo(program).absolutePath());
}

bool TSessionBusSimulator::FileExists(const std::string& Path)
{
    return !Path.empty() && QFileInfo(QString::fromStdString(Path)).isFile();
}

void TSessionBusSimulator::ShowMessage(const std::string& Text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), QString::fromStdString(Text),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

TSimulatorPlaces SimulatorPlaces()
{
    return TSimulatorPlaces{GetSpecialFolder(sfProgramFiles)};
}

bool SimulatorExecutableFound()
{
    TSessionBusSimulator system;
    const std::string executable = FindSimulatorExecutable(TIniRegistry(), SimulatorPlaces(), system);
    return system.FileExists(executable);
}

void HandOffToSimulator(const std::string& FileName)
{
    TSessionBusSimulator system;
    HandOffToSimulator(FileName, TIniRegistry(), SimulatorPlaces(), system);
}
