// A picture of the frame's size drawn by the processor, with its depth, for what a software renderer draws slowly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Rows from the bottom as OpenGL keeps them: colour bytes r, g, b, a (alpha 0
// where nothing was drawn; while a drawing is under way the bytes may hold
// its own marks), and the window depth (0 near ... 1 far) of every
// pixel, the drawing's where it drew and the scene's elsewhere.
struct TFramePicture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Colour;
    std::vector<float> Depth;
    // The pixels drawn lie in columns Left ... Right - 1 and rows
    // Bottom ... Top - 1; Right is 0 when nothing was drawn.
    int Left = 0, Bottom = 0, Right = 0, Top = 0;

    // Clears the colour and the drawn box for a new drawing; the depth is
    // the scene's, as the caller left it.
    void Begin();
    // Marks a pixel drawn, for the box.
    void Drawn(int X, int Y)
    {
        if (X < Left) Left = X;
        if (X >= Right) Right = X + 1;
        if (Y < Bottom) Bottom = Y;
        if (Y >= Top) Top = Y + 1;
    }
};

// Lays Later, drawn over the same scene after this picture's drawing, onto
// it by depth, as one drawing of both would have left them (the later wins
// where the depths are equal).
void JoinLater(TFramePicture& Into, const TFramePicture& Later);
