// A push button that keeps clicking while it is held down: the arrows of the numeric field.
#include "ui/widgets/timer_speed_button.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

#include "ui/widgets/spin_glyphs.h"

TTimerSpeedButton::TTimerSpeedButton(TArrowDirection Direction, QWidget* Parent)
    : QAbstractButton(Parent), FDirection(Direction)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

TTimerSpeedButton::~TTimerSpeedButton() = default;

void TTimerSpeedButton::SetFocusRect(bool On)
{
    if (TimeBtnState.testFlag(tbFocusRect) == On) return;
    TimeBtnState.setFlag(tbFocusRect, On);
    update();
}

void TTimerSpeedButton::mousePressEvent(QMouseEvent* Event)
{
    QAbstractButton::mousePressEvent(Event);
    if (Event->button() != Qt::LeftButton || !isDown()) return;
    FHeld = true;
    if (!TimeBtnState.testFlag(tbAllowTimer)) return;
    if (!FRepeatTimer) {
        FRepeatTimer = new QTimer(this);
        FRepeatTimer->setTimerType(Qt::PreciseTimer);
        connect(FRepeatTimer, &QTimer::timeout, this, &TTimerSpeedButton::RepeatTimerFired);
    }
    FRepeatTimer->start(FirstRepeatDelay);
}

void TTimerSpeedButton::mouseReleaseEvent(QMouseEvent* Event)
{
    // Stopped first: the click on release must not be followed by a repeat.
    if (Event->button() == Qt::LeftButton) {
        FHeld = false;
        if (FRepeatTimer) FRepeatTimer->stop();
    }
    QAbstractButton::mouseReleaseEvent(Event);
}

void TTimerSpeedButton::RepeatTimerFired()
{
    // Paused during the click, so a slow handler never sees a pile of steps.
    FRepeatTimer->stop();
    // A press whose release went elsewhere (a popup took the mouse, the
    // button was hidden) ends here instead of repeating for ever.
    if (!isVisible() || !isEnabled() || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        FHeld = false;
        setDown(false);
        return;
    }
    // Down means the press goes on with the mouse over the button; moved off
    // it, the button waits without stepping until the mouse comes back.
    if (isDown()) emit clicked(false);
    // The handler may have run the event loop and seen the release.
    if (FHeld) FRepeatTimer->start(RepeatInterval);
}

void TTimerSpeedButton::enterEvent(QEnterEvent* Event)
{
    FHovered = true;
    update();
    QAbstractButton::enterEvent(Event);
}

void TTimerSpeedButton::leaveEvent(QEvent* Event)
{
    FHovered = false;
    update();
    QAbstractButton::leaveEvent(Event);
}

void TTimerSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool pressed = isDown();
    DrawStripButtonFace(painter, rect(), palette(), isEnabled(), FHovered, pressed);
    QRect glyph = rect().marginsRemoved(GlyphMargins);
    if (pressed) glyph.translate(0, 1);
    const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    DrawArrowGlyph(painter, glyph, FDirection == TArrowDirection::Up, color);
    if (TimeBtnState.testFlag(tbFocusRect)) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(3, 3, -3, -3);
        if (pressed) option.rect.translate(1, 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
