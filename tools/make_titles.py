#!/usr/bin/python3
"""Renders the result screen's title pictures with the bundled font into assets/Pictures/.

    /usr/bin/python3 tools/make_titles.py [--out DIR]

Needs Pillow (Debian: python3-pil). Each title is its word in DejaVu Sans Bold, filled with a
top-to-bottom colour ramp, with a dark outline and a soft drop shadow, on a transparent
background. The colours are baked in: the result image shows the picture untinted (white).
"""

import argparse
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_SIZE = 150  # pixels
OUTLINE = 10  # pixels of dark outline around the letters
SHADOW_OFFSET = 8  # pixels down
PAD = 28  # pixels of transparent margin

# file name -> (word, colour at the top, colour at the bottom, outline colour)
TITLES = {
    "title_victory": ("VICTORY", (255, 238, 140), (255, 170, 20), (74, 36, 0)),
    "title_defeat": ("DEFEAT", (255, 140, 130), (196, 36, 40), (54, 8, 12)),
}


def render(word, top, bottom, outline, font):
    left, upper, right, lower = font.getbbox(word, stroke_width=OUTLINE)
    width = right - left + 2 * PAD
    height = lower - upper + 2 * PAD + SHADOW_OFFSET
    origin = (PAD - left, PAD - upper)

    # Letter shapes: the fill alone, and the fill with its outline.
    fill_mask = Image.new("L", (width, height), 0)
    ImageDraw.Draw(fill_mask).text(origin, word, font=font, fill=255)
    outline_mask = Image.new("L", (width, height), 0)
    ImageDraw.Draw(outline_mask).text(origin, word, font=font, fill=255, stroke_width=OUTLINE, stroke_fill=255)

    picture = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    shadow = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    shadow.paste((0, 0, 0, 150), (0, SHADOW_OFFSET), outline_mask)
    picture.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(4)))
    picture.paste(outline + (255,), (0, 0), outline_mask)

    ramp = Image.new("RGBA", (width, height))
    span = max(1, lower - upper)
    for y in range(height):
        t = min(1.0, max(0.0, (y - PAD) / span))
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        ramp.paste(colour, (0, y, width, y + 1))
    picture.paste(ramp, (0, 0), fill_mask)
    return picture


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "Pictures"), help="output folder")
    args = parser.parse_args(argv)
    font = ImageFont.truetype(os.path.join(root, "assets", "Fonts", "DejaVuSans-Bold.ttf"), FONT_SIZE)
    os.makedirs(args.out, exist_ok=True)
    for name, (word, top, bottom, outline) in TITLES.items():
        picture = render(word, top, bottom, outline, font)
        path = os.path.join(args.out, name + ".png")
        picture.save(path, optimize=True)
        print(f"{path}: {picture.width}x{picture.height}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
