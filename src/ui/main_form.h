// The program's main window: menus, caption, design size and the job it owns.
#pragma once

#include <QMainWindow>
#include <memory>

#include "app/job.h"
#include "ui/main_form_host.h"

class QAction;
class QMenu;

class TVelmora4DMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TVelmora4DMainForm(QWidget* Parent = nullptr);
    ~TVelmora4DMainForm() override;

    QMenu* FileMenu = nullptr;
    QMenu* OptionsMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* Exit1 = nullptr;

    // The window's job: the model with its placement, the tool and the
    // toolpath, on the program's settings store.
    TMainFormJobHost JobHost{this};
    std::unique_ptr<TJob> Job;

public slots:
    void Exit1Click();
};

// The single instance while it exists, null otherwise.
extern TVelmora4DMainForm* Velmora4DMainForm;
