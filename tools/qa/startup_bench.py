#!/usr/bin/env python3
"""Start-up benchmark: whole processes that start the game and quit after their first frame
(`--frames 1`: start, first scene, first frame, exit), headless and, where a display exists (DISPLAY
set, or --xvfb), in a window. Headless: the wall time to the process's exit. In a window: the wall
time to the first frame shown (the game's "window: first frame shown" line, which it writes once
that frame is presented) and to the exit, which also counts closing the window and the sound device
the window opens after its first frame. Both with the CPU time of the process (user and system, every
thread), which a loaded machine stretches less. Goals: at most 40 ms headless, at most 120 ms to the
first frame in a window.

    tools/qa/startup_bench.py [--runs N] [--scene NAME] [--callgrind] [--xvfb] [BINARY ...]

Each run gets a fresh data folder, so the default scene is a first start (the entry scene, which
sends a new player to the tutorial battle). With several binaries (say the game before and after a
change) the runs are interleaved, one of each in turn, so the machine's load falls on all alike; the
medians are printed side by side. --callgrind also counts the instructions of one headless run of
each binary under valgrind (the stable figure on a shared machine). --xvfb runs the window mode on a
virtual display of its own (Xvfb, 1280x720), whatever DISPLAY says; scripts/startup-bench does that."""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HEADLESS_GOAL_MS = 40
WINDOW_GOAL_MS = 120
FIRST_FRAME = "window: first frame shown"


def run_once(binary, scene, window, env):
    """(ms to the exit, ms to the first frame or None headless, ms of CPU) of one run."""
    with tempfile.TemporaryDirectory(prefix="stickfight-startup-") as data:
        command = [binary, "--frames", "1", "--data-dir", data, "--scene", scene]
        if not window:
            command.insert(1, "--headless")
        begin = time.perf_counter()
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        first = None
        for line in process.stderr:  # the game writes its log unbuffered: each line as it happens
            if first is None and FIRST_FRAME.encode() in line:
                first = (time.perf_counter() - begin) * 1000
        _, status, usage = os.wait4(process.pid, 0)
        ms = (time.perf_counter() - begin) * 1000
        process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} exited with {os.waitstatus_to_exitcode(status)}")
    if window and first is None:
        sys.exit(f"{' '.join(command)} never wrote \"{FIRST_FRAME}\"")
    return ms, first, (usage.ru_utime + usage.ru_stime) * 1000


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


def start_xvfb():
    """(display, server) of a new Xvfb on the first free display number from :70."""
    if not shutil.which("Xvfb"):
        sys.exit("startup_bench: Xvfb is missing (apt-get install xvfb)")
    for n in range(70, 110):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        server = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return f":{n}", server
            if server.poll() is not None:
                break  # taken meanwhile: try the next number
            time.sleep(0.05)
        server.kill()
        server.wait()
    sys.exit("startup_bench: Xvfb did not start on any display from :70 to :109")


def median_line(values):
    return f"median {statistics.median(values):7.1f} ms (min {min(values):.1f}, max {max(values):.1f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=21, help="runs of each binary and mode (default 21)")
    parser.add_argument("--scene", default="Welcome", help="the scene to start in (default Welcome)")
    parser.add_argument("--callgrind", action="store_true", help="also count instructions under callgrind")
    parser.add_argument("--xvfb", action="store_true", help="the window mode on a virtual display of its own")
    parser.add_argument("binaries", nargs="*", default=["build/stickfight"])
    args = parser.parse_args()
    if args.runs < 1:
        sys.exit("startup_bench: --runs must be at least 1")

    env = dict(os.environ)
    server = None
    if args.xvfb:
        display, server = start_xvfb()
        env["DISPLAY"] = display
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)
    try:
        modes = [("headless", False)] + ([("window", True)] if env.get("DISPLAY") else [])
        times = {(b, m): [] for b in args.binaries for m, _ in modes}
        for _ in range(args.runs):
            for mode, window in modes:
                for binary in args.binaries:
                    times[(binary, mode)].append(run_once(binary, args.scene, window, env))
    finally:
        if server:
            server.terminate()
            server.wait()

    print(f"Process start to first frame and exit, scene {args.scene}, median of {args.runs} interleaved runs "
          f"(goals: at most {HEADLESS_GOAL_MS} ms headless, at most {WINDOW_GOAL_MS} ms to the first frame "
          f"in a window):")
    for binary in args.binaries:
        for mode, window in modes:
            runs = times[(binary, mode)]
            exits = [ms for ms, _, _ in runs]
            cpus = [cpu for _, _, cpu in runs]
            cpu = f"{statistics.median(cpus):7.1f} ms CPU (user and system)"
            if window:
                firsts = [first for _, first, _ in runs]
                met = "met" if statistics.median(firsts) <= WINDOW_GOAL_MS else "not met"
                print(f"  {binary:40} window    first frame {median_line(firsts)}, goal {met}")
                print(f"  {binary:40} window    exit        {median_line(exits)}, {cpu}")
            else:
                met = "met" if statistics.median(exits) <= HEADLESS_GOAL_MS else "not met"
                print(f"  {binary:40} headless  exit        {median_line(exits)}, {cpu}, goal {met}")
        if args.callgrind:
            print(f"  {binary:40} headless  {instructions(binary, args.scene) / 1e6:7.1f} M instructions")
    if not env.get("DISPLAY"):
        print("  window: skipped (no display: set DISPLAY, or pass --xvfb)")


if __name__ == "__main__":
    main()
