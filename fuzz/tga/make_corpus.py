#!/usr/bin/python3
"""Writes the seed corpus: tiny TGA files, one for each path of the reader.
usage: make_corpus.py DIR"""
import os
import struct
import sys


def header(image_type, width, height, bits, descriptor=0, id_length=0, mapped=False):
    return struct.pack("<BBBhhBhhhhBB", id_length, 1 if mapped else 0, image_type,
                       0, 256 if mapped else 0, 24 if mapped else 0,
                       0, 0, width, height, bits, descriptor)


palette = bytes((i * 7) & 0xFF for i in range(768))
seeds = {
    "raw24.tga": header(2, 2, 2, 24) + bytes(range(12)),
    "raw32.tga": header(2, 2, 1, 32, 8) + bytes(range(8)),
    "raw24_top_left_id.tga": header(2, 1, 2, 24, 32, 3) + b"abc" + bytes(range(6)),
    "raw16.tga": header(2, 2, 1, 16) + bytes(range(4)),
    "rle24.tga": header(10, 3, 2, 24) + bytes([0x82, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12]),
    "rle32.tga": header(10, 4, 1, 32, 8) + bytes([0x83, 1, 2, 3, 4]),
    "mapped.tga": header(1, 2, 2, 8, mapped=True) + palette + bytes([0, 1, 2, 255]),
    "mapped_rle.tga": header(9, 4, 2, 8, mapped=True) + palette + bytes([0x85, 9, 0x01, 1, 2]),
    "grey.tga": header(3, 2, 2, 8) + bytes(4),
}
os.makedirs(sys.argv[1], exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(data)
