// A long toolpath strip drawn by the processor into a picture of the frame's size, for software renderers.
#include "view/path_raster.h"

#include <algorithm>
#include <cmath>

#include "view/frame_raster.h"

namespace {

// A point in clip coordinates with its colour, which a cut to the view
// shares out as it does the position.
struct TClipPoint {
    float x, y, z, w;
    float r, g, b;
};

TClipPoint Transform(const float (&m)[16], const TPathVertex& v)
{
    const TClipPoint4 p = Apply(m, v.x, v.y, v.z);
    return {p.x, p.y, p.z, p.w, float(v.r), float(v.g), float(v.b)};
}

TClipPoint Lerp(const TClipPoint& a, const TClipPoint& b, float t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w),
            a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b)};
}

// Cuts the segment to the view volume (-w <= x, y, z <= w); false when
// nothing of it is inside.
bool ClipSegment(TClipPoint& a, TClipPoint& b)
{
    float t0 = 0.0f, t1 = 1.0f;
    const auto plane = [&](float da, float db) {
        if (da < 0 && db < 0) return false;
        if (da < 0) t0 = std::max(t0, da / (da - db));
        else if (db < 0) t1 = std::min(t1, da / (da - db));
        return t0 <= t1;
    };
    if (!plane(a.w + a.x, b.w + b.x) || !plane(a.w - a.x, b.w - b.x) || !plane(a.w + a.y, b.w + b.y) ||
        !plane(a.w - a.y, b.w - b.y) || !plane(a.w + a.z, b.w + b.z) || !plane(a.w - a.z, b.w - b.z))
        return false;
    const TClipPoint ca = a, cb = b;
    if (t0 > 0.0f) a = Lerp(ca, cb, t0);
    if (t1 < 1.0f) b = Lerp(ca, cb, t1);
    return true;
}

bool Inside(const TClipPoint& p)
{
    return std::abs(p.x) <= p.w && std::abs(p.y) <= p.w && std::abs(p.z) <= p.w;
}

void DrawSegment(const TWindowPoint& a, const TWindowPoint& b, const uint8_t (&ca)[3], const uint8_t (&cb)[3],
                 TFramePicture& P)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const float major0 = xMajor ? a.x : a.y, major1 = xMajor ? b.x : b.y;
    const float span = major1 - major0;
    // A segment of no length draws nothing, nor one with a point that is no
    // number (which no cut to the view can mend).
    if (!(std::abs(span) > 0.0f) || !std::isfinite(span) || !std::isfinite(dx) || !std::isfinite(dy) ||
        !std::isfinite(a.z) || !std::isfinite(b.z))
        return;
    // Pixel centres k + 0.5 crossed on the way from the start (taken) to the
    // end (left to the next segment).
    int first, last;
    if (span > 0) {
        first = int(std::ceil(major0 - 0.5f));
        last = int(std::ceil(major1 - 0.5f)) - 1;
    } else {
        first = int(std::floor(major0 - 0.5f));
        last = int(std::floor(major1 - 0.5f)) + 1;
    }
    const int step = span > 0 ? 1 : -1;
    const float inverse = 1.0f / span;
    const float minor0 = xMajor ? a.y : a.x, minorSlope = xMajor ? dy : dx;
    const bool oneColour = ca[0] == cb[0] && ca[1] == cb[1] && ca[2] == cb[2];
    // The segment is already cut to the view; rounding may leave a pixel
    // outside, which is skipped.
    for (int k = first; step > 0 ? k <= last : k >= last; k += step) {
        const float t = std::min(std::max((float(k) + 0.5f - major0) * inverse, 0.0f), 1.0f);
        const int m = int(std::floor(minor0 + t * minorSlope));
        const int px = xMajor ? k : m, py = xMajor ? m : k;
        if (unsigned(px) >= unsigned(P.Width) || unsigned(py) >= unsigned(P.Height)) continue;
        const std::size_t at = std::size_t(py) * std::size_t(P.Width) + std::size_t(px);
        const float z = a.z + t * (b.z - a.z);
        if (!(z <= P.Depth[at])) continue;
        P.Depth[at] = z;
        P.Drawn(px, py);
        uint8_t* c = &P.Colour[at * 4];
        if (oneColour) {
            c[0] = ca[0], c[1] = ca[1], c[2] = ca[2];
        } else {
            for (int j = 0; j < 3; ++j) c[j] = uint8_t(float(ca[j]) + t * float(cb[j] - ca[j]) + 0.5f);
        }
        c[3] = 255;
    }
}

// The strip's Count vertices from Strip on.
void RasterRange(const TPathVertex* Strip, std::size_t Count, const float (&Clip)[16], TFramePicture& Picture,
                 bool OverDrawing)
{
    if (!OverDrawing) Picture.Begin();
    if (Count < 2 || Picture.Colour.empty()) return;
    const int w = Picture.Width, h = Picture.Height;
    TClipPoint previous = Transform(Clip, Strip[0]);
    bool previousInside = Inside(previous);
    TWindowPoint previousWindow = previousInside ? ToWindow(previous, w, h) : TWindowPoint{};
    for (std::size_t i = 1; i < Count; ++i) {
        const TClipPoint next = Transform(Clip, Strip[i]);
        const bool nextInside = Inside(next);
        const TWindowPoint nextWindow = nextInside ? ToWindow(next, w, h) : TWindowPoint{};
        const TPathVertex &u = Strip[i - 1], &v = Strip[i];
        const uint8_t cu[3] = {u.r, u.g, u.b}, cv[3] = {v.r, v.g, v.b};
        if (previousInside && nextInside) {
            DrawSegment(previousWindow, nextWindow, cu, cv, Picture);
        } else {
            // Most segments lie wholly in view; the others are cut to it, their
            // colours with them.
            TClipPoint a = previous, b = next;
            if (ClipSegment(a, b)) {
                const uint8_t ca[3] = {uint8_t(a.r + 0.5f), uint8_t(a.g + 0.5f), uint8_t(a.b + 0.5f)};
                const uint8_t cb[3] = {uint8_t(b.r + 0.5f), uint8_t(b.g + 0.5f), uint8_t(b.b + 0.5f)};
                DrawSegment(ToWindow(a, w, h), ToWindow(b, w, h), ca, cb, Picture);
            }
        }
        previous = next;
        previousInside = nextInside;
        previousWindow = nextWindow;
    }
}

}  // namespace

void RasterStrip(const std::vector<TPathVertex>& Strip, std::size_t Count, const float (&Clip)[16],
                 TFramePicture& Picture, bool OverDrawing)
{
    RasterRange(Strip.data(), std::min(Count, Strip.size()), Clip, Picture, OverDrawing);
}

void RasterStripOnTwoThreads(const std::vector<TPathVertex>& Strip, std::size_t Count, const float (&Clip)[16],
                             TFramePicture& Picture, TFramePicture& Spare, bool OverDrawing)
{
    Count = std::min(Count, Strip.size());
    // A short strip is not worth a thread.
    if (Count < 4096) {
        RasterStrip(Strip, Count, Clip, Picture, OverDrawing);
        return;
    }
    const std::size_t half = Count / 2;
    DrawInTwoParts(Picture, Spare, [&](TFramePicture& Into, bool Second) {
        // The second half starts with the segment that joins the halves.
        if (Second) RasterRange(Strip.data() + (half - 1), Count - (half - 1), Clip, Into, false);
        else RasterRange(Strip.data(), half, Clip, Into, OverDrawing);
    });
    JoinLater(Picture, Spare);
}
