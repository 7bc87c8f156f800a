#!/usr/bin/env python3
"""Writes rook.stl beside this script: a chess rook, the sample model.

A turned body (foot moulding, tapered stem, flared collar) under a crown
with six battlements and a hollow top, about 40 mm across and 90 mm long
along Y, as a closed, outward-wound binary STL. Standard library only, so
the file can be made again on any machine with Python 3:

    python3 data/make_rook.py
"""

import math
import os
import struct
import sys

SEGMENTS = 360          # angular columns round the axis, one per degree
MERLONS = 6             # battlements; the gaps between them are as wide
Y_BOTTOM = -45.0
CROWN_RADIUS = 16.0
CROWN_INNER = 12.5
CROWN_TOP = 45.0
GAP_BOTTOM = 39.0       # floor of a gap between two battlements
HOLLOW_FLOOR = 36.0


def body_radius(y):
    """Radius of the turned body between the foot and the crown."""
    if y <= -37.0:   # foot moulding, a half-round bead
        return 17.5 + 2.5 * math.sin(math.pi * (y + 43.0) / 6.0)
    if y <= -33.0:   # cove up to the stem
        return 17.5 - 3.5 * (y + 37.0) / 4.0
    if y <= 20.0:    # stem, tapering and slightly waisted
        t = (y + 33.0) / 53.0
        return 14.0 - 2.5 * t - 0.8 * math.sin(math.pi * t)
    # collar flaring out to the crown
    return 11.5 + (CROWN_RADIUS - 11.5) * (1.0 - math.cos(math.pi * (y - 20.0) / 7.0)) / 2.0


def profile(merlon):
    """(r, y) from the bottom centre round the outside to the centre of the
    hollow top. Gap columns have the same points with the rim lowered, so
    neighbouring columns pair up point by point."""
    top = CROWN_TOP if merlon else GAP_BOTTOM
    pts = [(0.0, Y_BOTTOM), (17.5, Y_BOTTOM)]
    y = -43.0
    while y < 27.0 - 1e-9:
        pts.append((body_radius(y), y))
        y += 1.0
    pts.append((CROWN_RADIUS, 27.0))
    pts.append((CROWN_RADIUS, 33.0))
    pts.append((CROWN_RADIUS, GAP_BOTTOM))
    pts.append((CROWN_RADIUS, top))
    pts.append((CROWN_INNER, top))
    pts.append((CROWN_INNER, GAP_BOTTOM))
    pts.append((CROWN_INNER, HOLLOW_FLOOR))
    pts.append((CROWN_INNER / 2.0, HOLLOW_FLOOR))
    pts.append((0.0, HOLLOW_FLOOR))
    return pts


def columns():
    """(angle in degrees, merlon?) per column. At each battlement edge the
    angle appears twice, once per side, so the gap walls are vertical."""
    per_sector = SEGMENTS // (2 * MERLONS)
    cols = []
    for k in range(SEGMENTS):
        merlon = (k // per_sector) % 2 == 0
        if k % per_sector == 0:
            before = ((k - 1) % SEGMENTS // per_sector) % 2 == 0
            cols.append((k * 360.0 / SEGMENTS, before))
        cols.append((k * 360.0 / SEGMENTS, merlon))
    return cols


def point(r, y, degrees):
    # Angle 0 on +Z, growing towards +X. Adding 0.0 turns -0.0 into 0.0 so
    # that points on the axis are the same bytes in every column.
    a = math.radians(degrees)
    return (r * math.sin(a) + 0.0, y, r * math.cos(a) + 0.0)


def f32(p):
    return struct.unpack("<3f", struct.pack("<3f", *p))


def build():
    cols = columns()
    grid = [[f32(point(r, y, deg)) for (r, y) in profile(m)] for (deg, m) in cols]
    tris = []
    for i in range(len(grid)):
        a_col, b_col = grid[i], grid[(i + 1) % len(grid)]
        for j in range(len(a_col) - 1):
            a, b, c, d = a_col[j], a_col[j + 1], b_col[j + 1], b_col[j]
            for t in ((a, b, c), (a, c, d)):
                if area2(*t) > 1e-12:
                    tris.append(t)
    return tris


def sub(p, q):
    return (p[0] - q[0], p[1] - q[1], p[2] - q[2])


def cross(u, v):
    return (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])


def area2(a, b, c):
    n = cross(sub(b, a), sub(c, a))
    return math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2)


def signed_volume(tris):
    v = 0.0
    for a, b, c in tris:
        v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0])
              + a[2] * (b[0] * c[1] - b[1] * c[0]))
    return v / 6.0


def check_closed(tris):
    edges = {}
    for t in tris:
        for k in range(3):
            e = (t[k], t[(k + 1) % 3])
            edges[e] = edges.get(e, 0) + 1
    for (p, q), n in edges.items():
        if n != 1 or edges.get((q, p)) != 1:
            raise SystemExit("mesh not closed at edge %r-%r" % (p, q))


def write(path, tris):
    header = b"Velmora 4D sample model: chess rook, mm, axis along Y".ljust(80, b" ")
    out = bytearray(header)
    out += struct.pack("<I", len(tris))
    for a, b, c in tris:
        n = cross(sub(b, a), sub(c, a))
        ln = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2)
        out += struct.pack("<3f", *(x / ln for x in n))
        out += struct.pack("<9f", *a, *b, *c)
        out += b"\0\0"
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(out)
    os.replace(tmp, path)


def main():
    tris = build()
    # The profile runs up the outside; make sure the winding came out outward.
    if signed_volume(tris) < 0:
        tris = [(a, c, b) for (a, b, c) in tris]
    check_closed(tris)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "rook.stl")
    write(path, tris)
    print("%s: %d triangles, volume %.0f mm3" % (path, len(tris), signed_volume(tris)),
          file=sys.stderr)


if __name__ == "__main__":
    main()
