// "Save to FNC": from a computed toolpath through the output dialog and the save dialog to a written part program, and on to the simulator.
#include "ui/fnc_save_flow.h"

#include <memory>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>

#include "app/job.h"
#include "app/settings.h"
#include "output/fnc_writer.h"
#include "platform/session_bus_simulator.h"
#include "ui/cnc_output_form.h"
#include "ui/confirm_overwrite.h"

namespace {

// Below this a toolpath is not worth a program; the button then does nothing.
constexpr int32_t MinimumMovesToSave = 10;

QString Q(const std::string& S) { return QString::fromStdString(S); }

}  // namespace

TFNCSaveFlow::TFNCSaveFlow(QWidget* Window, TVelmora4DOptions& Options)
    : QObject(Window), FWindow(Window), FOptions(Options)
{
    SaveFNCDialog = new QFileDialog(Window);
    SaveFNCDialog->setObjectName(QStringLiteral("SaveFNCDialog"));
    SaveFNCDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveFNCDialog->setFileMode(QFileDialog::AnyFile);
    // The same dialog on every desktop, and one the flow can fill in again.
    SaveFNCDialog->setOption(QFileDialog::DontUseNativeDialog);
    // The flow asks its own question about an existing file.
    SaveFNCDialog->setOption(QFileDialog::DontConfirmOverwrite);
    SaveFNCDialog->setDefaultSuffix(QStringLiteral("fnc"));
    // "*" rather than "*.*": here a name without a dot is a file too.
    SaveFNCDialog->setNameFilters({QStringLiteral("Brenvik CNC Files (*.fnc)"), QStringLiteral("All Files (*)")});

    DateText = [] { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString(); };
    HandOffToSimulator = [](const std::string& FileName) { ::HandOffToSimulator(FileName); };
}

void TFNCSaveFlow::SaveFNCClick(TJob& Job, bool HandOff)
{
    if (Job.Toolpath.LinearCount < MinimumMovesToSave) return;
    // For good, whatever the user does next.
    Job.Toolpath.ReduceCollinearMoves(Job.Model.FRadius);
    emit MovesReduced();

    std::unique_ptr<TCNCOutputForm> form(new TCNCOutputForm(FWindow));
    OutputForm = form.get();
    form->SetItemIndex(FOptions.DatumPos);
    form->SetAxisLetter(1, Q(FOptions.Axis1));
    form->SetAxisLetter(2, Q(FOptions.Axis2));
    form->SetAxisLetter(3, Q(FOptions.Axis3));
    form->SetAxisLetter(4, Q(FOptions.Axis4));

    QString fileName;
    const bool written = form->exec() == QDialog::Accepted && ChooseFileAndWrite(Job, *form, fileName);
    // A fresh dialog from the settings on every click.
    form.reset();
    OutputForm = nullptr;
    if (written && HandOff && HandOffToSimulator) HandOffToSimulator(fileName.toStdString());
}

bool TFNCSaveFlow::ChooseFileAndWrite(TJob& Job, TCNCOutputForm& Form, QString& FileName)
{
    const std::string& folder = FOptions.LastSavedFNCDir().empty() ? FOptions.LastOpenDir() : FOptions.LastSavedFNCDir();
    SaveFNCDialog->setDirectory(Q(folder));
    if (!FLastChosen.isEmpty()) SaveFNCDialog->selectFile(FLastChosen);
    if (SaveFNCDialog->exec() != QDialog::Accepted || SaveFNCDialog->selectedFiles().isEmpty()) return false;
    FileName = SaveFNCDialog->selectedFiles().constFirst();
    FLastChosen = QFileInfo(FileName).fileName();
    if (!ConfirmOverwrite(FileName)) return false;

    TFNCTarget target;
    target.FileName = FileName.toStdString();
    target.DatumIndex = Form.ItemIndex();
    target.Axis1Letter = Form.AxisLetter(1).toStdString();
    target.Axis2Letter = Form.AxisLetter(2).toStdString();
    target.Axis3Letter = Form.AxisLetter(3).toStdString();
    target.Axis4Letter = Form.AxisLetter(4).toStdString();

    FOptions.SetLastSavedFNC(target.FileName);
    FOptions.DatumPos = target.DatumIndex;
    FOptions.Axis1 = target.Axis1Letter;
    FOptions.Axis2 = target.Axis2Letter;
    FOptions.Axis3 = target.Axis3Letter;
    FOptions.Axis4 = target.Axis4Letter;

    const std::string error = WriteFNCProgram(Job.FNCJob(DateText ? DateText() : std::string()), target);
    if (error.empty()) return true;
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), Q(error), QMessageBox::Ok, FWindow);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return false;
}

void DirectToQuillonClick(QAction* Item, TVelmora4DOptions& Options)
{
    Options.DirectToQuillon = Item->isChecked();
}

void ReverseCheckClick(QAction* Item, TVelmora4DOptions& Options)
{
    Options.Reverse = Item->isChecked();
}

void SetUpOutputOptions(QAction* DirectToQuillon, QAction* ReverseCheck, TVelmora4DOptions& Options,
                        bool SimulatorFound)
{
    DirectToQuillon->setCheckable(true);
    DirectToQuillon->setChecked(Options.DirectToQuillon);
    DirectToQuillon->setEnabled(SimulatorFound);
    ReverseCheck->setCheckable(true);
    ReverseCheck->setChecked(Options.Reverse);
    QObject::connect(DirectToQuillon, &QAction::triggered, DirectToQuillon,
                     [DirectToQuillon, &Options] { DirectToQuillonClick(DirectToQuillon, Options); });
    QObject::connect(ReverseCheck, &QAction::triggered, ReverseCheck,
                     [ReverseCheck, &Options] { ReverseCheckClick(ReverseCheck, Options); });
}
