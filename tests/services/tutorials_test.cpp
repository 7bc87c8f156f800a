// Tests of the tutorials submenu: the folder walk and order, the menu it builds, and what a click opens or starts.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <fstream>
#include <sys/stat.h>

#include "services/tutorials_menu.h"
#include "services/tutorials_scan.h"
#include "temp_folder.h"

namespace {

void Touch(const std::string& Path)
{
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    std::ofstream(Path) << "x";
}

// The part of each path below Root.
QStringList Below(const std::string& Root, const std::vector<std::string>& Paths)
{
    QStringList out;
    for (const auto& p : Paths) out << QString::fromStdString(p.substr(Root.size() + 1));
    return out;
}

QStringList Captions(const QMenu* Menu)
{
    QStringList out;
    for (const QAction* a : Menu->actions()) out << a->text();
    return out;
}

QAction* TutorialsItem(const QMenu* Help)
{
    for (QAction* a : Help->actions()) {
        if (MenuTag(a) == 999) return a;
    }
    return nullptr;
}

QAction* Entry(const QMenu* Help, const QString& Caption)
{
    QAction* sub = TutorialsItem(Help);
    if (!sub) return nullptr;
    for (QAction* a : sub->menu()->actions()) {
        if (a->text() == Caption) return a;
    }
    return nullptr;
}

// A Help menu as the main window designs it.
struct THelpMenu {
    QMenu Menu{QStringLiteral("&Help")};
    QAction* Manual = Menu.addAction(QStringLiteral("&Contents"));
    QAction* About = Menu.addAction(QStringLiteral("&About"));
};

}  // namespace

// Records the file addresses the desktop is asked to open.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl& Url) { Opened << Url; }
};

class TutorialsTest : public QObject {
    Q_OBJECT

    TTempFolder Program;
    std::string Tutorials() const { return Program.Path + "/Tutorials"; }

private slots:
    void init()
    {
        std::error_code ec;
        std::filesystem::remove_all(Tutorials(), ec);
    }

    void ScanFindsTheKindsAndWalksPlainFolders()
    {
        for (const char* name : {"b.pdf", "A.chm", "Videos/c.AVI", "Lesson.Pdf", "Lesson.txt", "noext", "Videos/Deeper/d.chm",
                                 ".hidden/h.pdf", "Locked/r.pdf"}) {
            Touch(Tutorials() + "/" + name);
        }
        ::chmod((Tutorials() + "/Locked").c_str(), 0555);
        // A link back up the tree must not send the walk round in circles.
        std::filesystem::create_directory_symlink("..", Tutorials() + "/Videos/up");

        std::vector<std::string> list;
        ScanTutorials(list, Tutorials());
        SortTutorials(list);
        QCOMPARE(Below(Tutorials(), list),
                 QStringList({"A.chm", "b.pdf", "Lesson.Pdf", "Videos/c.AVI", "Videos/Deeper/d.chm"}));

        std::vector<std::string> none;
        ScanTutorials(none, Program.Path + "/Missing");
        QVERIFY(none.empty());
    }

    void MenuListsEntriesBeforeAbout()
    {
        for (const char* name : {"b.pdf", "A.chm", "Videos/c.AVI", "Notes & Tips.pdf"}) Touch(Tutorials() + "/" + name);
        THelpMenu help;
        TTutorialsMenu tutorials(nullptr, QString::fromStdString(Program.Path));
        tutorials.BuildTutorialsMenu(&help.Menu, help.About);

        QCOMPARE(Captions(&help.Menu), QStringList({"&Contents", "Tutorials", "&About"}));
        QAction* sub = TutorialsItem(&help.Menu);
        QVERIFY(sub && sub->menu());
        QCOMPARE(Captions(sub->menu()), QStringList({"A", "b", "Notes && Tips", "c"}));
        QList<int> tags;
        for (const QAction* a : sub->menu()->actions()) tags << MenuTag(a);
        QCOMPARE(tags, QList<int>({1000, 1001, 1002, 1003}));

        // A rebuild replaces the submenu; once the files are gone there is none.
        Touch(Tutorials() + "/e.pdf");
        tutorials.BuildTutorialsMenu(&help.Menu, help.About);
        QCOMPARE(Captions(&help.Menu), QStringList({"&Contents", "Tutorials", "&About"}));
        QCOMPARE(TutorialsItem(&help.Menu)->menu()->actions().size(), 5);
        std::filesystem::remove_all(Tutorials());
        tutorials.BuildTutorialsMenu(&help.Menu, help.About);
        QCOMPARE(Captions(&help.Menu), QStringList({"&Contents", "&About"}));
    }

    void DocumentOpensOnTheDesktop()
    {
        Touch(Tutorials() + "/b.pdf");
        THelpMenu help;
        TTutorialsMenu tutorials(nullptr, QString::fromStdString(Program.Path));
        tutorials.BuildTutorialsMenu(&help.Menu, help.About);
        TUrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
        Entry(&help.Menu, "b")->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(recorder.Opened, QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(Tutorials() + "/b.pdf"))}));
    }

    // The player beside the video gets the video's path as its one argument,
    // untouched by any shell, and runs in the Tutorials folder.
    void VideoStartsThePlayerBesideIt()
    {
        const std::string video = Tutorials() + "/Videos/Two words; $(echo x) 'q'.AVI";
        Touch(video);
        const std::string player = Tutorials() + "/Videos/Vistrel.exe";
        std::filesystem::copy_file(VELMORA_STANDIN_PLAYER, player);
        const std::string record = Program.Path + "/played.txt";
        TEnvGuard guard("VISTREL_RECORD");
        ::setenv("VISTREL_RECORD", record.c_str(), 1);

        THelpMenu help;
        TTutorialsMenu tutorials(nullptr, QString::fromStdString(Program.Path));
        tutorials.BuildTutorialsMenu(&help.Menu, help.About);
        Entry(&help.Menu, "Two words; $(echo x) 'q'")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QString::fromStdString(record)), 10000);
        const QString canonical = QFileInfo(QString::fromStdString(Tutorials())).canonicalFilePath();
        QCOMPARE(QString::fromStdString(ReadAll(record)),
                 canonical + "\n" + QString::fromStdString(video) + "\n");
    }

    void VideoWithoutPlayerSaysSo()
    {
        Touch(Tutorials() + "/Videos/c.AVI");
        THelpMenu help;
        TTutorialsMenu tutorials(nullptr, QString::fromStdString(Program.Path));
        tutorials.BuildTutorialsMenu(&help.Menu, help.About);
        // The box's own event loop runs the answer; without a box the answer
        // finds nothing and the text stays empty.
        auto said = std::make_shared<QString>();
        QTimer::singleShot(0, [said] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *said = box->text();
                box->accept();
            }
        });
        Entry(&help.Menu, "c")->trigger();
        QCOMPARE(*said, QStringLiteral("Sorry - cannot play this AVI - Vistrel.exe is required"));
    }
};

QTEST_MAIN(TutorialsTest)
#include "tutorials_test.moc"
