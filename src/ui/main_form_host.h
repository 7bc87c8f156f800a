// What the main window does for its job: pending events, the Esc poll and the job's message boxes.
#pragma once

#include "app/job.h"

class QWidget;

class TMainFormJobHost : public TJobHost {
public:
    explicit TMainFormJobHost(QWidget* Window) : Window(Window) {}

    void ProcessEvents() override;
    bool EscapePressed() override;
    void ShowInformation(const std::string& Text) override;
    bool ConfirmImperial(const std::string& Text) override;

private:
    QWidget* Window;
};
