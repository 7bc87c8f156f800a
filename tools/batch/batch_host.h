// What the window would do for the job, done without one: messages, the inch answer and progress on standard error.
#pragma once

#include <string>

#include "app/job.h"
#include "batch/progress_bar.h"

class TBatchHost : public TJobHost {
public:
    TBatchHost(bool InchModel, bool Quiet);

    // Title and step name of the running strategy, for the bar.
    std::string Title;
    std::string StepName;
    int Steps = 0;
    TProgressBar Bar;

    void ShowInformation(const std::string& Text) override;
    bool ConfirmImperial(const std::string& Text) override;
    void ToolpathProgress(double Done) override;

private:
    bool FInchModel;
};
