// The program's one settings store, made first at start-up and written back last at shutdown.
#include "app/options_module.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QMessageBox>

TVelmora4DOptions* Velmora4DOptions = nullptr;

TNumberFormat UserNumberFormat()
{
    TNumberFormat format;
    const QString point = QLocale::system().decimalPoint();
    // A separator outside ASCII cannot be matched byte by byte; such locales
    // keep the full stop.
    if (point.size() == 1 && point[0].unicode() < 0x80) format.DecimalSeparator = point[0].toLatin1();
    return format;
}

TOptionsModule::TOptionsModule() : FOptions(UserNumberFormat())
{
    FOptions.DataModuleCreate(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    Velmora4DOptions = &FOptions;
    if (!FOptions.IniProblem.empty()) {
        QMessageBox::warning(nullptr, QCoreApplication::applicationName(),
                             QFile::decodeName(QByteArray::fromStdString(FOptions.IniProblem)) +
                                 QStringLiteral(" The default settings are used and the file is left as it is."));
    }
}

TOptionsModule::~TOptionsModule()
{
    Velmora4DOptions = nullptr;
    if (!FOptions.DataModuleDestroy()) {
        // The old file is intact; the user should still know this run's
        // settings are not in it.
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(),
                              QStringLiteral("The settings could not be written to %1.")
                                  .arg(QFile::decodeName(QByteArray::fromStdString(FOptions.ExeIni()))));
    }
}
