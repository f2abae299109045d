#!/usr/bin/env python3
"""Window memory: the peak resident memory (RSS) of a run in a window, on a virtual display (Xvfb),
under the default renderer (OpenGL, Mesa's llvmpipe where there is no GPU) and SDL's software
renderer. Goal: at most 100 MB each.

    tools/qa/window_memory.py [--runs N] [--renderer opengl|software] [--level N] [--fight FRAMES]
                              [--display :NN] [--goal MB] [BINARY ...]

Each run plays one tape on a fresh profile with the given level unlocked (29 by default: five
enemies): the home screen (the daily reward collected), PLAY, FIGHT! on the pre-battle screen, the
level battle flown by the autopilot for FRAMES frames (600, ten seconds), the pause panel, and HOME,
where it stays two seconds. The run's report must show those scenes in that order. The peak is the
process's own (the kernel's high-water mark, ru_maxrss), so it counts the renderer's libraries and
textures as well as the game's. With several binaries (say the game before and after a change) the
runs are interleaved and the medians printed side by side; the exit code is 1 when a median is over
the goal (`--goal`, 100 MB by default)."""

import argparse
import json
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GOAL_MB = 100
SCENES = ["Start", "PrepareOne", "OneLevel_gaint", "Start"]


def tape(fight_frames):
    return "\n".join([
        "stickfight-input 1",
        "option scene Start",
        "option seed 7",
        "option autoplay 1",
        "option date 2026-12-30",
        "@30 press collect",
        "+30 press play",
        "+30 press continue",
        f"+{fight_frames} press pauseButton",
        "+20 press pausePanel/window/buttons/home",
        "+120 end",
        "",
    ])


def profile(binary, folder, level):
    """A fresh store, as the game makes it, with levels up to `level` (counted from 1) open."""
    made = subprocess.run([binary, "--headless", "--frames", "1", "--scene", "Start", "--data-dir", folder],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if made.returncode != 0:
        sys.exit(f"{binary} could not make a profile:\n{made.stderr}")
    with sqlite3.connect(os.path.join(folder, "preferences.db")) as store:
        store.executemany("INSERT OR REPLACE INTO prefs(key, ivalue) VALUES (?, ?)",
                          [("level_unlocked", level - 1), ("user_guide_finish", 1)])


def run_once(binary, renderer, display, level, walk):
    with tempfile.TemporaryDirectory(prefix="stickfight-memory-") as scratch:
        data = os.path.join(scratch, "progress")
        os.makedirs(data)
        profile(binary, data, level)
        report = os.path.join(scratch, "report.json")
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER=renderer)
        command = [binary, "--replay", walk, "--data-dir", data, "--report", report]
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(process.pid, 0)
        errors = process.stderr.read().decode(errors="replace")
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            sys.exit(f"{' '.join(command)} ({renderer}) exited with {code}:\n{errors[-2000:]}")
        with open(report) as f:
            scenes = json.load(f)["sceneHistory"]
        if scenes != SCENES:
            sys.exit(f"{binary} ({renderer}) went {' > '.join(scenes)}, not {' > '.join(SCENES)}")
        return usage.ru_maxrss / 1024  # KiB to MiB


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3, help="runs of each binary and renderer (default 3)")
    parser.add_argument("--renderer", choices=["opengl", "software"], action="append",
                        help="only this renderer (may be given twice; default both)")
    parser.add_argument("--level", type=int, default=29, help="the level battle, counted from 1 (default 29)")
    parser.add_argument("--fight", type=int, default=600, help="frames of fighting before the pause (600)")
    parser.add_argument("--display", default=":35", help="the virtual display to start (default :35)")
    parser.add_argument("--goal", type=float, default=GOAL_MB, help=f"MB a median may reach (default {GOAL_MB})")
    parser.add_argument("binaries", nargs="*", default=[os.path.join(ROOT, "build", "stickfight")])
    args = parser.parse_args(argv)
    renderers = args.renderer or ["opengl", "software"]

    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    peaks = {(b, r): [] for b in args.binaries for r in renderers}
    try:
        with tempfile.NamedTemporaryFile("w", suffix=".tape", delete=False) as f:
            f.write(tape(args.fight))
            walk = f.name
        for _ in range(args.runs):
            for renderer in renderers:
                for binary in args.binaries:
                    peaks[(binary, renderer)].append(run_once(binary, renderer, args.display, args.level, walk))
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=10)
        if "walk" in locals():
            os.remove(walk)

    print(f"Peak RSS in a window, home > level {args.level} > home, median of {args.runs} runs "
          f"(goal: at most {args.goal:g} MB):")
    over = False
    for binary in args.binaries:
        for renderer in renderers:
            mb = peaks[(binary, renderer)]
            median = statistics.median(mb)
            over = over or median > args.goal
            print(f"  {binary:40} {renderer:9} median {median:6.1f} MB (min {min(mb):.1f}, max {max(mb):.1f})")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
