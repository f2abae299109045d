#!/usr/bin/env python3
"""Generates the menu templates under assets/UI/ (the level selection's page of eight buttons).

    python3 tools/make_menus.py

A page is 1500 x 640 canvas units: two rows of four level tiles, each with its number and, under
it, a row of three star pips or (locked) a lock. The pictures come from tools/make_pictures.py. Standard library
only; the output is the same byte for byte on every machine.
"""

import json
import os
import sys

PAGE = (1500, 640)
TILE = 230
COLUMNS, ROWS = 4, 2
GOLD = "#ffd23f"
TILE_OPEN = "#3b82f6"
TILE_LOCKED = "#2a3350"  # a locked tile and its number: muted, so open tiles stand out
TEXT_LOCKED = "#8c99b3"
PIP = "#ffd23f"


def rect(at, size, anchor=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(at), "sizeDelta": list(size)}


def image(sprite, color, raycast=False):
    return {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast}


def slot(i):
    column, row = i % COLUMNS, i // COLUMNS
    gap_x = PAGE[0] / COLUMNS
    gap_y = PAGE[1] / ROWS
    at = (gap_x * (column + 0.5), PAGE[1] - gap_y * (row + 0.5))
    name = f"slot{i}"
    pips = [
        {"name": f"pip{k}", "components": [rect((TILE / 2 + (k - 1) * 58, 36), (52, 52)),
                                            image("Pictures/star_empty", PIP)]}
        for k in range(3)
    ]
    return {
        "name": name,
        "components": [
            rect(at, (TILE, TILE)),
            {"type": "Level", "btn": f"{name}/button", "lockImg": f"{name}/button/lock", "starObj": f"{name}/button/stars",
             "txt": f"{name}/button/label", "lockSp": "Pictures/level_locked", "unlockSp": "Pictures/level_open",
             "lockColor": TILE_LOCKED, "lockTextColor": TEXT_LOCKED},
        ],
        "children": [{
            "name": "button",
            "components": [rect((TILE / 2, TILE / 2), (TILE, TILE)), image("Pictures/level_open", TILE_OPEN, True),
                           {"type": "Button"}],
            "children": [
                {"name": "label", "components": [
                    rect((TILE / 2, TILE / 2 + 22), (TILE, 110)),
                    {"type": "Text", "text": str(i + 1), "fontSize": 84, "alignment": "MiddleCenter", "color": "#ffffff",
                     "raycastTarget": False, "outlineWidth": 3, "outlineColor": "#000000a0"}]},
                # Where an open tile shows its stars.
                {"name": "lock", "components": [rect((TILE / 2, 58), (50, 60)), image("Pictures/lock", GOLD)]},
                {"name": "stars", "components": [
                    rect((0, 0), (TILE, 80), pivot=(0, 0)),
                    {"type": "PropertyValue", "values": [f"{name}/button/stars/pip{k}" for k in range(3)],
                     "valueSp": "Pictures/star", "bgSp": "Pictures/star_empty"}],
                 "children": pips},
            ],
        }],
    }


def level_page():
    return {
        "name": "LevelPage",
        "components": [
            rect((0, 0), PAGE, pivot=(0, 0.5)),
            {"type": "LevelPage", "levels": [f"slot{i}" for i in range(COLUMNS * ROWS)]},
        ],
        "children": [slot(i) for i in range(COLUMNS * ROWS)],
    }


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "assets", "UI", "LevelPage.json")
    with open(path, "w") as f:
        json.dump(level_page(), f, indent=1)
        f.write("\n")
    print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
