#!/usr/bin/env python3
"""Packs every PNG picture of the game's content as tightly as it goes without changing a pixel:

    python3 tools/tighten_pictures.py [--jobs N] [FOLDER_OR_FILE...]   (default: assets/)

Run it after the picture scripts (make_pictures.py, make_characters.py, make_effects.py,
make_arena.py, make_menus.py, make_versus_hud.py, make_splash.py, make_titles.py), which write
plain zlib-packed files. zopflipng (Debian's zopfli, which scripts/setup --content installs)
tries its filters and colour types and keeps the smallest; it keeps the colour under fully
transparent pixels too, since scaled sprites blend it in at their edges. Each result is decoded
and checked against the original's pixels before it replaces it. The same input gives the same
bytes, and a packed file packs to itself, so a second run changes nothing.
"""

import argparse
import os
import shutil
import subprocess
import tempfile
import zlib
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def pictures(targets):
    for target in targets:
        if os.path.isfile(target):
            yield target
            continue
        for base, _, files in os.walk(target):
            for name in sorted(files):
                if name.endswith(".png"):
                    yield os.path.join(base, name)


def chunks(data):
    at = 8
    while at + 8 <= len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        yield data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length


def pixels(path):
    """The picture as 8-bit RGBA rows, decoded by hand (zlib only): what any reader must see."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    idat = b""
    palette = b""
    transparency = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, colour, interlace = body[8], body[9], body[12]
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            transparency = body
        elif kind == b"IDAT":
            idat += body
    if interlace:
        raise ValueError("interlaced")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bits = depth * channels
    stride = (width * bits + 7) // 8
    step = max(1, bits // 8)
    raw = zlib.decompress(idat)
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = row[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row))
        previous = row
    out = bytearray()
    scale = 255 // ((1 << depth) - 1) if depth < 8 else 1
    for row in rows:
        if depth == 16:
            samples = [row[i] for i in range(0, len(row), 2)]  # the high bytes
        elif depth == 8:
            samples = list(row)
        else:
            per = 8 // depth
            samples = [(row[i // per] >> (8 - depth * (i % per + 1))) & ((1 << depth) - 1)
                       for i in range(width * channels)]
        for x in range(width):
            s = samples[x * channels:(x + 1) * channels]
            if colour == 3:
                index = s[0]
                rgb = palette[index * 3:index * 3 + 3]
                alpha = transparency[index] if index < len(transparency) else 255
                out += bytes(rgb) + bytes([alpha])
                continue
            if colour in (0, 4):
                grey = s[0] * scale
                out += bytes([grey, grey, grey, s[1] if colour == 4 else 255])
            else:
                out += bytes(s[:3]) + bytes([s[3] if colour == 6 else 255])
    return width, height, bytes(out)


def tighten(path):
    """(bytes before, bytes after) of one picture."""
    before = os.path.getsize(path)
    with tempfile.TemporaryDirectory() as scratch:
        packed = os.path.join(scratch, "packed.png")
        subprocess.run(["zopflipng", "-y", "-m", path, packed], check=True, stdout=subprocess.DEVNULL)
        if os.path.getsize(packed) < before:
            if pixels(packed) != pixels(path):
                raise SystemExit("tighten_pictures: %s: zopflipng changed its pixels" % path)
            shutil.copyfile(packed, path)
    return before, os.path.getsize(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("targets", nargs="*", default=[os.path.join(ROOT, "assets")])
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    args = parser.parse_args()
    if not shutil.which("zopflipng"):
        raise SystemExit("tighten_pictures: needs zopflipng (Debian's zopfli: scripts/setup --content)")
    files = list(pictures(args.targets))
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        sizes = list(pool.map(tighten, files))
    before = sum(b for b, _ in sizes)
    after = sum(a for _, a in sizes)
    print("%d pictures: %d -> %d bytes" % (len(files), before, after))


if __name__ == "__main__":
    main()
