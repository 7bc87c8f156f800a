// The program's main window: menus, caption and design size.
#pragma once

#include <QMainWindow>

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

public slots:
    void Exit1Click();
};

// The single instance while it exists, null otherwise.
extern TVelmora4DMainForm* Velmora4DMainForm;
