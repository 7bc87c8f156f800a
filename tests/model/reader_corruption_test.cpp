// Every single-byte corruption and every truncation of small STL and 3DS files is read or refused, never a crash.
#include <gtest/gtest.h>

#include <memory>

#include "model/model_file.h"
#include "model_fixtures.h"

namespace {

using TReader = bool (*)(const unsigned char*, std::size_t, std::vector<TMeshObject>&, std::string&);

// A refusal must explain itself; an acceptance must hold only valid indices.
void ExpectSound(TReader Read, const TBytes& B, const std::string& What)
{
    std::vector<TMeshObject> m;
    std::string e;
    // The copy has exactly the file's size, so a read past it shows under a sanitizer.
    const std::unique_ptr<unsigned char[]> exact(new unsigned char[B.size() ? B.size() : 1]);
    std::copy(B.begin(), B.end(), exact.get());
    if (!Read(exact.get(), B.size(), m, e)) {
        EXPECT_FALSE(e.empty()) << What;
        EXPECT_TRUE(m.empty()) << What;
        return;
    }
    for (const TMeshObject& mo : m) {
        for (const TFaceGroup& fg : mo.FaceGroups)
            for (int32_t i : fg.VertexIndices) ASSERT_LT(static_cast<std::size_t>(i), mo.Vertices.size()) << What;
    }
}

void Corrupt(TReader Read, const TBytes& Good, const char* Name)
{
    for (std::size_t n = 0; n < Good.size(); ++n)
        ExpectSound(Read, TBytes(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(n)), std::string(Name) + " cut at " + std::to_string(n));
    for (std::size_t i = 0; i < Good.size(); ++i) {
        for (unsigned char v : {0x00, 0x0A, 0x7F, 0xFF}) {
            TBytes b = Good;
            b[i] = v;
            ExpectSound(Read, b, std::string(Name) + " byte " + std::to_string(i));
        }
    }
}

}  // namespace

TEST(ReaderCorruption, NeverCrashes)
{
    const std::vector<TFacet> facets = {{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                        {{0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    Corrupt(ReadStlData, BinaryStl(facets), "binary stl");
    Corrupt(ReadStlData, BinaryStl(facets, "solid x"), "binary stl with solid header");
    Corrupt(ReadStlData,
            Text("solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid a\n"),
            "text stl");
    const TBytes tds = File3ds(Cat({MeshObjectChunk("A", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}),
                                    ObjectChunk("L", Chunk(0x4600, TBytes(12, 0)))}));
    Corrupt(Read3dsData, tds, "3ds");
}
