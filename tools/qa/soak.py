#!/usr/bin/env python3
"""Soak test of the progress store, in two parts. Not part of ./test's default run (./test runs a short one).

Runs: many seeded runs under a build of the game (the sanitizer build by default), each a level battle, an
endless run or a shopping trip on the character screen (a tape that buys every fighter), some killed with
SIGKILL at a random moment, some with another program holding the store for a while. After every run the
store must pass SQLite's integrity check; the player's wealth (coins plus the price of every fighter owned)
and the highest unlocked level must never have gone down; every level with stars must have unlocked the next.

Trials: the store held by another program that takes it for 1.5 s at a time, 50 ms apart (a backup tool, a
sync client), from before the game starts or from the middle of a battle (a duel or a won level). After the
holder lets go and one more start, the store must hold exactly what the same run leaves without a holder, and
the run must never have shown the defaults as the player's progress.

    tools/qa/soak.py [--runs 200] [--trials 20] [--jobs 2] [--build build-asan] [--seed 1]

Each job plays its share one after another on profiles of its own (scratch folders, removed at the end).
Prints the figures and exits 1 if anything went wrong.
"""

import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = 45
FRAMES = 20000  # more than a level battle's 240 s limit at 60 frames a second
ENDLESS_FRAMES = 6000
KILL_SHARE = 0.4  # runs killed with SIGKILL at a random moment
LOCK_SHARE = 0.3  # runs during which another program holds the store
PRICES = [0, 200, 300, 500, 700, 1000, 1000, 1200]  # the fighters' prices, by id
RICH = 123456  # the coins a profile starts with
SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")
# A won level (counted from 0) and the seed that wins it under the autopilot, for the trials.
WON_LEVEL, WON_SEED = 19, 3
HOLD_ON, HOLD_OFF = 1.5, 0.05  # seconds a trial's holder takes the store, and lets it go in between


def read_store(store):
    """Every value of the store, or None for a store that does not pass its own check."""
    db = sqlite3.connect(store, timeout=30)
    try:
        if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
            return None
        return {key: (i if i is not None else s) for key, i, s in db.execute("SELECT key, ivalue, svalue FROM prefs")}
    except sqlite3.DatabaseError:
        return None
    finally:
        db.close()


def progress(values):
    """(wealth, unlocked level, problem) of a store's values."""
    owned = [int(p) for p in str(values.get("character_unlocked", "0")).split(".") if p.isdigit()]
    wealth = values.get("coins", 50) + sum(PRICES[i] for i in set(owned) if 0 <= i < len(PRICES))
    unlocked = values.get("level_unlocked", 0)
    problem = None
    for key, stars in values.items():
        if key.startswith("star_normal") and stars and int(key[len("star_normal"):]) < LEVELS - 1:
            if unlocked <= int(key[len("star_normal"):]):
                problem = f"{key} holds {stars} stars but level {unlocked} is the highest unlocked"
    return wealth, unlocked, problem


def new_profile(binary, data, values):
    """A profile whose store holds `values`, started once more so that its last good copy holds them too."""
    start = [binary, "--headless", "--data-dir", data, "--scene", "Start", "--frames", "2"]
    subprocess.run(start, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    db = sqlite3.connect(os.path.join(data, "preferences.db"), timeout=30)
    with db:
        for key, value in values.items():
            column = "ivalue" if isinstance(value, int) else "svalue"
            db.execute(f"INSERT OR REPLACE INTO prefs(key, {column}) VALUES (?, ?)", (key, value))
    db.close()
    subprocess.run(start, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def hold_store(store, seconds, stop, off=None):
    """Another program: exclusive transactions on the store for `seconds`, one long one or, with `off`,
    HOLD_ON seconds at a time with `off` seconds between."""
    db = sqlite3.connect(store, timeout=30, isolation_level=None)
    end = time.monotonic() + seconds
    try:
        while not stop.is_set() and time.monotonic() < end:
            db.execute("BEGIN EXCLUSIVE")
            stop.wait(min(HOLD_ON, end - time.monotonic()) if off else seconds)
            db.execute("ROLLBACK")
            if not off:
                break
            time.sleep(off)
    except sqlite3.OperationalError:
        pass
    finally:
        db.close()


def shopping_tape(folder):
    """A tape that walks through the fighters on the character screen and buys each, slowly."""
    path = os.path.join(folder, "shopping.tape")
    lines = ["stickfight-input 1", "option scene CharacterSelect", "@20 tap 733 386"]
    for _ in range(7):
        lines += ["+90 tap 1020 553", "+90 tap 733 386"]
    lines.append("+60 end")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    return path


def run_args(kind, binary, data, rng, tape):
    base = [binary, "--headless", "--data-dir", data, "--seed", str(rng.randrange(2**32))]
    if kind == "level":
        return base + ["--scene", "OneLevel_gaint", "--level", str(rng.randrange(LEVELS)), "--autoplay",
                       "--frames", str(FRAMES)]
    if kind == "endless":
        return base + ["--scene", "OneEndless", "--autoplay", "--frames", str(ENDLESS_FRAMES)]
    return base + ["--replay", tape]


def play_runs(job, runs, binary, seed):
    rng = random.Random(seed * 1000 + job)
    figures = {"runs": 0, "killed": 0, "locked": 0, "sanitizer": 0, "damaged": 0, "lowered": 0, "asides": 0,
               "failed": 0, "inconsistent": 0}
    problems = []
    with tempfile.TemporaryDirectory(prefix="stickfight-soak-") as data:
        store = os.path.join(data, "preferences.db")
        new_profile(binary, data, {"coins": RICH // 10})
        tape = shopping_tape(data)
        before = progress(read_store(store))
        lengths = {}  # seconds, by kind, of the runs that ran to their end unheld
        for run in range(runs):
            kind = rng.choice(["level", "level", "endless", "shopping"])
            args = run_args(kind, binary, data, rng, tape)
            # A moment within the runs' usual length, from start-up to the end.
            done = sorted(lengths.get(kind, [0.3]))
            kill_after = rng.uniform(0.02, 0.9 * done[len(done) // 2]) if rng.random() < KILL_SHARE else None
            lock_for = rng.uniform(0.5, 3.0) if rng.random() < LOCK_SHARE else None
            started = time.monotonic()
            game = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            stop = threading.Event()
            holder = None
            if lock_for is not None:
                time.sleep(rng.uniform(0.0, 1.0))
                holder = threading.Thread(target=hold_store, args=(store, lock_for, stop))
                holder.start()
                figures["locked"] += 1
            try:
                timeout = None if kill_after is None else max(0.01, kill_after - (time.monotonic() - started))
                _, errors = game.communicate(timeout=timeout)
                if holder is None:  # a held run's length is the holder's doing
                    lengths.setdefault(kind, []).append(time.monotonic() - started)
                if game.returncode != 0:
                    figures["failed"] += 1
                    problems.append(f"job {job} run {run} ({kind}): exit code {game.returncode}:\n{errors[-3000:]}")
            except subprocess.TimeoutExpired:
                game.send_signal(signal.SIGKILL)
                _, errors = game.communicate()
                figures["killed"] += 1
            stop.set()
            if holder:
                holder.join()
            figures["runs"] += 1
            if any(mark in errors for mark in SANITIZER_MARKS):
                figures["sanitizer"] += 1
                problems.append(f"job {job} run {run} ({kind}): sanitizer report:\n{errors[-3000:]}")
            values = read_store(store)
            if values is None:
                figures["damaged"] += 1
                problems.append(f"job {job} run {run} ({kind}): the store fails its check")
                continue
            after = progress(values)
            if after[2]:
                figures["inconsistent"] += 1
                problems.append(f"job {job} run {run} ({kind}): {after[2]}")
            if after[0] < before[0] or after[1] < before[1]:
                figures["lowered"] += 1
                problems.append(f"job {job} run {run} ({kind}): wealth/unlocked went from {before[:2]} to {after[:2]}")
            before = after
        figures["asides"] = sum(".corrupt-" in name for name in os.listdir(data))
    return figures, problems


def trial(number, binary, rng):
    """One held-store trial; a problem, or None."""
    duel = number % 2 == 0
    before_start = (number // 2) % 2 == 0
    what = f"trial {number} ({'duel' if duel else 'level win'}, held from {'the start' if before_start else 'mid-run'})"
    with tempfile.TemporaryDirectory(prefix="stickfight-trial-") as scratch:
        held = os.path.join(scratch, "held")
        reference = os.path.join(scratch, "reference")
        os.mkdir(held)
        new_profile(binary, held, {"coins": RICH, "level_unlocked": WON_LEVEL, "star_normal5": 2,
                                   "character_unlocked": "0.3"})
        shutil.copytree(held, reference)
        if duel:
            battle = ["--scene", "Duel", "--autoplay", "--seed", str(rng.randrange(1, 1000)), "--frames", "1500"]
        else:
            battle = ["--scene", "OneLevel_gaint", "--level", str(WON_LEVEL), "--autoplay", "--seed", str(WON_SEED),
                      "--frames", str(FRAMES)]

        played = subprocess.run([binary, "--headless", "--data-dir", reference] + battle,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        expected = read_store(os.path.join(reference, "preferences.db"))
        stop = threading.Event()
        holder = threading.Thread(target=hold_store, args=(os.path.join(held, "preferences.db"), 6.0, stop, HOLD_OFF))
        if before_start:
            holder.start()
            time.sleep(0.3)
        game = subprocess.Popen([binary, "--headless", "--data-dir", held] + battle, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        if not before_start:
            time.sleep(rng.uniform(0.05, 0.5))
            holder.start()
        errors = game.communicate()[1]
        holder.join()
        if played.returncode != 0 or game.returncode != 0:
            return f"{what}: exit codes {played.returncode} and {game.returncode}:\n{errors[-3000:]}"
        if any(mark in errors for mark in SANITIZER_MARKS):
            return f"{what}: sanitizer report:\n{errors[-3000:]}"
        if "with the defaults" in errors:
            return f"{what}: played on the defaults:\n{errors[-3000:]}"
        again = subprocess.run([binary, "--headless", "--data-dir", held, "--scene", "Start", "--frames", "2"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        found = read_store(os.path.join(held, "preferences.db"))
        keys = ("coins", "level_unlocked", "character_unlocked")
        stars = {k for k in (expected or {}) if k.startswith("star_normal")}
        if found is None or expected is None or any(found.get(k) != expected.get(k) for k in keys + tuple(stars)):
            shown = {k: (found or {}).get(k) for k in keys + tuple(stars)}
            wanted = {k: (expected or {}).get(k) for k in keys + tuple(stars)}
            return f"{what}: the store holds {shown}, the run without a holder left {wanted}:\n{again.stderr[-2000:]}"
        if not duel and expected.get("level_unlocked") != WON_LEVEL + 1:
            return f"{what}: the reference run did not win level {WON_LEVEL + 1}"
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--trials", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--build", default="build-asan")
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    binary = os.path.join(ROOT, options.build, "stickfight")
    if not os.access(binary, os.X_OK):
        sys.exit(f"soak: no game at {binary}; build it first (scripts/build {options.build} "
                 "-DSTICKFIGHT_SANITIZE=ON -DSTICKFIGHT_BENCH=OFF)")
    os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    os.environ.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")

    jobs = max(1, options.jobs)
    shares = [options.runs // jobs + (j < options.runs % jobs) for j in range(jobs)]
    started = time.monotonic()
    with ThreadPoolExecutor(jobs) as pool:
        done = list(pool.map(lambda j: play_runs(j, shares[j], binary, options.seed), range(jobs)))
        trials = list(pool.map(lambda n: trial(n, binary, random.Random(options.seed * 7919 + n)),
                               range(options.trials)))
    total = {}
    problems = [p for p in trials if p]
    for figures, found in done:
        problems += found
        for key, value in figures.items():
            total[key] = total.get(key, 0) + value
    for problem in problems:
        print(problem)
    print(f"{total['runs']} runs in {time.monotonic() - started:.0f} s ({jobs} jobs, {options.build}): "
          f"{total['killed']} killed, {total['failed']} failed exits, "
          f"{total['locked']} with the store held by another program; {total['sanitizer']} sanitizer reports, "
          f"{total['damaged']} stores failing their check, {total['lowered']} times wealth or the unlocked level "
          f"went down, {total['inconsistent']} stars without their unlock, {total['asides']} files set aside; "
          f"{options.trials - sum(1 for p in trials if p)} of {options.trials} held-store trials kept everything")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
