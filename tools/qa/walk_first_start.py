#!/usr/bin/env python3
"""Plays a new player's first days through every screen, headless, checking each step's screen.

    tools/qa/walk_first_start.py [--game build/stickfight] [--out DIR]

The walk is four starts of the game on one fresh progress folder, each a replay tape (see
`--replay` in the README) written from the steps below: the first start's tutorial battle; a
second start the same day (the review prompt, the daily reward, the character shop refusing a
purchase, options); a restart (the options held, the pre-battle screen, level pages, a locked and
an open level); and the next day (the second reward, level mode through the character shop, a
purchase, the level battle, pause and home). Buttons are pressed by name (`press NAME` in a tape:
the button's path under its canvas, or its end), so the walk follows the menus wherever they are
laid out, and a step that lands on another screen fails the run at once instead of tapping
whatever lies there. After every step the start is replayed up to the next step from the
progress it began with: its `sceneHistory` must be the scenes the steps so far entered, and the
screen is saved as a PNG. The screenshots, the tapes and the reports go to DIR (default: a new
folder under /tmp); the pictures are artefacts, not committed. Exit code 0 when every step of
every start matched.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# A step: frames after the previous step, the tape event (None: only wait that long; "wait NAME":
# until NAME can be pressed, only as a start's last step), the scenes it enters by the next step
# (space separated; "" when it stays), and the name of its screenshot.
REVIEW_THEN_REWARD = [
    (60, None, "Splash", "splash"),
    (220, None, "Start", "review-prompt"),
    (10, "press not now", "", "daily-reward"),
    (20, "press collect", "", "home"),
]

STARTS = [
    {
        "name": "1-first-start",
        "options": {"scene": "Welcome", "seed": 7, "autoplay": 1, "date": "2026-12-30"},
        "steps": [
            (20, None, "OneLevel_gaint", "tutorial-guide"),
            (20, "press userGuide", "", "countdown"),
            (600, None, "", "fight"),
            (0, "wait next", "", "result"),  # the autopilot wins, however long it takes
        ],
        "end": 30,
    },
    {
        "name": "2-second-start",
        "options": {"scene": "Welcome", "seed": 7, "date": "2026-12-30"},
        "steps": REVIEW_THEN_REWARD + [
            (30, "press character", "CharacterSelect", "character-shop"),
            (30, "press right", "", "shop-second"),
            (20, "press right", "", "shop-third"),
            (20, "press left", "", "shop-second-again"),
            (20, "press unlock", "", "shop-too-few-coins"),
            (20, "press back", "Start", "home"),
            (30, "press options", "Options", "options"),
            (30, "press MUSIC", "", "options-music-off"),
            (20, "press SOUND", "", "options-switched-off"),
            (20, "press back", "Start", "home-again"),
        ],
        "end": 30,
    },
    {
        "name": "3-restart",
        "options": {"scene": "Welcome", "seed": 7, "date": "2026-12-30"},
        "steps": [
            (60, None, "Splash", "splash"),
            (230, None, "Start", "home"),
            (20, "press options", "Options", "options-after-restart"),
            (30, "press MUSIC", "", "options-music-on"),
            (20, "press SOUND", "", "options-switched-on"),
            (20, "press back", "Start", "home"),
            (30, "press play", "PrepareOne", "pre-battle"),
            (30, "press selectLevel", "LevelSelect", "level-select"),
            (30, "press nextPage", "", "level-select-page-2"),
            (90, "press page 2/LevelPage/slot2/button", "", "locked-level-page-2"),
            (20, "press prePage", "", "level-select-page-1"),
            (90, "press page 1/LevelPage/slot2/button", "", "locked-level-does-nothing"),
            (20, "press page 1/LevelPage/slot1/button", "OneLevel_gaint", "level-2-battle"),
        ],
        "end": 60,
    },
    {
        "name": "4-next-day",
        "options": {"scene": "Welcome", "seed": 7, "date": "2026-12-31"},
        "steps": REVIEW_THEN_REWARD + [
            (30, "press levelMode", "CharacterSelect", "character-shop"),
            (30, "press right", "", "shop-second"),
            (20, "press unlock", "", "shop-bought"),
            (20, "press select", "OneLevel_gaint", "battle-highest-level"),
            (240, "back", "", "pause"),
            (10, "press pausePanel/window/buttons/home", "Start", "home-again"),
        ],
        "end": 30,
    },
]


def tape(start, writer="tools/qa/walk_first_start.py"):
    """The replay tape of a start, the frame of each step and the frame it ends on (or None)."""
    lines = ["stickfight-input 1", "# " + start["name"] + ", written by " + writer]
    lines += [f"option {k} {v}" for k, v in start["options"].items()]
    frame = 0
    frames = []
    for wait, event, _, _ in start["steps"]:
        frame += wait
        frames.append(frame)
        for line in (event.split(";") if event else []):  # "key d down; nav right": one frame
            lines.append(f"@{frame} {line.strip()}")
    end = None if start["end"] is None else frame + start["end"]
    if end is not None:
        lines.append(f"@{end} end")
    return "\n".join(lines) + "\n", frames, end


def run(game, data, tape_file, report, frames=None, screenshot=None, window=None):
    """Plays `tape_file` on the progress in `data`, headless or, given its environment, in a window;
    the report, or the reason it failed."""
    command = [game] + ([] if window else ["--headless"])
    command += ["--data-dir", data, "--replay", tape_file, "--report", report]
    if frames is not None:
        command += ["--frames", str(frames)]
    if screenshot:
        command += ["--screenshot", screenshot]
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=600,
                            env=window)
    if result.returncode != 0:
        errors = [line for line in result.stderr.splitlines() if "error" in line or "stickfight:" in line]
        return None, f"exit code {result.returncode}: " + ("; ".join(errors) or result.stderr.strip())
    with open(report) as f:
        return json.load(f), None


def walk(game, out, start, data, writer="tools/qa/walk_first_start.py", window=None):
    """Plays one start on `data`, checking every step (headless), or only the whole of it (in a
    window, which runs at the real frame rate); the scenes it went through and its faults."""
    text, frames, end = tape(start, writer)
    tape_file = os.path.join(out, start["name"] + ".tape")
    with open(tape_file, "w") as f:
        f.write(text)
    before = os.path.join(out, "progress-before-" + start["name"])
    shutil.rmtree(before, ignore_errors=True)
    shutil.copytree(data, before)
    expected = [start["options"]["scene"]]
    steps = start["steps"]

    def check(what, report, error):
        if error:
            return f"{what}: {error}"
        scenes = report.get("sceneHistory", [])
        if scenes != expected or report.get("scene") != expected[-1]:
            return f"{what}: went {' > '.join(scenes)}, expected {' > '.join(expected)}"
        return None

    for i, (wait, event, enters, shot) in enumerate(steps):
        expected += enters.split()
        # A pause is looked at as it ends; an event as the next step comes (or the start ends). A tape's
        # wait holds it for as long as the game takes, so its step, the last, is the whole start's.
        until = frames[i] if event is None else (frames[i + 1] if i + 1 < len(steps) else end)
        if until is None or window or (event or "").startswith("wait"):
            continue  # the whole start below
        # Up to then, on a copy of the progress the start began with.
        scratch = tempfile.mkdtemp(prefix="walk-", dir=out)
        shutil.rmtree(scratch)
        shutil.copytree(before, scratch)
        png = os.path.join(out, f"{start['name']}-{i + 1:02d}-{shot}.png")
        fault = check(f"step {i + 1} ({event or 'wait'}, frame {frames[i]})",
                      *run(game, scratch, tape_file, os.path.join(out, "scratch.json"), frames=until, screenshot=png))
        shutil.rmtree(scratch)
        if fault:
            return [], [fault]
    # The whole start, on the walk's own progress.
    png = os.path.join(out, f"{start['name']}-{len(steps) + 1:02d}-end.png")
    fault = check("the whole start",
                  *run(game, data, tape_file, os.path.join(out, start["name"] + ".json"), screenshot=png,
                       window=window))
    return (expected, []) if not fault else ([], [fault])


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
    for start in STARTS:
        scenes, faults = walk(args.game, out, start, data)
        if faults:
            ok = False
            print(f"{start['name']}: FAILED")
            for fault in faults:
                print("  " + fault)
            break  # the later starts build on this one's progress
        print(f"{start['name']}: {' > '.join(scenes)} ({len(start['steps'])} steps)")
    if os.path.exists(os.path.join(out, "scratch.json")):
        os.remove(os.path.join(out, "scratch.json"))
    print(f"screenshots, tapes and reports in {out}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
