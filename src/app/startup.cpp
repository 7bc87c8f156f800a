// Start-up and shutdown of the desktop program around its message loop.
#include "app/startup.h"

#include <QApplication>

#include "app/options_module.h"
#include "ui/main_form.h"

int RunVelmora4D()
{
    TOptionsModule options;
    int result = 0;
    {
        TVelmora4DMainForm form;
        form.show();
        result = QApplication::exec();
    }
    return result;
}
