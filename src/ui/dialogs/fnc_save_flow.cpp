// "Save to FNC": from a computed toolpath through the output dialog and the save dialog to a written part program, and on to the simulator.
#include "ui/dialogs/fnc_save_flow.h"

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>

#include "app/job.h"
#include "app/settings.h"
#include "output/ngc_writer.h"
#include "platform/session_bus_simulator.h"
#include "ui/dialogs/cnc_output_form.h"
#include "ui/dialogs/confirm_overwrite.h"

namespace {

QString Q(const std::string& S) { return QString::fromStdString(S); }

const QString FNCFilter = QStringLiteral("Brenvik CNC Files (*.fnc)");
const QString NGCFilter = QStringLiteral("LinuxCNC programs (*.ngc)");

// A path is bytes on this platform; the core takes it as the system spells it.
std::string PathOf(const QString& FileName) { return QFile::encodeName(FileName).toStdString(); }
QString PathOf(const std::string& FileName) { return QFile::decodeName(QByteArray::fromStdString(FileName)); }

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
    SaveFNCDialog->setNameFilters({FNCFilter, NGCFilter, QStringLiteral("All Files (*)")});
    // The LinuxCNC filter proposes its own extension.
    connect(SaveFNCDialog, &QFileDialog::filterSelected, this, [this](const QString& Filter) {
        SaveFNCDialog->setDefaultSuffix(Filter == NGCFilter ? QStringLiteral("ngc") : QStringLiteral("fnc"));
    });

    DateText = [] { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString(); };
    HandOffToSimulator = [](const std::string& FileName) { ::HandOffToSimulator(FileName); };
}

void TFNCSaveFlow::SaveFNCClick(TJob& Job, bool HandOff)
{
    // For good, whatever the user does next.
    if (!Job.ReduceForSave()) return;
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
    // The simulator reads its own dialect only.
    if (written && HandOff && HandOffToSimulator && ProgramFormatOf(PathOf(fileName)) == pfFNC)
        HandOffToSimulator(PathOf(fileName));
}

bool TFNCSaveFlow::ChooseFileAndWrite(TJob& Job, TCNCOutputForm& Form, QString& FileName)
{
    const std::string& folder = FOptions.LastSavedFNCDir().empty() ? FOptions.LastOpenDir() : FOptions.LastSavedFNCDir();
    SaveFNCDialog->setDirectory(PathOf(folder));
    if (!FLastChosen.isEmpty()) SaveFNCDialog->selectFile(FLastChosen);
    if (SaveFNCDialog->exec() != QDialog::Accepted || SaveFNCDialog->selectedFiles().isEmpty()) return false;
    FileName = SaveFNCDialog->selectedFiles().constFirst();
    FLastChosen = QFileInfo(FileName).fileName();
    if (!ConfirmOverwrite(FileName)) return false;

    TFNCTarget target;
    target.FileName = PathOf(FileName);
    target.DatumIndex = Form.ItemIndex();
    target.Axis1Letter = Form.AxisLetter(1).toStdString();
    target.Axis2Letter = Form.AxisLetter(2).toStdString();
    target.Axis3Letter = Form.AxisLetter(3).toStdString();
    target.Axis4Letter = Form.AxisLetter(4).toStdString();

    const TProgramFormat format = ProgramFormatOf(target.FileName);
    // A target the dialect refuses is not remembered.
    std::string error = ProgramTargetError(format, target);
    if (error.empty()) {
        FOptions.SetLastSavedFNC(target.FileName);
        FOptions.DatumPos = target.DatumIndex;
        FOptions.Axis1 = target.Axis1Letter;
        FOptions.Axis2 = target.Axis2Letter;
        FOptions.Axis3 = target.Axis3Letter;
        FOptions.Axis4 = target.Axis4Letter;
        if (Job.WriteProgram(format, target, DateText ? DateText() : std::string(), error) == srWritten) return true;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), Q(error), QMessageBox::Ok, FWindow);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return false;
}
