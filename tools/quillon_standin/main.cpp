// The Quillon stand-in's entry: records its command line, takes a name on the session bus and waits for files.
//
// Environment: QUILLON_STANDIN_RECORD names the record file,
// QUILLON_STANDIN_TITLE the window title (default "Quillon 5"),
// QUILLON_STANDIN_NAME the bus name (default "com.brenvik.Quillon5"; when it
// is taken, the name gets ".p" and the process id), QUILLON_STANDIN_LIFETIME
// the seconds after which it ends by itself (default: never).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QTimer>

#include "platform/simulator_bus.h"
#include "quillon_standin/standin.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const TRecorder recorder(qEnvironmentVariable("QUILLON_STANDIN_RECORD"));
    for (const QString& file : app.arguments().mid(1)) {
        recorder.Note(QStringLiteral("start"), file);
        recorder.Note(QStringLiteral("cwd"), QDir::currentPath());
    }

    QString title = qEnvironmentVariable("QUILLON_STANDIN_TITLE");
    if (title.isEmpty()) title = QStringLiteral("Quillon 5");
    QString name = qEnvironmentVariable("QUILLON_STANDIN_NAME");
    if (name.isEmpty()) name = QStringLiteral("com.brenvik.Quillon5");

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return 1;
    QObject window;
    new TApplicationAdaptor(&window, recorder);
    new TWindowTitleAdaptor(&window, title);
    if (!bus.registerService(name)) name += QStringLiteral(".p") + QString::number(QCoreApplication::applicationPid());
    if (!bus.interface()->isServiceRegistered(name) && !bus.registerService(name)) return 1;
    if (!bus.registerObject(ObjectPathOfBusName(name), &window)) return 1;
    recorder.Note(QStringLiteral("ready"), name);

    const int lifetime = qEnvironmentVariableIntValue("QUILLON_STANDIN_LIFETIME");
    if (lifetime > 0) QTimer::singleShot(lifetime * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
