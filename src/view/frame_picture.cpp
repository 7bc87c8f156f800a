// A picture of the frame's size drawn by the processor, with its depth, for what a software renderer draws slowly.
#include "view/frame_picture.h"

#include <algorithm>

// Prepares a picture for a drawing and merges a second picture into it by depth. The merge visits
// only the second picture's drawn box and uses one index for both, so the two must have the same
// size.
void TFramePicture::Begin()
{
    const std::size_t pixels = std::size_t(std::max(Width, 0)) * std::size_t(std::max(Height, 0));
    Colour.assign(pixels * 4, 0);
    if (Depth.size() != pixels) Depth.assign(pixels, 1.0f);
    // The box starts inside out so that the first Drawn sets all four edges: pixel (5, 7) gives
    // Left 5, Right 6, Bottom 7, Top 8.
    Left = Width, Bottom = Height, Right = Top = 0;
}

void JoinLater(TFramePicture& Into, const TFramePicture& Later)
{
    if (Later.Right == 0) return;
    for (int y = Later.Bottom; y < Later.Top; ++y)
        for (int x = Later.Left; x < Later.Right; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(Into.Width) + std::size_t(x);
            const uint8_t* c = &Later.Colour[at * 4];
            // All four bytes are tested, not alpha alone, because they may hold a triangle number
            // still to be shaded.
            if ((c[0] | c[1] | c[2] | c[3]) == 0 || !(Later.Depth[at] <= Into.Depth[at])) continue;
            Into.Depth[at] = Later.Depth[at];
            std::copy_n(&Later.Colour[at * 4], 4, &Into.Colour[at * 4]);
        }
    if (Into.Right == 0) {
        Into.Left = Later.Left, Into.Bottom = Later.Bottom, Into.Right = Later.Right, Into.Top = Later.Top;
        return;
    }
    Into.Left = std::min(Into.Left, Later.Left), Into.Bottom = std::min(Into.Bottom, Later.Bottom);
    Into.Right = std::max(Into.Right, Later.Right), Into.Top = std::max(Into.Top, Later.Top);
}
