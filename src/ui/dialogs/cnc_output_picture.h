// The CNC output dialog's illustration: the billet on its axis, the tool above it, the four axis arrows and the datum markers.
#pragma once

#include <QWidget>

// The billet lies along the first axis with its end face towards the viewer's
// left; the tool stands over the top of the billet near that end.
class TCNCOutputPicture : public QWidget {
    Q_OBJECT
public:
    explicit TCNCOutputPicture(QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// A datum marker: a quartered circle whose stem points at the datum. It has no
// background of its own, so the illustration shows round it.
class TDatumMarker : public QWidget {
    Q_OBJECT
public:
    explicit TDatumMarker(QWidget* Parent = nullptr);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
};
