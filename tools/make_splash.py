#!/usr/bin/python3
"""Renders the splash picture, assets/Pictures/splash.png: two stick fighters clashing under the
game's title, on a dark blue vignette, in the game's colours.

    /usr/bin/python3 tools/make_splash.py [--out DIR]

Needs Pillow (Debian: python3-pil); the title uses the bundled DejaVu Sans Bold. Drawn at twice
the size and scaled down for smooth edges. No random numbers: the picture is the same every run.
"""

import argparse
import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

WIDTH, HEIGHT = 1280, 720
SCALE = 2  # drawn at this multiple, then scaled down
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT = os.path.join(ROOT, "assets", "Fonts", "DejaVuSans-Bold.ttf")

BACK_CENTRE = (38, 48, 78)
BACK_EDGE = (9, 11, 18)
PLAYER = (92, 214, 120)  # the player's green
ENEMY = (236, 88, 84)  # the enemy's red
STEEL = (226, 232, 242)
GOLD_TOP, GOLD_BOTTOM, GOLD_OUTLINE = (255, 238, 140), (255, 170, 20), (74, 36, 0)


def background(w, h):
    """A radial vignette from BACK_CENTRE to BACK_EDGE."""
    small = Image.new("RGB", (w // 8, h // 8))
    cx, cy = small.width / 2, small.height * 0.45
    reach = math.hypot(cx, cy)
    pixels = small.load()
    for y in range(small.height):
        for x in range(small.width):
            t = min(1.0, math.hypot(x - cx, y - cy) / reach) ** 1.4
            pixels[x, y] = tuple(round(c + (e - c) * t) for c, e in zip(BACK_CENTRE, BACK_EDGE))
    return small.resize((w, h), Image.BICUBIC)


def limb(draw, a, b, width, colour):
    draw.line([a, b], fill=colour, width=width)
    r = width / 2
    for x, y in (a, b):
        draw.ellipse([x - r, y - r, x + r, y + r], fill=colour)


def fighter(draw, hip, facing, colour, lunge, s):
    """A stick figure at `hip` facing +1 (right) or -1 (left), leaning into a swing by `lunge`."""
    x, y = hip
    f = facing
    neck = (x + f * 40 * s * lunge, y - 150 * s)
    head_r = 46 * s
    head = (neck[0] + f * 14 * s, neck[1] - head_r - 6 * s)
    width = round(22 * s)
    limb(draw, hip, neck, width, colour)  # torso
    limb(draw, hip, (x - f * 70 * s, y + 150 * s), width, colour)  # back leg
    limb(draw, hip, (x + f * 80 * s, y + 140 * s), width, colour)  # front leg
    hand = (neck[0] + f * 130 * s, neck[1] - 40 * s)
    limb(draw, neck, hand, width, colour)  # sword arm
    limb(draw, neck, (neck[0] - f * 90 * s, neck[1] + 60 * s), width, colour)  # back arm
    draw.ellipse([head[0] - head_r, head[1] - head_r, head[0] + head_r, head[1] + head_r], fill=colour)
    return hand


def blade(draw, hand, angle, length, s):
    dx, dy = math.cos(angle), math.sin(angle)
    tip = (hand[0] + dx * length * s, hand[1] + dy * length * s)
    limb(draw, hand, tip, round(14 * s), STEEL)
    guard = 34 * s
    limb(draw, (hand[0] - dy * guard, hand[1] + dx * guard), (hand[0] + dy * guard, hand[1] - dx * guard),
         round(12 * s), (150, 156, 170))
    return tip


def spark(draw, centre, s):
    cx, cy = centre
    for i in range(12):
        a = i * math.pi / 6 + 0.2
        inner, outer = 18 * s, (70 if i % 2 else 120) * s
        limb(draw, (cx + math.cos(a) * inner, cy + math.sin(a) * inner),
             (cx + math.cos(a) * outer, cy + math.sin(a) * outer), round(8 * s), (255, 226, 120))
    draw.ellipse([cx - 26 * s, cy - 26 * s, cx + 26 * s, cy + 26 * s], fill=(255, 250, 220))


def title(w, text, size):
    """The title in a gold ramp with a dark outline, as an RGBA layer `w` wide."""
    font = ImageFont.truetype(FONT, size)
    stroke = size // 14
    left, top, right, bottom = font.getbbox(text, stroke_width=stroke)
    h = bottom - top + 40
    origin = ((w - (right - left)) // 2 - left, 20 - top)
    fill = Image.new("L", (w, h), 0)
    ImageDraw.Draw(fill).text(origin, text, font=font, fill=255)
    outline = Image.new("L", (w, h), 0)
    ImageDraw.Draw(outline).text(origin, text, font=font, fill=255, stroke_width=stroke, stroke_fill=255)
    ramp = Image.new("RGB", (w, h))
    rd = ImageDraw.Draw(ramp)
    for y in range(h):
        t = y / max(1, h - 1)
        rd.line([(0, y), (w, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(GOLD_TOP, GOLD_BOTTOM)))
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    layer.paste(Image.new("RGBA", (w, h), GOLD_OUTLINE + (255,)), (0, 0), outline)
    layer.paste(ramp, (0, 0), fill)
    return layer


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "Pictures"))
    args = parser.parse_args()

    w, h, s = WIDTH * SCALE, HEIGHT * SCALE, SCALE
    picture = background(w, h).convert("RGBA")

    # The floor: a soft shadow under each fighter.
    shadows = Image.new("L", (w, h), 0)
    sd = ImageDraw.Draw(shadows)
    for cx in (w * 0.37, w * 0.63):
        sd.ellipse([cx - 180 * s, h * 0.86 - 24 * s, cx + 180 * s, h * 0.86 + 24 * s], fill=150)
    shadows = shadows.filter(ImageFilter.GaussianBlur(14 * s))
    picture.paste(Image.new("RGBA", (w, h), (0, 0, 0, 255)), (0, 0), shadows)

    figures = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(figures)
    left_hand = fighter(d, (w * 0.37, h * 0.66), 1, PLAYER, 1.0, s * 0.95)
    right_hand = fighter(d, (w * 0.63, h * 0.66), -1, ENEMY, 0.7, s * 0.95)
    blade(d, left_hand, -0.75, 190, s)
    blade(d, right_hand, math.pi + 0.75, 190, s)
    # Where the blades cross, a little above the hands.
    spark(d, ((left_hand[0] + right_hand[0]) / 2, min(left_hand[1], right_hand[1]) - 70 * s), s)
    glow = figures.filter(ImageFilter.GaussianBlur(10 * s))
    picture.alpha_composite(glow)
    picture.alpha_composite(figures)

    name = title(w, "STICK FIGHT", 120 * s)
    picture.alpha_composite(name, (0, round(h * 0.02)))
    tag_font = ImageFont.truetype(FONT, 34 * s)
    ImageDraw.Draw(picture).text((w / 2, h * 0.955), "drag to fight", font=tag_font, fill=(170, 180, 204, 255),
                                 anchor="mm")

    out = os.path.join(args.out, "splash.png")
    picture.resize((WIDTH, HEIGHT), Image.LANCZOS).save(out, optimize=True)
    print("wrote", out)


if __name__ == "__main__":
    main()
