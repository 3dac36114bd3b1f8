#!/usr/bin/python3
"""Writes the seed corpus: tiny DDS files, one for each path of the reader
(the DX10 header's dimensions, cubes and arrays; the legacy four-character
codes and bit masks; 24-bit widening).
usage: make_corpus.py DIR"""
import os
import struct
import sys


def dds(width, height, pixel, payload, mips=1, depth=0, caps2=0, dx10=None):
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | (0x20000 if mips > 1 else 0) | (0x800000 if depth else 0)
    header = struct.pack("<7I44x", 124, flags, height, width, 0, depth, mips)
    header += struct.pack("<8I", 32, *pixel)
    header += struct.pack("<5I", 0x1000, caps2, 0, 0, 0)
    out = b"DDS " + header
    if dx10 is not None:
        out += struct.pack("<5I", *dx10)
    return out + payload


FOURCC = 0x4
RGB = 0x40
ALPHA = 0x1


def code(text):
    return struct.unpack("<I", text.encode())[0]


dx10 = (FOURCC, code("DX10"), 0, 0, 0, 0, 0)
seeds = {
    # BC1 8 x 8 with its chain: 4 blocks, 1, 1.
    "bc1_mips.dds": dds(8, 8, dx10, bytes(range(8)) * 6, mips=4, dx10=(71, 3, 0, 1, 0)),
    # A cube of 1 x 1 RGBA8 faces.
    "cube_rgba.dds": dds(1, 1, dx10, bytes(range(24)), dx10=(28, 3, 0x4, 1, 0)),
    # A 1D array of two 4-texel R16 floats, a 2 x 2 x 2 volume of R8.
    "array_1d.dds": dds(4, 1, dx10, bytes(16), dx10=(54, 2, 0, 2, 0)),
    "volume_r8.dds": dds(2, 2, dx10, bytes(range(9)), mips=2, depth=2, dx10=(61, 4, 0, 1, 0)),
    "legacy_dxt5.dds": dds(4, 4, (FOURCC, code("DXT5"), 0, 0, 0, 0, 0), bytes(16)),
    "legacy_bgra.dds": dds(2, 1, (RGB | ALPHA, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), bytes(range(8))),
    "legacy_rgb24.dds": dds(2, 1, (RGB, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0), bytes(range(6))),
    "legacy_cube_565.dds": dds(1, 1, (RGB, 0, 16, 0xF800, 0x7E0, 0x1F, 0), bytes(12), caps2=0x200 | 0xFC00),
    "legacy_half4.dds": dds(1, 1, (FOURCC, 113, 0, 0, 0, 0, 0), bytes(8)),
}
os.makedirs(sys.argv[1], exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(data)
