// A light wood-grain picture for the About box's vase, made from a seeded noise.
#include "services/wood_texture.h"

#include <algorithm>
#include <cmath>

namespace {

// A repeatable pseudo-random value in [0, 1) for a lattice point.
double Lattice(int X, int Y)
{
    std::uint32_t h = static_cast<std::uint32_t>(X) * 374761393u + static_cast<std::uint32_t>(Y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0x1000000);
}

double Smooth(double T)
{
    return T * T * (3 - 2 * T);
}

// Value noise: the lattice values blended smoothly between lattice points.
double Noise(double X, double Y)
{
    const int x0 = static_cast<int>(std::floor(X));
    const int y0 = static_cast<int>(std::floor(Y));
    const double fx = Smooth(X - x0), fy = Smooth(Y - y0);
    const double top = Lattice(x0, y0) + (Lattice(x0 + 1, y0) - Lattice(x0, y0)) * fx;
    const double bottom = Lattice(x0, y0 + 1) + (Lattice(x0 + 1, y0 + 1) - Lattice(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

double Turbulence(double X, double Y)
{
    return Noise(X, Y) * 0.6 + Noise(X * 2.1, Y * 2.1) * 0.3 + Noise(X * 4.3, Y * 4.3) * 0.1;
}

}  // namespace

std::vector<std::uint8_t> MakeWoodTexture()
{
    std::vector<std::uint8_t> rgba(static_cast<size_t>(WoodTextureWidth) * WoodTextureHeight * 4);
    // Pale and dark wood, as red, green, blue.
    const double light[3] = {236, 204, 158};
    const double dark[3] = {176, 128, 80};
    for (int y = 0; y < WoodTextureHeight; ++y) {
        for (int x = 0; x < WoodTextureWidth; ++x) {
            const double u = double(x) / WoodTextureWidth;
            const double v = double(y) / WoodTextureHeight;
            // Grain lines across u, bent a little by the noise as they run down.
            const double ring = u * 14 + Turbulence(u * 6, v * 3) * 2.5;
            double grain = 0.5 + 0.5 * std::sin(ring * 2 * 3.14159265358979);
            grain = std::pow(grain, 3);
            const double fleck = Noise(x * 0.35, y * 0.05) * 0.25;
            const double mix = std::min(1.0, grain * 0.8 + fleck);
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * WoodTextureWidth + x) * 4];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(light[c] + (dark[c] - light[c]) * mix);
            p[3] = 255;
        }
    }
    return rgba;
}
