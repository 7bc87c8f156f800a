/*
 * Turns a model file on disk into mesh objects, or into a message saying why it was refused.
 * ReadModelFile empties the model, picks a reader by extension, gathers meshes and notes in
 * locals, and hands them over only after ModelSizeError has passed them, so a refusal leaves no
 * mesh objects and adds no notes. The lower limit, ModelTooSmallError, is not applied during
 * reading; a caller has to ask for it. ReadWholeFile stands apart and delivers plain bytes.
 */
#include "model/model_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/file_access.h"
#include "model/page_advice.h"
#include "model/vertex_range.h"

namespace {

std::string LowerExtension(const std::string& FileName)
{
    // Only the last extension counts: "Part.STL" gives "stl", "part.stl.bak" gives "bak", and a
    // name without one gives an empty text.
    std::string ext = std::filesystem::path(FileName).extension().string();
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

}  // namespace

bool ReadWholeFile(const std::string& FileName, std::vector<unsigned char>& Bytes, std::string& Error)
{
    Bytes.clear();
    TRegularFile f;
    std::string reason;
    if (!f.Open(FileName, reason)) {
        Error = "Cannot open \"" + FileName + "\": " + reason;
        return false;
    }
    // The size comes from the file system, so the buffer is never sized by
    // a count read from the file itself.
    Bytes.resize(static_cast<std::size_t>(f.Size()));
    std::size_t got = 0;
    if (!f.Read(Bytes.data(), Bytes.size(), got, reason)) {
        Bytes.clear();
        Error = "Cannot read \"" + FileName + "\": " + reason;
        return false;
    }
    // Should the read deliver less than the size taken at opening, this cuts off the zero bytes
    // that the first resize left at the end.
    Bytes.resize(got);
    return true;
}

bool ReadModelFile(const std::string& FileName, TFreeForm& Model, std::string& Error)
{
    std::vector<std::string> notes;
    return ReadModelFile(FileName, Model, Error, notes);
}

bool ReadModelFile(const std::string& FileName, TFreeForm& Model, std::string& Error,
                   std::vector<std::string>& Notes)
{
    Model.MeshObjects.clear();
    const std::string ext = LowerExtension(FileName);
    const bool isStl = ext == "stl";
    const bool is3ds = ext == "3ds" || ext == "prj";
    if (!isStl && !is3ds) {
        Error = "Cannot open \"" + FileName + "\": there is no reader for files of type \"" +
                (ext.empty() ? std::string("(none)") : "." + ext) +
                "\". Open an STL or 3DS file.";
        return false;
    }
    std::vector<TMeshObject> meshes;
    std::vector<std::string> notes;
    // A sound binary STL streams straight into the mesh; anything else (text,
    // 3DS, a damaged file) is read whole, with the readers' messages.
    if (!isStl || !ReadBinaryStlStream(FileName, meshes, notes)) {
        TFileBytes bytes;
        if (!bytes.Open(FileName, Error)) return false;
        const bool ok = isStl ? ReadStlData(bytes.Data(), bytes.Size(), meshes, Error, notes)
                              : Read3dsData(bytes.Data(), bytes.Size(), meshes, Error);
        if (!ok) {
            Error = "Cannot read \"" + FileName + "\": " + Error;
            return false;
        }
    }
    if (const std::string tooLarge = ModelSizeError(meshes); !tooLarge.empty()) {
        Error = "Cannot use \"" + FileName + "\": " + tooLarge;
        return false;
    }
    Model.MeshObjects = std::move(meshes);
    // Appended, not assigned, so lines the caller already holds stay.
    Notes.insert(Notes.end(), notes.begin(), notes.end());
    return true;
}

std::string ModelTooSmallError(double Size)
{
    // A size of exactly MinModelSize passes; 0.002 gets the message, and so does a NaN, since its
    // comparison is false.
    if (Size >= MinModelSize) return {};
    char text[200];
    std::snprintf(text, sizeof text,
                  "it is too small to machine: the model is %.3g mm across, and it takes at least %g mm "
                  "(a ten-thousandth of an inch) to show in the sizes and the part program.",
                  Size, MinModelSize);
    return text;
}

std::string ModelSizeError(const std::vector<TMeshObject>& Meshes)
{
    // The range starts inside out so that any finite vertex narrows it. With no mesh objects each
    // spread is minus infinity, size stays 0 and an empty result passes.
    TVector3f lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (const TMeshObject& mo : Meshes) {
        const TVertexRange r = VertexRange(mo.Vertices, lo, hi);
        lo = r.Lo;
        hi = r.Hi;
    }
    // In double: the spread of two floats near the largest float overflows a float.
    const double spread[3] = {double(hi.x) - double(lo.x), double(hi.y) - double(lo.y), double(hi.z) - double(lo.z)};
    double size = 0.0;
    for (int k = 0; k < 3; ++k) size = std::max(size, spread[k]);
    // The largest single axis decides, not the diagonal: x from -60000 to 50000 spreads 110000 and
    // is refused, while exactly 100000 passes.
    if (!(size > MaxModelSize)) return {};
    char text[160];
    std::snprintf(text, sizeof text, "the model is %.6g mm across, more than the %.0f mm this program can machine.",
                  size, MaxModelSize);
    return text;
}
