// What the window would do for the job, done without one: fields as the window's fields, messages and progress on standard error.
#include "batch/batch_host.h"

#include <cstdio>

#include "app/format_float.h"
#include "app/input_fields.h"

namespace {

TInputFieldId FieldOf(TModelField Field)
{
    switch (Field) {
    case mfXRot: return fiXRotEdit;
    case mfYRot: return fiYRotEdit;
    case mfZRot: return fiZRotEdit;
    case mfXcentre: return fiXcentreEdit;
    case mfYcentre: return fiYcentreEdit;
    case mfZcentre: return fiZcentreEdit;
    case mfRadius: return fiRadiusValue;
    case mfLength: break;
    }
    return fiLengthEdit;
}

// The text a field shows for a value, in the display units of Units.
std::string Shown(const TInputField& F, TUnits Units, double Value)
{
    const bool inch = Units == Inch && F.SwitchesUnits;
    return FormatFloat(inch ? F.InchFormat : F.Format, inch ? Value / MillimetresPerInch : Value);
}

}  // namespace

TBatchHost::TBatchHost(TUnits Units, bool InchModel, bool Quiet) : Bar(Quiet), FUnits(Units), FInchModel(InchModel) {}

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

// As a real field: the value is limited and shown in the field's format for
// the units; only a changed text runs the change handler, which reads the
// value back from the text.
void TBatchHost::WriteField(TModelScene& Scene, TModelField Field, double Value)
{
    const TInputField& f = InputField(FieldOf(Field));
    double& held = Scene.FieldValue(Field);
    const double now = FieldValueAfterSet(f, FUnits, Value);
    if (Shown(f, FUnits, now) == Shown(f, FUnits, held)) return;
    held = now;
    switch (Field) {
    case mfXRot:
    case mfYRot:
    case mfZRot: Scene.XRotEditChange(); break;
    case mfXcentre:
    case mfYcentre:
    case mfZcentre: Scene.XcentreEditChange(); break;
    case mfRadius: Scene.RadiusValueChange(); break;
    case mfLength: Scene.LengthEditChange(); break;
    }
}

void TBatchHost::ToolpathProgress(double Done)
{
    ++Steps;
    Bar.Update(Title, Done, StepName + " " + std::to_string(Steps));
}
