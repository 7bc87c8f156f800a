// A window's companion that brings it back where the user left it: read before showing, written when it goes.
#include "services/form_pos_size.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "app/settings.h"
#include "base/ini_file.h"
#include "services/form_pos_size_rules.h"

namespace {

int StateCode(Qt::WindowStates State)
{
    if (State & Qt::WindowMinimized) return fwsMinimized;
    if (State & (Qt::WindowMaximized | Qt::WindowFullScreen)) return fwsMaximized;
    return fwsNormal;
}

}  // namespace

TFormPosSize::TFormPosSize(QWidget* Form) : TheForm(Form) {}

TFormPosSize::~TFormPosSize()
{
    Write();
}

std::string TFormPosSize::SectionName()
{
    if (FControlName.empty() && TheForm) {
        FControlName = FormSectionName({}, TheForm->objectName().toStdString(),
                                       TheForm->windowTitle().toStdString(),
                                       TheForm->metaObject()->className());
    }
    return FControlName;
}

bool TFormPosSize::Sizeable() const
{
    return TheForm->minimumSize() != TheForm->maximumSize() &&
           !TheForm->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

void TFormPosSize::Loaded()
{
    if (!TheForm) return;
    FLoaded = true;
    const std::string exe = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    FIniFile = FindBrenvikFile(exe, ".FPS", FCanWriteToIni);
    if (!FCanWriteToIni) return;

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    TIniFile ini;
    ini.Load(FIniFile);
    const TFormDesign design{TheForm->width(), TheForm->height(), StateCode(TheForm->windowState()),
                             Sizeable()};
    const TScreenSize screenSize{screen->geometry().width(), screen->geometry().height()};
    const TFormBounds b = ReadFormBounds(ini, SectionName(), design, screenSize);

    // The bounds are the normal ones; a maximised window is shown maximised
    // and restores to them.
    TheForm->setGeometry(b.Left, b.Top, b.Width, b.Height);
    Qt::WindowStates state = TheForm->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (b.State == fwsMaximized) state |= Qt::WindowMaximized;
    TheForm->setWindowState(state);
}

void TFormPosSize::Write()
{
    if (!TheForm || !FLoaded || !FCanWriteToIni) return;
    const Qt::WindowStates state = TheForm->windowState();
    // The toolkit keeps the bounds a maximised or minimised window restores
    // to; those are what the next start needs.
    QRect r = StateCode(state) == fwsNormal ? TheForm->geometry() : TheForm->normalGeometry();
    if (!r.isValid()) r = TheForm->geometry();
    const TFormBounds b{r.top(), r.left(), r.width(), r.height(), StateCode(state)};
    TIniFile ini;
    // A file that is there but cannot be read would lose the other windows'
    // sections.
    if (!ini.Load(FIniFile) && QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(FIniFile)))) return;
    WriteFormBounds(ini, SectionName(), b, Sizeable());
    // A failed write leaves the previous file as it was; the window simply
    // comes back where it was last time.
    ini.Save(FIniFile);
}
