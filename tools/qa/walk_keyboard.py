#!/usr/bin/env python3
"""Walks the menus and plays a level battle with the keyboard alone, checking each step's screen.

    tools/qa/walk_keyboard.py [--game build/stickfight] [--out DIR] [--window [--display :34]]

A replay tape (see `--replay` in the README) of keys only, no pointer, on a fresh progress folder:
Enter on the home screen's daily reward, Tab to the options and Enter, Tab in the options, Escape
back home, Enter on the default PLAY, Tab and Shift+Tab on the pre-battle screen, Enter on FIGHT!,
Enter on the battle's guide, the fight steered with WASD and the arrows, Escape for the pause panel
and again to continue, then the pause panel once more and Tab to its HOME. Every step is checked as
the first-days walk checks its steps (tools/qa/walk_first_start.py): headless, the walk is replayed
up to each step, whose `sceneHistory` must be the scenes the steps so far entered, and its screen
is saved as a PNG; a Tab too many or too few after the menus move fails on the screen it leads to.
`--window` plays the whole walk once in a window on a virtual display (Xvfb, at the real frame
rate) and checks where it went. The screenshots, the tape and the reports go to DIR (default: a new
folder under /tmp); the pictures are artefacts, not committed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from walk_first_start import ROOT, walk

# An arrow is both a steering key and a focus key, as the keyboard gives them.
ARROW_LEFT_DOWN = "key left down; nav left"
STEPS = [
    (30, None, "", "home-daily-reward"),
    (0, "nav submit", "", "home"),  # the reward panel's only button
    (20, "nav next", "", "home-focus-play"),
    (5, "nav next", "", "home-focus-level-mode"),
    (5, "nav next", "", "home-focus-endless"),
    (5, "nav next", "", "home-focus-versus"),
    (5, "nav next", "", "home-focus-fighters"),
    (5, "nav next", "", "home-focus-options"),
    (5, "nav submit", "Options", "options"),
    (30, "nav next", "", "options-focus-music"),
    (5, "nav next", "", "options-focus-sound"),
    (20, "back", "Start", "home"),  # Escape
    (30, "nav submit", "PrepareOne", "pre-battle"),  # PLAY, the default
    (30, "nav next", "", "pre-battle-focus-fight"),
    (5, "nav next", "", "pre-battle-focus-levels"),
    (5, "nav previous", "", "pre-battle-focus-fight-again"),
    (20, "nav submit", "OneLevel_gaint", "battle-guide"),
    (60, "nav submit", "", "battle-countdown"),  # the guide waits for a tap or Enter
    (240, "key d down", "", "battle-steer-d"),
    (60, "key d up; key w down; key d down", "", "battle-steer-w-d"),
    (48, "key w up; key d up; " + ARROW_LEFT_DOWN, "", "battle-steer-left"),
    (60, "key left up; key up down; nav up; " + ARROW_LEFT_DOWN, "", "battle-steer-up-left"),
    (36, "key up up; key left up", "", "battle-released"),
    (20, "back", "", "battle-pause"),  # Escape
    (20, "nav next", "", "battle-pause-focus-continue"),
    (5, "nav next", "", "battle-pause-focus-retry"),
    (20, "back", "", "battle-continued"),  # Escape again: continue
    (20, "key s down; key a down", "", "battle-steer-s-a"),
    (60, "key s up; key a up", "", "battle-later"),
    (120, "back", "", "battle-pause-again"),
    (20, "nav next", "", "pause-focus-continue"),
    (5, "nav next", "", "pause-focus-retry"),
    (5, "nav next", "", "pause-focus-levels"),
    (5, "nav next", "", "pause-focus-home"),
    (5, "nav submit", "Start", "home-again"),
]
START = {
    "name": "keyboard",
    "options": {"scene": "Start", "seed": 7, "date": "2026-12-30"},
    "steps": STEPS,
    "end": 30,
}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "stickfight"))
    parser.add_argument("--out", default=None)
    parser.add_argument("--window", action="store_true", help="play it once in a window under Xvfb")
    parser.add_argument("--display", default=":34", help="the virtual display of --window")
    args = parser.parse_args(argv)
    out = args.out or tempfile.mkdtemp(prefix="walk-keyboard-")
    os.makedirs(out, exist_ok=True)
    data = os.path.join(out, "progress")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    xvfb = None
    window = None
    if args.window:
        xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        window = dict(os.environ, DISPLAY=args.display, SDL_AUDIODRIVER="dummy")
    try:
        scenes, faults = walk(args.game, out, START, data, "tools/qa/walk_keyboard.py", window)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait(timeout=10)
    if os.path.exists(os.path.join(out, "scratch.json")):
        os.remove(os.path.join(out, "scratch.json"))
    if faults:
        print("keyboard: FAILED\n  " + "\n  ".join(faults))
    else:
        print(f"keyboard: {' > '.join(scenes)} ({len(STEPS)} steps)")
    print(f"screenshots, the tape and the reports in {out}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
