#include "model/stl_text.h"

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

class TLineReader {
public:
    TLineReader(const unsigned char* Data, std::size_t Size)
        : Text(reinterpret_cast<const char*>(Data), Size) {}

    // Next line, trimmed; false at the end of the data.
    bool Next(std::string_view& Line)
    {
        if (Pos >= Text.size()) return false;
        std::size_t end = Text.find('\n', Pos);
        if (end == std::string_view::npos) end = Text.size();
        Line = Trim(Text.substr(Pos, end - Pos));
        Pos = end + 1;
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

private:
    std::string_view Text;
    std::size_t Pos = 0;
};

enum TParse { psOk, psMalformed, psNotFinite };

// Three numbers after the keyword, separated by blanks; the full stop is the
// decimal separator whatever the locale.
TParse ParseTriple(std::string_view Rest, TVector3f& V)
{
    float out[3];
    bool finite = true;
    for (float& f : out) {
        while (!Rest.empty() && IsSpace(Rest.front())) Rest.remove_prefix(1);
        if (!Rest.empty() && Rest.front() == '+') Rest.remove_prefix(1);
        double d = 0.0;
        const auto r = std::from_chars(Rest.data(), Rest.data() + Rest.size(), d);
        if (r.ptr == Rest.data()) return psMalformed;
        if (r.ec == std::errc::result_out_of_range) {
            // Too small underflows to zero; too large is no finite number.
            const std::string_view digits(Rest.data(), static_cast<std::size_t>(r.ptr - Rest.data()));
            const bool tiny = digits.find("e-") != std::string_view::npos || digits.find("E-") != std::string_view::npos;
            d = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        } else if (r.ec != std::errc()) {
            return psMalformed;
        }
        f = static_cast<float>(d);
        Rest.remove_prefix(static_cast<std::size_t>(r.ptr - Rest.data()));
        if (!Rest.empty() && !IsSpace(Rest.front())) return psMalformed;
        finite = finite && std::isfinite(f);
    }
    V = {out[0], out[1], out[2]};
    return finite ? psOk : psNotFinite;
}

TParse ReadFacet(TLineReader& In, std::string_view Line, TVector3f& N, TVector3f (&P)[3])
{
    TParse r = ParseTriple(Line.substr(13), N);
    // A non-finite stored normal only decides the winding; it is not a coordinate.
    if (r == psMalformed) return psMalformed;
    if (!In.NextFilled(Line) || !StartsWithKeyword(Line, "OUTER LOOP")) return psMalformed;
    for (TVector3f& p : P) {
        if (!In.NextFilled(Line) || !StartsWithKeyword(Line, "VERTEX")) return psMalformed;
        r = ParseTriple(Line.substr(6), p);
        if (r != psOk) return r;
    }
    if (!In.NextFilled(Line) || !StartsWithKeyword(Line, "ENDLOOP")) return psMalformed;
    if (!In.NextFilled(Line) || !StartsWithKeyword(Line, "ENDFACET")) return psMalformed;
    return psOk;
}

}  // namespace

bool ReadStlText(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes,
                 std::string& Error)
{
    Meshes.clear();
    TLineReader in(Data, Size);
    TMeshObject mo;
    mo.Mode = momTriangles;
    std::string_view line;
    if (!in.Next(line) || !StartsWithKeyword(line, "SOLID")) {
        Meshes.push_back(std::move(mo));
        return true;
    }
    std::size_t facet = 0;
    // A file that ends between facets without "endsolid" keeps the facets
    // it holds: each of them was read whole.
    while (in.NextFilled(line)) {
        if (StartsWithKeyword(line, "ENDSOLID")) break;
        if (!StartsWithKeyword(line, "FACET NORMAL ")) return true;
        ++facet;
        TVector3f n, p[3];
        const TParse r = ReadFacet(in, line, n, p);
        if (r == psMalformed) return true;
        if (r == psNotFinite) {
            Error = "facet " + std::to_string(facet) + " has a coordinate that is not a finite number.";
            return false;
        }
        OrderByStoredNormal(n, p[0], p[1], p[2]);
        for (const TVector3f& v : p) {
            mo.Vertices.push_back(v);
            mo.Normals.push_back(n);
        }
    }
    Meshes.push_back(std::move(mo));
    return true;
}
