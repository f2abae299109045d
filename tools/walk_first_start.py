#!/usr/bin/env python3
"""Plays a new player's first days through every screen, headless, and screenshots each screen.

    python3 tools/walk_first_start.py [--game build/stickfight] [--out DIR]

The walk is four starts of the game on one fresh progress folder, each a hand-written replay
tape (see `--replay` in the README): the first start's tutorial battle; a second start the same
day (daily reward, the character shop refusing a purchase, options); a restart (the options
held, the pre-battle screen, level pages, a locked and an open level); and the next day (the
second reward, a purchase, choosing the fighter, the level battle, pause and home). Every later
start goes through the splash screen, and the back key then closes the review prompt if one shows
(it does on the first and third of them). Every
screenshot is taken by replaying a start's tape up to that frame from the progress the start
began with, so it shows exactly what the walk saw. The screenshots, the tapes and the reports go
to DIR (default: a new folder under /tmp); the script prints the scenes each start went through
and fails when a start did not take the expected path. The pictures are artefacts: not committed.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREEN = (1280, 720)
CANVAS = (1920, 1080)


def at(x, y):
    """A point of the 1920 x 1080 menu canvas (origin bottom left) in screen pixels."""
    return round(x * SCREEN[0] / CANVAS[0]), round(SCREEN[1] - y * SCREEN[1] / CANVAS[1])


# Buttons of the menu screens (canvas units, as laid out in src/screens/MenuScenes.cpp).
HOME = {"collect": at(960, 280), "fighters": at(1250, 250), "options": at(1550, 250), "play": at(1400, 760),
        "levelMode": at(1400, 590)}
SHOP = {"back": at(110, 930), "left": at(180, 500), "right": at(1100, 500), "buy": at(1530, 250)}
OPTIONS = {"back": at(110, 930), "music": at(1180, 570), "sound": at(1180, 390)}
PREPARE = {"levels": at(1400, 450)}
LEVELS = {"next": at(1830, 470), "previous": at(90, 470), "slot": lambda i: at(210 + 375 * (i % 4 + 0.5),
                                                                                  150 + 640 - 320 * (i // 4 + 0.5))}
BATTLE = {"guide": (640, 360), "pauseHome": (640, 527)}

# A start: the tape's options, its timed events ("+N what", N frames after the previous one), the
# screenshots to take (after the event before them), the frame it ends on and the scenes expected.
STARTS = [
    {
        "name": "1-first-start",
        "options": {"scene": "Welcome", "seed": 7, "autoplay": 1, "date": "2026-12-30"},
        "script": [("shot", "tutorial-guide", 20), ("+40", "tap", BATTLE["guide"]), ("shot", "countdown", 60),
                   ("shot", "fight", 600)],
        "end": None,  # the autopilot ends the run after the result
        "shotAtEnd": "result",
        "scenes": ["Welcome", "OneLevel_gaint"],
    },
    {
        "name": "2-second-start",
        "options": {"scene": "Welcome", "seed": 7, "date": "2026-12-30"},
        "script": [("shot", "splash", 60), ("shot", "review-prompt", 280), ("+290", "back"),
                   ("shot", "home-daily-reward", 20), ("+20", "tap", HOME["collect"]), ("shot", "home", 30),
                   ("+30", "tap", HOME["fighters"]), ("shot", "character-shop", 30), ("+30", "tap", SHOP["right"]),
                   ("+20", "tap", SHOP["right"]), ("+20", "tap", SHOP["left"]), ("+20", "tap", SHOP["buy"]),
                   ("shot", "shop-too-few-coins", 20), ("+20", "tap", SHOP["back"]), ("+30", "tap", HOME["options"]),
                   ("+30", "tap", OPTIONS["music"]), ("+20", "tap", OPTIONS["sound"]),
                   ("shot", "options-switched-off", 20), ("+20", "tap", OPTIONS["back"])],
        "end": 30,
        "scenes": ["Welcome", "Splash", "Start", "CharacterSelect", "Start", "Options", "Start"],
    },
    {
        "name": "3-restart",
        "options": {"scene": "Welcome", "seed": 7, "date": "2026-12-30"},
        "script": [("+290", "back"), ("+20", "tap", HOME["options"]), ("shot", "options-after-restart", 30),
                   ("+30", "tap", OPTIONS["music"]), ("+20", "tap", OPTIONS["sound"]), ("+20", "tap", OPTIONS["back"]),
                   ("+30", "tap", HOME["play"]), ("shot", "pre-battle", 30), ("+30", "tap", PREPARE["levels"]),
                   ("shot", "level-select", 30), ("+30", "tap", LEVELS["next"]), ("shot", "level-select-page-2", 90),
                   ("+90", "tap", LEVELS["slot"](2)), ("+20", "tap", LEVELS["previous"]),
                   ("+90", "tap", LEVELS["slot"](2)), ("shot", "locked-level-does-nothing", 20),
                   ("+20", "tap", LEVELS["slot"](1)), ("shot", "level-2-battle", 60)],
        "end": 60,
        "scenes": ["Welcome", "Splash", "Start", "Options", "Start", "PrepareOne", "LevelSelect", "OneLevel_gaint"],
    },
    {
        "name": "4-next-day",
        "options": {"scene": "Welcome", "seed": 7, "date": "2026-12-31"},
        "script": [("+290", "back"), ("shot", "home-second-reward", 20), ("+20", "tap", HOME["collect"]),
                   ("+30", "tap", HOME["levelMode"]), ("+30", "tap", SHOP["right"]), ("+20", "tap", SHOP["buy"]),
                   ("shot", "shop-bought", 20), ("+20", "tap", SHOP["buy"]), ("shot", "battle-highest-level", 240),
                   ("+240", "back"), ("shot", "pause", 10), ("+10", "tap", BATTLE["pauseHome"]),
                   ("shot", "home-again", 30)],
        "end": 30,
        "scenes": ["Welcome", "Splash", "Start", "CharacterSelect", "OneLevel_gaint", "Start"],
    },
]


def tape(start):
    """The replay tape of a start, and the frames of its screenshots."""
    lines = ["stickfight-input 1", "# " + start["name"] + ", written by tools/walk_first_start.py"]
    lines += [f"option {k} {v}" for k, v in start["options"].items()]
    frame = 0
    shots = []
    for step in start["script"]:
        if step[0] == "shot":
            shots.append((step[1], frame + step[2]))
            continue
        frame += int(step[0][1:])
        if step[1] == "tap":
            lines.append(f"@{frame} tap {step[2][0]} {step[2][1]}")
        else:
            lines.append(f"@{frame} {step[1]}")
    if start["end"] is not None:
        lines.append(f"@{frame + start['end']} end")
    return "\n".join(lines) + "\n", shots


def run(game, data, tape_file, report, frames=None, screenshot=None):
    command = [game, "--headless", "--data-dir", data, "--replay", tape_file, "--report", report]
    if frames is not None:
        command += ["--frames", str(frames)]
    if screenshot:
        command += ["--screenshot", screenshot]
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({result.returncode}):\n{result.stderr}")
    with open(report) as f:
        return json.load(f)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "stickfight"))
    parser.add_argument("--out", default=None)
    args = parser.parse_args(argv)
    out = args.out or tempfile.mkdtemp(prefix="stickfight-walk-")
    os.makedirs(out, exist_ok=True)
    data = os.path.join(out, "progress")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    ok = True
    history = []
    for start in STARTS:
        text, shots = tape(start)
        tape_file = os.path.join(out, start["name"] + ".tape")
        with open(tape_file, "w") as f:
            f.write(text)
        before = os.path.join(out, "progress-before-" + start["name"])
        shutil.rmtree(before, ignore_errors=True)
        shutil.copytree(data, before)
        for name, frame in shots:
            scratch = tempfile.mkdtemp(prefix="walk-", dir=out)
            shutil.rmtree(scratch)
            shutil.copytree(before, scratch)
            png = os.path.join(out, f"{start['name']}-{name}.png")
            run(args.game, scratch, tape_file, os.path.join(out, "scratch.json"), frames=frame, screenshot=png)
            shutil.rmtree(scratch)
        end_png = os.path.join(out, f"{start['name']}-{start['shotAtEnd']}.png") if start.get("shotAtEnd") else None
        report = run(args.game, data, tape_file, os.path.join(out, start["name"] + ".json"), screenshot=end_png)
        scenes = report.get("sceneHistory", [])
        history += scenes
        good = scenes == start["scenes"]
        ok = ok and good
        print(f"{start['name']}: {' > '.join(scenes)}  coins {coins(data)}{'' if good else '  EXPECTED ' + ' > '.join(start['scenes'])}")
    os.remove(os.path.join(out, "scratch.json"))
    print(f"screenshots, tapes and reports in {out}")
    return 0 if ok else 1


def coins(data):
    """The coin total in the progress store (50 when none is stored)."""
    try:
        import sqlite3
        with sqlite3.connect(os.path.join(data, "preferences.db")) as db:
            for table, in db.execute("select name from sqlite_master where type = 'table'"):
                cols = [c[1] for c in db.execute(f"pragma table_info({table})")]
                if "key" in cols:
                    row = db.execute(f"select * from {table} where key = 'coins'").fetchone()
                    if row:
                        return [v for v in row if isinstance(v, int)][-1]
    except Exception:  # the count is only a hint in the printout
        return "?"
    return 50


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
