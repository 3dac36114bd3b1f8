#!/usr/bin/python3
"""Decodes TGA files written by ImageMagick and Pillow with tga-inspect and
compares the bytes with Pillow's own decoding, arranged as the reader keeps
them: rows in file order, red, green, blue[, alpha] or palette indices.

usage: check_encoders.py TGA_INSPECT CONVERT (the files go to a scratch folder)
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image


def make_pictures():
    """Noise with flat bands: RLE files get raw packets, runs longer than one
    packet and packets that cross row ends."""
    rng = np.random.default_rng(7)
    rgb = rng.integers(0, 256, (40, 150, 3), dtype=np.uint8)
    rgb[6:9, :, :] = (10, 200, 30)
    rgb[20, 40:60, :] = (250, 20, 90)
    rgba = np.dstack([rgb, rng.integers(0, 256, (40, 150), dtype=np.uint8)])
    rgba[30:33, :, :] = (1, 2, 3, 4)
    # All 256 colours in use, so both encoders write a full 256-entry map.
    index = rng.integers(0, 256, (40, 150), dtype=np.uint8)
    index.flat[:256] = np.arange(256)
    index[12:15, :] = 7
    palette = rng.integers(0, 256, 768, dtype=np.uint8)
    palette[7 * 3:8 * 3] = (9, 99, 199)
    indexed = Image.fromarray(index, "P")
    indexed.putpalette(palette.tobytes())
    return Image.fromarray(rgb, "RGB"), Image.fromarray(rgba, "RGBA"), indexed


def expected_bytes(path):
    """Pillow's decoding in the reader's layout, and the 768-byte palette."""
    with open(path, "rb") as f:
        descriptor = f.read(18)[17]
    image = Image.open(path)
    image.load()
    pixels = np.array(image)
    if not descriptor & 0x20:  # bottom-left origin: the file stores the bottom row first
        pixels = pixels[::-1]
    if descriptor & 0x10:
        pixels = pixels[:, ::-1]
    palette = None
    if image.mode == "P":
        palette = bytes(image.getpalette()[:768]).ljust(768, b"\0")
    return pixels.tobytes(), palette


def main():
    inspect, convert = sys.argv[1:3]
    # A scratch folder of its own, gone when the check ends.
    with tempfile.TemporaryDirectory(prefix="tga-encoders-") as work:
        return check(inspect, convert, work)


def check(inspect, convert, work):
    rgb, rgba, indexed = make_pictures()
    rgb.save(os.path.join(work, "source_rgb.png"))
    rgba.save(os.path.join(work, "source_rgba.png"))
    indexed.convert("RGB").save(os.path.join(work, "source_indexed.png"))

    def pillow(image, **options):
        return lambda path: image.save(path, **options)

    def magick(source, *options):
        return lambda path: subprocess.run(
            [convert, os.path.join(work, source), *options, path], check=True)

    # name, writer, expected result line (result, bits per pixel)
    cases = [
        ("pillow_rgb", pillow(rgb), ("kTgaLoaded", 24)),
        ("pillow_rgb_rle", pillow(rgb, compression="tga_rle"), ("kTgaLoaded", 24)),
        ("pillow_rgba", pillow(rgba), ("kTgaLoaded", 32)),
        ("pillow_rgba_rle", pillow(rgba, compression="tga_rle"), ("kTgaLoaded", 32)),
        ("pillow_indexed", pillow(indexed), ("kTgaLoaded", 8)),
        ("pillow_indexed_rle", pillow(indexed, compression="tga_rle"), ("kTgaLoaded", 8)),
        ("pillow_rgb_top_left", pillow(rgb, orientation=1), ("kTgaLoaded", 24)),
        ("pillow_rgba_top_left", pillow(rgba, orientation=1), ("kTgaUnsupported", 32)),
        ("pillow_grey", pillow(rgb.convert("L")), ("kTgaUnsupported", 8)),
        ("magick_rgb", magick("source_rgb.png", "-compress", "None"), ("kTgaLoaded", 24)),
        ("magick_rgb_rle", magick("source_rgb.png", "-compress", "RLE"), ("kTgaLoaded", 24)),
        ("magick_rgba", magick("source_rgba.png", "-compress", "None"), ("kTgaLoaded", 32)),
        ("magick_rgba_rle", magick("source_rgba.png", "-compress", "RLE"), ("kTgaLoaded", 32)),
        ("magick_indexed", magick("source_indexed.png", "-type", "Palette"), ("kTgaLoaded", 8)),
        ("magick_indexed_rle", magick("source_indexed.png", "-type", "Palette", "-compress", "RLE"),
         ("kTgaLoaded", 8)),
        ("magick_rgb_top_left", magick("source_rgb.png", "-orient", "TopLeft"), ("kTgaLoaded", 24)),
        ("magick_grey", magick("source_rgb.png", "-colorspace", "Gray"), ("kTgaUnsupported", 8)),
    ]

    failed = 0
    for name, write, (want_result, want_bits) in cases:
        path = os.path.join(work, name + ".tga")
        pixels_out, palette_out, png_out = path + ".pixels", path + ".palette", path + ".png"
        for stale in (pixels_out, palette_out, png_out):
            if os.path.exists(stale):
                os.remove(stale)
        write(path)
        # A palette asked of a true-colour file is an output not written: a
        # failed run. Only the colour-mapped files are asked for one.
        palette_args = ["--palette", palette_out] if "indexed" in name else []
        run = subprocess.run([inspect, path, "--pixels", pixels_out, *palette_args, "--png", png_out],
                             capture_output=True, text=True)
        problems = []
        want_line = f"{want_result} 150 40 {want_bits}"
        if run.stdout.strip() != want_line:
            problems.append(f"printed {run.stdout.strip()!r}, expected {want_line!r}")
        if (run.returncode == 0) != (want_result == "kTgaLoaded"):
            problems.append(f"exit status {run.returncode}")
        if want_result == "kTgaLoaded" and not problems:
            pixels, palette = expected_bytes(path)
            with open(pixels_out, "rb") as f:
                got = f.read()
            if got != pixels:
                diff = next((i for i, (a, b) in enumerate(zip(got, pixels)) if a != b),
                            min(len(got), len(pixels)))
                problems.append(f"pixels differ from Pillow's at byte {diff} "
                                f"({len(got)} bytes, expected {len(pixels)})")
            if palette is not None:
                got_palette = open(palette_out, "rb").read() if os.path.exists(palette_out) else b""
                if got_palette != palette:
                    problems.append("palette differs from Pillow's")
            # Pillow shows the file as its origin bits say (ImageMagick 6
            # stores rows top first under a bottom-left header, so its files
            # show upside down in both).
            upright = Image.open(path).convert("RGBA")
            shown = Image.open(png_out).convert("RGBA")
            if not np.array_equal(np.array(shown), np.array(upright)):
                problems.append("--png does not show the picture as Pillow does")
        print(f"{'ok  ' if not problems else 'FAIL'} {name}" +
              "".join(f"\n     {p}" for p in problems))
        failed += bool(problems)
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
