#!/usr/bin/env python3
"""Generates the arena as game content.

    python3 tools/make_arena.py [--assets DIR]

Writes, under assets/:
  Arena/arena.json, Arena/*.png    walls tagged "Bounder" and the background

Made with what content_kit.py holds; it rewrites every file and then checks what it wrote, exiting
with 1 if anything is wrong.
"""

import argparse
import math
import os
import sys

from content_kit import (ARENA_BACKGROUND_ORDER, ARENA_WALL_ORDER, ASSETS, Output, check_templates, report,
                         sprite_component, v2)

ARENA_HALF = (24.0, 14.0)   # inner edges of the walls: what the battle camera can show
WALL = 1.0                  # wall thickness
BACKGROUND_HALF = (36.0, 22.0)  # beyond the walls, so the view's edge never shows the clear colour
BACKGROUND_PPU = 32


def build_arena(out):
    # Background: dark floor, a faint two-unit grid inside the walls, a centre ring, a vignette.
    W = int(2 * BACKGROUND_HALF[0] * BACKGROUND_PPU)
    H = int(2 * BACKGROUND_HALF[1] * BACKGROUND_PPU)
    data = bytearray(W * H * 3)
    ax, ay = ARENA_HALF
    inside = (27, 31, 42)
    outside = (14, 16, 22)
    minor = (35, 41, 56)
    major = (40, 47, 64)
    def line_cover(dist_px, half_width=0.9):
        """Coverage of an anti-aliased line `half_width` pixels either side of its centre."""
        return max(0.0, min(1.0, half_width + 0.5 - dist_px))

    for j in range(H):
        wy = BACKGROUND_HALF[1] - (j + 0.5) / BACKGROUND_PPU
        for i in range(W):
            wx = -BACKGROUND_HALF[0] + (i + 0.5) / BACKGROUND_PPU
            if abs(wx) < ax and abs(wy) < ay:
                # Grid every 2 units, every fourth line stronger; a centre ring; pixel distances.
                gx = abs(wx / 2 - round(wx / 2)) * 2 * BACKGROUND_PPU
                gy = abs(wy / 2 - round(wy / 2)) * 2 * BACKGROUND_PPU
                mx = gx if abs(round(wx / 2)) % 4 == 0 else 1e9
                my = gy if abs(round(wy / 2)) % 4 == 0 else 1e9
                rr = math.hypot(wx, wy)
                ringd = min(abs(rr - 4.0), abs(rr - 0.5)) * BACKGROUND_PPU
                strong = max(line_cover(min(mx, my)), line_cover(ringd, 1.2))
                weak = line_cover(min(gx, gy), 0.6)
                c = [inside[k] + (minor[k] - inside[k]) * weak for k in range(3)]
                c = [c[k] + (major[k] - c[k]) * strong for k in range(3)]
                # Vignette: darker towards the walls, in whole steps of one level so it compresses well.
                v = 1.0 - 0.35 * min(1.0, (wx / ax) ** 2 * 0.6 + (wy / ay) ** 2 * 0.6)
                c = tuple(int(ch * v) for ch in c)
            else:
                c = outside
            k = (j * W + i) * 3
            data[k], data[k + 1], data[k + 2] = c
    out.picture("Arena/background", W, H, bytes(data), channels=3)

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
    children = [{"name": "background", "components": [
        sprite_component("Arena/background", v2(2 * BACKGROUND_HALF[0], 2 * BACKGROUND_HALF[1]), ARENA_BACKGROUND_ORDER)]}]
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
    if os.path.getsize(os.path.join(args.assets, "Arena", "background.png")) >= 1 << 20:
        problems.append("Arena/background.png is 1 MB or more")
    return report(out, problems)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
