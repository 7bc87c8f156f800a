// A window's companion that brings it back where the user left it: read before showing, written when it goes.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

// Construct it with the window once the window has its designed size, set
// ControlName if the window's own names will not do, call Loaded() before the
// window is shown, and destroy it while the window still exists (a member
// declared after everything else does that). The position file lives in the
// user's "Brenvik" configuration folder and is named after the executable
// with ".FPS"; each window has its own section.
class TFormPosSize {
public:
    explicit TFormPosSize(QWidget* Form);
    ~TFormPosSize();
    TFormPosSize(const TFormPosSize&) = delete;
    TFormPosSize& operator=(const TFormPosSize&) = delete;

    // The section name; derived from the window when left empty.
    QString ControlName() const { return QString::fromStdString(FControlName); }
    void SetControlName(const QString& Name) { FControlName = Name.toStdString(); }

    // Finds the position file and applies what it holds to the window.
    void Loaded();

    // The position file, and whether it is read and written at all (false when
    // it or its folder cannot be written).
    const std::string& IniFile() const { return FIniFile; }
    bool CanWriteToIni() const { return FCanWriteToIni; }

private:
    QPointer<QWidget> TheForm;
    std::string FIniFile;
    bool FCanWriteToIni = false;
    bool FLoaded = false;
    std::string FControlName;

    std::string SectionName();
    bool Sizeable() const;
    void Write();
};
