// What the model's and the path's rasterisers share: points through the view's matrices onto the picture's pixels, and a drawing shared by two threads.
#pragma once

#include "base/two_threads.h"
#include "view/frame_picture.h"

// A point in clip coordinates, single precision as a graphics pipeline has it.
struct TClipPoint4 {
    float x, y, z, w;
};

// The point (x, y, z, w) through the column-major matrix M.
inline TClipPoint4 Apply(const float (&M)[16], float x, float y, float z, float w = 1.0f)
{
    return {M[0] * x + M[4] * y + M[8] * z + M[12] * w, M[1] * x + M[5] * y + M[9] * z + M[13] * w,
            M[2] * x + M[6] * y + M[10] * z + M[14] * w, M[3] * x + M[7] * y + M[11] * z + M[15] * w};
}

// Window coordinates: pixels from the picture's bottom left corner, depth
// 0 near ... 1 far.
struct TWindowPoint {
    float x, y, z;
};

// A clip point inside the view volume onto a viewport of Width by Height
// pixels, as the pipeline's viewport and depth range map it.
template <class TPoint>
TWindowPoint ToWindow(const TPoint& P, int Width, int Height)
{
    const float iw = 1.0f / P.w;
    return {(P.x * iw + 1.0f) * 0.5f * float(Width), (P.y * iw + 1.0f) * 0.5f * float(Height),
            (P.z * iw + 1.0f) * 0.5f};
}

// Draws a drawing's two parts at once: Draw(Picture, false) here and
// Draw(Spare, true) on a second thread, Spare made of the picture's size
// over the same scene depth. The caller lays Spare onto the picture
// (JoinLater) once it wants the second part in.
template <class F>
void DrawInTwoParts(TFramePicture& Picture, TFramePicture& Spare, F&& Draw)
{
    Spare.Width = Picture.Width;
    Spare.Height = Picture.Height;
    Spare.Depth = Picture.Depth;
    OnTwoThreads([&](int Share) {
        if (Share == 0) Draw(Spare, true);
        else Draw(Picture, false);
    });
}
