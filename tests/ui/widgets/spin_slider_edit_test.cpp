// Tests of the numeric field, driven with real keys and mouse events.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "base/input_fields.h"
#include "base/units.h"
#include "ui/widgets/spin_slider_button.h"
#include "ui/widgets/spin_slider_edit.h"
#include "ui/widgets/timer_speed_button.h"
#include "ui/ui_helpers.h"

namespace {

// Counts the beeps instead of sounding them.
class TCountingEdit : public TSpinSliderEdit {
public:
    using TSpinSliderEdit::TSpinSliderEdit;
    using QLineEdit::cursorRect;
    int Beeps = 0;

protected:
    // Replaces the virtual call that the base class makes, so readOnlyBeepsInsteadOfStepping can
    // compare a number.
    void Beep() override { ++Beeps; }
};

// The float field of the examples: 1 ... 500, three decimals.
void MakeRadiusField(TSpinSliderEdit* Field)
{
    Field->SetNumberType(ntFloat);
    Field->MinValueFloat = 1;
    Field->MaxValueFloat = 500;
    // The format comes last because writing it shows the stored value again with the range
    // applied, and by then the new bounds are in place.
    Field->SetFormatString(QStringLiteral("0.000"));
}

// In the widget's own coordinates, which is what the QTest mouse functions expect.
QPoint Centre(QWidget* W) { return W->rect().center(); }

}  // namespace

// Each test gets a new window from init, so settings made on Field do not carry over to the next
// test. Functions ending in _data fill the table for the test of the same name, which then runs
// once per row. Tests that depend on a range first call MakeRadiusField or SetUpFrom, or set the
// bounds themselves.
class SpinSliderEditTest : public QObject {
    Q_OBJECT

    QWidget* Window = nullptr;
    // Owned by Window once the layout has taken it in, as is Other. Deleting Window in cleanup
    // deletes both, so neither pointer may be used between cleanup and the next init.
    TCountingEdit* Field = nullptr;
    QPushButton* Other = nullptr;  // takes the focus when the field is left

    // Clears the field and types Keys into it as a user would.
    void Type(const QString& Keys)
    {
        Field->setFocus(Qt::MouseFocusReason);
        Field->selectAll();
        // One Backspace removes the whole selection, so clearing a filled field is a single text
        // change. The count of 3 in changeEvent rests on this.
        QTest::keyClick(Field, Qt::Key_Backspace);
        // No Enter follows, so the text stays uncommitted until the caller presses Enter or moves
        // the focus away.
        QTest::keyClicks(Field, Keys);
    }

    void Paste(const QString& Text)
    {
        Field->setFocus(Qt::MouseFocusReason);
        Field->selectAll();
        QApplication::clipboard()->setText(Text);
        // The pasted text replaces the selection in one change, without an empty state in between.
        // Unlike typed keys it keeps commas and letters, which is how the tests get such text into
        // the field.
        QTest::keyClick(Field, Qt::Key_V, Qt::ControlModifier);
    }

    // A drag of the grip: pressed at y = 0, then each y in turn (grip pixels).
    void Drag(const QList<int>& Ys)
    {
        QWidget* grip = Field->Button()->Grip();
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 0));
        // Smaller y is further up and raises the value, so negative entries count upwards and
        // positive ones downwards.
        for (int y : Ys) QTest::mouseMove(grip, QPoint(5, y));
        // Released at the last y, so that the release adds no movement of its own; with no moves
        // that is the point of the press.
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(5, Ys.isEmpty() ? 0 : Ys.back()));
    }

private slots:
    void init()
    {
        Window = new QWidget;
        QFont font = Window->font();
        // A size in pixels keeps the geometry checks independent of the desktop's font size and
        // screen resolution.
        font.setPixelSize(13);
        Window->setFont(font);
        auto* layout = new QHBoxLayout(Window);
        Field = new TCountingEdit;
        Other = new QPushButton(QStringLiteral("Other"));
        // Field goes in before Other, so Tab leads from the one to the other;
        // enterAndLeavingCommit relies on that.
        layout->addWidget(Field);
        layout->addWidget(Other);
        Window->resize(300, 60);
        Window->show();
        // Key events and focus changes need an active window. When this fails, QTest skips the
        // test function instead of running it without focus.
        QVERIFY(MakeActive(Window));
    }

    // QTest calls this after a failed check too, so a test that returned early leaves no window
    // behind to take the focus from the next one.
    void cleanup()
    {
        delete Window;
        Window = nullptr;
    }

    void createdAs()
    {
        TSpinSliderEdit f;
        // Checks a field made on the spot and not touched by any set-up function, so these are the
        // values the constructor leaves.
        QCOMPARE(f.NumberType(), ntInteger);
        QCOMPARE(f.Increment, 1.0);
        QCOMPARE(f.SliderSpeed(), 0);
        QCOMPARE(f.FormatString(), QStringLiteral("0.000"));
        QVERIFY(!f.InchMode() && f.EditorEnabled && f.AutoSelect && !f.Calculator());
        QCOMPARE(f.ChangeDelayTime(), 0);
        QCOMPARE(f.Button()->width(), TSpinSliderButton::DefaultWidth);
        // Speed 0 still drags: it counts as 1 at the first move.
        QVERIFY(f.Button()->SliderEnabled());
    }

    void readingFloat_data()
    {
        // The value column is what ValueFloat returns, in millimetres even in inch mode. The two
        // text columns are read after that call and after Enter, since reading may tidy the text
        // and Enter formats it. The range is that of MakeRadiusField, 1 to 500.
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<bool>("inch");
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("textAfterReading");
        QTest::addColumn<QString>("textAfterEnter");
        QTest::newRow("above the maximum: text replaced") << false << false << "700" << 500.0 << "500" << "500.000";
        // The two bounds act differently on reading: a value over the maximum also replaces the
        // text, while one under the minimum changes just the returned number. The text catches up
        // on Enter.
        QTest::newRow("below the minimum: text kept") << false << false << "0.5" << 1.0 << "0.5" << "1.000";
        // 25 inches are 635 mm, above 500 mm. The text becomes 500 / 25.4 with 15 significant
        // digits, and Enter then cuts it to the four decimals of the format.
        QTest::newRow("inch: maximum in inches") << false << true << "25" << 500.0 << "19.6850393700787"
                                                 << "19.6850";
        QTest::newRow("inch: within range") << false << true << "0.5" << 12.7 << "0.5" << "0.5000";
        QTest::newRow("lone full stop") << false << false << "." << 1.0 << "." << "1.000";
        // Empty text and a lone minus give 0 and are not raised to the minimum, not even on Enter.
        // The lone full stop in the row above does end up at the minimum, 1.
        QTest::newRow("empty: 0 below the minimum") << false << false << "" << 0.0 << "" << "0.000";
        QTest::newRow("lone minus") << false << false << "-" << 0.0 << "-" << "0.000";
        // Text that is not a number as a whole gives the minimum; it is not read up to the first
        // odd character, and it stays in the field until Enter.
        QTest::newRow("minus between digits") << false << false << "1-2" << 1.0 << "1-2" << "1.000";
        // The first point counts and later ones are removed, so the digits behind them move up:
        // 1.2.3 becomes 1.23.
        QTest::newRow("second point dropped") << false << false << "1.2.3" << 1.23 << "1.23" << "1.230";
        QTest::newRow("plus dropped") << false << false << "+5" << 5.0 << "5" << "5.000";
        QTest::newRow("pasted comma") << true << false << "1,5" << 1.5 << "1.5" << "1.500";
        QTest::newRow("pasted letters and spaces") << true << false << " 2 mm" << 2.0 << "2" << "2.000";
        // With the letters gone nothing is left, and the text becomes 0. The value is nevertheless
        // 1, because here the minimum applies, unlike for a field that was empty from the start.
        QTest::newRow("pasted text without digits") << true << false << "abc" << 1.0 << "0" << "1.000";
    }

    void readingFloat()
    {
        QFETCH(bool, pasted);
        QFETCH(bool, inch);
        QFETCH(QString, input);
        QFETCH(double, value);
        MakeRadiusField(Field);
        if (inch) {
            Field->SetInchMode(true);
            // Must follow SetInchMode, which puts its own five-decimal format in place and would
            // overwrite this one.
            Field->SetFormatString(QStringLiteral("0.0000"));
        }
        if (pasted) {
            Paste(input);
        } else {
            Type(input);
        }
        // Before the value is read the text stands exactly as entered, so the tidying seen below
        // comes from ValueFloat and not from typing or pasting.
        QCOMPARE(Field->text(), input);
        // This call has to come before the next check, as it is what rewrites the text.
        QCOMPARE(Field->ValueFloat(), value);
        QTEST(Field->text(), "textAfterReading");
        // Enter commits the value: the range is applied and the text is written anew in the
        // field's format.
        QTest::keyClick(Field, Qt::Key_Return);
        QTEST(Field->text(), "textAfterEnter");
    }

    void readingInteger_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("textAfterReading");
        // The field's range is 10 to 25000. An integer below the minimum comes back as typed,
        // whereas the float field raises it; the maximum is enforced in both.
        QTest::newRow("below the minimum: as typed") << "5" << 5 << "5";
        QTest::newRow("above the maximum") << "30000" << 25000 << "25000";
        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("plus sign") << "+7" << 7 << "+7";
        // Text that cannot be read as a whole number gives the minimum, 10, and is left standing.
        QTest::newRow("not a number") << "1-2" << 10 << "1-2";
        // Too large for an int, so it counts as unreadable and gives the minimum 10, not the
        // maximum 25000 that 30000 in the row above gives.
        QTest::newRow("beyond 32 bits") << "99999999999" << 10 << "99999999999";
    }

    void readingInteger()
    {
        QFETCH(QString, typed);
        Field->SetUpFrom(InputField(fiSpeedEdit));
        Type(typed);
        // Read first, as Value may replace the text: 30000 turns into 25000 here, and the next
        // check sees that.
        QTEST(Field->Value(), "value");
        QTEST(Field->text(), "textAfterReading");
    }

    void writingClampsAndShows()
    {
        Field->SetUpFrom(InputField(fiSpeedEdit));
        // Writing applies both bounds, so 5 becomes 10, while the same 5 typed by hand is read
        // back as 5 in readingInteger.
        Field->SetValue(5);
        QCOMPARE(Field->text(), QStringLiteral("10"));
        Field->SetValue(99999);
        QCOMPARE(Field->text(), QStringLiteral("25000"));

        MakeRadiusField(Field);
        Field->SetValueFloat(700);
        QCOMPARE(Field->text(), QStringLiteral("500.000"));
        // Rounded half away from zero on the decimal digits, not on the
        // binary neighbour (2.0005 is stored a hair below).
        Field->SetValueFloat(2.0005);
        // With plain binary rounding the stored 2.000499... would show as 2.000.
        QCOMPARE(Field->text(), QStringLiteral("2.001"));
        // Equal bounds: no range when writing.
        Field->MinValueFloat = Field->MaxValueFloat = 0;
        // With both bounds at 0 the value passes unchanged; treated as a real range, they would
        // force it to 0.
        Field->SetValueFloat(-7.25);
        QCOMPARE(Field->text(), QStringLiteral("-7.250"));
    }

    void formatAndInchModeRedisplayTheStoredValue()
    {
        MakeRadiusField(Field);
        Field->SetValueFloat(25.4);
        // A typed value that was not committed is replaced.
        Type(QStringLiteral("30"));
        // The typed 30 was never committed, so the field goes back to the stored 25.4.
        Field->SetFormatString(QStringLiteral("0.0"));
        QCOMPARE(Field->text(), QStringLiteral("25.4"));
        // The range applies again when the format is written.
        Field->MinValueFloat = 100;
        // The stored 25.4 lies below the new minimum, so it is the bound 100 that is shown.
        Field->SetFormatString(QStringLiteral("0.00"));
        QCOMPARE(Field->text(), QStringLiteral("100.00"));

        Field->MinValueFloat = 1;
        // Written afresh, so the inch checks do not depend on what the raised minimum above left
        // in store.
        Field->SetValueFloat(25.4);
        Field->SetInchMode(true);
        // Switching to inches brings a format with five decimals of its own; 25.4 mm then show as
        // exactly 1 inch.
        QCOMPARE(Field->FormatString(), QStringLiteral("0.00000"));
        QCOMPARE(Field->text(), QStringLiteral("1.00000"));
        // Writing the mode again resets a caller's format first.
        Field->SetFormatString(QStringLiteral("0.0"));
        Field->SetInchMode(true);
        QCOMPARE(Field->text(), QStringLiteral("1.00000"));
        // Leaving inch mode puts three decimals back, not the format that was set before it.
        Field->SetInchMode(false);
        QCOMPARE(Field->text(), QStringLiteral("25.400"));
    }

    void changeEvent()
    {
        MakeRadiusField(Field);
        Field->SetValueFloat(3);
        // Created after the first write, so that write is not counted.
        QSignalSpy spy(Field, &TSpinSliderEdit::OnChange);
        Field->SetValueFloat(3);
        QCOMPARE(spy.count(), 0);  // the same text
        Field->SetValueFloat(4);
        QCOMPARE(spy.count(), 1);
        // The signal carries the field itself, so one receiver can serve several fields.
        QCOMPARE(spy.at(0).at(0).value<TSpinSliderEdit*>(), static_cast<TSpinSliderEdit*>(Field));
        spy.clear();
        Type(QStringLiteral("12"));
        QCOMPARE(spy.count(), 3);  // cleared, 1, 12
        spy.clear();
        // Steps from 12 to 13 in a single text change, with no cleared state reported in between.
        QTest::keyClick(Field, Qt::Key_Up);
        QCOMPARE(spy.count(), 1);
        spy.clear();
        // Reading cleans the text: that is a change too.
        Paste(QStringLiteral("1,5"));
        QCOMPARE(spy.count(), 1);
        Field->ValueFloat();
        // Reading turned 1,5 into 1.5, which is the second change after the paste.
        QCOMPARE(spy.count(), 2);
    }

    void changeEventAfterDelay()
    {
        MakeRadiusField(Field);
        Field->SetChangeDelayTime(150);
        QSignalSpy spy(Field, &TSpinSliderEdit::OnChange);
        Type(QStringLiteral("123"));
        QCOMPARE(spy.count(), 0);
        // Returns at the first signal; the 2000 ms are an upper limit for a slow machine, not the
        // delay under test.
        QVERIFY(spy.wait(2000));
        // Twice the delay, so a second signal from one of the earlier keystrokes would have
        // arrived by now. The whole burst of typing must give one.
        QTest::qWait(300);
        QCOMPARE(spy.count(), 1);
    }

    void steps_data()
    {
        QTest::addColumn<double>("increment");
        QTest::addColumn<bool>("inch");
        QTest::addColumn<double>("start");  // mm
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("texts");  // after each key
        // A step goes to the next multiple of the increment in its direction: from 45 that is 90,
        // then 180. From -45 upwards it is 0, not 45.
        QTest::newRow("45 up by 90") << 90.0 << false << 45.0 << int(Qt::Key_Up)
                                     << QStringList{"90.000", "180.000"};
        QTest::newRow("-45 up by 90") << 90.0 << false << -45.0 << int(Qt::Key_Up) << QStringList{"0.000", "90.000"};
        QTest::newRow("-45 down by 90") << 90.0 << false << -45.0 << int(Qt::Key_Down)
                                        << QStringList{"-90.000", "-180.000"};
        QTest::newRow("45 down by 90") << 90.0 << false << 45.0 << int(Qt::Key_Down) << QStringList{"0.000", "-90.000"};
        // 2.05 is just 0.05 of an increment away from 2, so it counts as on the grid and moves by
        // a whole increment to 3.050, keeping its offset.
        QTest::newRow("near the grid: one increment") << 1.0 << false << 2.05 << int(Qt::Key_Up)
                                                      << QStringList{"3.050"};
        // 0.7 / 0.1 comes out a hair under 7.
        QTest::newRow("on the grid up to rounding") << 0.1 << false << 0.7 << int(Qt::Key_Up)
                                                    << QStringList{"0.800", "0.900"};
        // The step from 999.5 lands on the maximum of 1000, and the second key leaves it there.
        QTest::newRow("up to the maximum") << 1.0 << false << 999.5 << int(Qt::Key_Up)
                                           << QStringList{"1000.000", "1000.000"};
        // 1.5875 mm is 1/16 inch. 10 mm are about 6.3 sixteenths, so the first step goes to 7/16 =
        // 0.4375, then 8/16 and 9/16. The grid is thus one of round inches.
        QTest::newRow("inch sixteenths from 10 mm") << 1.5875 << true << 10.0 << int(Qt::Key_Up)
                                                    << QStringList{"0.4375", "0.5000", "0.5625"};
        QTest::newRow("inch sixteenths down") << 1.5875 << true << 12.7 << int(Qt::Key_Down)
                                              << QStringList{"0.4375", "0.3750"};
    }

    void steps()
    {
        QFETCH(double, increment);
        QFETCH(bool, inch);
        QFETCH(double, start);
        QFETCH(int, key);
        QFETCH(QStringList, texts);
        Field->SetUpFrom(InputField(fiXcentreEdit));  // -1000 ... 1000
        if (inch) {
            Field->SetInchMode(true);
            // Set after the inch mode, which would otherwise replace it with five decimals.
            Field->SetFormatString(QStringLiteral("0.0000"));
        }
        Field->Increment = increment;
        // The start value is in millimetres in inch mode too; just the expected texts are in
        // inches.
        Field->SetValueFloat(start);
        Field->setFocus();
        for (const QString& expected : texts) {
            // The keys build on each other: each step starts from the value the previous one left.
            QTest::keyClick(Field, Qt::Key(key));
            QCOMPARE(Field->text(), expected);
        }
    }

    void integerSteps()
    {
        Field->SetUpFrom(InputField(fiSpeedEdit));  // 10 ... 25000 by 500
        Field->SetValue(12345);
        // A window shortcut on the same key does not take it from the field.
        auto* shortcut = new QAction(Window);
        // Qt offers a key to the focused widget with a ShortcutOverride event before it runs a
        // shortcut. No trigger below means that the field claimed the key.
        shortcut->setShortcut(Qt::Key_Up);
        Window->addAction(shortcut);
        QSignalSpy triggered(shortcut, &QAction::triggered);
        Field->setFocus();
        QTest::keyClick(Field, Qt::Key_Up);
        QCOMPARE(triggered.count(), 0);
        // The grid is made of multiples of 500, not of 10 plus 500s: 12345 goes up to 12500 and
        // down to 12000.
        QCOMPARE(Field->text(), QStringLiteral("12500"));
        Field->SetValue(12345);
        QTest::keyClick(Field, Qt::Key_Down);
        QCOMPARE(Field->text(), QStringLiteral("12000"));
        // The next multiple below 300 is 0, which the minimum turns into 10.
        Field->SetValue(300);
        QTest::keyClick(Field, Qt::Key_Down);
        QCOMPARE(Field->text(), QStringLiteral("10"));
    }

    void characterFilter_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        // A typed comma is the decimal point.
        QTest::newRow("float") << int(ntFloat) << "1a,5x-+ " << "1.5-+";
        // Without a decimal point neither full stop nor comma gets through, so just the digits 1,
        // 5 and 3 remain.
        QTest::newRow("integer: no point") << int(ntInteger) << "1.5,e3" << "153";
    }

    void characterFilter()
    {
        QFETCH(int, type);
        QFETCH(QString, keys);
        Field->SetNumberType(TNumberType(type));
        Type(keys);
        QTEST(Field->text(), "text");
        // Editing keys still work.
        QTest::keyClick(Field, Qt::Key_Backspace);
        QTest::keyClick(Field, Qt::Key_Home);
        QTest::keyClick(Field, Qt::Key_Delete);
        // Backspace takes the last character and Delete after Home the first: 1.5-+ becomes .5-
        // and 153 becomes 5.
        QCOMPARE(Field->text(), QTest::currentDataTag() == QByteArray("float") ? QStringLiteral(".5-")
                                                                              : QStringLiteral("5"));
    }

    // The decimal key of many keypads types a comma, in any layout.
    void typedCommaIsTheDecimalPoint_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("editorEnabled");
        QTest::addColumn<QString>("text");
        QTest::newRow("main keyboard") << Qt::KeyboardModifiers() << true << "2.5";
        QTest::newRow("keypad") << Qt::KeyboardModifiers(Qt::KeypadModifier) << true << "2.5";
        QTest::newRow("editor disabled: nothing typed") << Qt::KeyboardModifiers() << false << "7.000";
    }

    void typedCommaIsTheDecimalPoint()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, editorEnabled);
        MakeRadiusField(Field);
        Field->SetValueFloat(7);
        // Switched off after the value is written, and the 7 stays on display.
        Field->EditorEnabled = editorEnabled;
        Field->setFocus(Qt::MouseFocusReason);
        Field->selectAll();
        // The old text is selected, so the first accepted key replaces it. With the editor
        // disabled the selection must survive untouched.
        QTest::keyClicks(Field, QStringLiteral("2,5"), modifiers);
        QTEST(Field->text(), "text");
        QTest::keyClick(Field, Qt::Key_Return);
        // Enter must also leave the stored 7 as it is when typing was refused.
        QCOMPARE(Field->ValueFloat(), editorEnabled ? 2.5 : 7.0);
    }

    // Only the plain arrow keys step (on the keypad too); with a modifier
    // held they are someone else's, and go on to the window unused.
    void upAndDownWithModifiersPassOn_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("steps");
        QTest::newRow("plain") << Qt::KeyboardModifiers() << true;
        QTest::newRow("keypad") << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier) << false;
        QTest::newRow("Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("Meta") << Qt::KeyboardModifiers(Qt::MetaModifier) << false;
        // The keypad flag on its own does not count as a held modifier, but it must not hide a
        // real one such as Meta either.
        QTest::newRow("Meta on the keypad") << (Qt::MetaModifier | Qt::KeypadModifier) << false;
    }

    void upAndDownWithModifiersPassOn()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, steps);
        // Counts the arrow keys that reach the window.
        struct TArrowCounter : QObject {
            int Arrows = 0;
            // Qt passes a key that the field ignored on to its parent, where this filter sees it.
            // A key the field used does not get here.
            bool eventFilter(QObject*, QEvent* Event) override
            {
                if (Event->type() == QEvent::KeyPress) {
                    const int key = static_cast<QKeyEvent*>(Event)->key();
                    if (key == Qt::Key_Up || key == Qt::Key_Down) ++Arrows;
                }
                // Lets the event continue, so the filter observes without altering the outcome.
                return false;
            }
        } counter;
        Window->installEventFilter(&counter);
        Field->SetUpFrom(InputField(fiAngularIncEdit));  // by 1
        Field->SetValueFloat(0.25);
        Field->setFocus();
        QTest::keyClick(Field, Qt::Key_Up, modifiers);
        // 0.25 goes up to the next whole number, 1. Unchanged text means that the key was not
        // taken as a step.
        QCOMPARE(Field->text(), steps ? QStringLiteral("1.000") : QStringLiteral("0.250"));
        QTest::keyClick(Field, Qt::Key_Down, modifiers);
        // One down from 1 would be 0, but the range stops it at 0.050.
        QCOMPARE(Field->text(), steps ? QStringLiteral("0.050") : QStringLiteral("0.250"));
        // Two keys were sent, so either both reach the window or neither does.
        QCOMPARE(counter.Arrows, steps ? 0 : 2);
        Window->removeEventFilter(&counter);
    }

    void editorDisabledStillSteps()
    {
        MakeRadiusField(Field);
        Field->SetSliderSpeed(1);
        Field->SetValueFloat(12);
        Field->EditorEnabled = false;
        Field->setFocus();
        // In the middle of 12.000, so that Backspace and Delete would each have a character to
        // remove; at either end one of them would do nothing anyway.
        Field->setCursorPosition(2);
        QApplication::clipboard()->setText(QStringLiteral("7"));
        QTest::keyClicks(Field, QStringLiteral("9."));
        QTest::keyClick(Field, Qt::Key_Backspace);
        QTest::keyClick(Field, Qt::Key_Delete);
        QTest::keyClick(Field, Qt::Key_V, Qt::ControlModifier);
        // The second common key combination for pasting, which has to be refused just like Ctrl+V.
        QTest::keyClick(Field, Qt::Key_Insert, Qt::ShiftModifier);
        // Cutting needs a selection; without one the checks on it would pass for the wrong reason.
        Field->selectAll();
        QTest::keyClick(Field, Qt::Key_X, Qt::ControlModifier);
        // Calls the functions directly, so the refusal cannot rest on key handling alone.
        Field->paste();
        Field->cut();
        QCOMPARE(Field->text(), QStringLiteral("12.000"));
        // Nor through the context menu.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), Field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(Field, &menuEvent);
        // The menu is shown without waiting for a choice, so sendEvent has returned and the open
        // popup can be fetched here.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        int editing = 0;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("edit-paste") || action->objectName() == QLatin1String("edit-cut")) {
                ++editing;
                QVERIFY(!action->isEnabled());
            }
        }
        // Guards the loop above: had no action matched the names, its checks would not have run at
        // all.
        QCOMPARE(editing, 2);
        menu->close();

        QTest::keyClick(Field, Qt::Key_Up);
        QCOMPARE(Field->text(), QStringLiteral("13.000"));
        QTest::mouseClick(Field->Button()->UpButton(), Qt::LeftButton);
        QCOMPARE(Field->text(), QStringLiteral("14.000"));
        // One pixel up at speed 1 is one step.
        Drag({-1});
        QCOMPARE(Field->text(), QStringLiteral("15.000"));
    }

    void readOnlyBeepsInsteadOfStepping()
    {
        MakeRadiusField(Field);
        Field->SetValueFloat(12);
        Field->setReadOnly(true);
        Field->setFocus();
        QTest::keyClick(Field, Qt::Key_Up);
        QTest::mouseClick(Field->Button()->DownButton(), Qt::LeftButton);
        Drag({-3});
        QCOMPARE(Field->text(), QStringLiteral("12.000"));
        // One beep each for the key, the click and the drag. The drag of three pixels arrives as a
        // single move and beeps once.
        QCOMPARE(Field->Beeps, 3);
    }

    void sliderDrag_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<QList<int>>("ys");
        QTest::addColumn<QList<int>>("values");  // after each move
        // The value starts at 100. A speed of -2 means one step for two pixels: the first pixel
        // changes nothing, the second gives 101.
        QTest::newRow("-2: every second pixel") << -2 << QList<int>{-1, -2} << QList<int>{100, 101};
        // Five pixels make two steps, and the fifth pixel is not carried over. Counting restarts
        // at -5, so -6 is one pixel and gives no step, while -7 completes the pair and gives 103.
        QTest::newRow("-2: leftover pixel dropped") << -2 << QList<int>{-5, -6, -7} << QList<int>{102, 102, 103};
        QTest::newRow("-2: downwards") << -2 << QList<int>{4} << QList<int>{98};
        // Two pixels up give 100 + 2 * 3 = 106; moving one back down takes 3 away again.
        QTest::newRow("3 per pixel") << 3 << QList<int>{-2, -1} << QList<int>{106, 103};
        QTest::newRow("0 counts as 1") << 0 << QList<int>{-1, -3} << QList<int>{101, 103};
    }

    void sliderDrag()
    {
        QFETCH(int, speed);
        QFETCH(QList<int>, ys);
        QFETCH(QList<int>, values);
        // Wide enough that no row reaches a bound, so the expected numbers show the drag alone.
        Field->MinValue = 0;
        Field->MaxValue = 1000;
        Field->SetValue(100);
        Field->SetSliderSpeed(speed);
        // The speed 0 case still has to be dragged, so the grip is enabled explicitly after that
        // speed is written.
        if (speed == 0) Field->Button()->SetSliderEnabled(true);
        QWidget* grip = Field->Button()->Grip();
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 0));
        QVERIFY(Field->Button()->SliderPressed);
        for (int i = 0; i < ys.size(); ++i) {
            QTest::mouseMove(grip, QPoint(5, ys[i]));
            QCOMPARE(Field->Value(), values[i]);
        }
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(5, ys.back()));
        QVERIFY(!Field->Button()->SliderPressed);
        // The first move turns the stored 0 into 1, so the setting itself has changed and not just
        // the arithmetic.
        if (speed == 0) QCOMPARE(Field->SliderSpeed(), 1);
        // A move after the release is no drag.
        QTest::mouseMove(grip, QPoint(5, ys.back() - 10));
        QCOMPARE(Field->Value(), values.back());
    }

    void arrowClickAndRepeat()
    {
        Field->MinValue = 0;
        Field->MaxValue = 1000;
        Field->SetValue(0);
        TTimerSpeedButton* up = Field->Button()->UpButton();
        QTest::mousePress(up, Qt::LeftButton, {}, Centre(up));
        QCOMPARE(Field->Value(), 0);  // a click happens on release
        // The press alone moves the focus to the field, before the click has happened.
        QVERIFY(Field->hasFocus());
        QTest::mouseRelease(up, Qt::LeftButton, {}, Centre(up));
        QCOMPARE(Field->Value(), 1);

        // Held for a second: repeats at 400, 500, ... 1000 ms, one more on
        // release. A busy machine may deliver fewer, never more.
        // (Fewer than 3 would mean no repeat at all.)
        Field->SetValue(0);
        QTest::mousePress(up, Qt::LeftButton, {}, Centre(up));
        QTest::qWait(200);
        // At 200 ms the first repeat, due at 400 ms, must not have come yet.
        QCOMPARE(Field->Value(), 0);
        QTest::qWait(850);
        QTest::mouseRelease(up, Qt::LeftButton, {}, Centre(up));
        // Seven repeats up to 1000 ms and one step on release make 8; the limit of 9 leaves room
        // for one more repeat when the waiting overruns.
        QVERIFY2(Field->Value() >= 3 && Field->Value() <= 9, qPrintable(QString::number(Field->Value())));
        const int afterRelease = Field->Value();
        QTest::qWait(300);
        // 300 ms would be enough for several more repeats at 100 ms, so an unchanged value shows
        // that the timer has stopped.
        QCOMPARE(Field->Value(), afterRelease);

        // Released off the button: the repeats stop, no click.
        TTimerSpeedButton* down = Field->Button()->DownButton();
        QTest::mousePress(down, Qt::LeftButton, {}, Centre(down));
        QTest::mouseRelease(down, Qt::LeftButton, {}, QPoint(-20, -20));
        // Longer than the 400 ms before a first repeat, so a timer still running would show.
        QTest::qWait(500);
        QCOMPARE(Field->Value(), afterRelease);
    }

    void enterAndLeavingCommit()
    {
        MakeRadiusField(Field);
        Field->SetValueFloat(10);
        Type(QStringLiteral("0.5"));
        // Reading gives the minimum, but leaves the typed text and commits nothing; that happens
        // on leaving the field below.
        QCOMPARE(Field->ValueFloat(), 1.0);
        QCOMPARE(Field->text(), QStringLiteral("0.5"));
        QTest::keyClick(Field, Qt::Key_Tab);
        QVERIFY(Other->hasFocus());
        QCOMPARE(Field->text(), QStringLiteral("1.000"));
        // The committed value is what a redisplay shows.
        Field->SetFormatString(QStringLiteral("0.0"));
        QCOMPARE(Field->text(), QStringLiteral("1.0"));
    }

    void autoSelectOnKeyboardEntry()
    {
        MakeRadiusField(Field);
        Field->SetValueFloat(10);
        Other->setFocus();
        // The reason given decides: entering with Tab selects the text, while the mouse click
        // further down does not.
        Field->setFocus(Qt::TabFocusReason);
        QCOMPARE(Field->selectedText(), QStringLiteral("10.000"));
        Other->setFocus();
        Field->AutoSelect = false;
        Field->setFocus(Qt::TabFocusReason);
        QVERIFY(!Field->hasSelectedText());
        Other->setFocus();
        // Switched on again, so that the missing selection after the click is due to the mouse and
        // not to this setting.
        Field->AutoSelect = true;
        // Close to the left edge, well clear of the button strip on the right.
        QTest::mouseClick(Field, Qt::LeftButton, {}, QPoint(5, Field->height() / 2));
        QVERIFY(!Field->hasSelectedText());
    }

    // Whatever the window writes into a field is what the model code and the
    // batch tool take the field to hold.
    void tableFieldsHoldFieldValueAfterSet()
    {
        // Mixes values beyond the ranges, ties such as 2.0005, numbers that round up to the next
        // whole one such as 359.9996, which becomes 360.000 at three decimals, and NaN.
        const double values[] = {-2000, -999.99949, -1, 0, 0.0004, 0.05, 1, 2.0005, 12.34567, 25.4, 99.99995,
                                 359.9996, 500, 4999.99999, 20000, 1e9, NAN};
        for (const TInputField& f : InputFields()) {
            if (f.NumberType != ntFloat) continue;
            for (TUnits units : {Metric, Inch}) {
                TSpinSliderEdit field;
                field.SetUpFrom(f);
                if (units == Inch && f.SwitchesUnits) {
                    field.SetInchMode(true);
                    // Follows SetInchMode, which resets the format. Fields that do not switch
                    // units skip this block and are checked against the same unit setting in their
                    // metric form.
                    field.SetFormatString(QString::fromLatin1(f.InchFormat));
                    field.Increment = f.InchIncrement;
                }
                for (double v : values) {
                    field.SetValueFloat(v);
                    const double expected = FieldValueAfterSet(f, units, v);
                    // Compares with == because QCOMPARE tolerates small differences between
                    // doubles and both sides must agree exactly. NaN equals nothing, so writing
                    // NaN also has to yield an ordinary number on both sides.
                    QVERIFY2(field.ValueFloat() == expected,
                             qPrintable(QStringLiteral("%1 %2 %3: %4 shown as %5, expected %6")
                                            .arg(f.Name)
                                            .arg(units == Inch ? "inch" : "metric")
                                            .arg(v, 0, 'g', 17)
                                            .arg(field.ValueFloat(), 0, 'g', 17)
                                            .arg(field.text())
                                            .arg(expected, 0, 'g', 17)));
                }
            }
        }
    }

    void layout()
    {
        {
            TSpinSliderEdit f;
            f.setFont(Window->font());
            const int fontHeight = f.fontMetrics().height();
            const int systemHeight = QFontMetrics(QApplication::font()).height();
            // With both fonts 16 pixels high this is 16 + 16 / 4 + 4 + 2 = 26. The smaller font
            // sets the quarter, so a large field font does not inflate the padding.
            QCOMPARE(f.minimumHeight(), fontHeight + std::min(fontHeight, systemHeight) / 4 + 4 + 2);
            f.resize(160, 10);
            // The requested height of 10 is raised to the minimum.
            QCOMPARE(f.height(), f.minimumHeight());
        }

        // The strip inside the field's right edge, from top to bottom.
        TSpinSliderButton* strip = Field->Button();
        QVERIFY(strip->geometry().right() < Field->width());
        QVERIFY(strip->geometry().right() >= Field->width() - 3);
        QVERIFY(strip->y() <= 2 && strip->geometry().bottom() >= Field->height() - 3);

        // The caret of a long number stays left of the strip.
        Type(QStringLiteral("1234567890123456789012345"));
        Field->repaint();  // the line edit scrolls its text when it paints
        // A caret further right would lie beneath the strip and hide the digits being typed.
        QVERIFY2(Field->cursorRect().right() < strip->x(),
                 qPrintable(QStringLiteral("%1 %2").arg(Field->cursorRect().right()).arg(strip->x())));

        struct TCase {
            int Height;
            QRect Up, Down, Grip;
        };
        // At height 20 the arrows meet at 10 and the grip covers the two rows around the seam. At
        // 21 a row is left between the arrows and the grip is 3 high. Height 8 is laid out as 15,
        // which gives arrows of 7.
        const TCase cases[] = {
            {20, {0, 0, 18, 10}, {0, 10, 18, 10}, {1, 10, 18, 2}},
            {21, {0, 0, 18, 10}, {0, 11, 18, 10}, {1, 10, 18, 3}},
            {8, {0, 0, 18, 7}, {0, 8, 18, 7}, {1, 7, 18, 3}},  // at least 15 high
        };
        TSpinSliderButton s;
        // Shown first, so that each resize below takes effect at once; a hidden widget gets its
        // resize event when it is shown.
        s.show();
        for (const TCase& c : cases) {
            s.resize(18, c.Height);
            QCOMPARE(s.UpButton()->geometry(), c.Up);
            QCOMPARE(s.DownButton()->geometry(), c.Down);
            QCOMPARE(s.Grip()->geometry(), c.Grip);
        }
    }

    // The arrows are laid out in whole device pixels: at ratio 1 and 2 every
    // pixel of the glyph area is face or arrow, never a blend, and the arrow
    // is symmetric and points the right way.
    void arrowGlyphsAreCrisp()
    {
        for (qreal dpr : {1.0, 2.0}) {
            for (TArrowDirection dir : {TArrowDirection::Up, TArrowDirection::Down}) {
                TSpinSliderButton strip;
                strip.resize(18, 22);
                strip.show();
                TTimerSpeedButton& button = dir == TArrowDirection::Up ? *strip.UpButton() : *strip.DownButton();
                // Sized in device pixels: at ratio 2 a button point covers two by two image
                // pixels, so half-pixel positions would become visible.
                QImage image(button.size() * dpr, QImage::Format_RGB32);
                image.setDevicePixelRatio(dpr);
                // Red is meant to be neither face nor arrow colour, so a pixel the button leaves
                // unpainted fails the check below.
                image.fill(Qt::red);
                button.render(&image);
                // Taken near the top right corner, away from the arrow, as the reference for the
                // plain button face.
                const QRgb face = image.pixel(image.width() - 2, 1);
                const QRgb ink = button.palette().color(QPalette::ButtonText).rgb();
                int firstRow = -1, lastRow = -1, widestFirst = 0, widestLast = 0;
                for (int y = 0; y < image.height(); ++y) {
                    int left = -1, right = -1;
                    // Begins right of the parting line at the left edge. That line shifts the
                    // arrow's centre, so the sum checked below is width - 1 + dpr: at ratio 1 and
                    // width 18, left and right add up to 18.
                    for (int x = 2 * int(dpr); x < image.width(); ++x) {
                        const QRgb p = image.pixel(x, y);
                        QVERIFY2(p == face || p == ink, qPrintable(QStringLiteral("dpr %1 pixel %2,%3").arg(dpr).arg(x).arg(y)));
                        if (p == ink) {
                            if (left < 0) left = x;
                            right = x;
                        }
                    }
                    // Rows without arrow pixels lie above or below the glyph and do not count
                    // towards its height.
                    if (left < 0) continue;
                    // Symmetric about the centre of the area right of the parting line.
                    QCOMPARE(left + right, image.width() - 1 + int(dpr));
                    if (firstRow < 0) {
                        firstRow = y;
                        widestFirst = right - left + 1;
                    }
                    lastRow = y;
                    widestLast = right - left + 1;
                }
                QVERIFY(firstRow >= 0);
                // Gives 4 rows at ratio 1 and 8 - 1 = 7 at ratio 2.
                QCOMPARE(lastRow - firstRow + 1, int(4 * dpr) - int(dpr - 1));
                if (dir == TArrowDirection::Up) {
                    // An upward arrow starts with its tip, so the first row is the narrower one.
                    QVERIFY(widestFirst < widestLast);
                } else {
                    QVERIFY(widestFirst > widestLast);
                }
            }
        }
    }

    // At the width WidthToShow gives, the text shows whole: the caret at its
    // end stands where it stands in a field far too wide to scroll. One
    // pixel less, and the line edit scrolls.
    void widthToShow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("calculator");
        QTest::addColumn<QMargins>("contentsMargins");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("plain") << "-1000.000" << false << QMargins() << 13;
        QTest::newRow("calculator") << "5000.000" << true << QMargins() << 13;
        QTest::newRow("contents margins") << "360.000" << false << QMargins(3, 0, 5, 0) << 13;
        QTest::newRow("large font") << "19.6850" << false << QMargins() << 24;
    }

    void widthToShow()
    {
        QFETCH(QString, text);
        QFETCH(bool, calculator);
        QFETCH(QMargins, contentsMargins);
        QFETCH(int, pixelSize);
        // A child of Window outside its layout, so the test can set its width freely. As a local
        // it is destroyed, and leaves Window, before cleanup deletes that.
        TCountingEdit f(Window);
        QFont font = f.font();
        font.setPixelSize(pixelSize);
        f.setFont(font);
        f.SetCalculator(calculator);
        f.setContentsMargins(contentsMargins);
        f.setText(text);
        f.show();
        // Returns where the caret stands at the end of the text for a given width. The repaint is
        // needed because the line edit works out its scrolling while painting; without it the
        // position would be that of the previous width.
        const auto caretAtEnd = [&f](int Width) {
            f.resize(Width, f.minimumHeight());
            f.setCursorPosition(f.text().size());
            f.repaint();
            return f.cursorRect().x();
        };
        // Wide enough for the texts in the table, so this is the position without scrolling.
        const int unscrolled = caretAtEnd(400);
        const int width = f.WidthToShow(text);
        QCOMPARE(caretAtEnd(width), unscrolled);
        // One pixel less moves the caret left, which shows that the width is the smallest that
        // fits and not merely sufficient.
        QVERIFY(caretAtEnd(width - 1) < unscrolled);
    }

    void calculatorButton()
    {
        Field->SetNumberType(ntFloat);
        // Noted before the button exists, so the checks below measure just the space the
        // calculator adds and gives back.
        const int marginWithout = Field->textMargins().right();
        Field->SetCalculator(true);
        QAbstractButton* calc = Field->CalculatorButton();
        QVERIFY(calc);
        QCOMPARE(calc->width(), TSpinSliderEdit::CalculatorWidth);
        // QRect::right() is x + width - 1, hence the + 1: the button ends exactly where the strip
        // begins.
        QCOMPARE(calc->geometry().right() + 1, Field->Button()->x());
        QCOMPARE(Field->textMargins().right(), marginWithout + TSpinSliderEdit::CalculatorWidth);

        Type(QStringLiteral("2"));
        QPoint seen;
        QString seenText;
        // The text arrives by reference, and what the handler leaves in it is put into the field.
        // That needs a direct call, which is what connecting within one thread gives.
        connect(Field, &TSpinSliderEdit::OnCalcClick, this,
                [&](TSpinSliderEdit*, int X, int Y, QString& Text) {
                    seen = QPoint(X, Y);
                    seenText = Text;
                    Text = QStringLiteral("4.5");
                });
        // Any mouse button counts.
        QTest::mouseClick(calc, Qt::RightButton, {}, QPoint(7, 9));
        // The position passed on is the button's top left corner on the screen, not the clicked
        // point 7, 9.
        QCOMPARE(seen, calc->mapToGlobal(QPoint(0, 0)));
        QCOMPARE(seenText, QStringLiteral("2"));
        QCOMPARE(Field->text(), QStringLiteral("4.5"));

        Field->SetCalculator(false);
        QVERIFY(!Field->CalculatorButton());
        QCOMPARE(Field->textMargins().right(), marginWithout);
    }

    void accessibility()
    {
        auto* label = new QLabel(QStringLiteral("&Radius"), Window);
        // The buddy label supplies the accessible name, without the & that marks the shortcut.
        label->setBuddy(Field);
        MakeRadiusField(Field);
        Field->SetInchMode(true);
        Field->SetFormatString(QStringLiteral("0.0000"));
        Field->Increment = 1.5875;
        Field->SetValueFloat(25.4);

        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Field);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::SpinBox);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Radius"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("1.0000"));
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value);
        // In the unit the field shows: inches.
        QCOMPARE(value->currentValue().toDouble(), 1.0);
        // The bounds are stored as 1 and 500 mm and reported in inches, in line with the current
        // value.
        QCOMPARE(value->minimumValue().toDouble(), 1 / 25.4);
        QCOMPARE(value->maximumValue().toDouble(), 500 / 25.4);
        // 1.5875 mm / 25.4 = 0.0625 inch, so the step is converted as well.
        QCOMPARE(value->minimumStepSize().toDouble(), 0.0625);

        // Asking leaves the text alone, unlike reading the value.
        Paste(QStringLiteral("1,5"));
        QCOMPARE(value->currentValue().toDouble(), 1.5);
        // The comma is still there, whereas ValueFloat would have turned it into a point.
        QCOMPARE(Field->text(), QStringLiteral("1,5"));
        QVERIFY(iface->textInterface());
        QCOMPARE(iface->textInterface()->characterCount(), 3);

        // Setting is typing and Enter: range applied, stored, reformatted.
        value->setCurrentValue(30.0);
        // 30 inches are 762 mm, above the maximum of 500 mm, so the field shows 500 / 25.4.
        QCOMPARE(Field->text(), QStringLiteral("19.6850"));
        value->setCurrentValue(0.5);
        QCOMPARE(Field->text(), QStringLiteral("0.5000"));
        // Writing the format shows the stored value again, which proves that 0.5 was committed and
        // not just displayed.
        Field->SetFormatString(QStringLiteral("0.00"));
        QCOMPARE(Field->text(), QStringLiteral("0.50"));

        // A read-only field cannot be set that way.
        Field->setReadOnly(true);
        value->setCurrentValue(2.0);
        QCOMPARE(Field->text(), QStringLiteral("0.50"));
        // The state tells assistive tools beforehand that setting a value will have no effect.
        QVERIFY(iface->state().readOnly);
    }
};

QTEST_MAIN(SpinSliderEditTest)
#include "spin_slider_edit_test.moc"
