// Tests of reading a model file by its extension.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <filesystem>

#include <sys/stat.h>

#include "model/model_file.h"
#include "model_fixtures.h"

namespace {

// Corners run round the outline, so the two triangles of QuadFaces, 0-1-2 and 0-2-3, share the
// diagonal from corner 0 to corner 2 and cover the 2 by 3 rectangle once.
const std::vector<TVector3f> Quad{{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
const std::vector<uint16_t> QuadFaces{0, 1, 2, 0, 2, 3};

// Makes a named pipe and hands its path back, so that it can stand inside a table of cases.
// Opening a pipe for reading normally waits for a writer, and none comes here: a reader that
// opened the path before looking at the file's type would hang the test.
std::string Fifo(const std::string& Path)
{
    ::mkfifo(Path.c_str(), 0600);
    return Path;
}

// Gives a target with no suitable extension a path ending in .stl, so that the refusal must come
// from the file's type and not from its name. Returns the link's path, not the target's, because
// the error message is searched for the path that was passed in.
std::string Link(const std::string& Target, const std::string& Path)
{
    std::filesystem::create_symlink(Target, Path);
    return Path;
}

}  // namespace

// The mesh mode tells which reader ran: the STL bytes come back as momTriangles, the 3DS bytes as
// momFaceGroups. Mixed-case extensions must lead to the same reader as lower-case ones.
TEST(ReadModelFile, ChoosesTheReaderByExtensionInAnyCase)
{
    TScratchDir dir;
    const TBytes stl = BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
    const TBytes tds = File3ds(MeshObjectChunk("Quad", Quad, QuadFaces));
    struct {
        const char* Name;
        const TBytes* Bytes;
        TMeshObjectMode Mode;
    } cases[] = {
        {"a.stl", &stl, momTriangles}, {"b.STL", &stl, momTriangles}, {"c.3ds", &tds, momFaceGroups},
        {"d.3DS", &tds, momFaceGroups}, {"e.Prj", &tds, momFaceGroups},
    };
    for (const auto& c : cases) {
        TFreeForm model;
        // A value other than 1, so that a reader which reset the scale would be noticed.
        model.Scale = 2.0f;
        std::string e;
        // A fatal check, as the lines below index the first mesh object.
        ASSERT_TRUE(ReadModelFile(dir.Write(c.Name, *c.Bytes), model, e)) << c.Name << ": " << e;
        ASSERT_EQ(model.MeshObjects.size(), 1u) << c.Name;
        EXPECT_EQ(model.MeshObjects[0].Mode, c.Mode) << c.Name;
        EXPECT_EQ(model.Scale, 2.0f) << "the transform is not the reader's business";
    }
}

TEST(ReadModelFile, RefusalsNameTheProblemAndLeaveNoMeshObjects)
{
    TScratchDir dir;
    const TBytes stl = BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
    TBytes truncated = stl;
    // 84 bytes of header and count leave 16 bytes, less than one 50-byte facet, while the count
    // still says 12.
    truncated.resize(100);
    struct {
        std::string Path;
        const char* MessagePart;
    } cases[] = {
        {dir.Write("model.obj", stl), "no reader for files of type \".obj\""},
        {dir.Write("model", stl), "no reader"},
        {dir.File("missing.stl"), "Cannot open"},
        {dir.Write("cut.stl", truncated), "announces 12 facets"},
        {dir.Write("empty.3ds", {}), "empty"},
        // Finite but far beyond any billet: float arithmetic on it overflows.
        {dir.Write("huge.stl", BinaryStl(BoxFacets({-1.7e38f, 0, 0}, {1.7e38f, 1, 1}))), "mm across"},
        {dir.Write("wide.stl", BinaryStl(BoxFacets({0, 0, 0}, {1, 100001, 1}))), "mm across"},
        // Neither may block or read without end.
        {Fifo(dir.File("pipe.stl")), "not a regular file"},
        {Link("/dev/zero", dir.File("zero.stl")), "not a regular file"},
    };
    for (const auto& c : cases) {
        TFreeForm model;
        // Two objects are put in beforehand: the list can end up empty only if the refusal clears
        // what an earlier model left there.
        model.MeshObjects.resize(2);
        std::string e;
        EXPECT_FALSE(ReadModelFile(c.Path, model, e)) << c.Path;
        EXPECT_TRUE(model.MeshObjects.empty()) << c.Path;
        EXPECT_NE(e.find(c.MessagePart), std::string::npos) << c.Path << ": " << e;
        EXPECT_NE(e.find(c.Path), std::string::npos) << "the message names the file: " << e;
    }
}

TEST(ReadModelFile, StlFilesReadAsTheReaderOfTheirBytesReadsThem)
{
    // More facets than the streamed read takes at a time, wound both ways,
    // some without a stored normal.
    std::vector<TFacet> many;
    // The corners' own winding gives a normal of about (0.125, -0.25, 1). The stored normal agrees
    // with it for i % 3 == 0, opposes it for 1 and is zero for 2, so the streamed path and the
    // whole-bytes path must treat the three situations alike.
    for (int i = 0; i < 9000; ++i) {
        const float x = float(i) * 0.37f, z = float(i % 17) - 3.5f;
        const TVector3f n = i % 3 == 0 ? TVector3f{0, 0, 1} : i % 3 == 1 ? TVector3f{0, 0, -1} : TVector3f{};
        many.push_back({n, {x, 0, z}, {x + 1, 0.5f, z}, {x, 1, z + 0.25f}});
    }
    std::vector<TFacet> notFinite = many;
    // One bad coordinate far into the file: the streamed read has passed thousands of good facets
    // by then and must still decline, leaving the file to the other path.
    notFinite[8500].Q.y = std::numeric_limits<float>::infinity();
    TBytes trailing = BinaryStl(many);
    // 37 bytes are less than a facet, so they can only be surplus after the announced count.
    trailing.insert(trailing.end(), 37, 0xAB);
    TBytes shortOne = BinaryStl(many);
    // Cuts into the last facet, leaving 30 of its 50 bytes.
    shortOne.resize(shortOne.size() - 20);
    const std::string text = "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                             "vertex 0 1 0\nendloop\nendfacet\nendsolid t\n";
    // Streamed says which path takes the file, not whether it is readable: a false entry may still
    // read well from its whole bytes. In "count-below" the count says 8000, so the last 1000
    // facets are surplus.
    struct {
        const char* Name;
        TBytes Bytes;
        bool Streamed;  // read facet by facet rather than from the whole bytes
    } cases[] = {
        {"many", BinaryStl(many), true},
        {"solid-header", BinaryStl(many, "solid but binary"), true},
        {"trailing", trailing, true},
        {"none", BinaryStl({}), true},
        {"count-below", BinaryStl(many, "x", 8000), true},
        {"not-finite", BinaryStl(notFinite), false},
        {"truncated", shortOne, false},
        {"text", Text(text), false},
        {"two-solids", Text(text + text), false},
        {"tiny", TBytes(40, 1), false},
        {"empty", {}, false},
    };
    TScratchDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.Write(std::string(c.Name) + ".stl", c.Bytes);
        std::vector<TMeshObject> streamed;
        // Asked directly, because ReadModelFile gives the same result by either path and would not
        // show which one it took.
        EXPECT_EQ(ReadBinaryStlStream(path, streamed), c.Streamed) << c.Name;

        std::vector<TMeshObject> expected;
        std::string expectedError;
        std::vector<std::string> expectedNotes;
        // The reader of bytes in memory is the yardstick: success, notes, error text and meshes
        // from the file must match what it gives for the same bytes.
        const bool read = ReadStlData(c.Bytes.data(), c.Bytes.size(), expected, expectedError, expectedNotes);
        TFreeForm model;
        std::string error;
        std::vector<std::string> notes;
        ASSERT_EQ(ReadModelFile(path, model, error, notes), read) << c.Name << ": " << error;
        EXPECT_EQ(notes, expectedNotes) << c.Name;
        if (!read) {
            // The file reader puts the path in front of the byte reader's own message. A refused
            // case has no meshes to compare, hence the continue.
            EXPECT_EQ(error, "Cannot read \"" + path + "\": " + expectedError) << c.Name;
            continue;
        }
        ASSERT_EQ(model.MeshObjects.size(), expected.size()) << c.Name;
        for (std::size_t m = 0; m < expected.size(); ++m) {
            const TMeshObject& a = model.MeshObjects[m];
            const TMeshObject& b = expected[m];
            ASSERT_EQ(a.Vertices.size(), b.Vertices.size()) << c.Name;
            ASSERT_EQ(a.Normals.size(), b.Normals.size()) << c.Name;
            // memcmp must not see the null data of an empty list.
            if (!a.Vertices.empty()) {
                // Compares bits, which is stricter than comparing floats: 0 and -0 would count as
                // different. The sizes were asserted equal above, so both buffers hold the length
                // compared.
                EXPECT_EQ(0, std::memcmp(a.Vertices.data(), b.Vertices.data(), a.Vertices.size() * sizeof(TVector3f)))
                    << c.Name;
            }
            if (!a.Normals.empty()) {
                EXPECT_EQ(0, std::memcmp(a.Normals.data(), b.Normals.data(), a.Normals.size() * sizeof(TVector3f)))
                    << c.Name;
            }
        }
    }
}
