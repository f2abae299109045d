"""What the content scripts share: shapes, the rasteriser, PNG and JSON output, the figure's scale
and drawing orders, and the checks every template gets. make_characters.py (the fighters),
make_effects.py (the hit effects and the coin) and make_arena.py (the arena) build on it.

Pure Python 3 standard library: shapes are signed distance functions rasterised with anti-aliased
edges, and zlib + struct write the PNGs, so the output is the same byte for byte on every run.
Rotations are degrees counter-clockwise.
"""

import json
import math
import os
import struct
import sys
import zlib

# Drawing order: effects over fighters, fighters over the arena.
ORDER = dict(leg=10, pelvis=11, torso=12, head=13, armL=14, armR=15, weapon=16, strike=17,
             offhand=16, offstrike=17)
EFFECT_ORDER = 40
ARENA_WALL_ORDER = -50
ARENA_BACKGROUND_ORDER = -100

# World units per figure unit. The battle camera shows 14 to 22 world
# units of height (its size 7 to 11); most fight frames are at 7, a crowd of enemies holds it at 11.
# At 1.85 a standard fighter stands 3.8 units: 190 px of a 720 px screen at 7, still 124 px at 11.
# Masses stay as set per body; shapes, joints and inertia grow with the scale.
FIGURE_SCALE = 1.85

PPU = 200  # part sprite pixels per figure unit
OUTLINE = 0.028  # world units of dark edge inside every figure shape


# --- colours ---------------------------------------------------------------------------------------


def rgba(text, alpha=1.0):
    """'#rrggbb' -> (r, g, b, a) in 0..1."""
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


def shade(color, k):
    """Darker (k < 1) or lighter (k > 1, towards white) of a colour."""
    c = rgba(color) if isinstance(color, str) else color
    if k <= 1:
        return (c[0] * k, c[1] * k, c[2] * k, c[3])
    t = min(1.0, k - 1)
    return (c[0] + (1 - c[0]) * t, c[1] + (1 - c[1]) * t, c[2] + (1 - c[2]) * t, c[3])


def col(c):
    return rgba(c) if isinstance(c, str) else c


# --- shapes: signed distance (world units, negative inside) with a bounding box -----------------


class Shape:
    def __init__(self, sdf, bbox):
        self.sdf = sdf
        self.bbox = bbox  # (minx, miny, maxx, maxy)


def _seg(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / l2))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def capsule(ax, ay, bx, by, r):
    return Shape(lambda x, y: _seg(x, y, ax, ay, bx, by) - r,
                 (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r))


def box(cx, cy, hw, hh, r=0.0):
    """A rectangle of half sizes hw, hh with corners rounded by r."""
    def sdf(x, y):
        qx = abs(x - cx) - (hw - r)
        qy = abs(y - cy) - (hh - r)
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return Shape(sdf, (cx - hw, cy - hh, cx + hw, cy + hh))


def poly(points, r=0.0):
    """A simple polygon [(x, y), ...], grown by r (rounded corners)."""
    pts = list(points)

    def sdf(x, y):
        d = min(_seg(x, y, *pts[i - 1], *pts[i]) for i in range(len(pts)))
        inside = False
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i - 1], pts[i]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return (-d if inside else d) - r
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(sdf, (min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r))


def union(*shapes):
    return Shape(lambda x, y: min(s.sdf(x, y) for s in shapes),
                 (min(s.bbox[0] for s in shapes), min(s.bbox[1] for s in shapes),
                  max(s.bbox[2] for s in shapes), max(s.bbox[3] for s in shapes)))


def intersect(a, b):
    return Shape(lambda x, y: max(a.sdf(x, y), b.sdf(x, y)),
                 (max(a.bbox[0], b.bbox[0]), max(a.bbox[1], b.bbox[1]),
                  min(a.bbox[2], b.bbox[2]), min(a.bbox[3], b.bbox[3])))


def subtract(a, b):
    return Shape(lambda x, y: max(a.sdf(x, y), -b.sdf(x, y)), a.bbox)


def ring(cx, cy, r, width):
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2,
                 (cx - r - width, cy - r - width, cx + r + width, cy + r + width))


def rot(x, y, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return (x * c - y * s, x * s + y * c)


def moved(shape, tx, ty, degrees=0.0):
    """The shape turned by `degrees` about the origin, then moved by (tx, ty)."""
    def sdf(x, y):
        lx, ly = rot(x - tx, y - ty, -degrees)
        return shape.sdf(lx, ly)
    x0, y0, x1, y1 = shape.bbox
    corners = [rot(cx, cy, degrees) for cx, cy in ((x0, y0), (x1, y0), (x0, y1), (x1, y1))]
    return Shape(sdf, (min(p[0] for p in corners) + tx, min(p[1] for p in corners) + ty,
                       max(p[0] for p in corners) + tx, max(p[1] for p in corners) + ty))


def mirrored(shape):
    """The shape mirrored left-right (x -> -x)."""
    x0, y0, x1, y1 = shape.bbox
    return Shape(lambda x, y: shape.sdf(-x, y), (-x1, y0, -x0, y1))


class Layer:
    """A filled shape; `line` draws a band of width `width` just inside its edge."""

    def __init__(self, shape, fill, line=None, width=OUTLINE):
        self.shape = shape
        self.fill = col(fill)
        self.line = col(line) if line is not None else None
        self.width = width


def mirror_layers(layers):
    return [Layer(mirrored(l.shape), l.fill, l.line, l.width) for l in layers]


# --- rasteriser ------------------------------------------------------------------------------------


class Canvas:
    """Premultiplied RGBA floats; pixel (0, 0) is the top left. `ppu` pixels per world unit;
    (`left`, `top`) is the world point at the canvas's top left corner."""

    def __init__(self, width, height, ppu, left, top):
        self.w, self.h, self.ppu, self.left, self.top = width, height, ppu, left, top
        self.px = [0.0] * (width * height * 4)

    def draw(self, layers, tx=0.0, ty=0.0, degrees=0.0):
        """Draws layers given in a part's local space placed at (tx, ty) turned by `degrees`."""
        for layer in layers:
            self._layer(layer, moved(layer.shape, tx, ty, degrees) if (tx or ty or degrees) else layer.shape)

    def _layer(self, layer, shape):
        x0, y0, x1, y1 = shape.bbox
        pad = 2.0 / self.ppu
        i0 = max(0, int(math.floor((x0 - pad - self.left) * self.ppu)))
        i1 = min(self.w, int(math.ceil((x1 + pad - self.left) * self.ppu)))
        j0 = max(0, int(math.floor((self.top - y1 - pad) * self.ppu)))
        j1 = min(self.h, int(math.ceil((self.top - y0 + pad) * self.ppu)))
        fill, line, lw, ppu = layer.fill, layer.line, layer.width, self.ppu
        px = self.px
        for j in range(j0, j1):
            wy = self.top - (j + 0.5) / ppu
            base = j * self.w
            for i in range(i0, i1):
                wx = self.left + (i + 0.5) / ppu
                d = shape.sdf(wx, wy)
                cover = 0.5 - d * ppu
                if cover <= 0:
                    continue
                if cover > 1:
                    cover = 1.0
                if line is not None:
                    t = 0.5 - (d + lw) * ppu  # 1 well inside the band's inner edge
                    t = 0.0 if t < 0 else (1.0 if t > 1 else t)
                    r = fill[0] * t + line[0] * (1 - t)
                    g = fill[1] * t + line[1] * (1 - t)
                    b = fill[2] * t + line[2] * (1 - t)
                    a = fill[3] * t + line[3] * (1 - t)
                else:
                    r, g, b, a = fill
                a *= cover
                k = (base + i) * 4
                inv = 1 - a
                px[k] = r * a + px[k] * inv
                px[k + 1] = g * a + px[k + 1] * inv
                px[k + 2] = b * a + px[k + 2] * inv
                px[k + 3] = a + px[k + 3] * inv

    def rgba_bytes(self):
        out = bytearray(self.w * self.h * 4)
        px = self.px
        for k in range(0, len(px), 4):
            a = px[k + 3]
            if a <= 0:
                continue
            out[k] = min(255, int(px[k] / a * 255 + 0.5))
            out[k + 1] = min(255, int(px[k + 1] / a * 255 + 0.5))
            out[k + 2] = min(255, int(px[k + 2] / a * 255 + 0.5))
            out[k + 3] = min(255, int(a * 255 + 0.5))
        return bytes(out)


def layers_bbox(layers):
    return (min(l.shape.bbox[0] for l in layers), min(l.shape.bbox[1] for l in layers),
            max(l.shape.bbox[2] for l in layers), max(l.shape.bbox[3] for l in layers))


def render_centered(layers, ppu=PPU):
    """A picture of layers with the local origin at its centre (the sprite pivot), so the
    sprite sits on its object exactly as the shapes were drawn. Returns (w, h, rgba)."""
    x0, y0, x1, y1 = layers_bbox(layers)
    margin = 3.0 / ppu
    hx = max(abs(x0), abs(x1)) + margin
    hy = max(abs(y0), abs(y1)) + margin
    w = int(math.ceil(2 * hx * ppu))
    h = int(math.ceil(2 * hy * ppu))
    canvas = Canvas(w, h, ppu, -w / (2 * ppu), h / (2 * ppu))
    canvas.draw(layers)
    return w, h, canvas.rgba_bytes()


# --- PNG -------------------------------------------------------------------------------------------


def png_bytes(width, height, data, channels=4):
    """An 8-bit RGBA (channels 4) or RGB (3) PNG; each row gets the filter (none, sub, up) that
    leaves the smallest sum, which keeps smooth gradients small."""
    stride = width * channels
    raw = bytearray()
    prev = bytes(stride)
    for y in range(height):
        row = data[y * stride:(y + 1) * stride]
        sub = bytes((row[i] - (row[i - channels] if i >= channels else 0)) & 0xFF for i in range(stride))
        up = bytes((a - b) & 0xFF for a, b in zip(row, prev))

        def cost(f):
            return sum(v if v < 128 else 256 - v for v in f)
        best = min(((0, row), (1, sub), (2, up)), key=lambda c: cost(c[1]))
        raw.append(best[0])
        raw += best[1]
        prev = row

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    color_type = 6 if channels == 4 else 2
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


# --- output ----------------------------------------------------------------------------------------


class Output:
    """Collects files to write, so unchanged files keep their dates."""

    def __init__(self, assets):
        self.assets = assets
        self.written = []

    def write(self, rel, data):
        path = os.path.join(self.assets, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if isinstance(data, str):
            data = data.encode()
        if os.path.exists(path):
            with open(path, "rb") as f:
                if f.read() == data:
                    self.written.append(rel)
                    return
        with open(path, "wb") as f:
            f.write(data)
        self.written.append(rel)

    def picture(self, resource, width, height, data, channels=4):
        self.write(resource + ".png", png_bytes(width, height, data, channels))

    def template(self, resource, tree):
        self.write(resource + ".json", dump_json(tree))


def dump_json(tree, width=128):
    """Indented JSON in which every value that fits in `width` columns stays on one line, so a
    component reads as one line and a tree of parts as a list of them."""
    def fmt(value, indent, column):
        """`value` starting at `column`, its inner lines indented from `indent`."""
        flat = json.dumps(value, separators=(", ", ": "))
        if column + len(flat) <= width or not isinstance(value, (dict, list)) or not value:
            return flat
        pad = " " * (indent + 2)
        if isinstance(value, dict):
            items = []
            for k, v in value.items():
                key = json.dumps(k) + ": "
                items.append(pad + key + fmt(v, indent + 2, indent + 2 + len(key)))
            return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
        items = [pad + fmt(v, indent + 2, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return fmt(tree, 0, 0) + "\n"


def r3(v):
    """Rounds for the JSON (millimetres are plenty)."""
    v = round(v, 4)
    return 0 if v == 0 else v


def v2(x, y):
    return [r3(x), r3(y)]


def sprite_component(resource, size, order, color="#ffffff"):
    return {"type": "SpriteRenderer", "sprite": resource, "color": color, "sortingOrder": order, "size": size}


# --- checks ----------------------------------------------------------------------------------------

FIGHT_KINDS = {"Head", "Body", "BodyAttack", "WeaponAttack", "WeaponBody"}
COLLIDERS = {"CircleCollider", "BoxCollider", "CapsuleCollider", "PolygonCollider"}
JOINTS = {"HingeJoint", "FixedJoint"}
KNOWN = COLLIDERS | JOINTS | FIGHT_KINDS | {"Rigidbody", "SpriteRenderer", "ManPlayer", "ManAI", "HeadKick",
                                            "BodyKick", "CoinAdd", "RectTransform", "Text"}


def find(tree, path):
    if path in ("", "."):
        return tree
    node = tree
    for name in path.split("/"):
        node = next((c for c in node.get("children", []) if c["name"] == name), None)
        if node is None:
            return None
    return node


def comps(node, kind=None):
    return [c for c in node.get("components", []) if kind is None or c["type"] == kind]


def convex(points):
    n = len(points)
    sign = 0
    for i in range(n):
        (ax, ay), (bx, by), (cx, cy) = points[i], points[(i + 1) % n], points[(i + 2) % n]
        z = (bx - ax) * (cy - by) - (by - ay) * (cx - bx)
        if abs(z) < 1e-9:
            continue
        if sign == 0:
            sign = 1 if z > 0 else -1
        elif (z > 0) != (sign > 0):
            return False
    return sign != 0


def check_tree(tree, assets, where, problems):
    """Generic checks of any template: known component types, sane colliders, pictures that exist."""
    def visit(node, path):
        for c in comps(node):
            here = "%s:%s %s" % (where, path or "<root>", c["type"])
            if c["type"] not in KNOWN:
                problems.append(here + ": unknown component type")
            if c["type"] == "PolygonCollider":
                pts = c["points"]
                if not 3 <= len(pts) <= 8 or not convex(pts):
                    problems.append(here + ": polygon must be convex with 3-8 points")
            if c["type"] == "SpriteRenderer":
                f = os.path.join(assets, c["sprite"] + ".png")
                if not os.path.exists(f):
                    problems.append(here + ": no picture " + c["sprite"])
            if c["type"] == "HingeJoint" and c["lowerAngle"] > c["upperAngle"]:
                problems.append(here + ": limits the wrong way round")
        for child in node.get("children", []):
            visit(child, (path + "/" if path else "") + child["name"])
    visit(tree, "")


# --- running a script ----------------------------------------------------------------------------

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))


def check_templates(assets, names, problems):
    """check_tree on each template as it was written (read back from its file)."""
    for name in names:
        with open(os.path.join(assets, name + ".json")) as f:
            check_tree(json.load(f), assets, name, problems)


def report(out, problems):
    """Prints what was written and every problem; the exit status, 1 on any problem."""
    print("wrote %d files under %s" % (len(out.written), out.assets))
    for p in problems:
        print("problem: " + p, file=sys.stderr)
    return 1 if problems else 0
