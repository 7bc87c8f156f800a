// 3DS reader: the chunk tree down to named objects and their triangle meshes (vertex and face lists).
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "model/model_file.h"

namespace {

// Chunk identifiers of the parts we read; all others are skipped whole.
constexpr uint16_t ChunkMain = 0x4D4D;
constexpr uint16_t ChunkProject = 0xC23D;  // project files (prj)
constexpr uint16_t ChunkEditor = 0x3D3D;
constexpr uint16_t ChunkObject = 0x4000;
constexpr uint16_t ChunkTriMesh = 0x4100;
constexpr uint16_t ChunkVertices = 0x4110;
constexpr uint16_t ChunkFaces = 0x4120;
constexpr std::size_t ChunkHeader = 6;

// Values are stored low byte first whatever the machine, so the bytes 10 27 (hex) give 0x2710,
// which is 10000.
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t U32(const unsigned char* p)
{
    // Each byte is widened to unsigned before its shift; a top byte of 0x80 or more shifted by 24
    // as a plain int would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct TChunk {
    uint16_t Id = 0;
    std::size_t Begin = 0;  // first byte of the chunk's content
    std::size_t End = 0;    // one past its last byte
};

// Walks the chunk tree by recursion over one byte buffer that must outlive the reader. Each level
// passes its own end down as the limit for its children, and the first failure sets Error and
// returns false up through every level.
class T3dsReader {
public:
    T3dsReader(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes)
        : Data(Data), Size(Size), Meshes(Meshes) {}

    std::string Error;

    bool Read()
    {
        if (Size == 0) return Fail("the file is empty.");
        // A one-byte file gets id 0, which matches neither identifier and so ends in the message
        // below without a read past the buffer.
        const uint16_t id = Size >= 2 ? U16(Data) : 0;
        if (id != ChunkMain && id != ChunkProject)
            return Fail("this is not a 3DS file (it does not begin with a 3DS main chunk).");
        TChunk top;
        // Only this first chunk is walked; bytes after its end are not looked at.
        if (!NextChunk(0, Size, top)) return false;
        return ReadContainer(top.Begin, top.End, 0);
    }

private:
    const unsigned char* Data;
    std::size_t Size;
    std::vector<TMeshObject>& Meshes;

    bool Fail(const std::string& Text)
    {
        Error = Text;
        return false;
    }

    std::string At(std::size_t Offset) { return " (at byte " + std::to_string(Offset) + ")"; }

    // Reads the chunk header at Pos; the chunk must end within [Pos, Limit).
    bool NextChunk(std::size_t Pos, std::size_t Limit, TChunk& C)
    {
        // Pos must not be beyond Limit, or the unsigned difference wraps to a huge value. The
        // callers keep this by looping only while pos is below the end.
        if (Limit - Pos < ChunkHeader) return Fail("a chunk header is cut off" + At(Pos) + ".");
        C.Id = U16(Data + Pos);
        const uint32_t len = U32(Data + Pos + 2);
        // The length counts the 6 header bytes too. Refusing less than that also guarantees
        // progress: with length 0, End would equal Pos and the callers' loops would never move on.
        if (len < ChunkHeader) return Fail("a chunk has an impossible length of " + std::to_string(len) + At(Pos) + ".");
        // Comparing with the bytes that remain, rather than adding Pos and len, leaves no sum that
        // could overflow. A length too large for the file is told apart from one that only breaks
        // out of its parent.
        if (len > Size - Pos) return Fail("a chunk runs past the end of the file" + At(Pos) + ".");
        if (len > Limit - Pos) return Fail("a chunk runs past the end of its parent chunk" + At(Pos) + ".");
        // A chunk at 100 with length 20 has its content from 106 up to, but not including, 120.
        C.Begin = Pos + ChunkHeader;
        C.End = Pos + len;
        return true;
    }

    // The main, project and editor chunks only hold other chunks. Real files
    // nest them two deep; the limit keeps a crafted file from exhausting the stack.
    bool ReadContainer(std::size_t Begin, std::size_t End, int Depth)
    {
        // The top chunk's content is depth 0, so nine levels are read and a tenth is refused.
        if (Depth > 8) return Fail("its chunks are nested too deeply" + At(Begin) + ".");
        for (std::size_t pos = Begin; pos < End;) {
            TChunk c;
            if (!NextChunk(pos, End, c)) return false;
            // Stays true for a chunk of another kind, which is thereby stepped over.
            bool ok = true;
            if (c.Id == ChunkEditor || c.Id == ChunkMain || c.Id == ChunkProject) ok = ReadContainer(c.Begin, c.End, Depth + 1);
            else if (c.Id == ChunkObject) ok = ReadObject(c);
            if (!ok) return false;
            pos = c.End;
        }
        return true;
    }

    // A named object: a zero-terminated name, then its sub-chunks. Lights
    // and cameras are skipped; only triangle meshes become mesh objects.
    bool ReadObject(const TChunk& C)
    {
        std::size_t pos = C.Begin;
        while (pos < C.End && Data[pos] != 0) ++pos;
        // The search stops at the chunk's end, so a missing zero cannot draw the next chunk's
        // bytes into the name.
        if (pos >= C.End) return Fail("an object name is not terminated" + At(C.Begin) + ".");
        const std::string name(reinterpret_cast<const char*>(Data + C.Begin), pos - C.Begin);
        // The first increment steps over the terminating zero to the first sub-chunk.
        for (++pos; pos < C.End;) {
            TChunk c;
            if (!NextChunk(pos, C.End, c)) return false;
            // Each triangle mesh chunk adds a mesh object of its own, so one named object can give
            // several or none.
            if (c.Id == ChunkTriMesh && !ReadTriMesh(c, name)) return false;
            pos = c.End;
        }
        return true;
    }

    bool ReadTriMesh(const TChunk& C, const std::string& Name)
    {
        TMeshObject mo;
        mo.Mode = momFaceGroups;
        TFaceGroup fg;
        fg.Mode = fgmTriangles;
        for (std::size_t pos = C.Begin; pos < C.End;) {
            TChunk c;
            if (!NextChunk(pos, C.End, c)) return false;
            if (c.Id == ChunkVertices && !ReadVertices(c, Name, mo)) return false;
            if (c.Id == ChunkFaces && !ReadFaces(c, Name, fg)) return false;
            pos = c.End;
        }
        // Checked only after the loop, because the face list may come before the vertex list.
        // ComputeNormals indexes the vertices without a check and relies on this.
        for (int32_t i : fg.VertexIndices) {
            if (static_cast<std::size_t>(i) >= mo.Vertices.size()) {
                return Fail("mesh \"" + Name + "\" has a face that uses vertex " + std::to_string(i) +
                            ", but it has only " + std::to_string(mo.Vertices.size()) + " vertices.");
            }
        }
        // The group must be in place before ComputeNormals, which takes its indices from
        // FaceGroups[0].
        mo.FaceGroups.push_back(std::move(fg));
        ComputeNormals(mo);
        Meshes.push_back(std::move(mo));
        return true;
    }

    bool ReadVertices(const TChunk& C, const std::string& Name, TMeshObject& Mo)
    {
        if (C.End - C.Begin < 2) return Fail("the vertex list of mesh \"" + Name + "\" is cut off.");
        const std::size_t count = U16(Data + C.Begin);
        // Each vertex is three 4-byte floats after the 2-byte count, so 3 vertices need at least
        // 38 bytes of content. The count is at most 65535, so the product cannot overflow.
        if (count * 12 > C.End - C.Begin - 2)
            return Fail("the vertex list of mesh \"" + Name + "\" holds fewer vertices than it announces.");
        Mo.Vertices.resize(count);
        const unsigned char* p = Data + C.Begin + 2;
        for (std::size_t i = 0; i < count; ++i, p += 12) {
            TVector3f& v = Mo.Vertices[i];
            v.x = std::bit_cast<float>(U32(p));
            v.y = std::bit_cast<float>(U32(p + 4));
            v.z = std::bit_cast<float>(U32(p + 8));
            // An infinity or NaN would otherwise spread through the normals of all vertices that
            // share a face with this one.
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                return Fail("mesh \"" + Name + "\" has a coordinate that is not a finite number.");
        }
        return true;
    }

    // Faces: three vertex indices and a flag word each; the material and
    // smoothing sub-chunks that follow are not needed.
    bool ReadFaces(const TChunk& C, const std::string& Name, TFaceGroup& Fg)
    {
        if (C.End - C.Begin < 2) return Fail("the face list of mesh \"" + Name + "\" is cut off.");
        const std::size_t count = U16(Data + C.Begin);
        // Only too little room is an error; bytes beyond the announced faces are allowed, as
        // sub-chunks may follow. Two faces need 2 + 16 bytes.
        if (count * 8 > C.End - C.Begin - 2)
            return Fail("the face list of mesh \"" + Name + "\" holds fewer faces than it announces.");
        Fg.VertexIndices.resize(count * 3);
        const unsigned char* p = Data + C.Begin + 2;
        for (std::size_t i = 0; i < count; ++i, p += 8) {
            // Face 2 fills entries 6, 7 and 8. The step of 8 bytes passes over the flag word at p
            // + 6.
            for (int k = 0; k < 3; ++k) Fg.VertexIndices[3 * i + k] = U16(p + 2 * k);
        }
        return true;
    }

    // Vertex normals for the view: the sum of the normals of the faces
    // around each vertex, weighted by face area, made unit length.
    static void ComputeNormals(TMeshObject& Mo)
    {
        Mo.Normals.assign(Mo.Vertices.size(), TVector3f{});
        const auto& ix = Mo.FaceGroups[0].VertexIndices;
        for (std::size_t i = 0; i + 2 < ix.size(); i += 3) {
            const TVector3f& a = Mo.Vertices[ix[i]];
            const TVector3f& b = Mo.Vertices[ix[i + 1]];
            const TVector3f& c = Mo.Vertices[ix[i + 2]];
            const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
            const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
            // The cross product is left at its own length, twice the face's area, which gives the
            // weighting. Corners (0,0,0), (2,0,0) and (0,2,0) give (0,0,4) for an area of 2.
            const TVector3f n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
            for (int k = 0; k < 3; ++k) {
                TVector3f& m = Mo.Normals[ix[i + k]];
                m.x += n.x;
                m.y += n.y;
                m.z += n.z;
            }
        }
        for (TVector3f& m : Mo.Normals) {
            const float len = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
            // A vertex that no face uses, or whose face normals cancel out, keeps its zero normal
            // instead of being divided by zero.
            if (len > 0.0f) m = {m.x / len, m.y / len, m.z / len};
        }
    }
};

}  // namespace

bool Read3dsData(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes,
                 std::string& Error)
{
    Meshes.clear();
    T3dsReader reader(Data, Size, Meshes);
    if (reader.Read()) return true;
    // Meshes read before the failure are dropped, so a false result leaves the list empty. Error
    // is written only in that case.
    Meshes.clear();
    Error = reader.Error;
    return false;
}
