// The CNC output dialog's illustration: the billet on its axis, the tool above it, the four axis arrows and the datum markers.
#include "ui/dialogs/cnc_output_picture.h"

#include <cmath>
#include <numbers>

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The billet: the centre of its end face and its radius on screen; the
// markers and letter fields of the dialog sit at fixed places that match.
constexpr double EndX = 114, AxisY = 330, BilletR = 75, EndRx = 28, FarX = 405;
// The tool: its centre line, the bottom of the ball and the shaft radius.
constexpr double ToolX = 115, ToolTip = 219, ToolR = 9;

const QColor Ink(40, 40, 48);
const QColor ArrowColour(200, 30, 30);

void ArrowHead(QPainter& P, QPointF Tip, QPointF From)
{
    const QPointF d = Tip - From;
    const double len = std::hypot(d.x(), d.y());
    if (len == 0) return;
    const QPointF u = d / len, n(-u.y(), u.x());
    const double l = 11, w = 5;
    P.drawPolygon(QPolygonF{Tip, Tip - u * l + n * w, Tip - u * l - n * w});
}

void DoubleArrow(QPainter& P, QPointF A, QPointF B)
{
    P.drawLine(A, B);
    ArrowHead(P, A, B);
    ArrowHead(P, B, A);
}

void DrawBillet(QPainter& P)
{
    const QRectF end(EndX - EndRx, AxisY - BilletR, 2 * EndRx, 2 * BilletR);
    const QRectF far(FarX - EndRx, AxisY - BilletR, 2 * EndRx, 2 * BilletR);

    // The round body: lit from above, darker underneath.
    QLinearGradient body(0, AxisY - BilletR, 0, AxisY + BilletR);
    body.setColorAt(0.0, QColor(222, 226, 232));
    body.setColorAt(0.35, QColor(190, 196, 206));
    body.setColorAt(1.0, QColor(110, 116, 128));
    QPainterPath outline;
    outline.moveTo(EndX, AxisY - BilletR);
    outline.lineTo(FarX, AxisY - BilletR);
    outline.arcTo(far, 90, -180);
    outline.lineTo(EndX, AxisY + BilletR);
    outline.closeSubpath();
    P.setPen(QPen(Ink, 1.5));
    P.setBrush(body);
    P.drawPath(outline);

    P.setBrush(QColor(236, 238, 242));
    P.drawEllipse(end);

    // The rotation axis, dash-dotted, through the end face and out of the far end.
    P.setPen(QPen(QColor(60, 60, 160), 1, Qt::DashDotLine));
    P.drawLine(QPointF(EndX - 60, AxisY), QPointF(FarX + 18, AxisY));
}

void DrawTool(QPainter& P)
{
    const double ballY = ToolTip - ToolR;
    QLinearGradient steel(ToolX - ToolR, 0, ToolX + ToolR, 0);
    steel.setColorAt(0.0, QColor(120, 120, 128));
    steel.setColorAt(0.4, QColor(235, 235, 240));
    steel.setColorAt(1.0, QColor(100, 100, 110));
    QPainterPath cutter;
    cutter.moveTo(ToolX - ToolR, 95);
    cutter.lineTo(ToolX - ToolR, ballY);
    cutter.arcTo(QRectF(ToolX - ToolR, ballY - ToolR, 2 * ToolR, 2 * ToolR), 180, 180);
    cutter.lineTo(ToolX + ToolR, 95);
    cutter.closeSubpath();
    P.setPen(QPen(Ink, 1.2));
    P.setBrush(steel);
    P.drawPath(cutter);

    // Flutes.
    P.setPen(QPen(QColor(90, 90, 100), 1));
    for (double y = 130; y < ballY - 4; y += 14) P.drawLine(QPointF(ToolX - ToolR, y), QPointF(ToolX + ToolR, y + 9));

    // Collet and holder.
    P.setPen(QPen(Ink, 1.2));
    P.setBrush(QColor(150, 150, 160));
    P.drawPolygon(QPolygonF{{ToolX - 22, 60}, {ToolX + 22, 60}, {ToolX + 13, 95}, {ToolX - 13, 95}});
    P.setBrush(QColor(90, 95, 110));
    P.drawRect(QRectF(ToolX - 30, 30, 60, 30));
}

void DrawArrows(QPainter& P)
{
    P.setPen(QPen(ArrowColour, 2.5));
    P.setBrush(ArrowColour);
    // First axis: along the billet, above its top.
    DoubleArrow(P, QPointF(150, 238), QPointF(240, 238));
    // Second axis: across the billet at the tool's top, drawn in depth.
    DoubleArrow(P, QPointF(70, 58), QPointF(160, 22));
    // Third axis: up and down along the tool.
    DoubleArrow(P, QPointF(36, 112), QPointF(36, 222));

    // Rotary axis: round the billet's end, beyond its rim.
    const QRectF ring(EndX - EndRx - 22, AxisY - BilletR - 18, 2 * (EndRx + 22), 2 * (BilletR + 18));
    QPainterPath arc;
    arc.arcMoveTo(ring, 100);
    arc.arcTo(ring, 100, 135);
    P.setBrush(Qt::NoBrush);
    P.drawPath(arc);
    P.setBrush(ArrowColour);
    QPointF tip, before;
    {
        QPainterPath end;
        end.arcMoveTo(ring, 235);
        tip = end.currentPosition();
        end.arcMoveTo(ring, 225);
        before = end.currentPosition();
    }
    ArrowHead(P, tip, before);
}

}  // namespace

TCNCOutputPicture::TCNCOutputPicture(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCNCOutputPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    DrawBillet(p);
    DrawTool(p);
    DrawArrows(p);
}

TDatumMarker::TDatumMarker(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

void TDatumMarker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const QRectF circle(1.5, 1.5, w - 3, w - 3);
    const QPointF c = circle.center();
    // Stem down to the datum point at the bottom.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(c.x(), circle.bottom()), QPointF(c.x(), height() - 1));
    p.setBrush(Qt::white);
    p.drawEllipse(circle);
    // The usual datum target: two opposite quarters filled.
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawPie(circle, 0 * 16, 90 * 16);
    p.drawPie(circle, 180 * 16, 90 * 16);
}

void TDatumMarker::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint())) emit clicked();
}
