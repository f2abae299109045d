#!/usr/bin/env python3
"""Generates the arena as game content.

    python3 tools/make_arena.py [--assets DIR]

Writes, under assets/:
  Arena/arena.json, Arena/*.png    walls tagged "Bounder" and the background: the floor (a small
                                   picture of its vignette, drawn scaled up), the grid's lines and the
                                   centre rings (thin pictures over it)

Made with what content_kit.py holds; it rewrites every file and then checks what it wrote, exiting
with 1 if anything is wrong.
"""

import argparse
import math
import os
import sys

from content_kit import (ARENA_BACKGROUND_ORDER, ARENA_WALL_ORDER, ASSETS, Output, check_templates, png_size,
                         report, sprite_component, v2)

ARENA_HALF = (24.0, 14.0)   # inner edges of the walls: what the battle camera can show
WALL = 1.0                  # wall thickness
# Beyond the walls the view shows the battle camera's clear colour, which is this (BattleStage sets it).
OUTSIDE = (14, 16, 22)
INSIDE = (27, 31, 42)       # the floor at its centre
MINOR = (35, 41, 56)        # grid lines every 2 units
MAJOR = (40, 47, 64)        # every fourth line, and the centre rings
GRID = 2.0                  # units between grid lines
RINGS = (4.0, 0.5)          # radii of the centre rings
RING_ARCS = 8               # pictures the outer ring is cut into
LINE_PPU = 32               # line pictures' pixels a unit across a line, as sharp as the floor used to be
FLOOR_TEXEL = 2.0           # units a pixel of the floor picture spans: the vignette is a soft gradient


def line_cover(dist_px, half_width):
    """Coverage of an anti-aliased line `half_width` pixels either side of its centre."""
    return max(0.0, min(1.0, half_width + 0.5 - dist_px))


def vignette(x, y):
    """The floor's light at (x, y): darker towards the walls, 0.65 at the darkest."""
    ax, ay = ARENA_HALF
    return 1.0 - 0.35 * min(1.0, (x / ax) ** 2 * 0.6 + (y / ay) ** 2 * 0.6)


def lit(color, v):
    return tuple(int(ch * v) for ch in color)


def line_texel(color_v, weak, strong):
    """A texel of a line picture drawn over the floor: blended over the floor's colour it gives the weak
    line's colour mixed in by `weak` and then the strong one's by `strong`. `color_v` is the light there.
    A clear texel keeps the line's colour, so filtering does not darken the line's edges."""
    alpha = 1.0 - (1.0 - weak) * (1.0 - strong)
    mixed = [color_v * (MINOR[k] * weak * (1.0 - strong) + MAJOR[k] * strong) for k in range(3)]
    if alpha <= 0:
        return tuple(int(color_v * MINOR[k]) for k in range(3)) + (0,)
    return tuple(min(255, int(round(c / alpha))) for c in mixed) + (int(round(alpha * 255)),)


def build_floor(out):
    """The floor inside the walls: the vignette, one pixel every FLOOR_TEXEL units, drawn scaled up."""
    ax, ay = ARENA_HALF
    w, h = int(2 * ax / FLOOR_TEXEL), int(2 * ay / FLOOR_TEXEL)
    data = bytearray()
    for j in range(h):
        y = ay - (j + 0.5) * FLOOR_TEXEL
        for i in range(w):
            x = -ax + (i + 0.5) * FLOOR_TEXEL
            data += bytes(lit(INSIDE, vignette(x, y)))
    out.picture("Arena/floor", w, h, bytes(data), channels=3)
    return {"name": "floor", "components": [
        sprite_component("Arena/floor", v2(2 * ax, 2 * ay), ARENA_BACKGROUND_ORDER)]}


def build_lines(out):
    """The grid: a thin picture a line, its light along it; lines at x and -x (y and -y) share one."""
    ax, ay = ARENA_HALF
    across = 4  # pixels across a line at LINE_PPU: its anti-aliased 2 pixels and a clear one either side
    width = across / LINE_PPU
    children = []
    for vertical, half in ((True, ax), (False, ay)):
        other = ay if vertical else ax
        along = int(2 * other / GRID)
        for k in range(math.ceil(half / GRID)):  # the lines inside the walls
            at = k * GRID
            major = k % 4 == 0
            texels = []
            for a in range(along):
                pos = other - (a + 0.5) * GRID if vertical else -other + (a + 0.5) * GRID
                v = vignette(at, pos) if vertical else vignette(pos, at)
                row = []
                for c in range(across):
                    d = abs(c + 0.5 - across / 2)
                    row.append(line_texel(v, line_cover(d, 0.6), line_cover(d, 0.9) if major else 0.0))
                texels.append(row)
            if vertical:  # across is x, along is y (rows)
                w, h = across, along
                pixels = [texels[y][x] for y in range(h) for x in range(w)]
            else:         # along is x, across is y
                w, h = along, across
                pixels = [texels[x][y] for y in range(h) for x in range(w)]
            name = "Arena/line_%s%d" % ("x" if vertical else "y", int(at))
            out.picture(name, w, h, b"".join(bytes(p) for p in pixels))
            for sign in ((1,) if k == 0 else (1, -1)):
                pos = (sign * at, 0) if vertical else (0, sign * at)
                size = v2(width, 2 * other) if vertical else v2(2 * other, width)
                children.append({"name": "line %s=%g" % ("x" if vertical else "y", sign * at), "position": v2(*pos),
                                 "components": [sprite_component(name, size, ARENA_BACKGROUND_ORDER + 1)]})
    return children


def build_rings(out):
    """The centre rings, as strong as the major lines: the inner ring one picture, the outer one in
    RING_ARCS arcs, each cut to its pixels, so a frame shades the ring and not the square around it."""
    margin = 3 / LINE_PPU
    half = RINGS[0] + margin
    n = int(round(2 * half * LINE_PPU))
    coverage = {}
    for j in range(n):
        y = half - (j + 0.5) / LINE_PPU
        for i in range(n):
            x = -half + (i + 0.5) / LINE_PPU
            rr = math.hypot(x, y)
            d = min(abs(rr - r) for r in RINGS) * LINE_PPU
            if line_cover(d, 1.2) > 0:
                coverage[(i, j)] = (x, y, rr, line_cover(d, 1.2))
    parts = {"ring_inner": [k for k, c in coverage.items() if c[2] < (RINGS[0] + RINGS[1]) / 2]}
    for a in range(RING_ARCS):
        parts["ring_%d" % a] = [k for k, c in coverage.items() if c[2] >= (RINGS[0] + RINGS[1]) / 2 and
                                int(((math.degrees(math.atan2(c[1], c[0])) + 180 / RING_ARCS) % 360) //
                                    (360 / RING_ARCS)) == a]
    children = []
    for name, keys in parts.items():
        # The part's pixels and a clear one around them, so filtering fades its edges.
        i0, i1 = min(k[0] for k in keys) - 1, max(k[0] for k in keys) + 1
        j0, j1 = min(k[1] for k in keys) - 1, max(k[1] for k in keys) + 1
        mine = set(keys)
        data = bytearray()
        for j in range(j0, j1 + 1):
            y = half - (j + 0.5) / LINE_PPU
            for i in range(i0, i1 + 1):
                x = -half + (i + 0.5) / LINE_PPU
                strong = coverage[(i, j)][3] if (i, j) in mine else 0.0
                data += bytes(line_texel(vignette(x, y), 0.0, strong))
        w, h = i1 - i0 + 1, j1 - j0 + 1
        out.picture("Arena/" + name, w, h, bytes(data))
        centre = (-half + (i0 + i1 + 1) / 2 / LINE_PPU, half - (j0 + j1 + 1) / 2 / LINE_PPU)
        children.append({"name": name, "position": v2(*centre), "components": [
            sprite_component("Arena/" + name, v2(w / LINE_PPU, h / LINE_PPU), ARENA_BACKGROUND_ORDER + 2)]})
    return children


def build_arena(out):
    # Background: the battle camera's clear colour beyond the walls; inside them a dark floor with a
    # vignette, a faint two-unit grid and the centre rings, each a small picture drawn over the floor, so
    # a frame draws few pixels of pictures beside the floor's (a GL renderer without a GPU shades every
    # pixel of a picture; a picture of the whole background cost most of a frame).
    ax, ay = ARENA_HALF
    children = [build_floor(out)] + build_lines(out) + build_rings(out)

    # Walls: a bright inner edge with a dark hazard-striped band behind it; drawn with the inner edge
    # at the bottom of the picture, and turned so that edge faces the arena.
    def wall_picture(length, ppu=32):
        w, h = int(length * ppu), int(WALL * ppu)
        px = bytearray(w * h * 4)
        for j in range(h):
            t = (h - 1 - j) / (h - 1)  # 0 at the inner edge
            for i in range(w):
                if t < 0.09:
                    c = (120, 205, 255, 255)
                elif t < 0.14:
                    c = (40, 80, 110, 255)
                else:
                    stripe = ((i + (h - j)) // 12) % 2 == 0
                    c = (30, 36, 48, 235) if stripe else (22, 26, 34, 235)
                k = (j * w + i) * 4
                px[k:k + 4] = bytes(c)
        out.picture("Arena/wall_%d" % int(length), w, h, bytes(px))
        return "Arena/wall_%d" % int(length)

    long_len = 2 * (ax + WALL)
    short_len = 2 * ay
    long_res = wall_picture(long_len)
    short_res = wall_picture(short_len)
    walls = (("top", (0, ay + WALL / 2), 0, long_len, long_res),
             ("bottom", (0, -ay - WALL / 2), 180, long_len, long_res),
             ("left", (-ax - WALL / 2, 0), 90, short_len, short_res),
             ("right", (ax + WALL / 2, 0), -90, short_len, short_res))
    for name, pos, angle, length, res in walls:
        children.append({"name": name, "tag": "Bounder", "position": v2(*pos), "rotation": angle, "components": [
            {"type": "BoxCollider", "size": v2(length, WALL)},
            sprite_component(res, v2(length, WALL), ARENA_WALL_ORDER)]})
    out.template("Arena/arena", {"name": "Arena", "children": children})


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--assets", default=ASSETS)
    args = parser.parse_args(argv)
    out = Output(args.assets)
    problems = []
    build_arena(out)
    check_templates(args.assets, ["Arena/arena"], problems)
    # The battle camera clears to the colour beyond the walls.
    stage = os.path.join(os.path.dirname(args.assets), "src", "battle", "BattleStage.h")
    if os.path.exists(stage):
        wanted = "ARENA_OUTSIDE{%d / 255.0f, %d / 255.0f, %d / 255.0f, 1}" % OUTSIDE
        with open(stage) as f:
            if wanted not in f.read():
                problems.append("src/battle/BattleStage.h does not clear to the arena's outside: " + wanted)
    # A renderer spreads a picture this small, blown up, over triangles instead of sampling it.
    size = png_size(os.path.join(args.assets, "Arena", "floor.png"))
    if not size or size[0] * size[1] > 4096:
        problems.append("Arena/floor.png is more than 4096 pixels")
    return report(out, problems)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
