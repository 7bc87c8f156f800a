// The "Tutorials" submenu of the Help menu: built from the folder beside the program, opens what the user picks.
#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// The main window keeps one of these and calls BuildTutorialsMenu once its
// Help menu exists. Documents open in the desktop's program for their type; a
// video is handed to the player "Vistrel.exe" that must lie beside it.
class TTutorialsMenu : public QObject {
    Q_OBJECT

public:
    // Owner parents the messages; ProgramFolder holds the "Tutorials" folder.
    explicit TTutorialsMenu(QWidget* Owner, const QString& ProgramFolder);
    // The same, for the folder of the running executable.
    explicit TTutorialsMenu(QWidget* Owner);

    // Replaces any earlier "Tutorials" submenu of HelpMenu by one listing the
    // files found now, inserted just before About (at the end when About is
    // not in the menu). No files, no submenu.
    void BuildTutorialsMenu(QMenu* HelpMenu, QAction* About);

    // Opens the entry of Sender (a submenu item, tag 1000 + its index).
    void TutorialClick(QAction* Sender);

    std::string TutorialPath;
    std::vector<std::string> TutorialList;

private:
    QWidget* FOwner;
    QString FProgramFolder;
};

// The tag an item carries: 999 for the submenu itself, 1000 + i for entry i.
int MenuTag(const QAction* Item);
