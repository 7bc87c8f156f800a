// Entry of the desktop program: the application, then start-up, loop and shutdown.
#include <QApplication>

#include "app/startup.h"
#include "platform/escape_key.h"
#include "ui/window/main_form.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The application title. Set as the name rather than the display name,
    // which the window system would append to every window caption.
    QApplication::setApplicationName(QStringLiteral("Velmora 4D"));
    InstallEscapeWatcher();
    return RunVelmora4D([] { return std::make_unique<TVelmora4DMainForm>(); });
}
