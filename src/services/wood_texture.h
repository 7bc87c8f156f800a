// A light wood-grain picture for the About box's vase, made from a seeded noise.
#pragma once

#include <cstdint>
#include <vector>

constexpr int WoodTextureWidth = 320;
constexpr int WoodTextureHeight = 256;

// RGBA bytes, rows top to bottom: pale wood with darker grain lines running
// down the picture. The same every time.
std::vector<std::uint8_t> MakeWoodTexture();
