// The About box's bitmap font: glyphs " " to "Z" in 30-pixel cells, the picture of each, and laying text out in them.
#include "services/bitmap_font.h"

namespace {

// Each glyph is drawn on a grid of 5 x 7 dots, rows top to bottom, separated
// by spaces; '#' is a dot. In character order from " " to "Z".
const char* const Dots[GlyphCount] = {
    "..... ..... ..... ..... ..... ..... .....",  // space
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",  // !
    ".#.#. .#.#. ..... ..... ..... ..... .....",  // "
    ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",  // #
    "..#.. .#### #.#.. .###. ..#.# ####. ..#..",  // $
    "##... ##..# ...#. ..#.. .#... #..## ...##",  // %
    ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",  // &
    "..#.. ..#.. .#... ..... ..... ..... .....",  // '
    "...#. ..#.. .#... .#... .#... ..#.. ...#.",  // (
    ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",  // )
    "..... ..#.. #.#.# .###. #.#.# ..#.. .....",  // *
    "..... ..#.. ..#.. ##### ..#.. ..#.. .....",  // +
    "..... ..... ..... ..... .##.. ..#.. .#...",  // ,
    "..... ..... ..... ##### ..... ..... .....",  // -
    "..... ..... ..... ..... ..... .##.. .##..",  // .
    "..... ....# ...#. ..#.. .#... #.... .....",  // /
    ".###. #...# #..## #.#.# ##..# #...# .###.",  // 0
    "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",  // 1
    ".###. #...# ....# ...#. ..#.. .#... #####",  // 2
    "##### ...#. ..#.. ...#. ....# #...# .###.",  // 3
    "...#. ..##. .#.#. #..#. ##### ...#. ...#.",  // 4
    "##### #.... ####. ....# ....# #...# .###.",  // 5
    "..##. .#... #.... ####. #...# #...# .###.",  // 6
    "##### ....# ...#. ..#.. .#... .#... .#...",  // 7
    ".###. #...# #...# .###. #...# #...# .###.",  // 8
    ".###. #...# #...# .#### ....# ...#. .##..",  // 9
    "..... .##.. .##.. ..... .##.. .##.. .....",  // :
    "..... .##.. .##.. ..... .##.. ..#.. .#...",  // ;
    "...#. ..#.. .#... #.... .#... ..#.. ...#.",  // <
    "..... ..... ##### ..... ##### ..... .....",  // =
    ".#... ..#.. ...#. ....# ...#. ..#.. .#...",  // >
    ".###. #...# ....# ...#. ..#.. ..... ..#..",  // ?
    ".###. #...# ....# .##.# #.#.# #.#.# .###.",  // @
    ".###. #...# #...# ##### #...# #...# #...#",  // A
    "####. #...# #...# ####. #...# #...# ####.",  // B
    ".###. #...# #.... #.... #.... #...# .###.",  // C
    "###.. #..#. #...# #...# #...# #..#. ###..",  // D
    "##### #.... #.... ####. #.... #.... #####",  // E
    "##### #.... #.... ####. #.... #.... #....",  // F
    ".###. #...# #.... #.### #...# #...# .####",  // G
    "#...# #...# #...# ##### #...# #...# #...#",  // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",  // I
    "..### ...#. ...#. ...#. ...#. #..#. .##..",  // J
    "#...# #..#. #.#.. ##... #.#.. #..#. #...#",  // K
    "#.... #.... #.... #.... #.... #.... #####",  // L
    "#...# ##.## #.#.# #.#.# #...# #...# #...#",  // M
    "#...# #...# ##..# #.#.# #..## #...# #...#",  // N
    ".###. #...# #...# #...# #...# #...# .###.",  // O
    "####. #...# #...# ####. #.... #.... #....",  // P
    ".###. #...# #...# #...# #.#.# #..#. .##.#",  // Q
    "####. #...# #...# ####. #.#.. #..#. #...#",  // R
    ".#### #.... #.... .###. ....# ....# ####.",  // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",  // T
    "#...# #...# #...# #...# #...# #...# .###.",  // U
    "#...# #...# #...# #...# #...# .#.#. ..#..",  // V
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",  // W
    "#...# #...# .#.#. ..#.. .#.#. #...# #...#",  // X
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",  // Y
    "##### ....# ...#. ..#.. .#... #.... #####",  // Z
};

// Turns the dot patterns into an RGBA atlas and places text as quads that refer to its cells. A
// character becomes a glyph number through GlyphIndex, and LayoutHudText puts that number into a
// quad. GlyphCellX and GlyphCellY map the number to a place in the atlas, both when MakeGlyphAtlas
// paints the cell and when the quad is textured, so the two uses must keep the same layout.
constexpr int DotColumns = 5;
constexpr int DotRows = 7;
constexpr int DotPixels = 4;
// Where the 20 x 28 dot grid sits in its 30 x 30 cell.
constexpr int GridLeft = (GlyphCell - DotColumns * DotPixels) / 2;
// (30 - 7 * 4) / 2 = 1, so the dots fill pixel rows 1 to 28 of the cell.
constexpr int GridTop = (GlyphCell - DotRows * DotPixels) / 2;
// The shadow lies this many pixels right of and below the dots. Its lowest row would be 28 + 2 =
// 30, just outside the cell, and is cut off.
constexpr int ShadowOffset = 2;

bool Dot(int Glyph, int Column, int Row)
{
    // Each row takes six characters, five dots and a separator. For "A" (glyph 33), row 3 and
    // column 2 give index 3 * 6 + 2 = 20, a dot of its crossbar. Nothing is range-checked here;
    // OnDot does that for the column and row.
    return Dots[Glyph][Row * (DotColumns + 1) + Column] == '#';
}

// True when the cell pixel (x, y) lies on a dot of the glyph.
bool OnDot(int Glyph, int X, int Y)
{
    const int gx = X - GridLeft;
    const int gy = Y - GridTop;
    // Negative offsets must be refused before the division, which rounds toward zero: -3 / 4 is 0
    // and would pass for the first column. Inside the grid, x = 13 gives (13 - 5) / 4 = column 2.
    if (gx < 0 || gy < 0 || gx >= DotColumns * DotPixels || gy >= DotRows * DotPixels) return false;
    return Dot(Glyph, gx / DotPixels, gy / DotPixels);
}

}  // namespace

// Lower-case letters share the capitals' glyphs: "a" and "A" both give 65 - 32 = 33. Characters
// outside the font give -1, including each byte of a multi-byte UTF-8 character.
int GlyphIndex(char C)
{
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    if (C < FirstGlyph || C > LastGlyph) return -1;
    return C - FirstGlyph;
}

// Walks the text with a pen that starts at (X, Y) and returns one quad for each visible glyph.
// Scale applies to the cell size and the spacing alike, so at 0.8 a 30-pixel cell becomes 24
// pixels wide. Empty text gives an empty list.
std::vector<TGlyphQuad> LayoutHudText(const std::string& Text, float X, float Y, float Scale)
{
    std::vector<TGlyphQuad> quads;
    const float advance = (GlyphCell + GlyphHSpace) * Scale;
    const float lineStep = (GlyphCell + GlyphVSpace) * Scale;
    float x = X;
    float y = Y;
    for (const char c : Text) {
        // Carriage returns take no room, so CR LF counts as a single line break.
        if (c == '\r') continue;
        if (c == '\n') {
            x = X;
            y += lineStep;
            continue;
        }
        const int glyph = GlyphIndex(c);
        // Glyph 0 is the space and -1 an unknown character. Neither needs a quad, but the pen
        // still advances, so both leave a blank cell.
        if (glyph > 0) quads.push_back({glyph, x, y, GlyphCell * Scale});
        x += advance;
    }
    return quads;
}

// The column within the row picks the x position, and GlyphCellY uses the row number in the same
// way. Glyph must not be negative, so the -1 of GlyphIndex has to be filtered out first.
int GlyphCellX(int Glyph)
{
    return (Glyph % GlyphsPerRow) * (GlyphCell + GlyphGap);
}

int GlyphCellY(int Glyph)
{
    return (Glyph / GlyphsPerRow) * (GlyphCell + GlyphGap);
}

TGlyphAtlas MakeGlyphAtlas()
{
    TGlyphAtlas atlas;
    // Rounded up, so a last row that is only partly filled still gets its space.
    const int rows = (GlyphCount + GlyphsPerRow - 1) / GlyphsPerRow;
    atlas.Width = GlyphsPerRow * (GlyphCell + GlyphGap);
    atlas.Height = rows * (GlyphCell + GlyphGap);
    // Every pixel starts as transparent black, and whatever the loops skip, gaps between cells
    // included, stays see-through when blended. Widening to size_t first keeps the size
    // calculation out of int.
    atlas.Rgba.assign(static_cast<size_t>(atlas.Width) * atlas.Height * 4, 0);
    for (int g = 0; g < GlyphCount; ++g) {
        for (int y = 0; y < GlyphCell; ++y) {
            for (int x = 0; x < GlyphCell; ++x) {
                int value = -1;
                // The dot is tested before the shadow, so where a shadow falls on a neighbouring
                // dot the white dot wins. A pixel is in shadow when the one 2 to the left and 2
                // above it lies on a dot.
                if (OnDot(g, x, y)) {
                    value = 255;
                } else if (OnDot(g, x - ShadowOffset, y - ShadowOffset)) {
                    value = 110;
                }
                if (value < 0) continue;
                // Pixels are stored row by row with four bytes each, so the pixel's index is
                // multiplied by 4 to reach its red byte.
                const size_t at = (static_cast<size_t>(GlyphCellY(g) + y) * atlas.Width + GlyphCellX(g) + x) * 4;
                atlas.Rgba[at] = atlas.Rgba[at + 1] = atlas.Rgba[at + 2] = static_cast<std::uint8_t>(value);
                // The shadow is as opaque as the dots; only its grey level of 110 sets it apart
                // from their 255.
                atlas.Rgba[at + 3] = 255;
            }
        }
    }
    return atlas;
}
