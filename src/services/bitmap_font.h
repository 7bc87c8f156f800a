// The About box's bitmap font: glyphs " " to "Z" in 30-pixel cells, the picture of each, and laying text out in them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int GlyphCell = 30;      // a glyph's square cell, in pixels
constexpr int GlyphGap = 1;        // between cells of the picture
constexpr int GlyphHSpace = 3;     // between letters on the screen
constexpr int GlyphVSpace = 6;     // between lines on the screen
constexpr char FirstGlyph = ' ';
constexpr char LastGlyph = 'Z';
constexpr int GlyphCount = LastGlyph - FirstGlyph + 1;
constexpr int GlyphsPerRow = 16;   // of the picture

// The glyph of C, counted from " "; lower-case letters share the capitals'
// glyphs; -1 for a character the font lacks.
int GlyphIndex(char C);

// One letter placed on the screen: its glyph and its square in viewer pixels
// (y growing downward).
struct TGlyphQuad {
    int Glyph = 0;
    float X = 0;
    float Y = 0;
    float Size = 0;
};

// Lays Text out from its top-left corner (X, Y), each cell and space scaled by
// Scale. A line break ("\n", with or without "\r") starts a new line; a
// character the font lacks leaves a space.
std::vector<TGlyphQuad> LayoutHudText(const std::string& Text, float X, float Y, float Scale);

// The picture of all glyphs, GlyphsPerRow to a row, as RGBA bytes: white
// letters with a grey shadow on a transparent ground.
struct TGlyphAtlas {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;
};
TGlyphAtlas MakeGlyphAtlas();

// Top-left pixel of a glyph's cell in the picture.
int GlyphCellX(int Glyph);
int GlyphCellY(int Glyph);
