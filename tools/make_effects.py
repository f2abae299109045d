#!/usr/bin/env python3
"""Generates the hit effects and the coin as game content.

    python3 tools/make_effects.py [--assets DIR]

Writes, under assets/:
  Prefabs/*.json, Prefabs/Pictures effect templates: headKick, bodyKick, blood, blood_no, add_coin

Drawn in figure units, like the fighters (make_characters.py), with what content_kit.py holds; it
rewrites every file and then checks what it wrote, exiting with 1 if anything is wrong.
"""

import argparse
import math
import sys

from content_kit import (ASSETS, EFFECT_ORDER, FIGURE_SCALE, PPU, Layer, Output, box, capsule,
                         check_templates, circle, poly, render_centered, report, ring, rot, sprite_component,
                         union, v2)

# The hit effects and the coin grow with the fighters, so a spark still covers the joint it marks.
EFFECT_SCALE = FIGURE_SCALE


def star(points, outer, inner, degrees=90.0):
    pts = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = math.radians(degrees + k * 180.0 / points)
        pts.append((r * math.cos(a), r * math.sin(a)))
    return poly(pts)


def effect_sprite(out, name, layers):
    """An effect picture of layers given in figure units, drawn EFFECT_SCALE times larger in the world."""
    resource = "Prefabs/Pictures/" + name
    w, h, data = render_centered(layers, PPU * EFFECT_SCALE)
    out.picture(resource, w, h, data)
    return resource, v2(w / PPU, h / PPU)


def build_effects(out):
    # Head kick: a bright eight-point burst with a hot core and speed streaks.
    burst = [Layer(star(8, 0.45, 0.19, 90), "#ffb020", None),
             Layer(star(8, 0.35, 0.15, 112.5), "#ffe45a", None),
             Layer(circle(0, 0, 0.15), "#fff8d8", None)]
    for k in range(8):
        a = 22.5 + k * 45
        x0, y0 = rot(0.37, 0, a)
        x1, y1 = rot(0.53, 0, a)
        burst.append(Layer(capsule(x0, y0, x1, y1, 0.016), "#fff2a0", None))
    res, size = effect_sprite(out, "headKick", burst)
    out.template("Prefabs/headKick", {"name": "headKick", "components": [
        {"type": "HeadKick"}, sprite_component(res, size, EFFECT_ORDER + 2)]})

    # Body kick: a smaller impact ring with short ticks.
    ringl = [Layer(ring(0, 0, 0.3, 0.07), "#ffffff", None), Layer(ring(0, 0, 0.3, 0.035), "#ffd080", None),
             Layer(ring(0, 0, 0.17, 0.025), (1, 0.92, 0.75, 0.7), None)]
    for k in range(6):
        a = k * 60
        x0, y0 = rot(0.38, 0, a)
        x1, y1 = rot(0.46, 0, a)
        ringl.append(Layer(capsule(x0, y0, x1, y1, 0.018), "#ffe0a0", None))
    res, size = effect_sprite(out, "bodyKick", ringl)
    out.template("Prefabs/bodyKick", {"name": "bodyKick", "components": [
        {"type": "BodyKick"}, sprite_component(res, size, EFFECT_ORDER + 1)]})

    # Blood: a splat and a few droplets thrown outwards, each a teardrop pointing away.
    drop = [Layer(union(circle(0, 0, 0.05), poly([(-0.045, 0.02), (0.045, 0.02), (0.0, 0.14)])), "#c8102e", "#6e0716", 0.012),
            Layer(circle(-0.015, 0.012, 0.014), (1, 1, 1, 0.45), None)]
    drop_res, drop_size = effect_sprite(out, "blood_drop", drop)
    splat = [Layer(union(circle(0, 0, 0.11), circle(0.08, 0.05, 0.06), circle(-0.07, 0.06, 0.05),
                         circle(-0.05, -0.08, 0.055), circle(0.07, -0.06, 0.045)), "#b00c26", "#5e0512", 0.014)]
    splat_res, splat_size = effect_sprite(out, "blood_splat", splat)
    children = []
    for k, (a, d, s) in enumerate(((20, 0.26, 1.0), (95, 0.2, 0.8), (160, 0.3, 1.1), (235, 0.22, 0.7), (300, 0.32, 0.9))):
        x, y = rot(d * EFFECT_SCALE, 0, a)
        # The round end leads: the tail (local +y) points back at the wound.
        children.append({"name": "drop%d" % (k + 1), "position": v2(x, y), "rotation": a + 90, "scale": [s, s],
                         "components": [sprite_component(drop_res, drop_size, EFFECT_ORDER)]})
    out.template("Prefabs/blood", {"name": "blood", "components": [sprite_component(splat_res, splat_size, EFFECT_ORDER)],
                                   "children": children})

    # No blood: grey-white sparks of a clash (weapon on shaft, fist on fist).
    sparks = [Layer(circle(0, 0, 0.07), "#ffffff", None)]
    for k, (a, r0, r1, w) in enumerate(((10, 0.1, 0.34, 0.022), (55, 0.1, 0.26, 0.018), (100, 0.1, 0.38, 0.02),
                                        (150, 0.1, 0.24, 0.016), (195, 0.1, 0.33, 0.022), (245, 0.1, 0.27, 0.018),
                                        (290, 0.1, 0.36, 0.02), (330, 0.1, 0.22, 0.016))):
        x0, y0 = rot(r0, 0, a)
        x1, y1 = rot(r1, 0, a)
        sparks.append(Layer(capsule(x0, y0, x1, y1, w), "#c9ced6" if k % 2 else "#f2f4f7", None))
    res, size = effect_sprite(out, "sparks", sparks)
    out.template("Prefabs/blood_no", {"name": "blood_no", "components": [sprite_component(res, size, EFFECT_ORDER)]})

    # Add coin: a gold coin and the amount beside it.
    coin = [Layer(circle(0, 0, 0.2), "#f5c542", "#8a5a00", 0.03), Layer(ring(0, 0, 0.135, 0.025), "#c9921a", None),
            Layer(box(0, 0, 0.035, 0.08, 0.02), "#fff1b0", "#b07a10", 0.014),
            Layer(circle(-0.07, 0.08, 0.03), (1, 1, 1, 0.6), None)]
    res, size = effect_sprite(out, "coin", coin)
    out.template("Prefabs/add_coin", {"name": "add_coin", "components": [
        {"type": "CoinAdd", "txt": "txt"}, sprite_component(res, size, EFFECT_ORDER + 3)],
        "children": [{"name": "txt", "position": v2(0.55 * EFFECT_SCALE, 0), "components": [
            {"type": "RectTransform", "sizeDelta": [160, 60], "pivot": [0.5, 0.5]},
            {"type": "Text", "text": "+1", "fontSize": 40, "alignment": "MiddleLeft", "color": "#ffd54a",
             "outlineWidth": 2, "outlineColor": "#3a2600"}]}]})


EFFECTS = ("Prefabs/headKick", "Prefabs/bodyKick", "Prefabs/blood", "Prefabs/blood_no", "Prefabs/add_coin")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--assets", default=ASSETS)
    args = parser.parse_args(argv)
    out = Output(args.assets)
    problems = []
    build_effects(out)
    check_templates(args.assets, EFFECTS, problems)
    return report(out, problems)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
