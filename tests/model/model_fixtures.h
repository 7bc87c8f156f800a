// Byte-by-byte builders of STL and 3DS files and a scratch folder for the model tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/mesh.h"

using TBytes = std::vector<unsigned char>;

// Low byte first whatever the host's byte order, as both file formats store their numbers: 0x4110
// becomes 10 41.
inline void AppendU16(TBytes& b, uint16_t v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

inline void AppendU32(TBytes& b, uint32_t v)
{
    // Shifts by 0, 8, 16 and 24 bits, so a count of 12 is written 0C 00 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline void AppendF32(TBytes& b, float f)
{
    uint32_t u;
    // Takes over the float's bits rather than converting its value: 1.0f is 0x3F800000 and goes
    // out as 00 00 80 3F. Infinities pass through unchanged, which the tests of non-finite input
    // need.
    std::memcpy(&u, &f, 4);
    AppendU32(b, u);
}

inline void AppendVec(TBytes& b, const TVector3f& v)
{
    AppendF32(b, v.x);
    AppendF32(b, v.y);
    AppendF32(b, v.z);
}

// Normal first, then the three corners, in the order BinaryStl writes them. The tests fill it by
// position, so reordering the members would silently swap normals and corners.
struct TFacet {
    TVector3f N, P, Q, R;
};

// Binary STL: an 80-byte header (Header, zero padded), the count, the facets.
inline TBytes BinaryStl(const std::vector<TFacet>& Facets, const std::string& Header = "binary test",
                        int64_t CountOverride = -1)
{
    TBytes b(80, 0);
    // A header of 80 characters or more is cut at 80 without a terminator; a shorter one keeps the
    // zeros behind it.
    std::memcpy(b.data(), Header.data(), Header.size() < 80 ? Header.size() : 80);
    // A negative override means the true count. Zero is a real override, so a file can announce no
    // facets and still carry some.
    AppendU32(b, static_cast<uint32_t>(CountOverride >= 0 ? CountOverride : static_cast<int64_t>(Facets.size())));
    for (const TFacet& f : Facets) {
        AppendVec(b, f.N);
        AppendVec(b, f.P);
        AppendVec(b, f.Q);
        AppendVec(b, f.R);
        // The two attribute bytes that end a facet: 12 floats of 4 bytes and these make 50.
        AppendU16(b, 0);
    }
    return b;
}

// Adds no terminating zero, so the bytes are exactly the characters of the string.
inline TBytes Text(const std::string& S) { return TBytes(S.begin(), S.end()); }

// The twelve facets of an axis-aligned box from Lo to Hi, wound outwards
// with correct stored normals.
inline std::vector<TFacet> BoxFacets(TVector3f Lo, TVector3f Hi)
{
    // The bits of the corner number choose Hi over Lo: bit 0 for x, bit 1 for y, bit 2 for z.
    // Corner 5 is therefore (Hi.x, Lo.y, Hi.z).
    const auto c = [&](int i) {
        return TVector3f{(i & 1) ? Hi.x : Lo.x, (i & 2) ? Hi.y : Lo.y, (i & 4) ? Hi.z : Lo.z};
    };
    // Each face: normal and four corners counter-clockwise seen from outside.
    struct TFace { TVector3f N; int A, B, C, D; };
    const TFace faces[] = {
        {{-1, 0, 0}, 0, 4, 6, 2}, {{1, 0, 0}, 1, 3, 7, 5}, {{0, -1, 0}, 0, 1, 5, 4},
        {{0, 1, 0}, 2, 6, 7, 3},  {{0, 0, -1}, 0, 2, 3, 1}, {{0, 0, 1}, 4, 5, 7, 6},
    };
    std::vector<TFacet> out;
    for (const TFace& f : faces) {
        // Splits the face along its A-C diagonal and keeps the winding: face 1, 3, 7, 5 gives
        // 1-3-7 and 1-7-5. Changing the corner order would turn the facets against their stored
        // normals.
        out.push_back({f.N, c(f.A), c(f.B), c(f.C)});
        out.push_back({f.N, c(f.A), c(f.C), c(f.D)});
    }
    return out;
}

// A 3DS chunk: id, length including the 6-byte header, content.
inline TBytes Chunk(uint16_t Id, const TBytes& Content, int64_t LengthOverride = -1)
{
    TBytes b;
    AppendU16(b, Id);
    // The override replaces the length field alone; the content is still written whole, so a chunk
    // can claim to be shorter or longer than it is.
    AppendU32(b, static_cast<uint32_t>(LengthOverride >= 0 ? LengthOverride : static_cast<int64_t>(Content.size() + 6)));
    b.insert(b.end(), Content.begin(), Content.end());
    return b;
}

// Joins chunks in the order given, as siblings inside the content of a parent.
inline TBytes Cat(std::initializer_list<TBytes> Parts)
{
    TBytes b;
    for (const TBytes& p : Parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

inline TBytes VertexChunk(const std::vector<TVector3f>& V)
{
    TBytes c;
    // The count field has 16 bits, so a list must stay within 65535 vertices for the count to
    // match it.
    AppendU16(c, static_cast<uint16_t>(V.size()));
    for (const TVector3f& v : V) AppendVec(c, v);
    return Chunk(0x4110, c);
}

inline TBytes FaceChunk(const std::vector<uint16_t>& Indices, const TBytes& SubChunks = {})
{
    TBytes c;
    AppendU16(c, static_cast<uint16_t>(Indices.size() / 3));
    // Takes whole triples; one or two indices left over are dropped, in line with the rounded-down
    // count above. Writing i + 2 on the left also keeps an empty list from wrapping the unsigned
    // size.
    for (std::size_t i = 0; i + 2 < Indices.size(); i += 3) {
        AppendU16(c, Indices[i]);
        AppendU16(c, Indices[i + 1]);
        AppendU16(c, Indices[i + 2]);
        AppendU16(c, 7);  // edge flags
    }
    // Sub-chunks follow the face list inside the same chunk, so its length covers them too.
    c.insert(c.end(), SubChunks.begin(), SubChunks.end());
    return Chunk(0x4120, c);
}

inline TBytes ObjectChunk(const std::string& Name, const TBytes& SubChunks)
{
    TBytes c(Name.begin(), Name.end());
    // The zero ends the name; the sub-chunks begin right after it.
    c.push_back(0);
    c.insert(c.end(), SubChunks.begin(), SubChunks.end());
    return Chunk(0x4000, c);
}

// Nests the object chunk, the mesh chunk and, side by side in that, vertices before faces.
inline TBytes MeshObjectChunk(const std::string& Name, const std::vector<TVector3f>& V,
                              const std::vector<uint16_t>& Ix)
{
    return ObjectChunk(Name, Chunk(0x4100, Cat({VertexChunk(V), FaceChunk(Ix)})));
}

// Wraps the given content in the two outer levels of a file, with a version chunk ahead of it.
inline TBytes File3ds(const TBytes& EditorContent)
{
    const TBytes version = Chunk(0x0002, {3, 0, 0, 0});
    return Chunk(0x4D4D, Cat({version, Chunk(0x3D3D, EditorContent)}));
}

// A folder of its own per test, removed afterwards.
class TScratchDir {
public:
    TScratchDir()
    {
        static int n = 0;
        // The process number keeps test programs running at the same time apart, the counter keeps
        // folders within one process apart.
        Path = std::filesystem::temp_directory_path() /
               ("velmora-model-test-" + std::to_string(getpid()) + "-" + std::to_string(++n));
        // Process numbers come round again, so a folder left by an earlier run may bear this name;
        // its files must not leak into the test.
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~TScratchDir()
    {
        std::error_code ec;
        // Gives the owner full rights back first, since a folder a test has locked could not be
        // emptied. Both calls report through ec because a destructor must not throw.
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(Path, ec);
    }
    // The stream closes on return, so the bytes are written out before the caller opens the path.
    // Writing the same name again replaces the content.
    std::string Write(const std::string& Name, const TBytes& Bytes) const
    {
        const std::string p = (Path / Name).string();
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
        return p;
    }
    // Names a path without creating anything, for a file that must be missing or that the test
    // makes by other means.
    std::string File(const std::string& Name) const { return (Path / Name).string(); }
    std::filesystem::path Path;
};
