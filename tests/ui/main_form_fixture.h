// Test helpers for the main window: a settings file of its own, model files, and answers to its dialogs.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <numbers>
#include <QTimer>
#include <memory>
#include <string>

#include "app/options_module.h"
#include "model/stl_export.h"
#include "ui/window/main_form.h"
#include "ui/ui_helpers.h"

// A private configuration folder with an optional settings file, the
// program's settings store on it and the main window, made and unmade in the
// program's order.
class TWindowRun {
public:
    explicit TWindowRun(const QString& SettingsText = QString())
    {
        qputenv("XDG_CONFIG_HOME", Config.path().toUtf8());
        QDir().mkpath(Config.path() + QStringLiteral("/Brenvik"));
        if (!SettingsText.isNull()) {
            QFile f(SettingsFile());
            if (f.open(QIODevice::WriteOnly)) f.write(SettingsText.toUtf8());
        }
        Options = std::make_unique<TOptionsModule>();
        Form = std::make_unique<TVelmora4DMainForm>();
    }
    ~TWindowRun() { Close(); }

    // Window first, then the settings store, which writes the file.
    void Close()
    {
        Form.reset();
        Options.reset();
    }

    QString SettingsFile() const
    {
        return Config.path() + QStringLiteral("/Brenvik/") + QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
               QStringLiteral(".INI");
    }

    QString SettingsText() const
    {
        QFile f(SettingsFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    bool Show()
    {
        Form->show();
        return QTest::qWaitForWindowExposed(Form.get()) && MakeActive(Form.get());
    }

    QTemporaryDir Config;
    std::unique_ptr<TOptionsModule> Options;
    std::unique_ptr<TVelmora4DMainForm> Form;
};

// A box of Width x Height x Depth (x, y, z) mm, corner at Origin, as binary
// STL; turned by AboutX and then AboutZ degrees about that corner.
inline bool WriteBoxStl(const QString& FileName, float Width, float Height, float Depth, TVector3f Origin = {},
                        double AboutX = 0.0, double AboutZ = 0.0)
{
    const double ax = AboutX * std::numbers::pi / 180.0, az = AboutZ * std::numbers::pi / 180.0;
    const auto corner = [&](double x, double y, double z) {
        const double y1 = y * std::cos(ax) - z * std::sin(ax), z1 = y * std::sin(ax) + z * std::cos(ax);
        const double x2 = x * std::cos(az) - y1 * std::sin(az), y2 = x * std::sin(az) + y1 * std::cos(az);
        return TVector3f{float(x2 + Origin.x), float(y2 + Origin.y), float(z1 + Origin.z)};
    };
    const double w = Width, h = Height, d = Depth;
    const TVector3f c[8] = {corner(0, 0, 0), corner(w, 0, 0), corner(w, h, 0), corner(0, h, 0),
                            corner(0, 0, d), corner(w, 0, d), corner(w, h, d), corner(0, h, d)};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {3, 6, 2}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    TMeshObject mo;
    for (const auto& f : faces)
        for (int k : f) mo.Vertices.push_back(c[k]);
    TFreeForm model;
    model.MeshObjects.push_back(mo);
    std::string error;
    return WriteStlFile(model, QFile::encodeName(FileName).toStdString(), error);
}

// Waits for the next modal dialog of type T and hands it to Answer, from
// the event loop of whatever runs (the dialog's own).
template <class T, class F>
void WhenModal(F Answer)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, Answer]() mutable {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 200) return;
        timer->stop();
        timer->deleteLater();
        if (dialog) Answer(dialog);
    });
    timer->start(25);
}

// Selects Path in the next file dialog and accepts it as its Open button
// does. (A Return typed into the name field can go to the field's completer
// instead, once its list pops up in an active dialog.)
inline void AnswerFileDialog(const QString& Path)
{
    WhenModal<QFileDialog>([Path](QFileDialog* d) {
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            d->reject();
            return;
        }
        // Through the dialog, so that its list lets go of the proposed file;
        // the dialog leaves a name field that has the focus as the user
        // typed it, so the focus goes first.
        name->clearFocus();
        d->selectFile(Path);
        name->setFocus();
        static_cast<QDialog*>(d)->accept();
    });
}

// Clicks the button of the next message box that has Role, and keeps its text.
inline void AnswerMessageBox(QMessageBox::StandardButton Button, QString* Text = nullptr)
{
    WhenModal<QMessageBox>([Button, Text](QMessageBox* box) {
        if (Text) *Text = box->text();
        if (QAbstractButton* b = box->button(Button)) QTest::mouseClick(b, Qt::LeftButton);
        else box->reject();
    });
}

// Replaces a field's text as a user does: select everything, type, Enter.
inline void TypeInto(QWidget* Field, const QString& Text)
{
    Field->setFocus();
    QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Field, Text);
    QTest::keyClick(Field, Qt::Key_Return);
}

// Replaces a field's text in one change, as a paste does, then Enter.
inline void PasteInto(QWidget* Field, const QString& Text)
{
    QGuiApplication::clipboard()->setText(Text);
    Field->setFocus();
    QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Field, Qt::Key_Return);
}
