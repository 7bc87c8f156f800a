// The pictures of the numeric field's strip: arrow, grip and calculator glyphs and the face of a strip button.
#include "ui/widgets/spin_glyphs.h"

#include <QColor>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// The painter moved to Area's corner and scaled to device pixels; Area's
// size in device pixels comes back in Width and Height.
qreal EnterDevicePixels(QPainter& Painter, const QRect& Area, int& Width, int& Height)
{
    // From the painter, not its device: a widget rendered into an image
    // reports the pixel ratio of its screen, not that of the image.
    qreal dpr = Painter.deviceTransform().m11();
    if (dpr <= 0) dpr = 1.0;
    Painter.translate(Area.topLeft());
    Painter.scale(1.0 / dpr, 1.0 / dpr);
    Width = static_cast<int>(std::lround(Area.width() * dpr));
    Height = static_cast<int>(std::lround(Area.height() * dpr));
    return dpr;
}

}  // namespace

void DrawArrowGlyph(QPainter& Painter, const QRect& Area, bool Up, const QColor& Color)
{
    if (Area.width() <= 0 || Area.height() <= 0) return;
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    int w = 0, h = 0;
    const qreal dpr = EnterDevicePixels(Painter, Area, w, h);
    // Seven pixels wide and four rows high at ratio 1, like the toolkit's
    // spin box arrows at this size. The base has the parity of the area, so
    // the arrow sits exactly in the middle: an even base gets a flat tip.
    int base = static_cast<int>(std::lround(7 * dpr));
    base = std::min(base, w - 2);
    if ((w - base) % 2 != 0) --base;
    int rows = (base + 1) / 2;
    if (rows > h) {
        rows = h;
        base = 2 * rows - (w % 2 == 0 ? 0 : 1);
    }
    if (base >= 2) {
        const int tip = base % 2 == 0 ? 2 : 1;
        const int x0 = (w - base) / 2;
        const int y0 = (h - rows + 1) / 2;
        for (int i = 0; i < rows; ++i) {
            // Row i counted from the tip.
            const int y = Up ? y0 + i : y0 + rows - 1 - i;
            const int width = tip + 2 * i;
            Painter.fillRect(QRect(x0 + (base - width) / 2, y, width, 1), Color);
        }
    }
    Painter.restore();
}

void DrawCalculatorGlyph(QPainter& Painter, const QRect& Area, const QColor& Color)
{
    if (Area.width() <= 0 || Area.height() <= 0) return;
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    int w = 0, h = 0;
    const qreal dpr = EnterDevicePixels(Painter, Area, w, h);
    const int unit = std::max(1, static_cast<int>(std::lround(dpr)));
    // Body 9 x 11 logical pixels: outline, display, 3 x 3 keys.
    const int bw = 9 * unit, bh = 11 * unit;
    const int x0 = (w - bw) / 2, y0 = (h - bh) / 2;
    Painter.fillRect(QRect(x0, y0, bw, unit), Color);
    Painter.fillRect(QRect(x0, y0 + bh - unit, bw, unit), Color);
    Painter.fillRect(QRect(x0, y0, unit, bh), Color);
    Painter.fillRect(QRect(x0 + bw - unit, y0, unit, bh), Color);
    Painter.fillRect(QRect(x0 + 2 * unit, y0 + 2 * unit, 5 * unit, 2 * unit), Color);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            Painter.fillRect(QRect(x0 + (2 + 2 * c) * unit, y0 + (5 + 2 * r) * unit, unit, unit), Color);
        }
    }
    Painter.restore();
}

void DrawStripButtonFace(QPainter& Painter, const QRect& Area, const QPalette& Palette, bool Enabled,
                         bool Hovered, bool Pressed)
{
    QColor face = Palette.color(Enabled ? QPalette::Active : QPalette::Disabled, QPalette::Button);
    if (Pressed) {
        face = face.darker(112);
    } else if (Hovered && Enabled) {
        face = face.lighter(106);
    }
    Painter.fillRect(Area, face);
    // The line between text and buttons, in the shade of the frame's outline.
    const QColor line = Palette.color(Enabled ? QPalette::Active : QPalette::Disabled, QPalette::Window).darker(125);
    Painter.fillRect(QRect(Area.left(), Area.top(), 1, Area.height()), line);
}

void DrawGripBar(QPainter& Painter, const QRect& Area, const QPalette& Palette, bool Enabled)
{
    if (Area.height() <= 0) return;
    const QPalette::ColorGroup group = Enabled ? QPalette::Active : QPalette::Disabled;
    const int top = Area.height() / 2;
    Painter.fillRect(QRect(Area.left(), Area.top(), Area.width(), top), Palette.color(group, QPalette::Light));
    Painter.fillRect(QRect(Area.left(), Area.top() + top, Area.width(), Area.height() - top),
                     Palette.color(group, QPalette::Mid));
    if (Area.height() >= 3) {
        Painter.fillRect(QRect(Area.left(), Area.bottom(), Area.width(), 1), Palette.color(group, QPalette::Dark));
    }
}
