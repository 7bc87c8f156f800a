// What the main window does for its job: pending events, the Esc poll, the real fields, timers, busy strips, settings and redraws.
#include "ui/main_form_host.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/options_module.h"
#include "platform/escape_key.h"
#include "ui/main_form.h"
#include "ui/scene_viewer.h"
#include "ui/spin_slider_edit.h"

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

void TMainFormJobHost::WriteField(TModelScene& Scene, TModelField Field, double Value)
{
    (void)Scene;
    // The real field: it clamps and formats, and a changed text runs its
    // change handler, which copies the value into the scene.
    Form->Field(InputFieldOf(Field))->SetValueFloat(Value);
}

bool TMainFormJobHost::BilletStageActive()
{
    return Form->CurrentStage() == 2;
}

void TMainFormJobHost::RestartUpdateTimer()
{
    Form->RestartUpdateTimer();
}

void TMainFormJobHost::RestartScaleChangeTimer()
{
    Form->ScaleChangeTimer->start();
    // The preview scale shows at once.
    Form->SceneViewer->SceneChanged();
}

void TMainFormJobHost::StopScaleChangeTimer()
{
    Form->ScaleChangeTimer->stop();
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

void TMainFormJobHost::SetLastOpenFile(const std::string& FileName)
{
    Form->Job->Options.SetLastOpenFile(FileName);
}

void TMainFormJobHost::SetScaleSetting(double Value)
{
    Form->Job->Options.Scale = Value;
}

void TMainFormJobHost::ToolpathChanged()
{
    Form->ToolpathDrawingChanged();
}
