// What the window would do for the job, done without one: messages, the inch answer and progress on standard error.
#include "batch/batch_host.h"

#include <cstdio>

TBatchHost::TBatchHost(bool InchModel, bool Quiet) : Bar(Quiet), FInchModel(InchModel) {}

void TBatchHost::ShowInformation(const std::string& Text)
{
    Bar.Finish();
    std::fprintf(stderr, "velmora4d-batch: %s\n", Text.c_str());
}

bool TBatchHost::ConfirmImperial(const std::string& Text)
{
    (void)Text;
    return FInchModel;
}

void TBatchHost::ToolpathProgress(double Done)
{
    ++Steps;
    Bar.Update(Title, Done, StepName + " " + std::to_string(Steps));
}
