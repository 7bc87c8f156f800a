// What the main window does for its job: pending events, the Esc poll and the job's message boxes.
#include "ui/main_form_host.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/escape_key.h"

void TMainFormJobHost::ProcessEvents()
{
    QCoreApplication::processEvents();
}

bool TMainFormJobHost::EscapePressed()
{
    return ::EscapePressed();
}

void TMainFormJobHost::ShowInformation(const std::string& Text)
{
    QMessageBox::information(Window, QApplication::applicationName(), QString::fromStdString(Text));
}

bool TMainFormJobHost::ConfirmImperial(const std::string& Text)
{
    return QMessageBox::question(Window, QApplication::applicationName(), QString::fromStdString(Text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
