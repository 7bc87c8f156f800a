// A long toolpath strip drawn by the processor into a picture of the frame's size, for software renderers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/lines_render.h"

// A strip drawn into the frame's pixels, rows from the bottom as OpenGL
// keeps them: colour bytes r, g, b, a (a is 0 where the strip left the pixel
// untouched), and the window depth (0 near ... 1 far) of every pixel, the
// strip's where it drew and the scene's elsewhere.
struct TPathPicture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Colour;
    std::vector<float> Depth;
    // The pixels drawn lie in columns Left ... Right - 1 and rows
    // Bottom ... Top - 1; empty when nothing was drawn.
    int Left = 0, Bottom = 0, Right = 0, Top = 0;
};

// Draws the first Count vertices of Strip as a one-pixel line strip seen
// through Clip (column-major, as OpenGL takes it) into a viewport of the
// picture's size, against the scene's depth that Picture.Depth holds on
// entry: a pixel is drawn where the strip is not behind what it holds
// (the depth test of the view). Colours run along each segment from one
// vertex's to the next's. Each segment gets the pixels whose centres its
// major axis crosses, from its start up to its end, as a line rasteriser
// steps them.
void RasterStrip(const std::vector<TPathVertex>& Strip, std::size_t Count, const float (&Clip)[16],
                 TPathPicture& Picture);

// The same picture drawn on two threads: each draws half the strip, the
// second into Spare, and the halves are joined by depth as one pass would
// have left them (a later segment wins where the depths are equal).
void RasterStripOnTwoThreads(const std::vector<TPathVertex>& Strip, std::size_t Count, const float (&Clip)[16],
                             TPathPicture& Picture, TPathPicture& Spare);
