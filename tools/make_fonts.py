#!/usr/bin/env python3
"""Makes the game's fonts, assets/Fonts/, from Debian's DejaVu Sans (fonts-dejavu-core):

    python3 tools/make_fonts.py [--source DIR] [--out DIR]

- Fonts/NAME.ttf: the glyphs the game's texts use, which is what every screen loads: printable
  ASCII, Latin-1 and the common punctuation, and every other character that stands in the
  game's code or content (src/, assets/). A few dozen kilobytes instead of 0.7 MB each.
- Fonts/Wide/NAME.ttf: every glyph of the face. A text with a character the small file lacks
  (a name or a remote text in another script) is drawn with this one instead; the web page
  leaves it out of its download (cmake/Web.cmake), so there such a text shows boxes.

Subsetting keeps the glyph outlines and their hinting as they are, so a text looks the same in
either file. pyftsubset (Debian's fonttools, which scripts/setup --content installs) gives the same
bytes for the same input and version. DejaVu's licence allows changed copies under a name
without "Bitstream" or "Vera"; LICENSE-DejaVu.txt goes along.
"""

import argparse
import os
import shutil
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FACES = ("DejaVuSans-Bold",)  # the face every text of the game uses
# Besides the characters found in the game's texts: what a player's name or a share text in a
# Western European language needs.
BASE_RANGES = (
    (0x20, 0x7E),  # printable ASCII
    (0xA0, 0xFF),  # Latin-1
    (0x2010, 0x2027),  # dashes, quotes, bullets, the ellipsis
    (0x2030, 0x203A),  # per mille, primes, angle quotes
    (0x20AC, 0x20AC),  # euro
    (0x2122, 0x2122),  # trade mark
    # The tone letters hold the face's only kerning pairs for the default script. Kept, the kerning
    # feature stays, so HarfBuzz (SDL_ttf on the desktop) lays texts out as with the whole face
    # rather than falling back to the old kerning table, which FreeType alone (the web) uses.
    (0x02E5, 0x02E9),
)
TEXT_FILES = (".cpp", ".h", ".json", ".txt", ".md")


def game_characters():
    """Every character beyond ASCII in the game's code and content."""
    found = set()
    for folder in ("src", "assets"):
        for base, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in files:
                if not name.endswith(TEXT_FILES):
                    continue
                with open(os.path.join(base, name), encoding="utf-8", errors="ignore") as text:
                    found.update(c for c in text.read() if ord(c) > 0x7E)
    return found


def subset(source, out, unicodes):
    # Every name record (the copyright and licence ones too), outlines and hinting untouched, and
    # the old kerning table: SDL_ttf without HarfBuzz kerns by it alone.
    subprocess.run(["pyftsubset", source, "--output-file=" + out, "--unicodes=" + unicodes,
                    "--name-IDs=*", "--notdef-outline", "--legacy-kern"],
                   check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default="/usr/share/fonts/truetype/dejavu",
                        help="folder with DejaVu's .ttf files")
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "Fonts"))
    args = parser.parse_args()
    if not shutil.which("pyftsubset"):
        raise SystemExit("make_fonts: needs pyftsubset (Debian's fonttools: scripts/setup --content)")
    codes = {c for low, high in BASE_RANGES for c in range(low, high + 1)}
    codes.update(ord(c) for c in game_characters())
    unicodes = ",".join("U+%04X" % c for c in sorted(codes))
    os.makedirs(os.path.join(args.out, "Wide"), exist_ok=True)
    for face in FACES:
        source = os.path.join(args.source, face + ".ttf")
        small = os.path.join(args.out, face + ".ttf")
        wide = os.path.join(args.out, "Wide", face + ".ttf")
        subset(source, small, unicodes)
        subset(source, wide, "*")
        print("%-16s %7d bytes, %d characters; wide %7d bytes (the face: %d)" % (
            face, os.path.getsize(small), len(codes), os.path.getsize(wide), os.path.getsize(source)))


if __name__ == "__main__":
    main()
