// Tests of the main window's caption, design size and menus.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <memory>
#include <QTest>

#include "ui/ui_helpers.h"

#include "app/options_module.h"
#include "ui/main_form.h"

// Members are destroyed in reverse order, so the settings store declared after the folder goes
// before the folder is removed.
class MainFormTest : public QObject {
    Q_OBJECT

    // The window works on the program's settings store; this one lives in a
    // private configuration folder.
    QTemporaryDir Config;
    std::unique_ptr<TOptionsModule> Options;

private slots:
    void initTestCase()
    {
        QVERIFY(Config.isValid());
        // Set before the store is constructed, because a store that had already looked up its
        // folder would miss the private one.
        qputenv("XDG_CONFIG_HOME", Config.path().toUtf8());
        Options = std::make_unique<TOptionsModule>();
    }

    // Also runs when initTestCase failed before making the store; resetting an empty pointer does
    // nothing.
    void cleanupTestCase() { Options.reset(); }

    void TheWindowOwnsAnEmptyJob()
    {
        TVelmora4DMainForm form;
        QVERIFY(form.Job);
        // Compares addresses: the job must refer to the global options themselves, not to a copy
        // with equal values.
        QCOMPARE(&form.Job->Options, Velmora4DOptions);
        QCOMPARE(form.Job->FUnits, Metric);
        QCOMPARE(form.Job->Model.FRadius, 50.0);
        QCOMPARE(form.Job->Model.FBilletLength, 0.0);
        QCOMPARE(form.Job->Model.LastScale, 1.0);
        QCOMPARE(form.Job->Toolpath.LinearCount, 0);
        QCOMPARE(form.Job->Toolpath.CurrentMinDepth, 50.0);
        QCOMPARE(form.Job->Toolpath.MachiningType, 0);
        QVERIFY(!form.Job->HasSearchTree);
    }

    void CaptionSizeAndMenus()
    {
        TVelmora4DMainForm form;
        QCOMPARE(Velmora4DMainForm, &form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Velmora 4D - Rotary CAM"));
        // The design size is that of the central widget, so the height of the menu bar does not
        // enter into it.
        QCOMPARE(form.centralWidget()->size(), QSize(820, 680));

        QStringList titles;
        for (QAction* a : form.menuBar()->actions()) titles << a->text();
        QCOMPARE(titles, (QStringList{"&File", "&Options", "&Help"}));
        QCOMPARE(form.Exit1->text(), QStringLiteral("E&xit"));
        QVERIFY(form.FileMenu->actions().contains(form.Exit1));
    }

    void ExitFromTheMenuClosesTheWindow()
    {
        // Created with new because WA_DeleteOnClose makes Qt delete the window; a window on the
        // stack would be destroyed twice.
        auto* form = new TVelmora4DMainForm;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        QVERIFY(MakeActive(form));
        QTest::keyClick(form, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(form->FileMenu->isVisible());
        // X is the mnemonic in "E&xit", and it goes to the open menu rather than to the window.
        QTest::keyClick(form->FileMenu, Qt::Key_X);
        QTRY_VERIFY(!Velmora4DMainForm);  // closed and destroyed
    }
};

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
