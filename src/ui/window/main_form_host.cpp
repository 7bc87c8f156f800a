// What the main window does for its job: pending events, the Esc poll, messages, busy strips and redraws.
#include "ui/window/main_form_host.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/escape_key.h"
#include "ui/window/main_form.h"
#include "ui/view/scene_viewer.h"

void TMainFormJobHost::ProcessEvents()
{
    QCoreApplication::processEvents();
}

bool TMainFormJobHost::EscapePressed()
{
    // Polled in any case: it also lets the window's events run.
    const bool escape = ::EscapePressed();
    return escape || Form->StopRequested();
}

void TMainFormJobHost::ShowInformation(const std::string& Text)
{
    QMessageBox::information(Form, QApplication::applicationName(), QString::fromStdString(Text));
}

bool TMainFormJobHost::ConfirmImperial(const std::string& Text)
{
    return QMessageBox::question(Form, QApplication::applicationName(), QString::fromStdString(Text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TMainFormJobHost::SizeDisplayChanged()
{
    Form->RefreshStatusBlock();
}

void TMainFormJobHost::ShowPleaseWait()
{
    Form->ShowPleaseWait();
}

void TMainFormJobHost::HidePleaseWait()
{
    Form->HidePleaseWait();
}

void TMainFormJobHost::StructureChanged()
{
    Form->MeshStructureChanged();
}

void TMainFormJobHost::ToolpathChanged()
{
    Form->ToolpathDrawingChanged();
}
