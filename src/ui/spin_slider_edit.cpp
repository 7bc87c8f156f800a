// The numeric field of every number input: a line edit with a strip of two repeating arrows and a drag grip.
#include "ui/spin_slider_edit.h"

#include <algorithm>
#include <cmath>

// A first cut: value, range and text only; the strip and the steps follow.

TSpinSliderEdit::TSpinSliderEdit(QWidget* Parent) : QLineEdit(Parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { emit OnChange(this); });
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
    bool ok = false;
    const int v = text().toInt(&ok);
    return ok ? v : MinValue;
}

void TSpinSliderEdit::SetValue(int32_t NewValue)
{
    if (MinValue != MaxValue) NewValue = std::clamp(NewValue, MinValue, MaxValue);
    FValue = NewValue;
    RefreshText();
}

double TSpinSliderEdit::ValueFloat()
{
    return ReadFloatText(text().toStdString(), MinValueFloat, MaxValueFloat, FInchMode);
}

void TSpinSliderEdit::SetValueFloat(double NewValue)
{
    if (MinValueFloat != MaxValueFloat) NewValue = std::clamp(NewValue, MinValueFloat, MaxValueFloat);
    FValueFloat = NewValue;
    RefreshText();
}

void TSpinSliderEdit::SetSliderSpeed(int32_t Speed) { FSliderSpeed = Speed; }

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
void TSpinSliderEdit::SetCalculator(bool On) { FCalculator = On; }

void TSpinSliderEdit::RefreshText()
{
    if (FNumberType == ntInteger) {
        setText(QString::number(FValue));
        return;
    }
    const int dot = FFormatString.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : static_cast<int>(FFormatString.size()) - dot - 1;
    setText(QString::number(FInchMode ? FValueFloat / 25.4 : FValueFloat, 'f', decimals));
}

bool TSpinSliderEdit::IsAcceptedChar(QChar Key) const
{
    return Key.isDigit() || Key == QLatin1Char('+') || Key == QLatin1Char('-') ||
           (FNumberType == ntFloat && Key == QLatin1Char('.'));
}

void TSpinSliderEdit::StepUp()
{
    if (FNumberType == ntInteger) SetValue(Value() + static_cast<int32_t>(std::lround(Increment)));
    else SetValueFloat(ValueFloat() + Increment);
}

void TSpinSliderEdit::StepDown()
{
    if (FNumberType == ntInteger) SetValue(Value() - static_cast<int32_t>(std::lround(Increment)));
    else SetValueFloat(ValueFloat() - Increment);
}
