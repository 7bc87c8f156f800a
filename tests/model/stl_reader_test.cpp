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
    } cases[] = {
        {"no solid keyword", "object\nfacet normal 0 0 1\n"},
        {"no facet", "solid empty\nendsolid empty\n"},
    };
    for (const auto& c : cases) {
        std::vector<TMeshObject> m;
        std::string e;
        EXPECT_TRUE(ReadBytes(Text(c.Text), m, e)) << c.Name;
        ASSERT_EQ(m.size(), 1u) << c.Name;
        EXPECT_TRUE(m[0].Vertices.empty()) << c.Name;
        EXPECT_TRUE(e.empty()) << c.Name;
    }
}

TEST(StlReader, TextFormRefusalsNameTheLineAndWhatWasExpected)
{
    const std::string head = "solid a\nfacet normal 0 0 1\nouter loop\n";
    const std::string loop = "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";
    struct {
        const char* Name;
        std::string Text;
        const char* Message;
    } cases[] = {
        {"missing endloop", head + loop + "endfacet\nendsolid\n", "line 7: expected \"endloop\", found \"endfacet\"."},
        {"two vertices", head + "vertex 0 0 0\nvertex 1 0 0\nendloop\nendfacet\nendsolid\n",
         "line 6: expected \"vertex\", found \"endloop\"."},
        {"missing outer loop", "solid a\n\n  facet normal 0 0 1\n  vertex 0 0 0\n",
         "line 4: expected \"outer loop\", found \"vertex 0 0 0\"."},
        {"neither a facet nor the end", "solid a\nfacet\n", "line 2: expected \"facet normal\" or \"endsolid\", found \"facet\"."},
        {"cut off in a facet", head + "vertex 0 0 0\n", "line 5: expected \"vertex\", found the end of the file."},
        {"cut off after the vertices", head + loop, "line 7: expected \"endloop\", found the end of the file."},
        {"a word for a number", head + "vertex 0 0 x\n", "line 4: \"x\" is not a number."},
        {"a control character for a number", head + "vertex 0 \x10 0\n", "line 4: \"\\x10\" is not a number."},
        {"comma decimals", head + "vertex 1,5 2,0 3,0\n",
         "line 4: \"1,5\" is not a number (numbers are written with a decimal point and separated by blanks)."},
        {"a number with a tail", "solid a\nfacet normal 0 0 1mm\n", "line 2: \"1mm\" is not a number."},
        {"two numbers", head + "vertex 0 0\n", "line 4: expected three numbers after \"vertex\", found 2."},
        {"a long line, shortened", "solid a\n" + std::string(60, 'q') + "\n",
         "line 2: expected \"facet normal\" or \"endsolid\", found \"qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq...\"."},
        {"the second facet", head + loop + "endloop\nendfacet\n" + "facet normal 0 0 1\nouter loop\n" + loop + "endsolid\n",
         "line 14: expected \"endloop\", found \"endsolid\"."},
        {"not finite", head + "vertex 0 0 0\nvertex nan 0 0\n", "line 5: facet 1 has a coordinate that is not a finite number."},
        // Line ends of Windows and of old Macs count one line each.
        {"carriage returns and line feeds", "solid a\r\nfacet normal 0 0 1\r\nouter loop\r\nvertex 0 0 0\r\nvertex 0 0\r\n",
         "line 5: expected three numbers after \"vertex\", found 2."},
        {"carriage returns alone", "solid a\rfacet normal 0 0 1\router loop\r\rvertex 0 0 0\rvertex 0 0\r",
         "line 6: expected three numbers after \"vertex\", found 2."},
    };
    for (const auto& c : cases) {
        std::vector<TMeshObject> m;
        std::string e;
        EXPECT_FALSE(ReadBytes(Text(c.Text), m, e)) << c.Name;
        EXPECT_TRUE(m.empty()) << c.Name;
        EXPECT_EQ(e, c.Message) << c.Name;
    }
}

TEST(StlReader, TextWithCarriageReturnsAloneReadsAsWithLineFeeds)
{
    std::string oldMac = TwoFacetText;
    for (std::size_t i = oldMac.find('\n'); i != std::string::npos; i = oldMac.find('\n', i)) oldMac[i] = '\r';
    // The Windows line ends in the middle would stand as blank lines.
    std::vector<TMeshObject> expected, m;
    std::string e;
    ASSERT_TRUE(ReadBytes(Text(TwoFacetText), expected, e)) << e;
    ASSERT_TRUE(ReadBytes(Text(oldMac), m, e)) << e;
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(m[0].Vertices.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(Same(m[0].Vertices[i], expected[0].Vertices[i])) << i;
}

TEST(StlReader, WhatTheReadersLeaveOutIsNoted)
{
    const std::string solid = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n";
    TBytes longer = BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}), "binary test", 10);
    TBytes oneMore = BinaryStl({{{0, 0, 1}, P, Q, R}, {{0, 0, 1}, P, Q, R}}, "x", 1);
    TBytes trailing = BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
    trailing.insert(trailing.end(), 49, 7);
    struct {
        const char* Name;
        TBytes Bytes;
        std::size_t Vertices;
        const char* Note;  // empty for none
    } cases[] = {
        {"binary, count below the facets", longer, 30,
         "its header announces 10 facets, but the file has room for 12; only the first 10 were read."},
        {"binary, one of two", oneMore, 3, "its header announces 1 facet, but the file has room for 2; only the first was read."},
        {"binary, none of two", BinaryStl({{{0, 0, 1}, P, Q, R}, {{0, 0, 1}, P, Q, R}}, "x", 0), 0,
         "its header announces 0 facets, but the file has room for 2; none were read."},
        {"binary, less than a facet more", trailing, 36, ""},
        {"text, three solids", Text("solid a\n" + solid + solid + "endsolid a\nsolid b\n" + solid +
                                    "endsolid b\n\nsolid c\n" + solid + solid + "endsolid\n"),
         6, "it holds 3 solids; only the first, with 2 facets, was read (the other 2 hold 3 facets)."},
        {"text, two solids", Text("solid a\n" + solid + "endsolid a\nsolid b\n" + solid + "endsolid b\n"), 3,
         "it holds 2 solids; only the first, with 1 facet, was read (the other one holds 1 facet)."},
        {"text, an empty solid after", Text("solid a\n" + solid + "endsolid a\nsolid b\nendsolid b\n"), 3, ""},
        {"text, one solid and more text", Text("solid a\n" + solid + "endsolid a\nmade by hand\n"), 3, ""},
    };
    for (const auto& c : cases) {
        std::vector<TMeshObject> m;
        std::vector<std::string> notes;
        std::string e;
        ASSERT_TRUE(ReadStlData(c.Bytes.data(), c.Bytes.size(), m, e, notes)) << c.Name << ": " << e;
        ASSERT_EQ(m.size(), 1u) << c.Name;
        EXPECT_EQ(m[0].Vertices.size(), c.Vertices) << c.Name;
        if (*c.Note) {
            ASSERT_EQ(notes.size(), 1u) << c.Name;
            EXPECT_EQ(notes[0], c.Note) << c.Name;
        } else {
            EXPECT_TRUE(notes.empty()) << c.Name;
        }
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
    // character looks binary; it is read as text after the binary read fails,
    // and once a facet was met, its messages are those of the text.
    {
        std::string text = "solid " + std::string(100, 'x') + "\n" + (TwoFacetText + 11);
        std::vector<TMeshObject> m;
        std::string e;
        ASSERT_TRUE(ReadBytes(Text(text), m, e)) << e;
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].Vertices.size(), 6u);
        text.replace(text.find("endloop"), 7, "endlop");
        EXPECT_FALSE(ReadBytes(Text(text), m, e));
        EXPECT_EQ(e, "line 7: expected \"endloop\", found \"endlop\".");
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
