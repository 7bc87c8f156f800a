// The "Tutorials" submenu of the Help menu: built from the folder beside the program, opens what the user picks.
#include "services/tutorials_menu.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include "services/tutorials_scan.h"

namespace {

constexpr int TutorialsTag = 999;
constexpr int FirstEntryTag = 1000;

QString FromLocal(const std::string& S)
{
    return QFile::decodeName(QByteArray::fromStdString(S));
}

}  // namespace

int MenuTag(const QAction* Item)
{
    return Item ? Item->data().toInt() : 0;
}

TTutorialsMenu::TTutorialsMenu(QWidget* Owner, const QString& ProgramFolder)
    : QObject(Owner), FOwner(Owner), FProgramFolder(ProgramFolder)
{
}

TTutorialsMenu::TTutorialsMenu(QWidget* Owner)
    : TTutorialsMenu(Owner, QCoreApplication::applicationDirPath())
{
}

void TTutorialsMenu::BuildTutorialsMenu(QMenu* HelpMenu, QAction* About)
{
    const QList<QAction*> items = HelpMenu->actions();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        QAction* item = *it;
        if (MenuTag(item) < TutorialsTag) continue;
        HelpMenu->removeAction(item);
        // A submenu's item belongs to its menu; the menu takes it along.
        if (QMenu* sub = item->menu()) {
            delete sub;
        } else {
            delete item;
        }
    }

    std::string folder = QFile::encodeName(FProgramFolder).toStdString();
    if (folder.empty() || folder.back() != '/') folder += '/';
    TutorialPath = folder + "Tutorials";
    TutorialList.clear();
    ScanTutorials(TutorialList, TutorialPath);
    SortTutorials(TutorialList);
    if (TutorialList.empty()) return;

    auto* tutorials = new QMenu(QStringLiteral("Tutorials"), HelpMenu);
    tutorials->menuAction()->setData(TutorialsTag);
    HelpMenu->insertMenu(HelpMenu->actions().contains(About) ? About : nullptr, tutorials);

    QFileIconProvider icons;
    for (size_t i = 0; i < TutorialList.size(); ++i) {
        const QString path = FromLocal(TutorialList[i]);
        // A file name may hold "&", which a menu would take for a shortcut mark.
        QString caption = FromLocal(TutorialCaption(TutorialList[i]));
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* item = new QAction(caption, tutorials);
        item->setData(FirstEntryTag + static_cast<int>(i));
        const QIcon icon = icons.icon(QFileInfo(path));
        if (!icon.isNull()) item->setIcon(icon);
        connect(item, &QAction::triggered, this, [this, item] { TutorialClick(item); });
        tutorials->addAction(item);
    }
}

void TTutorialsMenu::TutorialClick(QAction* Sender)
{
    const int i = MenuTag(Sender) - FirstEntryTag;
    // An item left over from an earlier list must not reach past this one.
    if (i < 0 || i >= static_cast<int>(TutorialList.size())) return;
    const std::string& p = TutorialList[static_cast<size_t>(i)];
    if (!IsTutorialVideo(p)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(FromLocal(p)));
        return;
    }
    const QString player = FromLocal(TutorialPlayer(p));
    if (QFileInfo(player).isFile()) {
        // The video's path goes over as one argument, never through a shell,
        // so no character of a file name can change what runs.
        QProcess::startDetached(player, {FromLocal(p)}, FromLocal(TutorialPath));
    } else {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                        QStringLiteral("Sorry - cannot play this AVI - Vistrel.exe is required"),
                        QMessageBox::Ok, FOwner);
        box.exec();
    }
}
