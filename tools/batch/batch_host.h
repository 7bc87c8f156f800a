// What the window would do for the job, done without one: fields as the window's fields, messages and progress on standard error.
#pragma once

#include <string>

#include "app/job.h"
#include "batch/progress_bar.h"

class TBatchHost : public TJobHost {
public:
    TBatchHost(TUnits Units, bool InchModel, bool Quiet);

    // The stage the user would be on; the billet rules look at stage 2.
    int Stage = 0;
    // Title and step name of the running strategy, for the bar.
    std::string Title;
    std::string StepName;
    int Steps = 0;
    TProgressBar Bar;

    void ShowInformation(const std::string& Text) override;
    bool ConfirmImperial(const std::string& Text) override;
    void WriteField(TModelScene& Scene, TModelField Field, double Value) override;
    bool BilletStageActive() override { return Stage == 2; }
    void ToolpathProgress(double Done) override;

private:
    TUnits FUnits;
    bool FInchModel;
};
