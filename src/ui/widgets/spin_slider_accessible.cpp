// What a screen reader learns of a numeric field: its shown value, its range and its step, and how it sets a value.
#include "ui/widgets/spin_slider_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStyle>
#include <QStyleOptionFrame>

#include "base/units.h"
#include "ui/widgets/spin_slider_edit.h"

namespace {

// A spin box to the screen reader, like the toolkit's own: the value and
// range in the unit the field shows, the text with its caret and selection,
// and the increase and decrease actions of the arrows.
class TSpinSliderAccessible : public QAccessibleWidget,
                              public QAccessibleValueInterface,
                              public QAccessibleTextInterface {
public:
    explicit TSpinSliderAccessible(TSpinSliderEdit* Field) : QAccessibleWidget(Field, QAccessible::SpinBox) {}

    TSpinSliderEdit* Field() const { return static_cast<TSpinSliderEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        if (Type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(Type);
    }

    QString text(QAccessible::Text Type) const override
    {
        if (Type == QAccessible::Value) return Field()->text();
        // The name: the accessible name, else the label whose buddy it is.
        return QAccessibleWidget::text(Type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !Field()->isReadOnly() && Field()->EditorEnabled;
        s.readOnly = !s.editable;
        s.focusable = true;
        return s;
    }

    // Value
    QVariant currentValue() const override { return Field()->ShownValue(); }
    void setCurrentValue(const QVariant& Value) override
    {
        bool ok = false;
        const double v = Value.toDouble(&ok);
        if (ok) Field()->EnterShownValue(v);
    }
    QVariant maximumValue() const override { return Field()->ShownMaximum(); }
    QVariant minimumValue() const override { return Field()->ShownMinimum(); }
    QVariant minimumStepSize() const override
    {
        return Field()->InchMode() && Field()->NumberType() == ntFloat ? Field()->Increment / MillimetresPerInch
                                                                        : Field()->Increment;
    }

    // Actions
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& Name) override
    {
        if (Name == increaseAction()) {
            Field()->StepUp();
        } else if (Name == decreaseAction()) {
            Field()->StepDown();
        } else {
            QAccessibleWidget::doAction(Name);
        }
    }

    // Text
    void selection(int Index, int* Start, int* End) const override
    {
        *Start = *End = 0;
        if (Index != 0 || !Field()->hasSelectedText()) return;
        *Start = Field()->selectionStart();
        *End = *Start + static_cast<int>(Field()->selectedText().size());
    }
    int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int Start, int End) override { setSelection(0, Start, End); }
    void removeSelection(int Index) override
    {
        if (Index == 0) Field()->deselect();
    }
    void setSelection(int Index, int Start, int End) override
    {
        if (Index == 0) Field()->setSelection(Start, End - Start);
    }
    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int Position) override { Field()->setCursorPosition(Position); }
    QString text(int Start, int End) const override { return Field()->text().mid(Start, End - Start); }
    int characterCount() const override { return static_cast<int>(Field()->text().size()); }
    QRect characterRect(int Offset) const override
    {
        const TSpinSliderEdit* f = Field();
        QStyleOptionFrame option;
        option.initFrom(f);
        option.lineWidth = f->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, f);
        const QRect contents = f->style()->subElementRect(QStyle::SE_LineEditContents, &option, f);
        const QFontMetrics metrics = f->fontMetrics();
        const QString t = f->text();
        // Short numbers never scroll, so the text starts at the left edge.
        const int x = contents.left() + 2 + metrics.horizontalAdvance(t.left(Offset));
        const int w = Offset < t.size() ? metrics.horizontalAdvance(t.at(Offset)) : 1;
        const QRect r(x, contents.top() + (contents.height() - metrics.height()) / 2, w, metrics.height());
        return QRect(f->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& Point) const override
    {
        return Field()->cursorPositionAt(Field()->mapFromGlobal(Point));
    }
    void scrollToSubstring(int Start, int) override { Field()->setCursorPosition(Start); }
    QString attributes(int Offset, int* Start, int* End) const override
    {
        *Start = *End = Offset;
        return QString();
    }
};

QAccessibleInterface* Factory(const QString&, QObject* Object)
{
    if (auto* field = qobject_cast<TSpinSliderEdit*>(Object)) return new TSpinSliderAccessible(field);
    return nullptr;
}

}  // namespace

void InstallSpinSliderAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void NotifyShownValueChanged(TSpinSliderEdit* Field)
{
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent event(Field, Field->ShownValue());
    QAccessible::updateAccessibility(&event);
}
