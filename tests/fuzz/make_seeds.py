#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into corpus/<target>/: small valid files of each kind."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def box(lo, hi):
    """Twelve triangles of a box, each with its outward normal."""
    c = lambda i: (hi[0] if i & 1 else lo[0], hi[1] if i & 2 else lo[1], hi[2] if i & 4 else lo[2])
    faces = [((0, 0, -1), (0, 2, 3, 1)), ((0, 0, 1), (4, 5, 7, 6)), ((0, -1, 0), (0, 1, 5, 4)),
             ((0, 1, 0), (2, 6, 7, 3)), ((-1, 0, 0), (0, 4, 6, 2)), ((1, 0, 0), (1, 3, 7, 5))]
    tris = []
    for n, (a, b, cc, d) in faces:
        tris.append((n, c(a), c(b), c(cc)))
        tris.append((n, c(a), c(cc), c(d)))
    return tris


def binary_stl(tris):
    out = b"binary seed".ljust(80, b" ") + struct.pack("<I", len(tris))
    for n, a, b, c in tris:
        out += struct.pack("<12fH", *n, *a, *b, *c, 0)
    return out


def text_stl(tris):
    lines = ["solid seed"]
    for n, a, b, c in tris:
        lines.append("  facet normal %g %g %g" % n)
        lines.append("    outer loop")
        for v in (a, b, c):
            lines.append("      vertex %g %g %g" % v)
        lines.append("    endloop")
        lines.append("  endfacet")
    lines.append("endsolid seed")
    return ("\n".join(lines) + "\n").encode()


def chunk(cid, content):
    return struct.pack("<HI", cid, 6 + len(content)) + content


def file_3ds(vertices, faces, name=b"Box"):
    v = struct.pack("<H", len(vertices)) + b"".join(struct.pack("<3f", *p) for p in vertices)
    f = struct.pack("<H", len(faces)) + b"".join(struct.pack("<4H", a, b, c, 7) for a, b, c in faces)
    mesh = chunk(0x4100, chunk(0x4110, v) + chunk(0x4120, f))
    obj = chunk(0x4000, name + b"\0" + mesh)
    return chunk(0x4D4D, chunk(0x0002, struct.pack("<I", 3)) + chunk(0x3D3D, obj))


def box_3ds(lo, hi):
    corners = [(hi[0] if i & 1 else lo[0], hi[1] if i & 2 else lo[1], hi[2] if i & 4 else lo[2]) for i in range(8)]
    quads = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    faces = []
    for a, b, c, d in quads:
        faces += [(a, b, c), (a, c, d)]
    return file_3ds(corners, faces)


cube = box((-10, -20, -10), (10, 20, 10))
put("stl_reader", "box_binary.stl", binary_stl(cube))
put("stl_reader", "box_text.stl", text_stl(cube))
put("3ds_reader", "box.3ds", box_3ds((-10, -20, -10), (10, 20, 10)))
# The model target's first byte: bit 0 picks 3DS, bits 1-2 the strategy, bit 2 the inch answer, bit 3 reverse.
put("model_probe", "round_binary", b"\x00" + binary_stl(cube))
put("model_probe", "spiral_text_inch", b"\x06" + text_stl(box((-3, -5, -3), (3, 5, 3))))
put("model_probe", "linear_3ds_reverse", b"\x0d" + box_3ds((-10, -20, -10), (10, 20, 10)))


def steps_seed(kind, reverse, angle, linear, length, layer_code, rings, shape):
    """The strategy target's bytes for these increments (degrees, mm) and billet length (mm)."""
    code = lambda share, power: struct.pack("<H", round(65535 * share ** (1.0 / power)))
    return (bytes([kind | (4 if reverse else 0)]) + code((angle - 0.05) / 359.95, 4.0) +
            code((linear - 0.01) / 499.99, 4.0) + code((length - 1.0) / 4999.0, 2.0) + bytes([layer_code, rings, shape]))


# Fine steps on long billets, where a running sum in single precision stalls or strays.
put("strategy_steps", "spiral_fine_2m", steps_seed(1, False, 0.05, 0.01, 2000, 0, 20, 0))
put("strategy_steps", "spiral_fine_100mm_reversed", steps_seed(1, True, 0.1, 0.05, 100, 0, 40, 16))
put("strategy_steps", "round_fine_5m_roughed", steps_seed(0, False, 10, 0.01, 5000, 40, 30, 3))
put("strategy_steps", "linear_fine_2m", steps_seed(2, False, 90, 0.01, 2000, 0, 2, 0))
put("strategy_steps", "round_coarse_roughed", steps_seed(0, True, 30, 2.5, 120, 100, 47, 21))

put("settings", "Velmora4D.INI", b"""[FILES]
LASTFILEOPENED=/home/user/parts/rook.stl
LASTSAVEDFNC=/home/user/parts/rook.fnc
[VALUES]
ANGULARINCREMENT=1
STARTANGLE=0
ENDANGLE=90
LINEARINCREMENT=0.5
FEEDRATE=1000
SPINDLESPEED=$FA0
MAXDEPTH=10
MAXCUTDEPTH=2,5
SCALE=1
TOOLDIAMETER=6
[FNCOUTPUT]
DATUMPOS=1
AXIS1LETTER=X
AXIS2LETTER=Y
AXIS3LETTER=Z
AXIS4LETTER=A
[OPTIONS]
SHOWPATHS=1
UNITS=metric
HIGHACCURACY=0x1
""".replace(b"\n", b"\r\r\n"))
put("settings", "escaped.ini", b"\xef\xbb\xbf[FILES]\nLASTFILEOPENED=\xff\\s lead\\nand\\\\ \n; comment\n[Other]\nkey = value\n")
