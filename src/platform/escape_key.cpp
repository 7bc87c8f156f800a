// The Esc key poll for long computations: an application-wide watcher of the key.
#include "platform/escape_key.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace {

// Sees every key event of the application before its receiver does. A key
// event can be offered to several widgets in turn; recording it again is harmless.
class TEscapeWatcher : public QObject {
public:
    using QObject::QObject;

    bool Down = false;
    bool PressedSincePoll = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
                Down = true;
                PressedSincePoll = true;
            }
            break;
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(Event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) Down = false;
            break;
        }
        case QEvent::ApplicationDeactivate:
            // A release while another program has the keyboard never reaches
            // us; without this the key would stay "down" and stop every run.
            Down = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(Watched, Event);
    }
};

TEscapeWatcher* Watcher = nullptr;

}  // namespace

void InstallEscapeWatcher()
{
    auto* app = QCoreApplication::instance();
    if (Watcher || !app) return;
    Watcher = new TEscapeWatcher(app);
    app->installEventFilter(Watcher);
    QObject::connect(Watcher, &QObject::destroyed, [] { Watcher = nullptr; });
}

bool EscapePressed()
{
    InstallEscapeWatcher();
    QCoreApplication::processEvents();
    if (!Watcher) return false;
    const bool result = Watcher->Down || Watcher->PressedSincePoll;
    Watcher->PressedSincePoll = false;
    return result;
}
