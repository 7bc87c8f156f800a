// STL reader: binary or text by the file's first bytes and size, facets wound to agree with their stored normal.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/file_access.h"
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

// A triangle-list mesh object with room for Count facets. The lists grow
// as the facets are decoded: sizing them first would fill them with zeros
// only to overwrite every one.
TMeshObject FacetMesh(uint64_t Count)
{
    TMeshObject mo;
    mo.Mode = momTriangles;
    ReserveWhole(mo.Vertices, Count * 3);
    ReserveWhole(mo.Normals, Count * 3);
    return mo;
}

// Decodes Count facet records from P and appends them to Mesh, which holds
// the facets before First; false with the message at a coordinate that is
// not a finite number.
bool DecodeFacets(const unsigned char* P, uint64_t First, uint64_t Count, TMeshObject& Mesh, std::string& Error)
{
    for (uint64_t i = 0; i < Count; ++i, P += FacetSize) {
        float f[12];
        for (int k = 0; k < 12; ++k) f[k] = ReadF32(P + 4 * k);
        for (int k = 3; k < 12; ++k) {
            if (!std::isfinite(f[k])) {
                Error = "facet " + std::to_string(First + i + 1) + " has a coordinate that is not a finite number.";
                return false;
            }
        }
        const TVector3f n{f[0], f[1], f[2]};
        TVector3f a{f[3], f[4], f[5]}, b{f[6], f[7], f[8]}, c{f[9], f[10], f[11]};
        OrderByStoredNormal(n, a, b, c);
        Mesh.Vertices.push_back(a);
        Mesh.Vertices.push_back(b);
        Mesh.Vertices.push_back(c);
        for (int k = 0; k < 3; ++k) Mesh.Normals.push_back(n);
    }
    return true;
}

enum TBinaryResult { brRead, brBadSize, brBadNumber };

// What a file holds beyond the facets its header announces is not read; a
// note says so when it has room for whole facets more.
void NoteFacetsLeftOut(uint64_t Count, uint64_t Size, std::vector<std::string>& Notes)
{
    const uint64_t room = (Size - PreambleSize) / FacetSize;
    if (room <= Count) return;
    const std::string read = Count == 0   ? "none were read."
                             : Count == 1 ? "only the first was read."
                                          : "only the first " + std::to_string(Count) + " were read.";
    Notes.push_back("its header announces " + std::to_string(Count) + (Count == 1 ? " facet" : " facets") +
                    ", but the file has room for " + std::to_string(room) + "; " + read);
}

TBinaryResult ReadBinary(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes,
                         std::string& Error, std::vector<std::string>& Notes)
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
    // Both sizes are bounded by the file's own length, checked above.
    TMeshObject mo = FacetMesh(count);
    if (!DecodeFacets(Data + PreambleSize, 0, count, mo, Error)) return brBadNumber;
    Meshes.push_back(std::move(mo));
    NoteFacetsLeftOut(count, Size, Notes);
    return brRead;
}

// The facet count of a file that the binary reader reads whole from its
// preamble (its first 84 bytes, or all of a shorter file) and its size, as
// ReadStlData decides; -1 for any other file.
int64_t SoundBinaryCount(const unsigned char* Preamble, std::size_t Size)
{
    if (Size < PreambleSize) return -1;
    const uint64_t count = ReadU32(Preamble + HeaderSize);
    const bool binary = !HeaderLooksLikeText(Preamble, Size) || Size == PreambleSize + FacetSize * count;
    if (!binary || count > (Size - PreambleSize) / FacetSize) return -1;
    return int64_t(count);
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
    std::vector<std::string> notes;
    return ReadStlData(Data, Size, Meshes, Error, notes);
}

bool ReadStlData(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes, std::string& Error,
                 std::vector<std::string>& Notes)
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
    if (!binary) return ReadStlText(Data, Size, Meshes, Error, Notes);

    const std::size_t notesBefore = Notes.size();
    const TBinaryResult r = ReadBinary(Data, Size, Meshes, Error, Notes);
    if (r == brRead) return true;
    Meshes.clear();
    // A text file whose first line is long enough to fill the header looks
    // binary; its count never fits the file, so it lands here.
    // If it does not read as text either, the binary complaint is the one
    // that explains the file, unless the text reader met a facet: then the
    // file is text, and its own message says what is wrong with it.
    if (r == brBadSize && StartsWithSolid(Data, Size)) {
        std::string textError;
        bool facet = false;
        if (!ReadStlText(Data, Size, Meshes, textError, Notes, &facet)) {
            if (facet) Error = textError;
            Notes.resize(notesBefore);
            return false;
        }
        if (!Meshes.empty() && !Meshes.front().Vertices.empty()) return true;
        Meshes.clear();
        Notes.resize(notesBefore);
    }
    return false;
}

bool ReadBinaryStlStream(const std::string& FileName, std::vector<TMeshObject>& Meshes)
{
    std::vector<std::string> notes;
    return ReadBinaryStlStream(FileName, Meshes, notes);
}

bool ReadBinaryStlStream(const std::string& FileName, std::vector<TMeshObject>& Meshes,
                         std::vector<std::string>& Notes)
{
    Meshes.clear();
    // Only a regular file: a pipe or a device is left to the whole-file
    // reader, which refuses it with a message.
    TRegularFile f;
    std::string reason;
    if (!f.Open(FileName, reason)) return false;
    const uint64_t size = f.Size();
    unsigned char preamble[PreambleSize];
    std::size_t head = 0;
    if (!f.Read(preamble, PreambleSize, head, reason)) return false;
    if (head < std::min<uint64_t>(size, PreambleSize)) return false;
    const int64_t count = SoundBinaryCount(preamble, std::size_t(size));
    if (count < 0) return false;

    // A few hundred kilobytes at a time, so the file's bytes never take
    // memory of their own beside the mesh.
    constexpr uint64_t ChunkFacets = 4096;
    std::vector<unsigned char> chunk(std::size_t(std::min<uint64_t>(uint64_t(count), ChunkFacets)) * FacetSize);
    TMeshObject mo = FacetMesh(uint64_t(count));
    std::string error;
    for (uint64_t first = 0; first < uint64_t(count); first += ChunkFacets) {
        const uint64_t n = std::min<uint64_t>(uint64_t(count) - first, ChunkFacets);
        std::size_t got = 0;
        if (!f.Read(chunk.data(), std::size_t(n * FacetSize), got, reason) || got != n * FacetSize) return false;
        if (!DecodeFacets(chunk.data(), first, n, mo, error)) return false;
    }
    Meshes.push_back(std::move(mo));
    NoteFacetsLeftOut(uint64_t(count), size, Notes);
    return true;
}
