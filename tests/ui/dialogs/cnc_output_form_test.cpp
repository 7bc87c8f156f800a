// The "CNC Output" dialog with real clicks and keys: datum choice and markers, the letter fields, and what OK lets through.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "ui/dialogs/cnc_output_form.h"
#include "ui/dialogs/cnc_output_picture.h"
#include "ui/modal_helpers.h"

class CNCOutputFormTest : public QObject {
    Q_OBJECT

private:
    // Replaces what a letter field holds with Text, as typed.
    static void TypeLetter(QComboBox* Field, const QString& Text)
    {
        Field->lineEdit()->selectAll();
        QTest::keyClick(Field->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(Field->lineEdit(), Text);
    }

    static void CheckDatum(TCNCOutputForm& F, int Index)
    {
        QCOMPARE(F.ItemIndex(), Index);
        QCOMPARE(F.TopSurfaceItem->isChecked(), Index == 0);
        QCOMPARE(F.CentreLineItem->isChecked(), Index == 1);
        QCOMPARE(F.TopDatum->isVisible(), Index == 0);
        QCOMPARE(F.MiddleDatum->isVisible(), Index == 1);
        QCOMPARE(F.Button1->isEnabled(), Index >= 0);
    }

private slots:
    void LaidOutAsTheMachineSees()
    {
        TCNCOutputForm f(nullptr);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("CNC Output"));
        QCOMPARE(f.size(), QSize(443, 490));
        QCOMPARE(f.DatumPos->title(), QStringLiteral("Datum Position "));
        QCOMPARE(f.TopDatum->geometry(), QRect(104, 221, 22, 32));
        QCOMPARE(f.MiddleDatum->geometry(), QRect(101, 298, 22, 32));
        QCOMPARE(f.Axis4->geometry(), QRect(128, 336, 49, 35));
        QCOMPARE(f.Axis4->font().pixelSize(), 19);
        QVERIFY(f.Axis4->isEditable());
        QStringList items;
        for (int i = 0; i < f.Axis1->count(); ++i) items << f.Axis1->itemText(i);
        QCOMPARE(items, QStringList({"X", "Y", "Z", "A", "B", "C"}));
        QCOMPARE(QStringList({f.AxisLetter(1), f.AxisLetter(2), f.AxisLetter(3), f.AxisLetter(4)}),
                 QStringList({"X", "Y", "Z", "A"}));
        CheckDatum(f, 0);
        // A screen reader names every control: the letter fields have no label beside them.
        for (QWidget* w : std::initializer_list<QWidget*>{f.Axis1, f.Axis2, f.Axis3, f.Axis4, f.TopDatum, f.MiddleDatum})
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        QCOMPARE(f.Axis4->accessibleName(), QStringLiteral("Rotary axis letter"));
    }

    void DatumSettingSelectsItemAndMarker()
    {
        const struct {
            int Setting, Index;
        } cases[] = {{1, 1}, {0, 0}, {2, 1}, {7, 1}, {-1, -1}};
        for (const auto& c : cases) {
            TCNCOutputForm f(nullptr);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            f.SetItemIndex(c.Setting);
            CheckDatum(f, c.Index);
        }
    }

    void MarkerClickMovesTheDatum()
    {
        TCNCOutputForm f(nullptr);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mouseClick(f.TopDatum, Qt::LeftButton, {}, QPoint(11, 10));
        CheckDatum(f, 1);
        QTest::mouseClick(f.MiddleDatum, Qt::LeftButton, {}, QPoint(11, 10));
        CheckDatum(f, 0);
        // The radio items move the marker too.
        QTest::mouseClick(f.CentreLineItem, Qt::LeftButton, {}, QPoint(8, f.CentreLineItem->height() / 2));
        CheckDatum(f, 1);
    }

    void OkWaitsForADatum()
    {
        TCNCOutputForm f(nullptr);
        QSignalSpy accepted(&f, &QDialog::accepted);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.SetItemIndex(-1);
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QTest::keyClick(&f, Qt::Key_Return);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(f.isVisible());
        QTest::mouseClick(f.TopSurfaceItem, Qt::LeftButton, {}, QPoint(8, f.TopSurfaceItem->height() / 2));
        CheckDatum(f, 0);
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
    }

    void TypedLettersAreCheckedBeforeOk()
    {
        TCNCOutputForm f(nullptr);
        QSignalSpy accepted(&f, &QDialog::accepted);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        TypeLetter(f.Axis4, QStringLiteral("AB"));
        QString said;
        AnswerNextMessage(QMessageBox::Ok, &said);
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QCOMPARE(said, QStringLiteral("The letter for the rotary axis must be a single letter from A to Z, not \"AB\"."));
        QCOMPARE(accepted.count(), 0);
        QVERIFY(f.isVisible());

        TypeLetter(f.Axis4, QStringLiteral("b"));
        TypeLetter(f.Axis1, QStringLiteral("Y"));
        TypeLetter(f.Axis2, QStringLiteral("X"));
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
        // Written as given: the case is the user's.
        QCOMPARE(QStringList({f.AxisLetter(1), f.AxisLetter(2), f.AxisLetter(3), f.AxisLetter(4)}),
                 QStringList({"Y", "X", "Z", "b"}));
    }

    // A letter the control reads as a feed or a code, or one letter for two
    // axes, would make a program that does something else.
    void LettersOfOtherWordsAndRepeatsAreRefused()
    {
        TCNCOutputForm f(nullptr);
        QSignalSpy accepted(&f, &QDialog::accepted);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const struct {
            QComboBox* Field;
            const char* Letter;
            const char* Said;
        } cases[] = {
            {f.Axis4, "M", "The letter for the rotary axis cannot be \"M\": a control reads it as an M code."},
            {f.Axis4, "f", "The letter for the rotary axis cannot be \"f\": a control reads it as the feed."},
            {f.Axis4, "x",
             "The first and the rotary axis both have the letter \"x\": each axis needs a letter of its own."},
        };
        for (const auto& c : cases) {
            TypeLetter(c.Field, QString::fromLatin1(c.Letter));
            QString said;
            AnswerNextMessage(QMessageBox::Ok, &said);
            QTest::mouseClick(f.Button1, Qt::LeftButton);
            QCOMPARE(said, QString::fromLatin1(c.Said));
            QCOMPARE(accepted.count(), 0);
            QVERIFY(f.isVisible());
            QVERIFY(f.focusWidget() == c.Field || f.focusWidget() == c.Field->lineEdit());
        }
        // The repeat is marked in the later of its two fields.
        TypeLetter(f.Axis4, QStringLiteral("A"));
        TypeLetter(f.Axis2, QStringLiteral("z"));
        AnswerNextMessage(QMessageBox::Ok);
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(f.focusWidget() == f.Axis3 || f.focusWidget() == f.Axis3->lineEdit());
        TypeLetter(f.Axis3, QStringLiteral("W"));
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
    }

    void CancelClosesWithoutOk()
    {
        TCNCOutputForm f(nullptr);
        OnNextModal<TCNCOutputForm>([](TCNCOutputForm* d) { QTest::mouseClick(d->Button2, Qt::LeftButton); });
        QCOMPARE(f.exec(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(CNCOutputFormTest)
#include "cnc_output_form_test.moc"
