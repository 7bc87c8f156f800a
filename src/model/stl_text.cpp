// The text form of STL: one solid of facets, read line by line, with messages that name the line.
#include "model/stl_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Keyword comparison in upper case, as the format's writers vary in case.
bool StartsWithKeyword(std::string_view Line, std::string_view Key)
{
    if (Line.size() < Key.size()) return false;
    for (std::size_t i = 0; i < Key.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(Line[i])) != Key[i]) return false;
    }
    return true;
}

// A piece of the file for a message: quoted, not too long, and any byte
// that is not printable ASCII as \xNN.
std::string Quoted(std::string_view Text)
{
    constexpr std::size_t Longest = 40;
    std::string out = "\"";
    for (std::size_t i = 0; i < Text.size() && i < Longest; ++i) {
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            static const char digits[] = "0123456789ABCDEF";
            out += {'\\', 'x', digits[c >> 4], digits[c & 15]};
        }
    }
    if (Text.size() > Longest) out += "...";
    return out + "\"";
}

// Lines end at a line feed, a carriage return or both in that order: files
// from old Macs end their lines with a carriage return alone.
class TLineReader {
public:
    TLineReader(const unsigned char* Data, std::size_t Size)
        : Text(reinterpret_cast<const char*>(Data), Size) {}

    // Next line, trimmed; false at the end of the data.
    bool Next(std::string_view& Line)
    {
        if (Pos >= Text.size()) return false;
        std::size_t end = Text.find_first_of("\r\n", Pos);
        if (end == std::string_view::npos) end = Text.size();
        Line = Trim(Text.substr(Pos, end - Pos));
        Pos = end + 1;
        if (end < Text.size() && Text[end] == '\r' && Pos < Text.size() && Text[Pos] == '\n') ++Pos;
        ++Number;
        return true;
    }

    // Next line that is not blank.
    bool NextFilled(std::string_view& Line)
    {
        while (Next(Line)) {
            if (!Line.empty()) return true;
        }
        return false;
    }

    // The number of the line Next gave last, counted from 1.
    std::size_t Number = 0;

private:
    std::string_view Text;
    std::size_t Pos = 0;
};

// Why a facet could not be read, naming the line.
class TFacetReader {
public:
    explicit TFacetReader(TLineReader& In) : In(In) {}

    std::string Problem;

    // The next filled line, which must begin with Key (upper case); Shown
    // is the keyword as a message names it.
    bool Expect(std::string_view Key, const char* Shown, std::string_view& Line)
    {
        const bool any = In.NextFilled(Line);
        if (any && StartsWithKeyword(Line, Key)) return true;
        Problem = "line " + std::to_string(In.Number + (any ? 0 : 1)) + ": expected \"" + Shown + "\", found " +
                  (any ? Quoted(Line) : std::string("the end of the file")) + ".";
        return false;
    }

    // Three numbers after the keyword Shown, separated by blanks; the full
    // stop is the decimal separator whatever the locale.
    bool Triple(std::string_view Rest, const char* Shown, TVector3f& V)
    {
        float out[3];
        for (int k = 0; k < 3; ++k) {
            while (!Rest.empty() && IsSpace(Rest.front())) Rest.remove_prefix(1);
            if (Rest.empty()) {
                Problem = LinePrefix() + "expected three numbers after \"" + Shown + "\", found " + std::to_string(k) + ".";
                return false;
            }
            std::string_view word = Rest.substr(0, std::min(Rest.size(), Rest.find_first_of(" \t\f\v")));
            std::string_view digits = word;
            if (digits.front() == '+') digits.remove_prefix(1);
            double d = 0.0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), d);
            const bool whole = r.ptr == digits.data() + digits.size() && !digits.empty();
            if (!whole || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)) {
                Problem = LinePrefix() + Quoted(word) + " is not a number";
                if (word.find(',') != std::string_view::npos)
                    Problem += " (numbers are written with a decimal point and separated by blanks)";
                Problem += ".";
                return false;
            }
            if (r.ec == std::errc::result_out_of_range) {
                // Too small underflows to zero; too large is no finite number.
                const bool tiny = digits.find("e-") != std::string_view::npos ||
                                  digits.find("E-") != std::string_view::npos;
                d = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            }
            out[k] = static_cast<float>(d);
            Rest.remove_prefix(word.size());
        }
        V = {out[0], out[1], out[2]};
        return true;
    }

    // The facet whose "facet normal" line is Line: its normal and corners.
    bool Facet(std::string_view Line, std::size_t Index, TVector3f& N, TVector3f (&P)[3])
    {
        // A non-finite stored normal only decides the winding; it is not a coordinate.
        if (!Triple(Line.substr(13), "facet normal", N)) return false;
        if (!Expect("OUTER LOOP", "outer loop", Line)) return false;
        for (TVector3f& p : P) {
            if (!Expect("VERTEX", "vertex", Line) || !Triple(Line.substr(6), "vertex", p)) return false;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                Problem = LinePrefix() + "facet " + std::to_string(Index) +
                          " has a coordinate that is not a finite number.";
                return false;
            }
        }
        return Expect("ENDLOOP", "endloop", Line) && Expect("ENDFACET", "endfacet", Line);
    }

private:
    TLineReader& In;
    std::string LinePrefix() const { return "line " + std::to_string(In.Number) + ": "; }
};

}  // namespace

bool ReadStlText(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes, std::string& Error,
                 std::vector<std::string>& Notes, bool* FoundFacet)
{
    Meshes.clear();
    if (FoundFacet) *FoundFacet = false;
    TLineReader in(Data, Size);
    TMeshObject mo;
    mo.Mode = momTriangles;
    std::string_view line;
    if (!in.Next(line) || !StartsWithKeyword(line, "SOLID")) {
        Meshes.push_back(std::move(mo));
        return true;
    }
    TFacetReader reader(in);
    std::size_t facet = 0;
    bool ended = false;
    // A file that ends between facets without "endsolid" keeps the facets
    // it holds: each of them was read whole.
    while (in.NextFilled(line)) {
        if (StartsWithKeyword(line, "ENDSOLID")) {
            ended = true;
            break;
        }
        if (!StartsWithKeyword(line, "FACET NORMAL ")) {
            Error = "line " + std::to_string(in.Number) + ": expected \"facet normal\" or \"endsolid\", found " +
                    Quoted(line) + ".";
            return false;
        }
        if (FoundFacet) *FoundFacet = true;
        ++facet;
        TVector3f n, p[3];
        if (!reader.Facet(line, facet, n, p)) {
            Error = reader.Problem;
            return false;
        }
        OrderByStoredNormal(n, p[0], p[1], p[2]);
        for (const TVector3f& v : p) {
            mo.Vertices.push_back(v);
            mo.Normals.push_back(n);
        }
    }
    Meshes.push_back(std::move(mo));
    if (!ended) return true;

    // Only the first solid is the model; what follows is looked at only to
    // say what was left out.
    std::size_t solids = 0, facets = 0;
    while (in.NextFilled(line)) {
        if (StartsWithKeyword(line, "SOLID")) ++solids;
        else if (StartsWithKeyword(line, "FACET")) ++facets;
    }
    // Solids without a facet leave nothing out.
    if (solids > 0 && facets > 0) {
        Notes.push_back("it holds " + std::to_string(solids + 1) + " solids; only the first, with " +
                        std::to_string(facet) + (facet == 1 ? " facet" : " facets") + ", was read (the other " +
                        (solids == 1 ? std::string("one holds ") : std::to_string(solids) + " hold ") +
                        std::to_string(facets) + (facets == 1 ? " facet)." : " facets)."));
    }
    return true;
}
