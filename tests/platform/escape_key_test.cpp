// Tests of the Esc poll with real key events.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "platform/escape_key.h"

class EscapeKeyTest : public QObject {
    Q_OBJECT

    QWidget* Window = nullptr;
    QLineEdit* Field = nullptr;

private slots:
    void initTestCase()
    {
        InstallEscapeWatcher();
        Window = new QWidget;
        Field = new QLineEdit(Window);
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        Field->setFocus();
    }
    void cleanupTestCase() { delete Window; }
    void init() { EscapePressed(); }  // start every case from a clean poll

    void NothingPressedIsFalse() { QVERIFY(!EscapePressed()); }

    void ShortTapBetweenPollsCountsOnce()
    {
        QTest::keyClick(Field, Qt::Key_Escape);
        QVERIFY(EscapePressed());
        QVERIFY(!EscapePressed());
    }

    void HeldKeyCountsUntilReleased()
    {
        QTest::keyPress(Field, Qt::Key_Escape);
        QVERIFY(EscapePressed());
        QVERIFY(EscapePressed());
        QTest::keyRelease(Field, Qt::Key_Escape);
        QVERIFY(!EscapePressed());
    }

    void OtherKeysDoNotCount()
    {
        QTest::keyClick(Field, Qt::Key_A);
        QTest::keyClick(Field, Qt::Key_Return);
        QVERIFY(!EscapePressed());
    }

    void PendingEventsRunBeforeTheKeyIsRead()
    {
        // Queued, not delivered: only the poll's own event processing can see it.
        QApplication::postEvent(Field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QApplication::postEvent(Field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        QVERIFY(EscapePressed());
        QVERIFY(!EscapePressed());
    }

    void AutoRepeatReleaseDoesNotEndTheHold()
    {
        QTest::keyPress(Field, Qt::Key_Escape);
        QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(Field, &repeatRelease);
        EscapePressed();
        QVERIFY(EscapePressed());
        QTest::keyRelease(Field, Qt::Key_Escape);
        QVERIFY(!EscapePressed());
    }
};

QTEST_MAIN(EscapeKeyTest)
#include "escape_key_test.moc"
