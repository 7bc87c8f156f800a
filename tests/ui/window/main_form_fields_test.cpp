// The main window's numeric fields show the longest text of their range whole, in mm and in inches, clear of their neighbours.
#include <QFontMetrics>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include "base/format_float.h"
#include "base/input_fields.h"
#include "base/units.h"
#include "ui/main_form_fixture.h"
#include "ui/widgets/spin_slider_button.h"
#include "ui/widgets/spin_slider_edit.h"

namespace {

// What a field shows for Value (mm), worked out from the field table alone.
QString TableText(const TInputField& Field, bool Inch, double Value)
{
    if (Field.NumberType == ntInteger) return QString::number(static_cast<int>(Value));
    const bool inch = Inch && Field.SwitchesUnits;
    return QString::fromStdString(
        FormatFloat(inch ? Field.InchFormat : Field.Format, inch ? Value / MillimetresPerInch : Value));
}

// The strip of pixels the line edit draws its text in: inside the frame
// line and the text margins (which keep the arrows clear), less the line
// edit's own two pixels a side.
QRect TextArea(const TSpinSliderEdit* Edit)
{
    QStyleOptionFrame option;
    option.initFrom(Edit);
    option.rect = Edit->contentsRect();
    option.lineWidth = Edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, Edit);
    const QRect contents = Edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, Edit);
    return contents.marginsRemoved(Edit->textMargins()).adjusted(2, 0, -2, 0);
}

}  // namespace

class MainFormFieldsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowRun> Run;

private slots:
    void initTestCase()
    {
        Run = std::make_unique<TWindowRun>();
        QVERIFY(Run->Show());
    }

    void cleanupTestCase() { Run.reset(); }

    void longestValueShowsWhole_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("inch");
        for (const TInputField& f : InputFields()) {
            QTest::addRow("%s mm", f.Name) << int(f.Id) << false;
            QTest::addRow("%s inch", f.Name) << int(f.Id) << true;
        }
    }

    void longestValueShowsWhole()
    {
        QFETCH(int, id);
        QFETCH(bool, inch);
        TVelmora4DMainForm& form = *Run->Form;
        const TInputField& f = InputField(TInputFieldId(id));
        (inch ? form.ImperialMenu : form.MetricMenu)->trigger();
        form.PageControl->setCurrentIndex(f.Page);
        TSpinSliderEdit* edit = form.Field(f.Id);

        // The longest text of the range is at one of its ends.
        const QFontMetrics metrics = edit->fontMetrics();
        const double longest = metrics.horizontalAdvance(TableText(f, inch, f.MaxValue)) >=
                                       metrics.horizontalAdvance(TableText(f, inch, f.MinValue))
                                   ? f.MaxValue
                                   : f.MinValue;
        const QString text = TableText(f, inch, longest);
        {
            const QSignalBlocker quiet(edit);
            if (f.NumberType == ntInteger) {
                edit->SetValue(static_cast<int>(longest));
            } else {
                edit->ShowValueFloat(longest);
            }
        }
        QCOMPARE(edit->text(), text);

        const QRect area = TextArea(edit);
        QVERIFY2(area.right() < edit->Button()->x(), "the text runs under the arrows");
        // The line edit counts one pixel for the caret after the text.
        const int needed = metrics.horizontalAdvance(text) + 1;
        QVERIFY2(needed <= area.width(), qPrintable(QStringLiteral("\"%1\" needs %2 px, a field %3 px wide has %4")
                                                        .arg(text)
                                                        .arg(needed)
                                                        .arg(edit->width())
                                                        .arg(area.width())));

        // Seen from the first character to the last, not scrolled to the
        // caret at the end (the line edit scrolls as it paints).
        if (edit->isVisible()) {
            edit->repaint();
            const int middle = area.center().y();
            QCOMPARE(edit->cursorPositionAt(QPoint(area.left(), middle)), 0);
            QCOMPARE(edit->cursorPositionAt(QPoint(area.right(), middle)), text.size());
        }
    }

    // Grown fields stay on their page and off its other parts: captions,
    // units, boxes, buttons, pictures and each other.
    void fieldsStayClearOfTheirNeighbours()
    {
        TVelmora4DMainForm& form = *Run->Form;
        for (const TInputField& f : InputFields()) {
            const TSpinSliderEdit* edit = form.Field(f.Id);
            if (edit->isHidden()) continue;
            const QWidget* page = edit->parentWidget();
            QVERIFY2(page->rect().contains(edit->geometry()), f.Name);
            for (const QWidget* other : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other == edit || other->isHidden()) continue;
                QVERIFY2(!other->geometry().intersects(edit->geometry()),
                         qPrintable(QStringLiteral("%1 overlaps %2 \"%3\"")
                                        .arg(QLatin1String(f.Name), QLatin1String(other->metaObject()->className()),
                                             other->accessibleName())));
            }
        }
        // The column holds its pages whole.
        for (const QWidget* page : {form.LoadModelTab, form.AdjustModelTab, form.AdjustBilletTab, form.SetupToolTab,
                                    form.MachiningTab})
            QVERIFY(page->width() <= form.MainPanel->width());
    }
};

QTEST_MAIN(MainFormFieldsTest)
#include "main_form_fields_test.moc"
