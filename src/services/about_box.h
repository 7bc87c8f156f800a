// The About box: the program's name and version over a slowly turning wooden vase, closed with OK.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include "services/about_text.h"

class QPushButton;
class TAboutScene;

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* Owner = nullptr);
    ~TAboutBox() override;

    TAboutScene* GLSceneViewer1 = nullptr;
    QPushButton* Button1 = nullptr;

    // One frame of the animation, DeltaTime seconds after the previous one:
    // the credits glide, the vase turns half a degree.
    void GLCadencer1Progress(double DeltaTime);

    // Where the credits text stands and which way it moves.
    const TGlide& Glide() const { return FGlide; }
    bool ScrollUp() const { return FGlide.ScrollUp; }

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    TGlide FGlide;
    QTimer FCadencer;
    QElapsedTimer FClock;

    void FormActivate();
    void CadencerTick();
};

// Shows the About box modally over Owner and destroys it when it closes.
void ShowAboutBox(QWidget* Owner);
