// The strip at the right of a numeric field: an up arrow, a down arrow and a drag grip across the seam between them.
#include "ui/widgets/spin_slider_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/widgets/spin_glyphs.h"

int SliderSteps(int Delta, int Speed)
{
    if (Speed > 0) return Delta * Speed;
    if (Speed < 0) return Delta / -Speed;  // C++ division truncates toward zero
    return 0;
}

TSpinSliderGrip::TSpinSliderGrip(QWidget* Parent) : QWidget(Parent)
{
    setCursor(Qt::SplitVCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TSpinSliderGrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawGripBar(painter, rect(), palette(), isEnabled());
}

void TSpinSliderGrip::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) emit Pressed(static_cast<int>(std::floor(Event->position().y())));
}

void TSpinSliderGrip::mouseMoveEvent(QMouseEvent* Event)
{
    emit Moved(static_cast<int>(std::floor(Event->position().y())));
}

void TSpinSliderGrip::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) emit Released();
}

TCalculatorButton::TCalculatorButton(QWidget* Parent) : QAbstractButton(Parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("Calculator"));
}

void TCalculatorButton::mousePressEvent(QMouseEvent* Event)
{
    QAbstractButton::mousePressEvent(Event);
    // Keeps the press of any button here, so its release comes here too.
    Event->accept();
}

void TCalculatorButton::mouseReleaseEvent(QMouseEvent* Event)
{
    const bool over = rect().contains(Event->position().toPoint());
    QAbstractButton::mouseReleaseEvent(Event);
    Event->accept();
    if (over && isEnabled()) emit Released();
}

void TCalculatorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawStripButtonFace(painter, rect(), palette(), isEnabled(), underMouse(), isDown());
    const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    DrawCalculatorGlyph(painter, isDown() ? rect().translated(0, 1) : rect(), color);
}

TSpinSliderButton::TSpinSliderButton(QWidget* Parent)
    : QWidget(Parent),
      FUpButton(new TTimerSpeedButton(TArrowDirection::Up, this)),
      FDownButton(new TTimerSpeedButton(TArrowDirection::Down, this)),
      FGrip(new TSpinSliderGrip(this)),
      FFocusedButton(FUpButton)
{
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(MinimumSide, MinimumSide);
    FUpButton->TimeBtnState = tbAllowTimer;
    FDownButton->TimeBtnState = tbAllowTimer;
    FUpButton->setAccessibleName(tr("Up"));
    FDownButton->setAccessibleName(tr("Down"));
    FGrip->setAccessibleName(tr("Drag to change"));
    connect(FUpButton, &QAbstractButton::clicked, this, &TSpinSliderButton::OnUpClick);
    connect(FDownButton, &QAbstractButton::clicked, this, &TSpinSliderButton::OnDownClick);
    connect(FUpButton, &QAbstractButton::pressed, this, &TSpinSliderButton::ArrowPressed);
    connect(FDownButton, &QAbstractButton::pressed, this, &TSpinSliderButton::ArrowPressed);
    connect(FGrip, &TSpinSliderGrip::Pressed, this, &TSpinSliderButton::GripPressed);
    connect(FGrip, &TSpinSliderGrip::Moved, this, &TSpinSliderButton::GripMoved);
    connect(FGrip, &TSpinSliderGrip::Released, this, &TSpinSliderButton::GripReleased);
    resize(DefaultWidth, DefaultHeight);
    ApplyLayout();
}

void TSpinSliderButton::SetFocusControl(QWidget* Control)
{
    FFocusControl = Control;
    // Without a field to hand it to, the strip takes the focus itself.
    setFocusPolicy(Control ? Qt::NoFocus : Qt::ClickFocus);
}

bool TSpinSliderButton::SliderEnabled() const { return FGrip->isEnabled(); }

void TSpinSliderButton::SetSliderEnabled(bool On)
{
    FGrip->setEnabled(On);
    FGrip->setCursor(On ? Qt::SplitVCursor : Qt::ArrowCursor);
}

void TSpinSliderButton::ApplyLayout()
{
    const int w = std::max(width(), static_cast<int>(MinimumSide));
    const int h = std::max(height(), static_cast<int>(MinimumSide));
    const int half = h / 2;
    FUpButton->setGeometry(0, 0, w, half);
    FDownButton->setGeometry(0, h - half, w, half);
    // Across the seam: 2 pixels for an even height, 3 for an odd one, over
    // the top of the down arrow, whose glyph is centred below it.
    const int gripHeight = h - 2 * half + 2;
    FGrip->setGeometry(1, half, w, gripHeight);
    FGrip->raise();
    // Clear of the parting line at the left edge, and of the grip.
    FUpButton->GlyphMargins = QMargins(1, 0, 0, 0);
    FDownButton->GlyphMargins = QMargins(1, half + gripHeight - (h - half), 0, 0);
    FUpButton->update();
    FDownButton->update();
}

void TSpinSliderButton::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    ApplyLayout();
}

void TSpinSliderButton::ShowFocusOn(TTimerSpeedButton* Button)
{
    FFocusedButton->SetFocusRect(false);
    FFocusedButton = Button;
    FFocusedButton->SetFocusRect(hasFocus());
}

void TSpinSliderButton::focusInEvent(QFocusEvent* Event)
{
    FFocusedButton->SetFocusRect(true);
    QWidget::focusInEvent(Event);
}

void TSpinSliderButton::focusOutEvent(QFocusEvent* Event)
{
    FFocusedButton->SetFocusRect(false);
    QWidget::focusOutEvent(Event);
}

void TSpinSliderButton::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Space:
        emit FFocusedButton->clicked(false);
        break;
    case Qt::Key_Up:
        ShowFocusOn(FUpButton);
        emit FUpButton->clicked(false);
        break;
    case Qt::Key_Down:
        ShowFocusOn(FDownButton);
        emit FDownButton->clicked(false);
        break;
    default:
        QWidget::keyPressEvent(Event);
        return;
    }
    Event->accept();
}

void TSpinSliderButton::ArrowPressed()
{
    if (FFocusControl && FFocusControl->isEnabled() && FFocusControl->isVisible() &&
        FFocusControl->focusPolicy() != Qt::NoFocus) {
        FFocusControl->setFocus(Qt::MouseFocusReason);
    }
}

void TSpinSliderButton::GripPressed(int Y)
{
    ArrowPressed();
    SliderPressed = true;
    SliderPressedY = Y;
    SliderMouseY = Y;
}

void TSpinSliderButton::GripMoved(int Y)
{
    if (!SliderPressed) return;
    SliderMouseY = Y;
    emit OnSliderMove(Y);
}

void TSpinSliderButton::GripReleased() { SliderPressed = false; }
