// A long toolpath strip drawn by the processor into a picture of the frame's size, for software renderers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/frame_picture.h"
#include "view/lines_render.h"

// Draws the first Count vertices of Strip as a one-pixel line strip seen
// through Clip (column-major, as OpenGL takes it) into a viewport of the
// picture's size, against the scene's depth that Picture.Depth holds on
// entry: a pixel is drawn where the strip is not behind what it holds
// (the depth test of the view). Colours run along each segment from one
// vertex's to the next's. Each segment gets the pixels whose centres its
// major axis crosses, from its start up to its end, as a line rasteriser
// steps them. OverDrawing keeps what the picture holds (a model drawn just
// before) and draws over it; otherwise the picture starts empty.
void RasterStrip(const std::vector<TPathVertex>& Strip, std::size_t Count, const float (&Clip)[16],
                 TFramePicture& Picture, bool OverDrawing = false);

// The same picture drawn on two threads: each draws half the strip, the
// second into Spare, and the halves are joined by depth.
void RasterStripOnTwoThreads(const std::vector<TPathVertex>& Strip, std::size_t Count, const float (&Clip)[16],
                             TFramePicture& Picture, TFramePicture& Spare, bool OverDrawing = false);
