// Tests of the main window's caption, design size and menus.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "ui/ui_helpers.h"

#include "ui/main_form.h"

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void CaptionSizeAndMenus()
    {
        TVelmora4DMainForm form;
        QCOMPARE(Velmora4DMainForm, &form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Velmora 4D - Rotary CAM"));
        QCOMPARE(form.centralWidget()->size(), QSize(820, 680));

        QStringList titles;
        for (QAction* a : form.menuBar()->actions()) titles << a->text();
        QCOMPARE(titles, (QStringList{"&File", "&Options", "&Help"}));
        QCOMPARE(form.Exit1->text(), QStringLiteral("E&xit"));
        QVERIFY(form.FileMenu->actions().contains(form.Exit1));
    }

    void ExitFromTheMenuClosesTheWindow()
    {
        auto* form = new TVelmora4DMainForm;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        QVERIFY(MakeActive(form));
        QTest::keyClick(form, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(form->FileMenu->isVisible());
        QTest::keyClick(form->FileMenu, Qt::Key_X);
        QTRY_VERIFY(!Velmora4DMainForm);  // closed and destroyed
    }
};

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
