/*
 * Turns a model into binary STL in two passes over its triangles: the first counts them, because
 * the count stands ahead of the facets, and the second packs each into a 50-byte record. Records
 * gather in a buffer that is handed to the file writer in large blocks, and the file is committed
 * only after the last block is written. WriteStlFile does not apply the transform itself, so
 * ExportModelStl bakes it into a copy first.
 */
#include "model/stl_export.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "base/whole_file.h"
#include "model/orientation.h"

namespace fs = std::filesystem;

namespace {

void PutU32(unsigned char* p, uint32_t v)
{
    // Low byte first on any machine: 300 is written as 2C 01 00 00 (hex).
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// Moves p on by 4, so successive calls fill a record in order.
void PutF32(unsigned char*& p, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    PutU32(p, u);
    p += 4;
}

void PutVector(unsigned char*& p, const TVector3f& v)
{
    PutF32(p, v.x);
    PutF32(p, v.y);
    PutF32(p, v.z);
}

TVector3f FacetNormal(const TVector3f& P, const TVector3f& Q, const TVector3f& R)
{
    const float ux = Q.x - P.x, uy = Q.y - P.y, uz = Q.z - P.z;
    const float vx = R.x - P.x, vy = R.y - P.y, vz = R.z - P.z;
    const float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    const float len = std::sqrt(cx * cx + cy * cy + cz * cz);
    // A degenerate facet has no direction; a zero normal is what other
    // programs expect there, where 0/0 would put NaNs into the file.
    if (!(len > 0.0f)) return {0.0f, 0.0f, 0.0f};
    return {cx / len, cy / len, cz / len};
}

bool HasStlExtension(const std::string& FileName)
{
    // Only the last extension counts: "part.STL" passes, "part.stl.bak" does not.
    std::string ext = fs::path(FileName).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".stl";
}

}  // namespace

void BakeModelTransform(TFreeForm& Model)
{
    const TModelTransform t(Model);
    for (TMeshObject& mo : Model.MeshObjects) {
        for (TVector3f& v : mo.Vertices) v = t.ApplyLinear(v);
    }
}

bool WriteStlFile(const TFreeForm& Model, const std::string& FileName, std::string& Error)
{
    uint64_t count = 0;
    ForEachTriangle(Model, [&](const TVector3f&, const TVector3f&, const TVector3f&) { ++count; });
    if (count > std::numeric_limits<uint32_t>::max()) {
        Error = "Cannot write \"" + FileName + "\": the model has more triangles than an STL file can hold.";
        return false;
    }
    TWholeFileWriter file;
    std::string reason;
    if (!file.Open(FileName, reason)) {
        Error = "Cannot write \"" + FileName + "\". " + reason;
        return false;
    }

    std::vector<unsigned char> buf;
    // Room for the preamble and 4096 facets. The first flush comes after 4095 facets, at 204834
    // bytes, and later ones after 4096, so the buffer never has to grow.
    buf.reserve(84 + 50 * 4096);
    buf.resize(84, 0);
    // Copied without its terminating zero; the rest of the 80 bytes stays zero from the resize.
    std::memcpy(buf.data(), StlExportLabel, sizeof StlExportLabel - 1);
    PutU32(buf.data() + 80, static_cast<uint32_t>(count));
    bool ok = true;
    ForEachTriangle(Model, [&](const TVector3f& p, const TVector3f& q, const TVector3f& r) {
        // The callback cannot stop the walk, so after a failed write the remaining triangles are
        // passed over and reason keeps the first failure.
        if (!ok) return;
        const std::size_t at = buf.size();
        buf.resize(at + 50);
        unsigned char* o = buf.data() + at;
        PutVector(o, FacetNormal(p, q, r));
        PutVector(o, p);
        PutVector(o, q);
        PutVector(o, r);
        // The four vectors have moved o on by 48 bytes, leaving the two attribute bytes.
        o[0] = o[1] = 0;
        if (buf.size() >= 50 * 4096) {
            ok = file.Write(buf.data(), buf.size(), reason);
            buf.clear();
        }
    });
    // Writes what is left since the last flush; for a model without triangles that is just the
    // 84-byte preamble. A failed write skips the commit.
    ok = ok && file.Write(buf.data(), buf.size(), reason) && file.Commit(reason);
    if (!ok) Error = "Cannot write \"" + FileName + "\". " + reason;
    return ok;
}

bool ExportModelStl(const TFreeForm& Model, const std::string& FileName, std::string& Error)
{
    // Tested before the copy, so a wrong name does not cost duplicating the mesh.
    if (!HasStlExtension(FileName)) {
        Error = "Cannot write \"" + FileName + "\": models can only be exported as STL files (extension .stl).";
        return false;
    }
    TFreeForm copy = Model;
    BakeModelTransform(copy);
    return WriteStlFile(copy, FileName, Error);
}
