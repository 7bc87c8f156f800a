// The About box's 3D view: the wooden vase under one light, and two lines of screen text in the box's own font.
#pragma once

#include <QOpenGLWidget>
#include <string>

#include "services/vase_mesh.h"

// Screen text in viewer pixels, anchored at its top-left corner.
struct THudText {
    std::string Text;
    float X = 0;
    float Y = 0;
    float Scale = 1;
};

class TAboutScene : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit TAboutScene(QWidget* Parent = nullptr);
    ~TAboutScene() override;

    THudText HudText1;  // version and credits
    THudText HudText2;  // the program's name
    // The vase's turn about its own axis, in degrees.
    double VaseTurn = 45;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    TRevolutionMesh FVase;
    unsigned FWoodTexture = 0;
    unsigned FFontTexture = 0;
    int FFontWidth = 1;
    int FFontHeight = 1;

    void DrawVase();
    void DrawHudText(const THudText& Hud);
};
