// The ".fnc" part-program writer: the job's move list as G-code lines for a four-axis mill with a rotary axis.
#include "output/fnc_writer.h"

#include <numbers>

#include "base/format_float.h"
#include "base/format_length.h"
#include "base/whole_file.h"

namespace {

// Clearance of the approach and the retract above the billet's top, in mm.
constexpr double Clearance = 5.0;
// The last written values start far from any real value, so that the first
// modal line writes every word that the approach did not set.
constexpr double Unwritten = 99999.0;

std::string Angle(double Degrees) { return FormatFixed(Degrees, 4); }

double ToDegrees(double Radians) { return Radians * (180.0 / std::numbers::pi); }

// One turn is taken off once; an angle a hair below a full turn would show
// as 360.0000 and is written as 0 instead.
double ReduceAngle(double Degrees)
{
    if (Degrees >= 360.0) Degrees -= 360.0;
    if (Degrees >= 359.9999 && Degrees <= 360.0) Degrees = 0.0;
    return Degrees;
}

// The comment on line 2 must stay one line: a file name may hold line
// breaks and other control characters, which a control would execute as a
// new block. They become spaces, C1 controls (UTF-8 C2 80 to C2 9F) too.
std::string CommentSafe(const std::string& Text)
{
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < Text.size() &&
                   static_cast<unsigned char>(Text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(Text[i + 1]) <= 0x9F) {
            out += ' ';
            ++i;
        } else {
            out += Text[i];
        }
    }
    return out;
}

std::string NameWithoutFolder(const std::string& FileName)
{
    const auto slash = FileName.find_last_of('/');
    return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

class TProgramBuilder {
public:
    TProgramBuilder(const TFNCJob& Job, const TFNCTarget& Target) : J(Job), T(Target) {}

    std::vector<std::string> Build()
    {
        Header();
        if (!J.Moves.empty()) {
            Lines.push_back("G00 " + T.Axis4Letter + Angle(ToDegrees(J.Moves[0].RotaryAxis)));
        }
        if (T.DatumIndex != 0 && T.DatumIndex != 1) {
            EndBlock();
            return std::move(Lines);
        }
        Approach();
        bool afterRapid = false;
        for (const TLinears& m : J.Moves) {
            const double third = T.DatumIndex == 0 ? -m.Axis3 : J.FRadius - m.Axis3;
            const double fourth = ToDegrees(m.RotaryAxis);
            if (m.MoveType == mtRapid) {
                RapidLine(m.Axis1, m.Axis2, third, fourth);
                afterRapid = true;
            } else if (afterRapid) {
                FullFeedLine(m.Axis1, m.Axis2, third, fourth);
                afterRapid = false;
            } else {
                ModalFeedLine(m.Axis1, m.Axis2, third, fourth);
            }
        }
        FullFeedLine(Last[0], Last[1], ClearanceHeight(), Last[3]);
        EndBlock();
        return std::move(Lines);
    }

private:
    const TFNCJob& J;
    const TFNCTarget& T;
    std::vector<std::string> Lines;
    double Last[4] = {Unwritten, Unwritten, Unwritten, Unwritten};

    std::string Length(double Mm) const { return FormatLength(J.Units, Mm); }
    std::string Feed() const { return "F" + Length(J.Feedrate); }
    double ClearanceHeight() const { return T.DatumIndex == 0 ? Clearance : J.FRadius + Clearance; }

    void Header()
    {
        Lines.push_back("(Velmora 4D ROTARY output");
        Lines.push_back("(" + CommentSafe(NameWithoutFolder(T.FileName)));
        Lines.push_back("(DATE = \"" + J.DateText + "\"");
        if (T.DatumIndex == 0) Lines.push_back("(" + T.Axis3Letter + " Datum is top of Billet");
        if (T.DatumIndex == 1) Lines.push_back("(" + T.Axis3Letter + " Datum is centre of Billet");
        Lines.push_back(J.Units == Inch ? "G20" : "G21");
        Lines.push_back("(BILLET Diameter " + Length(2.0 * J.FRadius) + " Length " + Length(J.FBilletLength));
        Lines.push_back("[TOOLDEF T1 D" + Length(2.0 * J.FToolRadius));
        Lines.push_back("(Angular steps = " + Angle(J.AngularIncrement));
        Lines.push_back("(Linear steps = " + Length(J.LinearIncrement));
        Lines.push_back("G91 G28 X0 Y0 Z0 M05");
        Lines.push_back("G90 M6 T1");
        Lines.push_back("M03 S" + std::to_string(J.SpindleSpeed));
    }

    void Approach()
    {
        const std::string xy = T.Axis1Letter + Length(0.0) + " " + T.Axis2Letter + Length(0.0);
        const double top = T.DatumIndex == 0 ? 0.0 : J.FRadius;
        Lines.push_back("G00 " + xy);
        Lines.push_back("G00 " + xy + " " + T.Axis3Letter + Length(ClearanceHeight()));
        Lines.push_back("G01 " + xy + " " + T.Axis3Letter + Length(top) + " " + Feed());
        Last[0] = 0.0;
        Last[1] = 0.0;
        Last[2] = top;
    }

    std::string Words3() const
    {
        return T.Axis1Letter + Length(Last[0]) + " " + T.Axis2Letter + Length(Last[1]) + " " +
               T.Axis3Letter + Length(Last[2]);
    }
    std::string RotaryWord() const { return T.Axis4Letter + Angle(Last[3]); }

    void RapidLine(double A1, double A2, double A3, double A4)
    {
        Last[0] = A1;
        Last[1] = A2;
        Last[2] = A3;
        Last[3] = ReduceAngle(A4);
        Lines.push_back("G00 " + Words3() + " " + RotaryWord());
    }

    void FullFeedLine(double A1, double A2, double A3, double A4)
    {
        Last[0] = A1;
        Last[1] = A2;
        Last[2] = A3;
        Last[3] = ReduceAngle(A4);
        if (J.MachiningType != 2) {
            Lines.push_back("G01 " + Words3() + " " + RotaryWord() + " " + Feed());
        } else {
            // The Linear strategy's control takes the rotary word on a line of its own.
            Lines.push_back("G01 " + Words3() + " " + Feed());
            Lines.push_back(RotaryWord());
        }
    }

    // Only the words that changed; the exact comparison of unrounded values
    // is deliberate, so a change below the last decimal still writes a word.
    void ModalFeedLine(double A1, double A2, double A3, double A4)
    {
        const double values[3] = {A1, A2, A3};
        const std::string* letters[3] = {&T.Axis1Letter, &T.Axis2Letter, &T.Axis3Letter};
        std::string text;
        for (int i = 0; i < 3; ++i) {
            if (values[i] != Last[i]) text += *letters[i] + Length(values[i]) + " ";
        }
        std::string rotary;
        if (A4 != Last[3]) rotary = T.Axis4Letter + Angle(ReduceAngle(A4));
        if (J.MachiningType != 2) {
            Lines.push_back(text + rotary);
        } else {
            Lines.push_back(text);
            if (!rotary.empty()) Lines.push_back(rotary);
        }
        Last[0] = A1;
        Last[1] = A2;
        Last[2] = A3;
        Last[3] = A4;
    }

    void EndBlock()
    {
        Lines.push_back("M05");
        Lines.push_back("G28 X0 Y0 Z0");
        Lines.push_back("M30");
    }
};

}  // namespace

std::vector<std::string> BuildFNCProgram(const TFNCJob& Job, const TFNCTarget& Target)
{
    return TProgramBuilder(Job, Target).Build();
}

std::string AxisLetterError(const std::string& Letter)
{
    const bool letter = Letter.size() == 1 && ((Letter[0] >= 'A' && Letter[0] <= 'Z') || (Letter[0] >= 'a' && Letter[0] <= 'z'));
    if (letter) return {};
    std::string shown;
    for (const char c : Letter) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return "The axis letter \"" + shown + "\" is not a single letter A to Z.";
}

std::string AxisLettersError(const TFNCTarget& Target)
{
    for (const std::string* l : {&Target.Axis1Letter, &Target.Axis2Letter, &Target.Axis3Letter, &Target.Axis4Letter}) {
        if (std::string e = AxisLetterError(*l); !e.empty()) return e;
    }
    return {};
}

std::string WriteFNCProgram(const TFNCJob& Job, const TFNCTarget& Target)
{
    if (std::string e = AxisLettersError(Target); !e.empty()) return e;
    std::string bytes;
    for (const std::string& line : BuildFNCProgram(Job, Target)) {
        bytes += line;
        bytes += "\r\n";
    }
    return WriteWholeFile(Target.FileName, bytes);
}
