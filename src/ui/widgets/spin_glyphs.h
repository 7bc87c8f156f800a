// The pictures of the numeric field's strip: arrow, grip and calculator glyphs and the face of a strip button.
#pragma once

#include <QRect>

class QColor;
class QPainter;
class QPalette;

// A solid triangle pointing up or down, centred in Area. It is laid out in
// whole device pixels, so its edges stay sharp at any integer pixel ratio.
void DrawArrowGlyph(QPainter& Painter, const QRect& Area, bool Up, const QColor& Color);

// A small calculator: a body outline, a display bar and a grid of keys.
void DrawCalculatorGlyph(QPainter& Painter, const QRect& Area, const QColor& Color);

// The face of one strip button, flat like the buttons of the toolkit's own
// spin boxes: lighter under the mouse, darker while pressed, with a line
// at its left edge that parts it from the text.
void DrawStripButtonFace(QPainter& Painter, const QRect& Area, const QPalette& Palette, bool Enabled,
                         bool Hovered, bool Pressed);

// The raised bar of the drag grip: a light upper edge over a dark lower one.
void DrawGripBar(QPainter& Painter, const QRect& Area, const QPalette& Palette, bool Enabled);
