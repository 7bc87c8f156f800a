// The numeric field of every number input: a line edit with a strip of two repeating arrows and a drag grip.
#pragma once

#include <QLineEdit>
#include <QString>
#include <cstdint>

#include "base/input_fields.h"

class QAbstractButton;
class QTimer;
class TSpinSliderButton;

class TSpinSliderEdit : public QLineEdit {
    Q_OBJECT

public:
    // Width of the optional calculator button left of the strip.
    static constexpr int CalculatorWidth = 20;

    explicit TSpinSliderEdit(QWidget* Parent = nullptr);
    ~TSpinSliderEdit() override;

    // Range, step, formats and slider speed of a field of the window's
    // table, in millimetres; InchMode stays as it is.
    void SetUpFrom(const TInputField& Field);

    TNumberType NumberType() const { return FNumberType; }
    void SetNumberType(TNumberType Type);

    // The getters read the text (cleaning and clamping it as they go); the
    // setters clamp unless both bounds are equal, store and redisplay.
    int32_t Value();
    void SetValue(int32_t NewValue);
    double ValueFloat();
    void SetValueFloat(double NewValue);
    // SetValueFloat without OnChange: shows a value its owner already holds.
    void ShowValueFloat(double NewValue);

    int32_t MinValue = 0, MaxValue = 0;
    double MinValueFloat = 0.0, MaxValueFloat = 0.0;
    double Increment = 1.0;

    int32_t SliderSpeed() const { return FSliderSpeed; }
    void SetSliderSpeed(int32_t Speed);
    QString FormatString() const { return FFormatString; }
    void SetFormatString(const QString& Format);
    bool InchMode() const { return FInchMode; }
    void SetInchMode(bool On);
    bool EditorEnabled = true;
    bool AutoSelect = true;
    int32_t ChangeDelayTime() const { return FChangeDelayTime; }
    void SetChangeDelayTime(int32_t Milliseconds);
    bool Calculator() const { return FCalculator; }
    void SetCalculator(bool On);

    TSpinSliderButton* Button() const { return FButton; }
    // The calculator button while Calculator is on, else nullptr.
    QAbstractButton* CalculatorButton() const { return FCalcButton; }

    // Shows the stored value through the format (or as an integer).
    void RefreshText();

    // The least width at which Text shows whole, from its first character
    // to its last, inside this field's frame, text margins and strip.
    int WidthToShow(const QString& Text) const;

    virtual bool IsAcceptedChar(QChar Key) const;
    virtual void StepUp();
    virtual void StepDown();

    // The number the text shows, in the unit it is shown in, read by the
    // rules of Value and ValueFloat but leaving the text alone; with the
    // range in that unit. What a screen reader announces.
    double ShownValue() const;
    double ShownMinimum() const;
    double ShownMaximum() const;
    // Puts Value, in the shown unit, into the field as if typed and
    // committed with Enter.
    void EnterShownValue(double Value);

    // Carried out only while the text may be edited.
    void cut();
    void paste();

signals:
    // The text changed (at once, or once the text has been still for
    // ChangeDelayTime milliseconds).
    void OnChange(TSpinSliderEdit* Sender);
    // The calculator button was released; the host may change CurrentText.
    void OnCalcClick(TSpinSliderEdit* Sender, int X, int Y, QString& CurrentText);

protected:
    // The read-only field's answer to a step.
    virtual void Beep();

    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

    TNumberType FNumberType = ntInteger;
    int32_t FValue = 0;
    double FValueFloat = 0.0;
    int32_t FSliderSpeed = 0;
    QString FFormatString = QStringLiteral("0.000");
    bool FInchMode = false;
    int32_t FChangeDelayTime = 0;
    bool FCalculator = false;
    bool FQuiet = false;  // while ShowValueFloat writes the text
    TSpinSliderButton* FButton = nullptr;

private slots:
    void TextChanged();
    void SliderMoved(int Y);
    void CalculatorReleased();

private:
    bool CanEdit() const { return EditorEnabled && !isReadOnly(); }
    void Step(bool Up);
    // Enter and leaving the field: the typed value becomes the stored one.
    void Commit();
    void UpdateMinimumHeight();
    void LayoutChildren();

    QTimer* ChangeDelayTimer;
    QAbstractButton* FCalcButton = nullptr;
};
