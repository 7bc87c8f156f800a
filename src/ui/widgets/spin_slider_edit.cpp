// The numeric field of every number input: a line edit with a strip of two repeating arrows and a drag grip.
#include "ui/widgets/spin_slider_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/format_float.h"
#include "base/units.h"
#include "ui/widgets/spin_slider_accessible.h"
#include "ui/widgets/spin_slider_button.h"

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// The line edit keeps this much room between its contents rectangle and the
// text on either side.
constexpr int LineEditTextInset = 2;

// A number in general form: up to 15 significant digits, no trailing zeros.
QString GeneralNumber(double Value)
{
    std::string s = FormatFixed(Value, 15, 15);
    if (s.find('.') != std::string::npos && s.find('E') == std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
    }
    return QString::fromStdString(s);
}

bool IsEmptyNumber(const QString& Text)
{
    return Text.isEmpty() || Text == QLatin1String("-") || Text == QLatin1String("+");
}

// The next value of a step from V: one Increment on, or onto the adjacent
// multiple of Increment when V is off that grid by more than a tenth of it.
double SteppedValue(double V, double Increment, bool Up, double Min, double Max)
{
    const double q = V / Increment;
    // A multiple of the increment up to rounding error (11.1125 / 1.5875
    // comes out a hair under 7) has no remainder, or it would stay put.
    const double nearest = std::round(q);
    const double r = std::fabs(q - nearest) <= 1e-9 * std::max(1.0, std::fabs(q)) ? 0.0 : V - std::trunc(q) * Increment;
    const bool offGrid = std::fabs(r) > std::fabs(Increment) / 10;
    if (Up) {
        if (offGrid && V < Max) return V >= 0 ? V - r + Increment : V - r;
        return V + Increment;
    }
    if (offGrid && V > Min) return V >= 0 ? V - r : V - r - Increment;
    return V - Increment;
}

// A key event's character as the filter sees it, or a null QChar for keys
// that type nothing (arrows, Delete, function keys, shortcuts with Ctrl,
// Alt or Meta, which are control characters at most).
QChar TypedChar(const QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Backspace) return QChar(8);
    if (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return QChar();
    const QString text = Event->text();
    if (text.isEmpty() || text.at(0).unicode() == 127) return QChar();
    return text.at(0);
}

// Key sequences that change the text without typing a character.
bool IsEditingSequence(const QKeyEvent* Event)
{
    static constexpr QKeySequence::StandardKey Edits[] = {
        QKeySequence::Cut,           QKeySequence::Paste,          QKeySequence::Undo,
        QKeySequence::Redo,          QKeySequence::Delete,         QKeySequence::Backspace,
        QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
    };
    return Event->key() == Qt::Key_Delete ||
           std::any_of(std::begin(Edits), std::end(Edits), [Event](auto k) { return Event->matches(k); });
}

}  // namespace

TSpinSliderEdit::TSpinSliderEdit(QWidget* Parent)
    : QLineEdit(Parent), FButton(new TSpinSliderButton(this)), ChangeDelayTimer(new QTimer(this))
{
    InstallSpinSliderAccessibility();
    ChangeDelayTimer->setSingleShot(true);
    connect(ChangeDelayTimer, &QTimer::timeout, this, [this] { emit OnChange(this); });
    connect(this, &QLineEdit::textChanged, this, &TSpinSliderEdit::TextChanged);
    FButton->SetFocusControl(this);
    FButton->setCursor(Qt::ArrowCursor);
    connect(FButton, &TSpinSliderButton::OnUpClick, this, &TSpinSliderEdit::StepUp);
    connect(FButton, &TSpinSliderButton::OnDownClick, this, &TSpinSliderEdit::StepDown);
    connect(FButton, &TSpinSliderButton::OnSliderMove, this, &TSpinSliderEdit::SliderMoved);
    UpdateMinimumHeight();
    LayoutChildren();
}

TSpinSliderEdit::~TSpinSliderEdit() = default;

void TSpinSliderEdit::SetUpFrom(const TInputField& Field)
{
    FNumberType = Field.NumberType;
    MinValue = static_cast<int32_t>(Field.MinValue);
    MaxValue = static_cast<int32_t>(Field.MaxValue);
    MinValueFloat = Field.MinValue;
    MaxValueFloat = Field.MaxValue;
    Increment = Field.Increment;
    SetSliderSpeed(Field.SliderSpeed);
    if (Field.NumberType == ntFloat) SetFormatString(QString::fromLatin1(Field.Format));
}

void TSpinSliderEdit::SetNumberType(TNumberType Type) { FNumberType = Type; }

int32_t TSpinSliderEdit::Value()
{
    const QString t = text();
    if (IsEmptyNumber(t)) return 0;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (!ok) return MinValue;
    if (v > MaxValue) {
        setText(QString::number(MaxValue));
        return MaxValue;
    }
    // Below the minimum the typed value stands: the user may be on the way
    // to a larger number.
    return v;
}

void TSpinSliderEdit::SetValue(int32_t NewValue)
{
    if (MinValue != MaxValue) NewValue = std::clamp(NewValue, MinValue, std::max(MinValue, MaxValue));
    FValue = NewValue;
    RefreshText();
}

double TSpinSliderEdit::ValueFloat()
{
    const QString t = text();
    if (IsEmptyNumber(t)) return 0.0;
    const std::string cleaned = CleanNumber(t.toStdString());
    if (QString::fromStdString(cleaned) != t) setText(QString::fromStdString(cleaned));
    const double value = ReadFloatText(cleaned, MinValueFloat, MaxValueFloat, FInchMode);
    if (ReadFloatText(cleaned, -Infinity, Infinity, FInchMode) > MaxValueFloat) {
        setText(GeneralNumber(FInchMode ? MaxValueFloat / MillimetresPerInch : MaxValueFloat));
    }
    return value;
}

void TSpinSliderEdit::SetValueFloat(double NewValue)
{
    if (MinValueFloat != MaxValueFloat) {
        // Written out rather than std::clamp: a NaN passes through and shows
        // as "NAN", which reads back as 0, as everywhere else.
        if (NewValue < MinValueFloat) NewValue = MinValueFloat;
        if (NewValue > MaxValueFloat) NewValue = MaxValueFloat;
    }
    FValueFloat = NewValue;
    RefreshText();
}

void TSpinSliderEdit::ShowValueFloat(double NewValue)
{
    FQuiet = true;
    SetValueFloat(NewValue);
    FQuiet = false;
}

void TSpinSliderEdit::SetSliderSpeed(int32_t Speed)
{
    FSliderSpeed = Speed;
    FButton->SetSliderEnabled(Speed != 0);
}

void TSpinSliderEdit::SetFormatString(const QString& Format)
{
    FFormatString = Format;
    SetValueFloat(FValueFloat);
}

void TSpinSliderEdit::SetInchMode(bool On)
{
    SetFormatString(On ? QStringLiteral("0.00000") : QStringLiteral("0.000"));
    if (On == FInchMode) return;
    FInchMode = On;
    RefreshText();
}

void TSpinSliderEdit::SetChangeDelayTime(int32_t Milliseconds) { FChangeDelayTime = Milliseconds; }

void TSpinSliderEdit::SetCalculator(bool On)
{
    if (On == FCalculator) return;
    FCalculator = On;
    if (On) {
        auto* button = new TCalculatorButton(this);
        button->setCursor(Qt::ArrowCursor);
        connect(button, &TCalculatorButton::Released, this, &TSpinSliderEdit::CalculatorReleased);
        FCalcButton = button;
        button->show();
    } else {
        delete FCalcButton;
        FCalcButton = nullptr;
    }
    LayoutChildren();
}

void TSpinSliderEdit::RefreshText()
{
    if (FNumberType == ntInteger) {
        setText(QString::number(FValue));
        return;
    }
    const double shown = FInchMode ? FValueFloat / MillimetresPerInch : FValueFloat;
    setText(QString::fromStdString(FormatFloat(FFormatString.toStdString(), shown)));
}

int TSpinSliderEdit::WidthToShow(const QString& Text) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    const int textWidth = contents.width() - margins.left() - margins.right() - 2 * LineEditTextInset;
    // The line edit scrolls once the text and one pixel for the caret no
    // longer fit.
    return width() - textWidth + fontMetrics().horizontalAdvance(Text) + 1;
}

bool TSpinSliderEdit::IsAcceptedChar(QChar Key) const
{
    const char16_t k = Key.unicode();
    bool accepted = (k >= u'0' && k <= u'9') || k == u'+' || k == u'-' || (k < 32 && k != 13) ||
                    (FNumberType == ntFloat && (k == u'.' || k == u','));
    if (!EditorEnabled && (k >= 32 || k == 8)) accepted = false;
    return accepted;
}

void TSpinSliderEdit::StepUp() { Step(true); }

void TSpinSliderEdit::StepDown() { Step(false); }

void TSpinSliderEdit::Step(bool Up)
{
    if (isReadOnly()) {
        Beep();
        return;
    }
    if (FNumberType == ntInteger) {
        const double next = SteppedValue(Value(), Increment, Up, MinValue, MaxValue);
        SetValue(static_cast<int32_t>(std::lround(std::clamp(next, double(INT32_MIN), double(INT32_MAX)))));
    } else {
        SetValueFloat(SteppedValue(ValueFloat(), Increment, Up, MinValueFloat, MaxValueFloat));
    }
}

double TSpinSliderEdit::ShownValue() const
{
    const QString t = text();
    if (IsEmptyNumber(t)) return 0.0;
    if (FNumberType == ntInteger) {
        bool ok = false;
        const int v = t.toInt(&ok, 10);
        if (!ok) return MinValue;
        return std::min(v, MaxValue);
    }
    return ReadFloatText(t.toStdString(), ShownMinimum(), ShownMaximum(), false);
}

double TSpinSliderEdit::ShownMinimum() const
{
    if (FNumberType == ntInteger) return MinValue;
    return FInchMode ? MinValueFloat / MillimetresPerInch : MinValueFloat;
}

double TSpinSliderEdit::ShownMaximum() const
{
    if (FNumberType == ntInteger) return MaxValue;
    return FInchMode ? MaxValueFloat / MillimetresPerInch : MaxValueFloat;
}

void TSpinSliderEdit::EnterShownValue(double Value)
{
    if (!CanEdit()) return;
    if (FNumberType == ntInteger) {
        setText(QString::number(std::lround(std::clamp(Value, double(INT32_MIN), double(INT32_MAX)))));
    } else {
        setText(GeneralNumber(Value));
    }
    Commit();
}

void TSpinSliderEdit::cut()
{
    if (CanEdit()) QLineEdit::cut();
}

void TSpinSliderEdit::paste()
{
    if (CanEdit()) QLineEdit::paste();
}

void TSpinSliderEdit::Beep() { QApplication::beep(); }

void TSpinSliderEdit::Commit()
{
    if (FNumberType == ntInteger) {
        FValue = Value();
    } else {
        FValueFloat = ValueFloat();
    }
    RefreshText();
}

void TSpinSliderEdit::TextChanged()
{
    // A quiet write skips the owner's handler; a screen reader still hears it.
    if (!FQuiet) {
        if (FChangeDelayTime <= 0) {
            emit OnChange(this);
        } else {
            ChangeDelayTimer->start(FChangeDelayTime);
        }
    }
    NotifyShownValueChanged(this);
}

void TSpinSliderEdit::SliderMoved(int Y)
{
    if (isReadOnly()) {
        Beep();
        return;
    }
    if (FSliderSpeed == 0) FSliderSpeed = 1;
    const int steps = SliderSteps(FButton->SliderPressedY - Y, FSliderSpeed);
    for (int i = 0; i < steps; ++i) StepUp();
    for (int i = 0; i < -steps; ++i) StepDown();
    if (steps != 0) FButton->SliderPressedY = Y;
}

void TSpinSliderEdit::CalculatorReleased()
{
    const QPoint corner = FCalcButton->mapToGlobal(QPoint(0, 0));
    QString current = text();
    emit OnCalcClick(this, corner.x(), corner.y(), current);
    setText(current);
}

bool TSpinSliderEdit::event(QEvent* Event)
{
    // Up and Down step the field, even where the window binds them to a
    // shortcut of its own.
    if (Event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            Event->accept();
            return true;
        }
    }
    return QLineEdit::event(Event);
}

void TSpinSliderEdit::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With a modifier held the key belongs to someone else: a window
        // manager's Super+Up, say, must not change the value on its way.
        if ((Event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            Event->ignore();
            return;
        }
        if (Event->key() == Qt::Key_Up) {
            StepUp();
        } else {
            StepDown();
        }
        Event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Commit();
        // On to the line edit, which passes Enter on to a dialog's default button.
        QLineEdit::keyPressEvent(Event);
        return;
    default:
        break;
    }
    if (!EditorEnabled && IsEditingSequence(Event)) {
        Event->accept();
        return;
    }
    const QChar typed = TypedChar(Event);
    if (!typed.isNull() && !IsAcceptedChar(typed)) {
        Event->accept();
        return;
    }
    if (typed == u',' && FNumberType == ntFloat) {
        // The decimal comma of many keyboards and keypads: typed as the
        // point the field shows, as a pasted comma is read.
        QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, Event->modifiers(), QStringLiteral("."),
                        Event->isAutoRepeat(), static_cast<ushort>(Event->count()));
        QLineEdit::keyPressEvent(&point);
        Event->setAccepted(point.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TSpinSliderEdit::inputMethodEvent(QInputMethodEvent* Event)
{
    if (!EditorEnabled) {
        Event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(Event);
}

void TSpinSliderEdit::focusInEvent(QFocusEvent* Event)
{
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(Event);
    switch (Event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        if (AutoSelect) {
            selectAll();
        } else if (!hadSelection) {
            // The line edit selects everything on Tab by itself.
            deselect();
        }
        break;
    default:
        break;
    }
}

void TSpinSliderEdit::focusOutEvent(QFocusEvent* Event)
{
    // A context menu or another window taking over is no leaving of the field.
    if (Event->reason() != Qt::PopupFocusReason && Event->reason() != Qt::ActiveWindowFocusReason) Commit();
    QLineEdit::focusOutEvent(Event);
}

void TSpinSliderEdit::resizeEvent(QResizeEvent* Event)
{
    QLineEdit::resizeEvent(Event);
    LayoutChildren();
}

void TSpinSliderEdit::changeEvent(QEvent* Event)
{
    QLineEdit::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) {
        UpdateMinimumHeight();
        LayoutChildren();
    }
}

void TSpinSliderEdit::contextMenuEvent(QContextMenuEvent* Event)
{
    // The line edit's own menu, built here so that its editing entries can
    // follow EditorEnabled: the toolkit's menu offers no handle on them.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](const char* Name, const QString& Text, QKeySequence::StandardKey Key, bool Enabled,
                                  auto Slot) {
        QString caption = Text;
        const QString shortcut = QKeySequence(Key).toString(QKeySequence::NativeText);
        if (!shortcut.isEmpty()) caption += QLatin1Char('\t') + shortcut;
        QAction* action = menu->addAction(caption, this, Slot);
        action->setObjectName(QLatin1String(Name));
        action->setEnabled(Enabled);
    };
    const bool selected = hasSelectedText();
    add("edit-undo", tr("&Undo"), QKeySequence::Undo, CanEdit() && isUndoAvailable(), [this] { undo(); });
    add("edit-redo", tr("&Redo"), QKeySequence::Redo, CanEdit() && isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    add("edit-cut", tr("Cu&t"), QKeySequence::Cut, CanEdit() && selected, [this] { cut(); });
    add("edit-copy", tr("&Copy"), QKeySequence::Copy, selected, [this] { copy(); });
    add("edit-paste", tr("&Paste"), QKeySequence::Paste,
        CanEdit() && !QApplication::clipboard()->text().isEmpty(), [this] { paste(); });
    add("edit-delete", tr("Delete"), QKeySequence::UnknownKey, CanEdit() && selected, [this] { del(); });
    menu->addSeparator();
    add("select-all", tr("Select All"), QKeySequence::SelectAll, !text().isEmpty() && selectedText() != text(),
        [this] { selectAll(); });
    menu->popup(Event->globalPos());
}

void TSpinSliderEdit::mouseReleaseEvent(QMouseEvent* Event)
{
    // The middle button pastes the X selection.
    if (Event->button() == Qt::MiddleButton && !EditorEnabled) {
        Event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(Event);
}

void TSpinSliderEdit::dragEnterEvent(QDragEnterEvent* Event)
{
    if (!EditorEnabled) {
        Event->ignore();
        return;
    }
    QLineEdit::dragEnterEvent(Event);
}

void TSpinSliderEdit::dropEvent(QDropEvent* Event)
{
    if (!EditorEnabled) {
        Event->ignore();
        return;
    }
    QLineEdit::dropEvent(Event);
}

void TSpinSliderEdit::UpdateMinimumHeight()
{
    const int fontHeight = fontMetrics().height();
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    constexpr int BorderHeight = 1;
    setMinimumHeight(fontHeight + std::min(fontHeight, systemHeight) / 4 + 4 * BorderHeight + 2);
}

void TSpinSliderEdit::LayoutChildren()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The strip sits inside the frame line, flush with it.
    const int inset = std::clamp(style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this) / 2, 1, 2);
    const int stripWidth = FButton->width();
    const int stripLeft = width() - inset - stripWidth;
    FButton->setGeometry(stripLeft, inset, stripWidth, std::max(height() - 2 * inset, 0));
    int textRight = stripWidth + 2;
    if (FCalcButton) {
        FCalcButton->setGeometry(stripLeft - CalculatorWidth, inset, CalculatorWidth, std::max(height() - 2 * inset, 0));
        textRight = stripWidth + CalculatorWidth + 2;
    }
    setTextMargins(0, 0, textRight, 0);
}
