// The model's triangles drawn by the processor for a software renderer: small triangles stepped pixel by pixel and lit per pixel as the view's mesh shader lights them.
#include "view/mesh_raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/two_threads.h"
#include "view/frame_raster.h"

namespace {

// Draws a mesh in two passes, so that the costly lighting runs once per visible pixel. Cover, on
// two threads with a picture each, leaves the nearest triangle's number in the colour bytes and
// its depth beside it. RasterMesh then joins the two pictures, and Shade, again on two threads but
// now in one picture, replaces each number with a lit colour from ShadeMesh. A triangle that
// straddles the near plane stops both covering threads through a shared flag, and nothing is
// shaded.
void Multiply(const float (&a)[16], const float (&b)[16], float (&Out)[16])
{
    // Column c of b goes through a, so Out applies b first and then a. Out must be a separate
    // array, as both inputs are still read while it is filled.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
            Out[c * 4 + r] = s;
        }
}

// Gives the number Cover left in the pixel, 0 where no triangle covers it; valid only until Shade
// writes the colour there.
uint32_t TriangleAt(const TFramePicture& P, std::size_t At)
{
    uint32_t id;
    std::memcpy(&id, &P.Colour[At * 4], 4);
    return id;
}

// The first pass: every pixel gets the depth and the number (plus one) of
// the nearest triangle over it, kept in the colour bytes until the shading.
void Cover(const std::vector<TVector3f>& Corners, std::size_t First, std::size_t End, const float (&Clip)[16],
           TFramePicture& P, std::atomic<bool>& Crossed)
{
    P.Begin();
    for (std::size_t t = First; t < End && !Crossed.load(std::memory_order_relaxed); ++t) {
        float x[3], y[3], z[3];
        int behind = 0;
        for (int k = 0; k < 3; ++k) {
            const TVector3f& c = Corners[t * 3 + std::size_t(k)];
            const TClipPoint4 p = Apply(Clip, c.x, c.y, c.z);
            // Written as negations so that a corner that is not a number counts as behind too. It
            // is tested before ToWindow, which divides by w.
            if (!(p.z >= -p.w) || !(p.w > 0.0f)) {
                ++behind;
                continue;
            }
            const TWindowPoint s = ToWindow(p, P.Width, P.Height);
            x[k] = s.x, y[k] = s.y, z[k] = s.z;
        }
        if (behind == 3) continue;
        if (behind > 0) {
            // The other thread sees the flag before its next triangle and stops as well.
            Crossed = true;
            return;
        }
        // Counter-clockwise on the screen faces the eye.
        const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        // This is twice the signed area; triangles facing away, those without area and those that
        // are not a number all end here.
        if (!(area > 0.0f)) continue;
        // Only pixels whose centres lie within the bounds are visited: x from 2.3 to 5.6 gives
        // columns 2 to 5, with centres 2.5 to 5.5.
        const int x0 = std::max(0, int(std::ceil(std::min({x[0], x[1], x[2]}) - 0.5f)));
        const int x1 = std::min(P.Width - 1, int(std::floor(std::max({x[0], x[1], x[2]}) - 0.5f)));
        const int y0 = std::max(0, int(std::ceil(std::min({y[0], y[1], y[2]}) - 0.5f)));
        const int y1 = std::min(P.Height - 1, int(std::floor(std::max({y[0], y[1], y[2]}) - 0.5f)));
        if (x0 > x1 || y0 > y1) continue;
        const float inverse = 1.0f / area;
        const uint32_t id = uint32_t(t) + 1;
        for (int py = y0; py <= y1; ++py) {
            const float cy = float(py) + 0.5f;
            for (int px = x0; px <= x1; ++px) {
                const float cx = float(px) + 0.5f;
                // Edge functions: each is the doubled area of the part of
                // the triangle opposite a corner.
                const float e0 = (x[2] - x[1]) * (cy - y[1]) - (y[2] - y[1]) * (cx - x[1]);
                const float e1 = (x[0] - x[2]) * (cy - y[2]) - (y[0] - y[2]) * (cx - x[2]);
                const float e2 = (x[1] - x[0]) * (cy - y[0]) - (y[1] - y[0]) * (cx - x[0]);
                // A centre exactly on an edge counts as inside, so neighbours sharing that edge
                // leave no gap.
                if (e0 < 0.0f || e1 < 0.0f || e2 < 0.0f) continue;
                // The three edge values add up to area, so dividing by it makes them weights that
                // sum to 1.
                const float depth = (e0 * z[0] + e1 * z[1] + e2 * z[2]) * inverse;
                const std::size_t at = std::size_t(py) * std::size_t(P.Width) + std::size_t(px);
                // At equal depth the later triangle wins, the same rule JoinLater uses between the
                // two halves.
                if (!(depth <= P.Depth[at])) continue;
                P.Depth[at] = depth;
                std::memcpy(&P.Colour[at * 4], &id, 4);
                P.Drawn(px, py);
            }
        }
    }
}

// The second pass: rows First ... End - 1 of the covered pixels lit.
void Shade(const std::vector<TVector3f>& Corners, const TMeshLook& Look, int First, int End, TFramePicture& P)
{
    // Never 0, which marks a pixel left alone.
    const uint8_t alpha = uint8_t(std::clamp(std::lround(Look.Diffuse[3] * 255.0f), 1l, 255l));
    // No covered pixel has number 0, so the first one always computes its normal.
    uint32_t last = 0;
    float n[3] = {0.0f, 0.0f, 0.0f};
    for (int py = std::max(First, P.Bottom); py < std::min(End, P.Top); ++py)
        for (int px = P.Left; px < P.Right; ++px) {
            const std::size_t at = std::size_t(py) * std::size_t(P.Width) + std::size_t(px);
            const uint32_t id = TriangleAt(P, at);
            if (id == 0) continue;
            // Neighbouring pixels often lie on the same triangle.
            if (id != last) {
                last = id;
                TClipPoint4 e[3];
                for (int k = 0; k < 3; ++k) {
                    const TVector3f& c = Corners[std::size_t(id - 1) * 3 + std::size_t(k)];
                    e[k] = Apply(Look.ModelView, c.x, c.y, c.z);
                }
                const float ux = e[1].x - e[0].x, uy = e[1].y - e[0].y, uz = e[1].z - e[0].z;
                const float vx = e[2].x - e[0].x, vy = e[2].y - e[0].y, vz = e[2].z - e[0].z;
                n[0] = uy * vz - uz * vy, n[1] = uz * vx - ux * vz, n[2] = ux * vy - uy * vx;
                const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                // A triangle with no length of normal keeps a zero normal, which no light reaches.
                for (float& c : n) c = length > 0.0f ? c / length : 0.0f;
            }
            // Takes the pixel's centre and stored depth back from window to eye coordinates. The
            // depth is the one Cover wrote with this number, so the point lies on the triangle.
            const TClipPoint4 q = Apply(Look.InverseProjection, 2.0f * (float(px) + 0.5f) / float(P.Width) - 1.0f,
                                    2.0f * (float(py) + 0.5f) / float(P.Height) - 1.0f, 2.0f * P.Depth[at] - 1.0f);
            const float eye[3] = {q.x / q.w, q.y / q.w, q.z / q.w};
            float colour[3];
            ShadeMesh(Look, n, eye, colour);
            uint8_t* out = &P.Colour[at * 4];
            for (int k = 0; k < 3; ++k) out[k] = uint8_t(colour[k] * 255.0f + 0.5f);
            // The number is gone once the colour is written, so a pixel must be shaded only once.
            out[3] = alpha;
        }
}

}  // namespace

void ShadeMesh(const TMeshLook& Look, const float (&N)[3], const float (&Eye)[3], float (&Colour)[3])
{
    float c[3] = {Look.Ambient, Look.Ambient, Look.Ambient};
    float lit = 0.0f;
    for (const auto& light : Look.Lights) {
        float l[3] = {light[0] - Eye[0], light[1] - Eye[1], light[2] - Eye[2]};
        const float ll = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
        for (float& v : l) v /= ll;
        const float d = N[0] * l[0] + N[1] * l[1] + N[2] * l[2];
        // A light behind the surface adds neither diffuse nor specular.
        if (!(d > 0.0f)) continue;
        lit += d;
        // The direction to the viewer is taken as the eye's z axis for every point, so the half
        // vector is the light's direction plus (0, 0, 1).
        float half[3] = {l[0], l[1], l[2] + 1.0f};
        const float hl = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
        const float nh = std::max((N[0] * half[0] + N[1] * half[1] + N[2] * half[2]) / hl, 0.0f);
        const float specular = std::pow(nh, Look.Shininess);
        for (int k = 0; k < 3; ++k) c[k] += d * Look.Diffuse[k] + specular * Look.Specular[k];
    }
    // The fill fades as direct light grows: lit 0.25 leaves three quarters of it, lit 1 or more
    // none.
    const float fill = Look.Fill * (1.0f - std::min(lit, 1.0f));
    for (int k = 0; k < 3; ++k) Colour[k] = std::min(c[k] + fill * Look.Diffuse[k], 1.0f);
}

bool RasterMesh(const std::vector<TVector3f>& Corners, const TMeshLook& Look, TFramePicture& Picture,
                TFramePicture& Spare)
{
    float clip[16];
    Multiply(Look.Projection, Look.ModelView, clip);
    const std::size_t triangles = Corners.size() / 3;
    std::atomic<bool> crossed{false};
    const std::size_t half = triangles / 2;
    DrawInTwoParts(Picture, Spare, [&](TFramePicture& Into, bool Second) {
        // Triangles are numbered over the whole mesh, not within a half, so the numbers still hold
        // after the join. Of 5 triangles the first part takes 0 and 1, the second 2 to 4.
        if (Second) Cover(Corners, half, triangles, clip, Into, crossed);
        else Cover(Corners, 0, half, clip, Into, crossed);
    });
    if (crossed) {
        Picture.Begin();
        return false;
    }
    // Must come before the shading, which looks only at Picture and its drawn box.
    JoinLater(Picture, Spare);
    // The lighting costs most per pixel; the rows are shared out. The alpha
    // is the material's, as the mesh shader gives it.
    const int middle = (Picture.Bottom + Picture.Top) / 2;
    // The row ranges do not overlap, so the threads never write the same pixel: rows 100 to 299
    // split at 200. When nothing was drawn, Bottom is the height and Top 0, and both ranges are
    // empty.
    OnTwoThreads([&](int Share) {
        if (Share == 0) Shade(Corners, Look, Picture.Bottom, middle, Picture);
        else Shade(Corners, Look, middle, Picture.Top, Picture);
    });
    return true;
}
