#!/usr/bin/python3
"""Makes the web page's app icons, web/icon-192.png and web/icon-512.png: the two clashing fighters
of the splash picture (assets/Pictures/splash.png, tools/make_splash.py), cut square below the title.

    /usr/bin/python3 tools/make_icons.py [--out DIR]

Needs Pillow (Debian: python3-pil). The fighters sit well inside the middle 80%, so the icons also
serve as maskable ones (a phone may cut them to a circle or a rounded square).
"""

import argparse
import os

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPLASH = os.path.join(ROOT, "assets", "Pictures", "splash.png")
# The square of the 1280x720 splash below the title and above "drag to fight", in pixels.
CROP = (375, 130, 905, 660)
SIZES = (192, 512)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "web"), help="folder for the icons")
    args = parser.parse_args()
    splash = Image.open(SPLASH).convert("RGB")
    if splash.size != (1280, 720):
        raise SystemExit(f"{SPLASH}: expected 1280x720, found {splash.width}x{splash.height}")
    square = splash.crop(CROP)
    os.makedirs(args.out, exist_ok=True)
    for size in SIZES:
        path = os.path.join(args.out, f"icon-{size}.png")
        square.resize((size, size), Image.LANCZOS).save(path, optimize=True)
        print(path)


if __name__ == "__main__":
    main()
