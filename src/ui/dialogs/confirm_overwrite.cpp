// The question asked before a file is replaced.
#include "ui/dialogs/confirm_overwrite.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

QString ConfirmOverwriteText(const QString& FileName)
{
    return QStringLiteral("The file ") + FileName + QStringLiteral(", already exists.") + QChar('\r') +
           QChar('\r') + QStringLiteral("Do wish to overwrite it?");
}

bool ConfirmOverwrite(const QString& FileName)
{
    if (!QFileInfo::exists(FileName)) return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), ConfirmOverwriteText(FileName),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    // Closing the box without an answer must never replace the user's file.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
