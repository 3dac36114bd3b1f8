#!/usr/bin/env python3
"""Writes the seed corpus: small SDKMESH files laid out by hand from the
file's tables, and two raw inputs for the adjacency builder."""
import os
import struct
import sys

NONE = 0xFFFFFFFF


def sdkmesh(vbs, ibs, meshes, subsets, frames, materials, version=101):
    """vbs: [(positions, stride)], ibs: [(indices, is32)], meshes: [(vb list, ib, subset list)],
    subsets: [(material, type, start, count, base)], frames: [(mesh, child, sibling)],
    materials: [first texture name]."""
    out = bytearray(104)
    def grow(n):
        at = len(out)
        out.extend(bytes(n))
        return at
    vb_off, ib_off = grow(288 * len(vbs)), grow(32 * len(ibs))
    mesh_off, sub_off = grow(224 * len(meshes)), grow(144 * len(subsets))
    frame_off, mat_off = grow(184 * len(frames)), grow(1256 * len(materials))
    struct.pack_into('<IIQQQIIIIII', out, 0, version, 0, 104, 0, 0, len(vbs), len(ibs), len(meshes),
                     len(subsets), len(frames), len(materials))
    struct.pack_into('<6Q', out, 56, vb_off, ib_off, mesh_off, sub_off, frame_off, mat_off)
    for i, (mat, kind, start, count, base) in enumerate(subsets):
        struct.pack_into('<IIIQQQ', out, sub_off + 144 * i + 100, mat, kind, 0, start, count, base)
    for i, (mesh, child, sibling) in enumerate(frames):
        struct.pack_into('<IIII', out, frame_off + 184 * i + 100, mesh, NONE, child, sibling)
    for i, name in enumerate(materials):
        out[mat_off + 1256 * i + 360: mat_off + 1256 * i + 360 + len(name)] = name.encode()
    for i, (vb_list, ib, subset_list) in enumerate(meshes):
        r = mesh_off + 224 * i
        lst = grow(4 * len(subset_list))
        out[r + 100] = len(vb_list)
        for k, vb in enumerate(vb_list):
            struct.pack_into('<I', out, r + 104 + 4 * k, vb)
        struct.pack_into('<II', out, r + 168, ib, len(subset_list))
        struct.pack_into('<QQ', out, r + 208, lst, lst)
        for k, s in enumerate(subset_list):
            struct.pack_into('<I', out, lst + 4 * k, s)
    for i, (positions, stride) in enumerate(vbs):
        count = len(positions) // 3
        data = grow(count * stride)
        for v in range(count):
            struct.pack_into('<3f', out, data + v * stride, *positions[3 * v:3 * v + 3])
        struct.pack_into('<QQQ', out, vb_off + 288 * i, count, count * stride, stride)
        struct.pack_into('<Q', out, vb_off + 288 * i + 280, data)
    for i, (indices, is32) in enumerate(ibs):
        size = 4 if is32 else 2
        data = grow(len(indices) * size)
        struct.pack_into('<%d%s' % (len(indices), 'I' if is32 else 'H'), out, data, *indices)
        struct.pack_into('<QQIIQ', out, ib_off + 32 * i, len(indices), len(indices) * size, int(is32), 0, data)
    return bytes(out)


def cube():
    p = []
    for i in range(8):
        p += [float(i & 1), float(i >> 1 & 1), float(i >> 2 & 1)]
    idx = [0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5]
    return p, idx


def main(folder):
    os.makedirs(folder, exist_ok=True)
    quad = [0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0]
    seam = [0, 0, 0, 1, 0, 0, 0, 1, 0, 1.0005, 0, 0, 1, 1, 0, 0.0005, 1, 0]
    p, idx = cube()
    seeds = {
        'quad16.sdkmesh': sdkmesh([(quad, 32)], [([0, 1, 2, 2, 1, 3], False)], [([0], 0, [0])],
                                  [(0, 0, 0, 6, 0)], [(0, NONE, NONE)], ['a.png']),
        'cube32.sdkmesh': sdkmesh([(p, 12)], [(idx, True)], [([0], 0, [0, 1])],
                                  [(0, 0, 0, 36, 0), (1, 1, 6, 12, 2)], [(NONE, 1, NONE), (0, NONE, NONE)],
                                  ['tex\\b.png', '']),
        'seam.sdkmesh': sdkmesh([(seam, 32)], [([0, 2, 1, 3, 5, 4], False)], [([0], 0, [0])],
                                [(0, 4, 0, 6, 0)], [(0, NONE, NONE)], ['']),
        'frames.sdkmesh': sdkmesh([(quad, 32), (p, 16)], [([0, 1, 2, 2, 1, 3], False), (idx, False)],
                                  [([0], 0, [0]), ([1], 1, [1, 0]), ([0, 1], 1, [1])],
                                  [(0, 0, 0, 3, 0), (1, 9, 3, 30, 1)],
                                  [(NONE, 1, NONE), (1, 2, 3), (0, NONE, NONE), (2, NONE, NONE)],
                                  ['x.png', 'y.png']),
        'badindex.sdkmesh': sdkmesh([(quad, 32)], [([0, 1, 7], False), ([0, 1, 2], False)],
                                    [([0], 0, [0]), ([0], 1, [0])], [(0, 0, 0, 3, 0)],
                                    [(0, NONE, 1), (1, NONE, NONE)], ['']),
        'version102.sdkmesh': sdkmesh([(quad, 32)], [([0, 1, 2], False)], [([0], 0, [0])],
                                      [(0, 0, 0, 3, 0)], [(0, NONE, NONE)], [''], version=102),
        'builder_cube.bin': struct.pack('<H', 8) + struct.pack('<24f', *p) + struct.pack('<36H', *idx),
        'builder_seam.bin': struct.pack('<H', 6) + struct.pack('<18f', *seam) +
                            struct.pack('<6H', 0, 2, 1, 3, 5, 4),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'corpus'))
