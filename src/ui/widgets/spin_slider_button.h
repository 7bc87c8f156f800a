// The strip at the right of a numeric field: an up arrow, a down arrow and a drag grip across the seam between them.
#pragma once

#include <QWidget>

#include "ui/widgets/timer_speed_button.h"

// Steps a grip drag gives: Delta pixels upwards (negative: downwards) at
// Speed steps per pixel, or for a negative Speed one step per -Speed pixels,
// truncated toward zero.
int SliderSteps(int Delta, int Speed);

// The drag grip: a thin raised bar without glyph. Its mouse events go to
// the strip, which keeps the drag state.
class TSpinSliderGrip : public QWidget {
    Q_OBJECT

public:
    explicit TSpinSliderGrip(QWidget* Parent = nullptr);

signals:
    void Pressed(int Y);
    void Moved(int Y);
    void Released();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
};

// The optional button for a host-supplied calculator. Any mouse button
// released over it counts, not only the left one.
class TCalculatorButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TCalculatorButton(QWidget* Parent = nullptr);

signals:
    void Released();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
};

class TSpinSliderButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int DefaultWidth = 18;
    static constexpr int DefaultHeight = 17;
    static constexpr int MinimumSide = 15;

    explicit TSpinSliderButton(QWidget* Parent = nullptr);

    TTimerSpeedButton* UpButton() const { return FUpButton; }
    TTimerSpeedButton* DownButton() const { return FDownButton; }
    TSpinSliderGrip* Grip() const { return FGrip; }

    // The field that takes the focus when a part of the strip is pressed.
    QWidget* FocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* Control);

    bool SliderEnabled() const;
    void SetSliderEnabled(bool On);

    // Drag state, in grip pixels: whether the grip is held, the y where the
    // last step was counted and the last y seen.
    bool SliderPressed = false;
    int SliderPressedY = 0;
    int SliderMouseY = 0;

signals:
    void OnUpClick();
    void OnDownClick();
    // The held grip moved to Y; the owner turns it into steps.
    void OnSliderMove(int Y);

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private slots:
    void ArrowPressed();
    void GripPressed(int Y);
    void GripMoved(int Y);
    void GripReleased();

private:
    void ApplyLayout();
    void ShowFocusOn(TTimerSpeedButton* Button);

    TTimerSpeedButton* FUpButton;
    TTimerSpeedButton* FDownButton;
    TSpinSliderGrip* FGrip;
    TTimerSpeedButton* FFocusedButton;
    QWidget* FFocusControl = nullptr;
};
