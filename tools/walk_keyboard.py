#!/usr/bin/env python3
"""Walks the menus and plays a level battle with the keyboard alone, in a real window under Xvfb.

    python3 tools/walk_keyboard.py [--game build/stickfight] [--out DIR] [--display :34]

Starts a virtual display, opens the game on a fresh progress folder and drives it with xdotool key
presses only (no mouse): the home screen's daily reward, Tab to the options and back with Escape,
Enter on the default PLAY, the pre-battle screen, the level battle steered with WASD and the arrows,
Escape for the pause panel, arrows and Enter on its buttons. Each step's window goes to DIR as a
PNG (default: a new folder under /tmp). The pictures are artefacts: not committed.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "stickfight"))
    parser.add_argument("--out", default=None)
    parser.add_argument("--display", default=":34")
    args = parser.parse_args()
    out = args.out or tempfile.mkdtemp(prefix="walk-keyboard-")
    os.makedirs(out, exist_ok=True)
    data = tempfile.mkdtemp(prefix="walk-keyboard-data-")
    env = dict(os.environ, DISPLAY=args.display, SDL_AUDIODRIVER="dummy")

    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    game = subprocess.Popen([args.game, "--scene", "Start", "--data-dir", data, "--seed", "7"], env=env,
                            stdout=open(os.path.join(out, "game.log"), "w"), stderr=subprocess.STDOUT)
    shots = []
    try:
        time.sleep(3.0)
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class", ""], env=env,
                                capture_output=True, text=True).stdout.split()
        if window:
            subprocess.run(["xdotool", "windowactivate", "--sync", window[0]], env=env, check=False)

        def key(*names, wait=0.4):
            for name in names:
                subprocess.run(["xdotool", "key", name], env=env, check=True)
                time.sleep(wait)

        def hold(names, seconds):
            for name in names:
                subprocess.run(["xdotool", "keydown", name], env=env, check=True)
            time.sleep(seconds)

        def release(names):
            for name in names:
                subprocess.run(["xdotool", "keyup", name], env=env, check=True)

        def shot(name):
            path = os.path.join(out, f"{len(shots) + 1:02d}-{name}.png")
            subprocess.run(["import", "-window", "root", path], env=env, check=True)
            shots.append(path)

        shot("home-daily-reward")
        key("Return")  # the reward panel's only button
        key("Tab")
        shot("home-focus-play")
        key("Tab", "Tab", "Tab", "Tab")
        shot("home-focus-options")
        key("Return", wait=1.0)
        key("Tab", "Tab")
        shot("options-focus-music")
        key("Escape", wait=1.0)
        key("Return", wait=1.0)  # PLAY, the default
        shot("pre-battle")
        key("Tab", "Tab")
        shot("pre-battle-focus")
        key("shift+Tab")
        key("Return", wait=1.5)  # FIGHT!, the default
        shot("battle-guide")
        key("Return", wait=4.0)  # the guide waits for a tap; then the countdown
        shot("battle-start")
        for keys, seconds in ((["d"], 1.0), (["w", "d"], 0.8), (["Left"], 1.0), (["Up", "Left"], 0.6)):
            hold(keys, seconds)
            shot("battle-steer-" + "-".join(keys))
            release(keys)
        key("Escape", wait=0.8)
        shot("battle-pause")
        key("Right", "Right")
        shot("battle-pause-focus")
        key("Escape", wait=0.8)  # continue
        hold(["s", "a"], 1.0)
        shot("battle-steer-s-a")
        release(["s", "a"])
        time.sleep(2.0)
        shot("battle-later")
    finally:
        game.terminate()
        game.wait(timeout=10)
        xvfb.terminate()
        xvfb.wait(timeout=10)
    print("\n".join(shots))
    return 0


if __name__ == "__main__":
    sys.exit(main())
