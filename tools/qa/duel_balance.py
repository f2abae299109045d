#!/usr/bin/env python3
"""Plays many headless piloted duels and sums up how they ended.

    tools/qa/duel_balance.py [--runs 100] [--jobs 8] [--pilot autopilot|novice|idle] [--binary build/stickfight]

Each duel runs with its own seed; a duel counts as ended when a fighter died within
120 s of game time. Prints the share of ended duels and, per character, its wins as
the player and as the enemy. The pilot (the autopilot by default) flies the player's
fighter. Under the autopilot it fails unless 90% of the duels end and every character
wins some as the player (a skilled player beats the computer's fighters in most duels).
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

TIME_LIMIT = 120.0  # game seconds
FRAMES = 30000      # enough for 120 game seconds even in long slow motion


def play(binary, pilot, seed, workdir):
    report = os.path.join(workdir, f"duel-{seed}.json")
    data = os.path.join(workdir, f"data-{seed}")
    subprocess.run([binary, "--headless", "--scene", "Duel", "--pilot", pilot, "--seed", str(seed),
                    "--frames", str(FRAMES), "--data-dir", data, "--report", report],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(report) as f:
        return json.load(f)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--pilot", choices=["autopilot", "novice", "idle"], default="autopilot")
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "..", "build", "stickfight"))
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as workdir, concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        reports = list(pool.map(lambda seed: play(args.binary, args.pilot, seed, workdir), range(1, args.runs + 1)))

    ended = 0
    wins = {}  # character id -> [as player, as enemy]
    times = []
    for r in reports:
        deaths = r.get("deaths", [])
        if deaths and deaths[0]["gameTime"] <= TIME_LIMIT:
            ended += 1
            times.append(deaths[0]["gameTime"])
        winner = r.get("winner")
        if winner == "player":
            wins.setdefault(r["playerCharacter"], [0, 0])[0] += 1
        elif winner == "enemy":
            wins.setdefault(r["enemyCharacter"], [0, 0])[1] += 1

    times.sort()
    median = times[len(times) // 2] if times else float("nan")
    print(f"{ended} of {len(reports)} duels ended with a death within {TIME_LIMIT:.0f} s "
          f"(median {median:.1f} s of game time)")
    print("character  wins as player  wins as enemy")
    for character in range(8):
        p, e = wins.get(character, [0, 0])
        print(f"{character:9d}  {p:14d}  {e:13d}")
    if args.pilot != "autopilot":
        return 0
    every = all(wins.get(c, [0, 0])[0] > 0 for c in range(8))
    return 0 if ended >= 0.9 * len(reports) and every else 1


if __name__ == "__main__":
    sys.exit(main())
