// What the main window does for its job: pending events, the Esc poll, messages, busy strips and redraws.
#pragma once

#include "app/job.h"

class TVelmora4DMainForm;

class TMainFormJobHost : public TJobHost {
public:
    explicit TMainFormJobHost(TVelmora4DMainForm* Form) : Form(Form) {}

    void ProcessEvents() override;
    bool EscapePressed() override;
    void ShowInformation(const std::string& Text) override;
    bool ConfirmImperial(const std::string& Text) override;
    void SizeDisplayChanged() override;
    void ShowPleaseWait() override;
    void HidePleaseWait() override;
    void StructureChanged() override;
    void ToolpathChanged() override;

private:
    TVelmora4DMainForm* Form;
};
