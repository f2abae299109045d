#!/usr/bin/env python3
"""Writes assets/UI/VersusHud.json, the local versus HUD, from pieces of the level HUD
(assets/UI/LevelHud.json) so both battles look alike: the two fighters' panels, the clock (here the
round counter and the round's time left), the pause button and panel, the combo texts; plus the
round-won banner, the round wins under each bar and the winner panel.

    python3 tools/make_versus_hud.py
"""

import copy
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
LEVEL_HUD = ROOT / "assets" / "UI" / "LevelHud.json"
OUT = ROOT / "assets" / "UI" / "VersusHud.json"

GOLD = "#ffd23f"
GREY = "#9fb0cc"
PLAYER1 = "#43d17a"
PLAYER2 = "#e8564b"
OUTLINE = "#000000c8"


def rect(anchor, pivot, at, size):
    return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "pivot": pivot,
            "anchoredPosition": at, "sizeDelta": size}


def fill_rect():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(name, content, anchor, pivot, at, size, font, color="#ffffff", align="MiddleCenter", outline=2):
    return {"name": name, "components": [
        rect(anchor, pivot, at, size),
        {"type": "Text", "text": content, "fontSize": font, "alignment": align, "color": color,
         "raycastTarget": False, "outlineWidth": outline, "outlineColor": OUTLINE}]}


def button(name, caption, at, size, color, default=False):
    """A panel button; the default one is what Enter presses when nothing has the focus."""
    return {"name": name, "components": [
        rect([0.5, 0.5], [0.5, 0.5], at, size),
        {"type": "Image", "sprite": "Pictures/ui_button", "color": color, "raycastTarget": True},
        {"type": "Button", **({"isDefault": True} if default else {})}],
        "children": [{"name": "label", "components": [
            fill_rect(),
            {"type": "Text", "text": caption, "fontSize": 42, "alignment": "MiddleCenter", "color": "#ffffff",
             "raycastTarget": False, "outlineWidth": 2, "outlineColor": "#00000060"}]}]}


def child(node, name):
    return next(c for c in node["children"] if c["name"] == name)


def wins(left):
    """Two round-win pips at the far end of a fighter's name row, so the panel stays one bar deep:
    empty stars that the flow fills."""
    side = 0 if left else 1
    pips = []
    for i in range(2):
        x = 544 + 44 * i if left else -544 - 44 * i
        pips.append({"name": f"win{i + 1}", "components": [
            rect([side, 1], [side, 1], [x, -4], [36, 36]),
            {"type": "Image", "sprite": "Pictures/star_empty", "color": "#ffffff", "raycastTarget": False,
             "preserveAspect": True}]})
    return {"name": "wins", "components": [fill_rect()], "children": pips}


def dump(node, indent=0):
    """A node per block and a component per line, like the other HUD templates."""
    pad = "  " * indent
    lines = [pad + "{", f'{pad}  "name": {json.dumps(node["name"])},']
    if "active" in node:
        lines.append(f'{pad}  "active": {json.dumps(node["active"])},')
    comps = ",\n".join(f"{pad}    {json.dumps(c)}" for c in node["components"])
    lines.append(f'{pad}  "components": [\n{comps}\n{pad}  ]' + ("," if node.get("children") else ""))
    if node.get("children"):
        kids = ",\n".join(dump(c, indent + 2) for c in node["children"])
        lines.append(f'{pad}  "children": [\n{kids}\n{pad}  ]')
    lines.append(pad + "}")
    return "\n".join(lines)


def main():
    level = json.loads(LEVEL_HUD.read_text())
    hud = {"name": "VersusHud", "components": copy.deepcopy(level["components"]), "children": []}

    # A drag pad per side: player 1's takes pointer drags anywhere, like the level battle's; player
    # 2's only shows while player 2's keys or stick steer.
    pads = []
    for side in (1, 2):
        pad = copy.deepcopy(child(level, "dragPad"))
        pad["name"] = f"dragPad{side}"
        ring = child(pad, "ring")
        for c in ring["components"]:
            if c["type"] == "ScrollCircle":
                c["content"] = f"dragPad{side}/ring/knob"
            if c["type"] == "Image":
                c["raycastTarget"] = side == 1
        pads.append(pad)

    player1 = copy.deepcopy(child(level, "playerInfo"))
    player1["name"] = "player1Info"
    player1["children"].append(wins(True))
    player2 = copy.deepcopy(child(level, "enemyInfo"))
    player2["name"] = "player2Info"
    player2["children"].append(wins(False))

    clock = copy.deepcopy(child(level, "clock"))
    clock["children"] = [c for c in clock["children"] if c["name"] != "time"] + [
        {**copy.deepcopy(child(child(level, "clock"), "time")),
         "components": child(child(level, "clock"), "time")["components"][:2]}]
    child(clock, "level")["name"] = "round"
    child(clock, "round")["components"][1]["text"] = "ROUND 1"

    combo1 = copy.deepcopy(child(level, "combo"))
    combo1["name"] = "combo1"
    combo2 = copy.deepcopy(combo1)
    combo2["name"] = "combo2"
    combo2["components"][0].update(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1],
                                   anchoredPosition=[-48, -184])
    combo2["components"][1]["alignment"] = "MiddleRight"

    banner = {"name": "banner", "components": [
        rect([0.5, 0.5], [0.5, 0.5], [0, 120], [1600, 360]),
        {"type": "Text", "text": "", "fontSize": 150, "alignment": "MiddleCenter", "color": GOLD,
         "raycastTarget": False, "outlineWidth": 8, "outlineColor": "#3a2200e0"}]}
    hint = text("hint", "", [0.5, 0], [0.5, 0], [0, 28], [1800, 50], 32, "#ffffffa0", outline=0)

    pause = copy.deepcopy(child(level, "pausePanel"))
    window = child(pause, "window")
    window["components"][0]["sizeDelta"] = [640, 640]
    buttons = child(window, "buttons")
    buttons["components"][0]["sizeDelta"] = [640, 400]
    buttons["components"][0]["anchoredPosition"] = [0, -60]
    kept = {"continue": ("CONTINUE", 130), "retry": ("REPLAY", 0), "home": ("HOME", -130)}
    buttons["children"] = [b for b in buttons["children"] if b["name"] in kept]
    for b in buttons["children"]:
        caption, y = kept[b["name"]]
        b["components"][0]["anchoredPosition"] = [0, y]
        child(b, "label")["components"][1]["text"] = caption
    child(buttons, "retry")["name"] = "replay"

    level_result = child(level, "resultPanel")
    result = {"name": "resultPanel", "active": False, "components": copy.deepcopy(level_result["components"]),
              "children": []}
    result_window = {k: copy.deepcopy(v) for k, v in child(level_result, "window").items() if k != "children"}
    result_window["components"][0]["sizeDelta"] = [1040, 760]
    head = {"name": "headFrame", "components": [
        rect([0.5, 0.5], [0.5, 0.5], [0, 40], [200, 200]),
        {"type": "Image", "sprite": "Pictures/disc", "color": "#0b0f18e0", "raycastTarget": False}],
        "children": [
            {"name": "ring", "components": [
                fill_rect(), {"type": "Image", "sprite": "Pictures/ring", "color": GOLD, "raycastTarget": False}]},
            {"name": "head", "components": [
                rect([0.5, 0.5], [0.5, 0.5], [0, 0], [164, 164]),
                {"type": "Image", "sprite": "Pictures/disc", "color": "#ffffff", "raycastTarget": False,
                 "preserveAspect": True}]}]}
    result_window["children"] = [
        text("title", "PLAYER 1 WINS!", [0.5, 1], [0.5, 1], [0, -40], [1000, 130], 104, GOLD, outline=4),
        text("name", "", [0.5, 1], [0.5, 1], [0, -166], [1000, 56], 42, GREY),
        head,
        text("score", "2 - 0", [0.5, 0.5], [0.5, 0.5], [0, -130], [600, 100], 80),
        {"name": "buttons", "components": [rect([0.5, 0.5], [0.5, 0.5], [0, -280], [1000, 120])], "children": [
            button("replay", "REPLAY", [-220, 0], [300, 104], "#3b82f6", default=True),
            button("home", "HOME", [220, 0], [300, 104], "#e0584d")]},
    ]
    result["children"] = [result_window]

    hud["children"] = pads + [player1, player2, clock, copy.deepcopy(child(level, "pauseButton")), combo1, combo2,
                       banner, hint, pause, result]
    OUT.write_text(dump(hud) + "\n")
    print(f"wrote {OUT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
