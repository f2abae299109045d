#!/usr/bin/env python3
"""Frame cost in the battles: what a frame costs, in instructions, as a multiple of the Box2D step it
contains (goal: at most 1.20 in every mode). Each mode runs headless under the autopilot twice under
callgrind, to frame FIRST and to frame LAST; the difference of the two is the cost of the frames
between, the whole process's and `b2World::Step`'s. Runs repeat exactly, so the figures do too.

    tools/qa/frame_cost.py [--first N] [--last N] [--jobs N] [--mode NAME]... [--goal R] [BINARY]

Prints one line a mode (instructions per frame: the frame, the step, the frame over the step) and
exits 1 when a mode's ratio exceeds the goal."""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

MODES = {
    "duel": ["--scene", "Duel", "--autoplay", "--seed", "1"],
    "level10": ["--scene", "OneLevel_gaint", "--level", "10", "--autoplay", "--seed", "7"],
    "level29": ["--scene", "OneLevel_gaint", "--level", "29", "--autoplay", "--seed", "7"],
    "level40": ["--scene", "OneLevel_gaint", "--level", "40", "--autoplay", "--seed", "7"],
    "endless": ["--scene", "OneEndless", "--autoplay", "--seed", "7"],
    "versus": ["--scene", "Versus", "--autoplay", "1", "--autoplay", "2", "--seed", "7"],
}
STEP = "b2World::Step"


def measure(binary, mode, frames):
    """The whole run's instructions and those inside b2World::Step, for a run of `frames` frames."""
    with tempfile.TemporaryDirectory(prefix="stickfight-frames-") as data:
        out = os.path.join(data, "callgrind.out")
        command = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", binary, "--headless",
                   "--frames", str(frames), "--data-dir", os.path.join(data, "profile")] + MODES[mode]
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        total = re.search(r"Collected : (\d+)", done.stderr)
        if done.returncode != 0 or not total:
            sys.exit(f"{' '.join(command)} failed:\n{done.stderr}")
        annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                                   capture_output=True, text=True, check=True).stdout
        step = 0
        for line in annotated.splitlines():
            found = re.match(r"\s*([\d,]+)\s.*[\s:]" + re.escape(STEP) + r"\(", line)
            if found:
                step = max(step, int(found.group(1).replace(",", "")))
        if step == 0:
            sys.exit(f"{mode}: no {STEP} in the profile")
        return int(total.group(1)), step


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--first", type=int, default=600, help="the frame the count starts after (600)")
    parser.add_argument("--last", type=int, default=2400, help="the frame it ends with (2400)")
    parser.add_argument("--jobs", type=int, default=6, help="runs at once (6)")
    parser.add_argument("--mode", action="append", choices=sorted(MODES), help="a mode to run (all)")
    parser.add_argument("--goal", type=float, default=1.20, help="the highest ratio allowed (1.20)")
    parser.add_argument("binary", nargs="?", default="build/stickfight")
    args = parser.parse_args()
    if not 0 < args.first < args.last:
        sys.exit("--first must be above 0 and below --last")
    modes = args.mode or list(MODES)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        runs = {(m, n): pool.submit(measure, args.binary, m, n) for m in modes for n in (args.first, args.last)}
        results = {key: run.result() for key, run in runs.items()}
    frames = args.last - args.first
    worst = 0.0
    print(f"frames {args.first + 1} to {args.last}, instructions per frame")
    print(f"{'mode':<10}{'frame':>10}{'step':>10}{'frame/step':>12}")
    for m in modes:
        total0, step0 = results[(m, args.first)]
        total1, step1 = results[(m, args.last)]
        frame = (total1 - total0) / frames
        step = (step1 - step0) / frames
        ratio = frame / step if step > 0 else float("inf")
        worst = max(worst, ratio)
        print(f"{m:<10}{frame / 1000:>9.1f}k{step / 1000:>9.1f}k{ratio:>12.3f}")
    if worst > args.goal:
        print(f"a frame costs more than {args.goal} times its step")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
