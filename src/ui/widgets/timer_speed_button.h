// A push button that keeps clicking while it is held down: the arrows of the numeric field.
#pragma once

#include <QAbstractButton>
#include <QMargins>

class QTimer;

enum TTimeBtnStateItem { tbFocusRect = 0x1, tbAllowTimer = 0x2 };
Q_DECLARE_FLAGS(TTimeBtnState, TTimeBtnStateItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTimeBtnState)

enum class TArrowDirection { Up, Down };

class TTimerSpeedButton : public QAbstractButton {
    Q_OBJECT

public:
    // The first repeat comes after a pause, so that a plain click stays one step.
    static constexpr int FirstRepeatDelay = 400;
    static constexpr int RepeatInterval = 100;

    TTimerSpeedButton(TArrowDirection Direction, QWidget* Parent = nullptr);
    ~TTimerSpeedButton() override;

    TTimeBtnState TimeBtnState;
    TArrowDirection Direction() const { return FDirection; }
    // Shown while the strip holds the keyboard focus.
    void SetFocusRect(bool On);
    // Keeps the arrow clear of the grip that lies over the button's edge.
    QMargins GlyphMargins;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private slots:
    void RepeatTimerFired();

private:
    TArrowDirection FDirection;
    QTimer* FRepeatTimer = nullptr;
    bool FHovered = false;
    bool FHeld = false;
};
