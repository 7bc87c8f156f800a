// A stand-in for the Quillon simulator: it answers on the session bus with a window title and writes down every file it is given.
#include "quillon_standin/standin.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

void TRecorder::Note(const QString& What, const QString& Value) const
{
    if (FFileName.isEmpty()) return;
    QFile f(FFileName);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    f.write((What + QLatin1Char('\t') + Value + QLatin1Char('\n')).toUtf8());
}

TApplicationAdaptor::TApplicationAdaptor(QObject* Parent, const TRecorder& Recorder)
    : QDBusAbstractAdaptor(Parent), FRecorder(Recorder)
{
}

void TApplicationAdaptor::Activate(const QVariantMap&)
{
    FRecorder.Note(QStringLiteral("activate"), QString());
}

void TApplicationAdaptor::Open(const QStringList& Uris, const QVariantMap& PlatformData)
{
    for (const QString& uri : Uris) FRecorder.Note(QStringLiteral("open"), QUrl(uri).toLocalFile());
    const auto block = PlatformData.find(QStringLiteral("drop-files"));
    if (block != PlatformData.end()) FRecorder.Note(QStringLiteral("drop"), PathInDropBlock(block->toByteArray()));
}

void TApplicationAdaptor::ActivateAction(const QString& Name, const QVariantList&, const QVariantMap&)
{
    if (Name == QLatin1String("quit")) QCoreApplication::quit();
}

TWindowTitleAdaptor::TWindowTitleAdaptor(QObject* Parent, QString Title)
    : QDBusAbstractAdaptor(Parent), FTitle(std::move(Title))
{
}

QString PathInDropBlock(const QByteArray& Block)
{
    auto u32 = [&](int At) {
        quint32 v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<quint8>(Block.at(At + i));
        return v;
    };
    if (Block.size() < 22 || u32(0) != 20 || u32(16) != 0) return QString();
    const int end = Block.indexOf('\0', 20);
    // The list ends with a second zero right after the one file.
    if (end < 0 || end + 1 >= Block.size() || Block.at(end + 1) != '\0') return QString();
    return QString::fromUtf8(Block.mid(20, end - 20));
}
