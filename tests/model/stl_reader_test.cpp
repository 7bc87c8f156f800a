// Tests of the STL reader on files written byte by byte, well-formed and damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/model_file.h"
#include "model_fixtures.h"

namespace {

bool Same(const TVector3f& a, const TVector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool ReadBytes(const TBytes& B, std::vector<TMeshObject>& M, std::string& E)
{
    return ReadStlData(B.data(), B.size(), M, E);
}

const TVector3f P{0, 0, 0}, Q{1, 0, 0}, R{0, 1, 0};  // counter-clockwise about +z

const char* TwoFacetText =
    "solid part\n"
    "  facet normal 0 0 1\n"
    "    outer loop\n"
    "      vertex 0 0 1e-400\n"
    "      vertex 1 0 0\n"
    "      vertex 0 1 0\n"
    "    endloop\n"
    "  endfacet\n"
    "  FACET NORMAL 0 0 1\r\n"
    "    OUTER LOOP\r\n"
    "      VERTEX 0 1 0\r\n"
    "      VERTEX 1.5e0 +1 0\r\n"
    "      VERTEX 1 0 -2.25\r\n"
    "    ENDLOOP\r\n"
    "  ENDFACET\r\n"
    "endsolid part\n";

}  // namespace

TEST(StlReader, BinaryFacetsAreWoundByTheirStoredNormal)
{
    struct {
        TVector3f N;
        bool Swapped;
    } cases[] = {
        {{0, 0, 1}, false},   // agrees with the vertex order
        {{0, 0, -1}, true},   // opposite: P and R change places
        {{1, 0, 0}, true},    // perpendicular: dot product 0 is not positive
        {{0, 0, 0}, false},   // no stored normal: the vertex order stands
        {{0, 0, 0.01f}, false},
    };
    for (const auto& c : cases) {
        std::vector<TMeshObject> m;
        std::string e;
        ASSERT_TRUE(ReadBytes(BinaryStl({{c.N, P, Q, R}}), m, e)) << e;
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].Mode, momTriangles);
        ASSERT_EQ(m[0].Vertices.size(), 3u);
        const TVector3f& first = c.Swapped ? R : P;
        const TVector3f& last = c.Swapped ? P : R;
        EXPECT_TRUE(Same(m[0].Vertices[0], first)) << c.N.x << c.N.y << c.N.z;
        EXPECT_TRUE(Same(m[0].Vertices[1], Q));
        EXPECT_TRUE(Same(m[0].Vertices[2], last));
        ASSERT_EQ(m[0].Normals.size(), 3u);
        for (const TVector3f& n : m[0].Normals) EXPECT_TRUE(Same(n, c.N));
    }
}

TEST(StlReader, TextFormReadsKeywordsInAnyCaseAndWindsFacets)
{
    std::vector<TMeshObject> m;
    std::string e;
    ASSERT_TRUE(ReadBytes(Text(TwoFacetText), m, e)) << e;
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(m[0].Vertices.size(), 6u);
    EXPECT_TRUE(Same(m[0].Vertices[0], P));
    EXPECT_TRUE(Same(m[0].Vertices[2], R));
    // Second facet (0,1,0) (1.5,1,0) (1,0,-2.25) turns clockwise about +z, so it is swapped.
    EXPECT_TRUE(Same(m[0].Vertices[3], (TVector3f{1, 0, -2.25f})));
    EXPECT_TRUE(Same(m[0].Vertices[4], (TVector3f{1.5f, 1, 0})));
    EXPECT_TRUE(Same(m[0].Vertices[5], (TVector3f{0, 1, 0})));
    for (const TVector3f& n : m[0].Normals) EXPECT_TRUE(Same(n, (TVector3f{0, 0, 1})));
}

TEST(StlReader, TextFormQuietEmptyResults)
{
    struct {
        const char* Name;
        std::string Text;
        std::size_t MeshObjects;
    } cases[] = {
        {"no solid keyword", "object\nfacet normal 0 0 1\n", 1},
        {"no facet", "solid empty\nendsolid empty\n", 1},
        {"missing endloop", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendfacet\nendsolid\n", 0},
        {"two vertices", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\nendfacet\nendsolid\n", 0},
        {"bad number", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 x\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid\n", 0},
        {"cut off in a facet", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n", 0},
    };
    for (const auto& c : cases) {
        std::vector<TMeshObject> m;
        std::string e;
        EXPECT_TRUE(ReadBytes(Text(c.Text), m, e)) << c.Name;
        EXPECT_EQ(m.size(), c.MeshObjects) << c.Name;
        if (!m.empty()) {
            EXPECT_TRUE(m[0].Vertices.empty()) << c.Name;
        }
        EXPECT_TRUE(e.empty()) << c.Name;
    }
}

TEST(StlReader, DetectionBySizeHeaderAndSolidStart)
{
    // A binary file whose header holds a line break: its exact size makes it binary.
    {
        std::vector<TMeshObject> m;
        std::string e;
        ASSERT_TRUE(ReadBytes(BinaryStl({{{0, 0, 1}, P, Q, R}}, "exported\r\nby a tool"), m, e)) << e;
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].Vertices.size(), 3u);
    }
    // A binary header starting with "solid", as many exporters write it.
    {
        std::vector<TMeshObject> m;
        std::string e;
        ASSERT_TRUE(ReadBytes(BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}), "solid box"), m, e)) << e;
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].Vertices.size(), 36u);
    }
    // A text file whose first line fills the header without a control
    // character looks binary; it is read as text after the binary read fails.
    {
        std::string text = "solid " + std::string(100, 'x') + "\n" + (TwoFacetText + 11);
        std::vector<TMeshObject> m;
        std::string e;
        ASSERT_TRUE(ReadBytes(Text(text), m, e)) << e;
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].Vertices.size(), 6u);
    }
    // A line break in the header and a size that does not match: text, which
    // does not start with "solid", so a mesh object without vertices.
    {
        TBytes b = BinaryStl({{{0, 0, 1}, P, Q, R}}, "made\nhere");
        b.push_back(0);
        std::vector<TMeshObject> m;
        std::string e;
        ASSERT_TRUE(ReadBytes(b, m, e)) << e;
        ASSERT_EQ(m.size(), 1u);
        EXPECT_TRUE(m[0].Vertices.empty());
    }
}

TEST(StlReader, BinaryWithTrailingBytesReadsItsFacets)
{
    TBytes b = BinaryStl(BoxFacets({0, 0, 0}, {1, 2, 3}));
    b.insert(b.end(), {1, 2, 3, 4, 5});
    std::vector<TMeshObject> m;
    std::string e;
    ASSERT_TRUE(ReadBytes(b, m, e)) << e;
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Vertices.size(), 36u);
}

TEST(StlReader, DamagedFilesAreRefusedWithAMessage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TBytes truncated = BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
    truncated.resize(truncated.size() - 20);
    TBytes truncatedSolid = BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}), "solid box");
    truncatedSolid.resize(truncatedSolid.size() - 20);
    struct {
        const char* Name;
        TBytes Bytes;
        const char* MessagePart;
    } cases[] = {
        {"empty file", {}, "empty"},
        {"shorter than the header", TBytes(40, 'a'), "too short"},
        {"header and count cut off", TBytes(83, 0), "too short"},
        {"truncated facets", truncated, "announces 12 facets"},
        {"truncated, header starts with solid", truncatedSolid, "announces 12 facets"},
        {"count far beyond the file", BinaryStl({{{0, 0, 1}, P, Q, R}}, "x", 0xFFFFFFFFll), "announces 4294967295"},
        {"NaN coordinate", BinaryStl({{{0, 0, 1}, P, {nan, 0, 0}, R}}), "not a finite number"},
        {"infinite coordinate", BinaryStl({{{0, 0, 1}, P, Q, {0, -inf, 0}}}), "not a finite number"},
        {"text NaN", Text("solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex nan 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid\n"), "not a finite number"},
        {"text infinity", Text("solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 1e39\nendloop\nendfacet\nendsolid\n"), "not a finite number"},
    };
    for (const auto& c : cases) {
        std::vector<TMeshObject> m;
        std::string e;
        EXPECT_FALSE(ReadBytes(c.Bytes, m, e)) << c.Name;
        EXPECT_TRUE(m.empty()) << c.Name;
        EXPECT_NE(e.find(c.MessagePart), std::string::npos) << c.Name << ": " << e;
    }
}

TEST(StlReader, BinaryWithoutFacetsGivesAnEmptyMeshObject)
{
    std::vector<TMeshObject> m;
    std::string e;
    ASSERT_TRUE(ReadBytes(BinaryStl({}), m, e)) << e;
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(m[0].Vertices.empty());
}
