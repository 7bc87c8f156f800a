// What a running simulator speaks on the desktop session bus: the names both sides must agree on.
#pragma once

#include <QString>

// Standard interface of a program that opens files (Activate, Open, ActivateAction).
inline const QString ApplicationInterface = QStringLiteral("org.freedesktop.Application");
// Our interface for the title of a program's main window: one string property.
inline const QString WindowTitleInterface = QStringLiteral("com.brenvik.ApplicationWindow");
inline const QString WindowTitleProperty = QStringLiteral("Title");
// Platform data of Open: the drop block of the file, so the receiver sees
// exactly what a dragged file would give it.
inline const QString DropFilesKey = QStringLiteral("drop-files");

// The object path of a bus name by the freedesktop convention:
// "com.brenvik.Quillon5" -> "/com/brenvik/Quillon5".
inline QString ObjectPathOfBusName(const QString& BusName)
{
    QString path = QStringLiteral("/") + BusName;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}
