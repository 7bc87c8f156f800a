// STL reader: binary or text by the file's first bytes and size, facets wound to agree with their stored normal.
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/model_file.h"
#include "model/page_advice.h"
#include "model/stl_text.h"

namespace {

constexpr std::size_t HeaderSize = 80;
constexpr std::size_t PreambleSize = 84;
constexpr std::size_t FacetSize = 50;

uint32_t ReadU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

float ReadF32(const unsigned char* p) { return std::bit_cast<float>(ReadU32(p)); }

bool StartsWithSolid(const unsigned char* Data, std::size_t Size)
{
    std::size_t i = 0;
    while (i < Size && (Data[i] == ' ' || Data[i] == '\t')) ++i;
    static const char key[] = "SOLID";
    for (std::size_t k = 0; k < 5; ++k, ++i) {
        if (i >= Size || std::toupper(Data[i]) != key[k]) return false;
    }
    return true;
}

// The text form: any control character other than 0 within the header is
// taken for a line break of a text file's first line.
bool HeaderLooksLikeText(const unsigned char* Data, std::size_t Size)
{
    const std::size_t n = Size < HeaderSize ? Size : HeaderSize;
    for (std::size_t i = 0; i < n; ++i) {
        if (Data[i] != 0 && Data[i] < 32) return true;
    }
    return false;
}

enum TBinaryResult { brRead, brBadSize, brBadNumber };

TBinaryResult ReadBinary(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes,
                         std::string& Error)
{
    if (Size < PreambleSize) {
        Error = "the file is too short for a binary STL file (" + std::to_string(Size) +
                " bytes, at least 84 needed).";
        return brBadSize;
    }
    const uint64_t count = ReadU32(Data + HeaderSize);
    const uint64_t room = (Size - PreambleSize) / FacetSize;
    if (count > room) {
        Error = "the file is truncated or damaged: its header announces " + std::to_string(count) +
                " facets, but it holds only " + std::to_string(room) + ".";
        return brBadSize;
    }
    TMeshObject mo;
    mo.Mode = momTriangles;
    // Both sizes are bounded by the file's own length, checked above.
    ReserveLarge(mo.Vertices, count * 3);
    ReserveLarge(mo.Normals, count * 3);
    mo.Vertices.resize(count * 3);
    mo.Normals.resize(count * 3);
    const unsigned char* p = Data + PreambleSize;
    for (uint64_t i = 0; i < count; ++i, p += FacetSize) {
        float f[12];
        for (int k = 0; k < 12; ++k) f[k] = ReadF32(p + 4 * k);
        for (int k = 3; k < 12; ++k) {
            if (!std::isfinite(f[k])) {
                Error = "facet " + std::to_string(i + 1) + " has a coordinate that is not a finite number.";
                return brBadNumber;
            }
        }
        const TVector3f n{f[0], f[1], f[2]};
        TVector3f a{f[3], f[4], f[5]}, b{f[6], f[7], f[8]}, c{f[9], f[10], f[11]};
        OrderByStoredNormal(n, a, b, c);
        TVector3f* v = &mo.Vertices[3 * i];
        v[0] = a;
        v[1] = b;
        v[2] = c;
        TVector3f* nn = &mo.Normals[3 * i];
        nn[0] = nn[1] = nn[2] = n;
    }
    Meshes.push_back(std::move(mo));
    return brRead;
}

}  // namespace

void OrderByStoredNormal(const TVector3f& N, TVector3f& P, TVector3f& Q, TVector3f& R)
{
    // Many exporters leave the normal at zero: the vertex order (counter-
    // clockwise seen from outside) is then the only winding the file has.
    // Swapping such facets would turn the whole mesh inside out, and the
    // probe passes through inward-facing triangles.
    if (N.x == 0.0f && N.y == 0.0f && N.z == 0.0f) return;
    const float ux = Q.x - P.x, uy = Q.y - P.y, uz = Q.z - P.z;
    const float vx = R.x - P.x, vy = R.y - P.y, vz = R.z - P.z;
    const float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    const float len = std::sqrt(cx * cx + cy * cy + cz * cz);
    // A degenerate facet gives 0/0 here; the NaN fails the test and the
    // facet is swapped, as any facet whose winding cannot be confirmed.
    const float dot = N.x * (cx / len) + N.y * (cy / len) + N.z * (cz / len);
    if (!(dot > 0.0f)) std::swap(P, R);
}

bool ReadStlData(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes,
                 std::string& Error)
{
    Meshes.clear();
    if (Size == 0) {
        Error = "the file is empty.";
        return false;
    }
    // A binary file whose header happens to hold a line break is still
    // binary when its size matches its facet count exactly.
    bool binary = !HeaderLooksLikeText(Data, Size);
    if (Size >= PreambleSize && Size == PreambleSize + FacetSize * static_cast<uint64_t>(ReadU32(Data + HeaderSize)))
        binary = true;
    if (!binary) return ReadStlText(Data, Size, Meshes, Error);

    const TBinaryResult r = ReadBinary(Data, Size, Meshes, Error);
    if (r == brRead) return true;
    Meshes.clear();
    // A text file whose first line is long enough to fill the header looks
    // binary; its count never fits the file, so it lands here.
    // If it does not read as text either, the binary complaint is the one
    // that explains the file.
    if (r == brBadSize && StartsWithSolid(Data, Size)) {
        std::string textError;
        if (!ReadStlText(Data, Size, Meshes, textError)) {
            Error = textError;
            return false;
        }
        if (!Meshes.empty() && !Meshes.front().Vertices.empty()) return true;
        Meshes.clear();
    }
    return false;
}
