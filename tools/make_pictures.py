#!/usr/bin/env python3
"""Generates the game's simple pictures as PNG files under assets/Pictures/.

    python3 tools/make_pictures.py [--out DIR] [NAME ...]

Every picture is white on a transparent background, anti-aliased, so that sprite renderer
colours and materials tint it. Figure parts have a faint grey rim, which keeps overlapping
parts of one colour apart; UI shapes have none. Sizes are in pixels; the engine draws a
picture at 100 pixels per world unit unless a sprite renderer gives it another size.

Each shape is one function returning (width, height, distance), where distance(x, y) is the
signed distance in pixels from the point to the shape's edge (negative inside). Pure Python 3
standard library: zlib and struct write the PNGs, so the output is the same byte for byte on
every machine. To add a picture, write its function and list it in PICTURES.
"""

import argparse
import math
import os
import struct
import sys
import zlib

RIM_WIDTH = 2.0  # pixels of grey rim inside a figure part's edge
RIM_SHADE = 0.62  # brightness of the rim (white is 1)


# --- signed distance helpers (pixels; negative inside) -------------------------------------


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def segment_distance(x, y, ax, ay, bx, by):
    """Distance from (x, y) to the segment a-b."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def capsule(x, y, ax, ay, bx, by, r):
    return segment_distance(x, y, ax, ay, bx, by) - r


def rounded_rect(x, y, cx, cy, half_w, half_h, r):
    qx = abs(x - cx) - (half_w - r)
    qy = abs(y - cy) - (half_h - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def polygon(x, y, points):
    """Signed distance to a simple polygon given as [(x, y), ...]."""
    d = min(segment_distance(x, y, *points[i - 1], *points[i]) for i in range(len(points)))
    inside = False
    for i in range(len(points)):
        (ax, ay), (bx, by) = points[i - 1], points[i]
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -d if inside else d


def union(*distances):
    return min(distances)


def subtract(a, b):
    return max(a, -b)


# --- the pictures --------------------------------------------------------------------------
# Figure parts stand upright (limbs, torso) or point right (weapons: grip on the left).


def limb():
    """An arm or leg: an upright capsule."""
    w, h = 24, 96
    return w, h, lambda x, y: capsule(x, y, w / 2, w / 2, w / 2, h - w / 2, w / 2 - 0.5)


def torso():
    """The body: an upright rounded block, a little wider at the shoulders."""
    w, h = 52, 124

    def distance(x, y):
        shoulders = rounded_rect(x, y, w / 2, 34, w / 2 - 0.5, 33.5, 20)
        hips = rounded_rect(x, y, w / 2, 78, w / 2 - 4.5, 45.5, 18)
        return union(shoulders, hips)

    return w, h, distance


def head_round():
    """A round head."""
    s = 72
    return s, s, lambda x, y: circle(x, y, s / 2, s / 2, s / 2 - 1)


def head_square():
    """A boxy head with rounded corners."""
    s = 72
    return s, s, lambda x, y: rounded_rect(x, y, s / 2, s / 2, s / 2 - 1, s / 2 - 1, 14)


def blade():
    """A sword: grip, cross-guard, and a blade tapering to a point on the right."""
    w, h = 128, 24
    c = h / 2

    def distance(x, y):
        grip = rounded_rect(x, y, 11, c, 10, 3.5, 3)
        guard = rounded_rect(x, y, 24, c, 3.5, 11, 2.5)
        edge = polygon(x, y, [(26, c - 5.5), (112, c - 5.5), (127, c), (112, c + 5.5), (26, c + 5.5)])
        return union(grip, guard, edge)

    return w, h, distance


def club():
    """A club: a thin handle swelling to a heavy rounded end on the right."""
    w, h = 128, 32
    c = h / 2

    def distance(x, y):
        handle = capsule(x, y, 6, c, 60, c, 5)
        body = polygon(x, y, [(50, c - 5), (108, c - 14), (108, c + 14), (50, c + 5)])
        end = circle(x, y, 111, c, 15.5)
        return union(handle, body, end)

    return w, h, distance


def spear():
    """A spear: a long shaft with a leaf-shaped head on the right."""
    w, h = 192, 24
    c = h / 2

    def distance(x, y):
        shaft = capsule(x, y, 4, c, 150, c, 3)
        head = polygon(x, y, [(146, c), (160, c - 10), (191, c), (160, c + 10)])
        return union(shaft, head)

    return w, h, distance


def shield():
    """A kite shield: a rounded top narrowing to a point at the bottom."""
    w, h = 64, 80

    def distance(x, y):
        top = rounded_rect(x, y, w / 2, 22, w / 2 - 1, 21, 14)
        point = polygon(x, y, [(1, 26), (w - 1, 26), (w / 2, h - 1)])
        return union(top, point)

    return w, h, distance


def disc():
    """A filled circle (UI: round buttons, drag pad knob)."""
    s = 64
    return s, s, lambda x, y: circle(x, y, s / 2, s / 2, s / 2 - 0.5)


def ring():
    """A circle outline (UI: drag pad ring)."""
    s = 64
    return s, s, lambda x, y: subtract(circle(x, y, s / 2, s / 2, s / 2 - 0.5), circle(x, y, s / 2, s / 2, 22))


def panel():
    """A rounded rectangle (UI: panels, bars, buttons)."""
    s = 64
    return s, s, lambda x, y: rounded_rect(x, y, s / 2, s / 2, s / 2, s / 2, 14)


def pixel():
    """One white pixel (UI: plain rectangles)."""
    return 1, 1, lambda x, y: -1.0


def ui_card():
    """A large rounded panel behind a group of UI items (the developers' gallery)."""
    w, h = 440, 360
    return w, h, lambda x, y: rounded_rect(x, y, w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5, 28)


def ui_pad_ring():
    """A thin circle outline at the drag pad's size."""
    s = 256
    return s, s, lambda x, y: subtract(circle(x, y, s / 2, s / 2, s / 2 - 1), circle(x, y, s / 2, s / 2, s / 2 - 11))


def ui_knob():
    """A disc at the drag pad knob's size."""
    s = 128
    return s, s, lambda x, y: circle(x, y, s / 2, s / 2, s / 2 - 1)


def star_points(cx, cy, outer, inner, points=5):
    """Corners of a star with its first point straight up (image y grows down)."""
    corners = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.pi / 2 + i * math.pi / points
        corners.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return corners


def star():
    """A filled five-pointed star (UI: an earned star of the result screen)."""
    s = 160
    corners = star_points(s / 2, s / 2 + 6, s / 2 - 4, s / 2 * 0.46)
    return s, s, lambda x, y: polygon(x, y, corners)


def star_empty():
    """The outline of the same star (UI: a missed star)."""
    s = 160
    outer = star_points(s / 2, s / 2 + 6, s / 2 - 4, s / 2 * 0.46)
    inner = star_points(s / 2, s / 2 + 6, s / 2 - 20, (s / 2 - 16) * 0.46)
    return s, s, lambda x, y: subtract(polygon(x, y, outer), polygon(x, y, inner))


def ui_button():
    """A pill at a button's proportions (UI: result and pause screen buttons)."""
    w, h = 360, 104
    return w, h, lambda x, y: rounded_rect(x, y, w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5, h / 2 - 0.5)


def ui_window():
    """A large rounded panel (UI: the pause and result windows)."""
    w, h = 960, 780
    return w, h, lambda x, y: rounded_rect(x, y, w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5, 44)


def ui_bar():
    """A long thin pill (UI: health bars and their frames)."""
    w, h = 520, 44
    return w, h, lambda x, y: rounded_rect(x, y, w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5, h / 2 - 0.5)


def ui_pause():
    """Two rounded bars (UI: the pause button's symbol)."""
    s = 64
    return s, s, lambda x, y: union(rounded_rect(x, y, 20, 32, 7, 24, 4), rounded_rect(x, y, 44, 32, 7, 24, 4))


def lock():
    """A padlock: shackle and body with a keyhole (UI: a locked level)."""
    w, h = 96, 112

    def d(x, y):
        arch = subtract(capsule(x, y, 48, 44, 48, 30, 28), capsule(x, y, 48, 44, 48, 30, 16))
        arch = max(arch, y - 54)  # only the upper part: the body covers the rest
        body = rounded_rect(x, y, 48, 78, 40, 32, 10)
        keyhole = union(circle(x, y, 48, 72, 9), rounded_rect(x, y, 48, 86, 4, 12, 3))
        return union(arch, subtract(body, keyhole))

    return w, h, d


def level_open():
    """A rounded tile (UI: an unlocked level button)."""
    s = 220
    return s, s, lambda x, y: rounded_rect(x, y, s / 2, s / 2, s / 2 - 1, s / 2 - 1, 36)


def level_locked():
    """The same tile with a hollow inner frame (UI: a locked level button)."""
    s = 220
    outer = lambda x, y: rounded_rect(x, y, s / 2, s / 2, s / 2 - 1, s / 2 - 1, 36)
    frame = lambda x, y: subtract(rounded_rect(x, y, s / 2, s / 2, s / 2 - 14, s / 2 - 14, 26),
                                  rounded_rect(x, y, s / 2, s / 2, s / 2 - 20, s / 2 - 20, 22))
    return s, s, lambda x, y: subtract(outer(x, y), frame(x, y))


def toggle_on():
    """A filled switch track with its knob cut out at the right end (UI: a switch that is on)."""
    w, h = 200, 100
    track = lambda x, y: rounded_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1)
    gap = lambda x, y: subtract(circle(x, y, w - h / 2, h / 2, 40), circle(x, y, w - h / 2, h / 2, 34))
    return w, h, lambda x, y: subtract(track(x, y), gap(x, y))


def toggle_off():
    """An outlined switch track with its knob at the left end (UI: a switch that is off)."""
    w, h = 200, 100
    outline = lambda x, y: subtract(rounded_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1),
                                    rounded_rect(x, y, w / 2, h / 2, w / 2 - 9, h / 2 - 9, h / 2 - 9))
    return w, h, lambda x, y: union(outline(x, y), circle(x, y, h / 2, h / 2, 32))


def arrow_right():
    """A chevron pointing right (UI: next page, next character)."""
    s = 96
    return s, s, lambda x, y: union(capsule(x, y, 34, 18, 66, 48, 9), capsule(x, y, 66, 48, 34, 78, 9))


def arrow_left():
    """A chevron pointing left (UI: previous page, back)."""
    s = 96
    return s, s, lambda x, y: union(capsule(x, y, 62, 18, 30, 48, 9), capsule(x, y, 30, 48, 62, 78, 9))



def rotated_box(x, y, cx, cy, angle, half_w, half_h, r):
    """A rounded rectangle centred on (cx, cy), turned by `angle` radians."""
    c, s = math.cos(angle), math.sin(angle)
    dx, dy = x - cx, y - cy
    return rounded_rect(c * dx + s * dy, -s * dx + c * dy, 0, 0, half_w, half_h, r)


def ui_fighters():
    """A stick fighter with a raised sword, in strokes thick enough for a small button (UI: the
    home screen's fighters button)."""
    s = 128
    stroke = 9

    def distance(x, y):
        head = circle(x, y, 54, 22, 17)
        body = capsule(x, y, 54, 44, 52, 76, stroke)
        legs = union(capsule(x, y, 52, 76, 32, 116, stroke), capsule(x, y, 52, 76, 72, 114, stroke))
        arms = union(capsule(x, y, 54, 54, 26, 72, stroke), capsule(x, y, 54, 54, 86, 46, stroke))
        sword = union(capsule(x, y, 88, 42, 116, 8, 6), capsule(x, y, 78, 32, 98, 52, 5))
        return union(head, body, legs, arms, sword)

    return s, s, distance


def ui_options():
    """A cog with eight teeth and a hole (UI: the home screen's options button)."""
    s = 128
    c = s / 2
    teeth = 8

    def distance(x, y):
        wheel = circle(x, y, c, c, 40)
        cogs = min(rotated_box(x, y, c + 46 * math.cos(a), c + 46 * math.sin(a), a, 12, 11, 3)
                   for a in (i * 2 * math.pi / teeth for i in range(teeth)))
        return subtract(union(wheel, cogs), circle(x, y, c, c, 17))

    return s, s, distance


def plus():
    """A plus sign (UI: the coin button)."""
    s = 96
    return s, s, lambda x, y: union(capsule(x, y, 48, 16, 48, 80, 10), capsule(x, y, 16, 48, 80, 48, 10))


MARK_SIZE = 128  # pixels across a side mark; its ring's middle and half stroke below
MARK_RADIUS = 58.0
MARK_HALF_STROKE = 4.5
MARK_DASHES = 8  # dashes of the opponents' ring
MARK_DASH_SHARE = 0.55  # share of the ring the dashes cover


def mark_solid():
    """An unbroken ring (the world mark under the player's side: the player, player 1)."""
    s, c = MARK_SIZE, MARK_SIZE / 2
    return s, s, lambda x, y: abs(math.hypot(x - c, y - c) - MARK_RADIUS) - MARK_HALF_STROKE


def mark_dashed():
    """The same ring cut into rounded dashes (the mark of the other side: enemies, player 2), so
    the two sides differ in pattern as well as in colour."""
    s, c = MARK_SIZE, MARK_SIZE / 2
    step = 2 * math.pi / MARK_DASHES
    half_length = MARK_DASH_SHARE * step * MARK_RADIUS / 2  # pixels along the ring

    def distance(x, y):
        angle = math.atan2(y - c, x - c)
        off = (angle + step / 2) % step - step / 2  # from the nearest dash's middle
        along = max(0.0, abs(off) * MARK_RADIUS - half_length)
        return math.hypot(along, math.hypot(x - c, y - c) - MARK_RADIUS) - MARK_HALF_STROKE

    return s, s, distance


# name -> (shape, has a rim)
PICTURES = {
    "limb": (limb, True),
    "torso": (torso, True),
    "head_round": (head_round, True),
    "head_square": (head_square, True),
    "blade": (blade, True),
    "club": (club, True),
    "spear": (spear, True),
    "shield": (shield, True),
    "disc": (disc, False),
    "ring": (ring, False),
    "panel": (panel, False),
    "pixel": (pixel, False),
    "ui_card": (ui_card, False),
    "ui_pad_ring": (ui_pad_ring, False),
    "ui_knob": (ui_knob, False),
    "star": (star, False),
    "star_empty": (star_empty, False),
    "ui_button": (ui_button, False),
    "ui_window": (ui_window, False),
    "ui_bar": (ui_bar, False),
    "ui_pause": (ui_pause, False),
    "lock": (lock, False),
    "level_open": (level_open, False),
    "level_locked": (level_locked, False),
    "toggle_on": (toggle_on, False),
    "toggle_off": (toggle_off, False),
    "arrow_right": (arrow_right, False),
    "arrow_left": (arrow_left, False),
    "plus": (plus, False),
    "ui_fighters": (ui_fighters, False),
    "ui_options": (ui_options, False),
    "mark_solid": (mark_solid, False),
    "mark_dashed": (mark_dashed, False),
}


# --- drawing and PNG writing ---------------------------------------------------------------


def clamp01(v):
    return 0.0 if v < 0 else (1.0 if v > 1 else v)


def rasterize(width, height, distance, rim):
    """RGBA bytes, rows from the top. Coverage falls off over one pixel across the edge."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            d = distance(x + 0.5, y + 0.5)
            alpha = clamp01(0.5 - d)
            shade = 1.0
            if rim:
                shade = RIM_SHADE + (1.0 - RIM_SHADE) * clamp01(-d - RIM_WIDTH + 0.5)
            v = round(255 * shade)
            row += bytes((v, v, v, round(255 * alpha)))
        rows.append(bytes(row))
    return rows


def png_bytes(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "Pictures"), help="output folder")
    parser.add_argument("names", nargs="*", help="pictures to make (default: all)")
    args = parser.parse_args(argv)

    unknown = [n for n in args.names if n not in PICTURES]
    if unknown:
        parser.error("unknown picture(s): " + ", ".join(unknown) + "; known: " + ", ".join(PICTURES))
    os.makedirs(args.out, exist_ok=True)
    for name in args.names or PICTURES:
        shape, rim = PICTURES[name]
        width, height, distance = shape()
        path = os.path.join(args.out, name + ".png")
        with open(path, "wb") as f:
            f.write(png_bytes(width, height, rasterize(width, height, distance, rim)))
        print(f"{path}: {width}x{height}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
