// Start-up and shutdown of the desktop program around its message loop.
#include "app/startup.h"

#include <QApplication>

#include "app/options_module.h"

int RunVelmora4D(const std::function<std::unique_ptr<QWidget>()>& MakeMainWindow)
{
    TOptionsModule options;
    int result = 0;
    {
        std::unique_ptr<QWidget> form = MakeMainWindow();
        form->show();
        result = QApplication::exec();
    }
    return result;
}
