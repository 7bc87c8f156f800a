// The About box: the program's name and version over a slowly turning wooden vase, closed with OK.
#include "services/about_box.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "services/about_scene.h"

namespace {

// Shows a fixed-size modal dialog whose 3D view fills the client area and is animated by a timer.
// Showing the dialog sets the text and starts the clock and the timer; hiding it stops the timer.
// Each tick turns the measured time into a glide step, copies the new height into the view and
// asks for a repaint, so FGlide holds the position and the view only displays it.
constexpr int ClientWidth = 452;
constexpr int ClientHeight = 332;
constexpr int FrameMilliseconds = 16;
constexpr double TurnPerFrame = 0.5;  // degrees

}  // namespace

TAboutBox::TAboutBox(QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setFixedSize(ClientWidth, ClientHeight);

    GLSceneViewer1 = new TAboutScene(this);
    GLSceneViewer1->setObjectName(QStringLiteral("GLSceneViewer1"));
    GLSceneViewer1->setGeometry(0, 0, ClientWidth, ClientHeight);
    GLSceneViewer1->HudText1 = {"Hello", 45, static_cast<float>(FGlide.Y), 0.8f};
    GLSceneViewer1->HudText2 = {"Velmora 4D", 60, 10, 1.0f};
    GLSceneViewer1->setAccessibleName(QStringLiteral("Velmora 4D"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Leaves 3 pixels to the right and below: 381 + 68 = 449 of 452, 309 + 20 = 329 of 332.
    Button1->setGeometry(381, 309, 68, 20);
    QFont bold = Button1->font();
    bold.setBold(true);
    Button1->setFont(bold);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center().x() - ClientWidth / 2, area.center().y() - ClientHeight / 2);
    }

    FCadencer.setTimerType(Qt::PreciseTimer);
    FCadencer.setInterval(FrameMilliseconds);
    connect(&FCadencer, &QTimer::timeout, this, &TAboutBox::CadencerTick);
}

TAboutBox::~TAboutBox()
{
    // No frame may reach a view that is going away.
    FCadencer.stop();
    // Deleting the view also takes it off the dialog's child list, so QWidget's own clean-up does
    // not delete it again.
    delete GLSceneViewer1;
    GLSceneViewer1 = nullptr;
}

void TAboutBox::FormActivate()
{
    // Only the direction is reset; a box shown again continues from the height where the text
    // stopped.
    FGlide.ScrollUp = true;
    setWindowTitle(QStringLiteral("About Velmora 4D"));
    const std::string text = AboutText(ProgramFileVersion());
    GLSceneViewer1->HudText1.Text = text;
    // What the picture says, for a screen reader.
    QString spoken = QString::fromStdString(text);
    spoken.remove(QLatin1Char('\r'));
    GLSceneViewer1->setAccessibleDescription(spoken.simplified());
    Button1->setFocus();
}

void TAboutBox::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    FormActivate();
    // The clock starts before the timer, so the first tick measures from the moment of showing.
    FClock.start();
    FCadencer.start();
}

void TAboutBox::hideEvent(QHideEvent* Event)
{
    FCadencer.stop();
    QDialog::hideEvent(Event);
}

void TAboutBox::CadencerTick()
{
    GLCadencer1Progress(FClock.restart() / 1000.0);
}

void TAboutBox::GLCadencer1Progress(double DeltaTime)
{
    GlideStep(FGlide, DeltaTime);
    GLSceneViewer1->HudText1.Y = static_cast<float>(FGlide.Y);
    // The turn is per tick and ignores DeltaTime, so late ticks slow the vase, while the text
    // keeps its speed: 16 ms moves it 66 * 0.016 = 1.056 pixels.
    GLSceneViewer1->VaseTurn += TurnPerFrame;
    GLSceneViewer1->update();
}

void ShowAboutBox(QWidget* Owner)
{
    TAboutBox box(Owner);
    box.exec();
}
