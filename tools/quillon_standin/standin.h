// A stand-in for the Quillon simulator: it answers on the session bus with a window title and writes down every file it is given.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What the stand-in has been given, one line per event, tab-separated:
// "start<TAB>path" and "cwd<TAB>folder" for the files on its command line,
// "open<TAB>path" for each file URI of an Open call, "drop<TAB>path" for the
// path in the drop block that came with it.
class TRecorder {
public:
    explicit TRecorder(QString FileName) : FFileName(std::move(FileName)) {}
    void Note(const QString& What, const QString& Value) const;

private:
    QString FFileName;
};

// org.freedesktop.Application: Activate, Open and ActivateAction ("quit").
class TApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    TApplicationAdaptor(QObject* Parent, const TRecorder& Recorder);

public slots:
    void Activate(const QVariantMap& PlatformData);
    void Open(const QStringList& Uris, const QVariantMap& PlatformData);
    void ActivateAction(const QString& Name, const QVariantList& Parameter, const QVariantMap& PlatformData);

private:
    const TRecorder& FRecorder;
};

// The window title, as our program reads it from a running simulator.
class TWindowTitleAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brenvik.ApplicationWindow")
    Q_PROPERTY(QString Title READ Title)
public:
    TWindowTitleAdaptor(QObject* Parent, QString Title);
    QString Title() const { return FTitle; }

private:
    QString FTitle;
};

// The path of the file in a drop block, or an empty text when the block is
// not one of one file in single-byte characters.
QString PathInDropBlock(const QByteArray& Block);
