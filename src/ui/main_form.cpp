// The program's main window: menus, caption, design size and the job it owns.
#include "ui/main_form.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "app/options_module.h"

TVelmora4DMainForm* Velmora4DMainForm = nullptr;

namespace {

// Size of the area below the menu bar at design size.
constexpr int DesignClientWidth = 820;
constexpr int DesignClientHeight = 680;

}  // namespace

TVelmora4DMainForm::TVelmora4DMainForm(QWidget* Parent)
    : QMainWindow(Parent), Job(std::make_unique<TJob>(*Velmora4DOptions, JobHost))
{
    setWindowTitle(QStringLiteral("Velmora 4D - Rotary CAM"));

    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    OptionsMenu = menuBar()->addMenu(QStringLiteral("&Options"));
    HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));

    Exit1 = FileMenu->addAction(QStringLiteral("E&xit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    connect(Exit1, &QAction::triggered, this, &TVelmora4DMainForm::Exit1Click);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);
    resize(DesignClientWidth, DesignClientHeight + menuBar()->sizeHint().height());

    Velmora4DMainForm = this;
}

TVelmora4DMainForm::~TVelmora4DMainForm()
{
    if (Velmora4DMainForm == this) Velmora4DMainForm = nullptr;
}

void TVelmora4DMainForm::Exit1Click()
{
    close();
}
