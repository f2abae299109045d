#!/usr/bin/env python3
"""Start-up benchmark: the wall time of a whole process that starts the game and quits after its first
frame (`--frames 1`: start, first scene, first frame, exit), headless and, where a display exists
(DISPLAY set), in a window: wall time and the CPU time of the process (user and system), which a loaded
machine stretches less. Goal: at most 40 ms headless.

    tools/qa/startup_bench.py [--runs N] [--scene NAME] [--callgrind] [BINARY ...]

Each run gets a fresh data folder, so the default scene is a first start (the tutorial battle). With
several binaries (say the game before and after a change) the runs are interleaved, one of each in
turn, so the machine's load falls on all alike; the medians are printed side by side. --callgrind
also counts the instructions of one headless run of each binary under valgrind (the stable figure
on a shared machine)."""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

GOAL_MS = 40


def run_once(binary, scene, window):
    with tempfile.TemporaryDirectory(prefix="stickfight-startup-") as data:
        command = [binary, "--frames", "1", "--data-dir", data, "--scene", scene]
        if not window:
            command.insert(1, "--headless")
        begin = time.perf_counter()
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        ms = (time.perf_counter() - begin) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} exited with {os.waitstatus_to_exitcode(status)}")
    return ms, (usage.ru_utime + usage.ru_stime) * 1000


def instructions(binary, scene):
    with tempfile.TemporaryDirectory(prefix="stickfight-startup-") as data:
        out = os.path.join(data, "callgrind.out")
        done = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", binary, "--headless", "--frames",
             "1", "--data-dir", os.path.join(data, "profile"), "--scene", scene],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        found = re.search(r"Collected : (\d+)", done.stderr)
        if done.returncode != 0 or not found:
            sys.exit(f"callgrind of {binary} failed:\n{done.stderr}")
        return int(found.group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=21, help="runs of each binary and mode (default 21)")
    parser.add_argument("--scene", default="Welcome", help="the scene to start in (default Welcome)")
    parser.add_argument("--callgrind", action="store_true", help="also count instructions under callgrind")
    parser.add_argument("binaries", nargs="*", default=["build/stickfight"])
    args = parser.parse_args()

    modes = [("headless", False)] + ([("window", True)] if os.environ.get("DISPLAY") else [])
    times = {(b, m): [] for b in args.binaries for m, _ in modes}
    for _ in range(args.runs):
        for mode, window in modes:
            for binary in args.binaries:
                times[(binary, mode)].append(run_once(binary, args.scene, window))

    print(f"Process start to first frame and exit, scene {args.scene}, median of {args.runs} interleaved runs "
          f"(goal: at most {GOAL_MS} ms headless):")
    for binary in args.binaries:
        for mode, _ in modes:
            walls = [wall for wall, _ in times[(binary, mode)]]
            cpus = [cpu for _, cpu in times[(binary, mode)]]
            print(f"  {binary:40} {mode:9} median {statistics.median(walls):7.1f} ms wall (min {min(walls):.1f}, "
                  f"max {max(walls):.1f}), {statistics.median(cpus):7.1f} ms CPU (user and system)")
        if args.callgrind:
            print(f"  {binary:40} headless  {instructions(binary, args.scene) / 1e6:7.1f} M instructions")
    if not os.environ.get("DISPLAY"):
        print("  window: skipped (no display: set DISPLAY)")


if __name__ == "__main__":
    main()
