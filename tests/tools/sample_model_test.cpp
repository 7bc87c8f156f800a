// The bundled sample model: size, triangle count, a closed surface and outward normals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using TPoint = std::array<float, 3>;
struct TFacet {
    TPoint Normal;
    TPoint V[3];
};

std::vector<TFacet> ReadBinaryStl(const std::string& Path, std::string& Header)
{
    std::ifstream in(Path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<TFacet> facets;
    if (bytes.size() < 84) return facets;
    Header = bytes.substr(0, 80);
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    if (bytes.size() != 84 + std::size_t(count) * 50) return facets;
    facets.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const char* p = bytes.data() + 84 + std::size_t(i) * 50;
        std::memcpy(facets[i].Normal.data(), p, 12);
        for (int k = 0; k < 3; ++k) std::memcpy(facets[i].V[k].data(), p + 12 + 12 * k, 12);
    }
    return facets;
}

}  // namespace

TEST(SampleModel, RookIsAClosedOutwardPartOfTurnedSize)
{
    std::string header;
    const std::vector<TFacet> facets = ReadBinaryStl(VELMORA_SAMPLE_MODEL, header);
    ASSERT_GE(facets.size(), 20000u);
    ASSERT_LE(facets.size(), 100000u);
    EXPECT_NE(header.substr(0, 5), "solid");  // would be taken for a text STL

    TPoint lo = facets[0].V[0], hi = lo;
    double volume = 0.0;
    std::map<std::pair<TPoint, TPoint>, int> edges;
    int inward = 0;
    for (const TFacet& f : facets) {
        const TPoint& a = f.V[0];
        const TPoint& b = f.V[1];
        const TPoint& c = f.V[2];
        for (int k = 0; k < 3; ++k) {
            ++edges[{f.V[k], f.V[(k + 1) % 3]}];
            for (int d = 0; d < 3; ++d) {
                lo[d] = std::min(lo[d], f.V[k][d]);
                hi[d] = std::max(hi[d], f.V[k][d]);
            }
        }
        const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        if (n[0] * f.Normal[0] + n[1] * f.Normal[1] + n[2] * f.Normal[2] <= 0) ++inward;
        volume += (a[0] * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                   a[1] * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                   a[2] * (double(b[0]) * c[1] - double(b[1]) * c[0])) / 6.0;
    }
    // Closed and consistently wound: every edge is met once in each direction.
    int open = 0;
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) ++open;
    }
    EXPECT_EQ(open, 0);
    // Consistent winding with a positive enclosed volume means outward faces;
    // the stored normals must agree with the winding.
    EXPECT_GT(volume, 0.0);
    EXPECT_EQ(inward, 0);

    const float across = std::max(hi[0] - lo[0], hi[2] - lo[2]);
    EXPECT_GE(across, 30.0f);
    EXPECT_LE(across, 60.0f);
    EXPECT_GE(hi[1] - lo[1], 60.0f);
    EXPECT_LE(hi[1] - lo[1], 120.0f);
}
