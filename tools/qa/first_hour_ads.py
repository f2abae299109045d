#!/usr/bin/env python3
"""Plays a new player's first hour in one headless run and checks the ads it met.

    tools/qa/first_hour_ads.py [--game build/stickfight] [--out DIR] [--seed N]

One replay tape (see `--replay` in the README), written from the steps below, on a fresh progress
folder: the tutorial and nine more level battles, each won by the autopilot and followed by "next
level"; home, the daily reward and a look round the character shop; five endless runs, each
revived once through the rewarded video and retried from its score; home again, and a purchase in
the shop. The tape waits for each button it presses (`wait NAME`), so it follows the battles however
long they take, and presses an ad's close button where one may show. The run's report must show:
- the scenes the steps entered, in order (`sceneHistory`);
- every ad request the flows make on that way, counted (`ads`: the requests below);
- no full-screen ad in the first 2 minutes, and at least 3 battles begun before each interstitial
  since the last full-screen ad (the relive videos the player asks for always play).
The tape and the report go to DIR (default: a new folder under /tmp). Exit code 0 when all holds.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Pacing of paced full-screen ads (src/engine/platform/AdPacing.h).
QUIET_START = 120
BATTLES_BETWEEN = 3

LEVELS = 10
ENDLESS_RUNS = 5


def steps():
    """The walk: (frames after the previous line, tape event, the scene it enters or "", and the
    interstitials and rewarded videos the flows ask for on the way)."""
    out = [(20, "wait next", "OneLevel_gaint", 1, 0)]  # the tutorial, won: the victory panel asks
    for _ in range(LEVELS - 1):
        out += [(30, "press next", "OneLevel_gaint", 0, 1),  # a video that grants nothing
                (60, "wait next", "", 1, 0)]
    out += [
        (30, "press home", "Start", 1, 0),  # every way out of a level battle or a menu asks
        (60, "press-if-shown not now", "", 0, 0),  # the review prompt, if it asks
        (30, "press-if-shown collect", "", 0, 0),  # the day's reward
        (30, "press-if-shown button: X", "", 0, 0),  # an interstitial on the way home, if one came
        (30, "press character", "CharacterSelect", 1, 0),
        (30, "press right", "", 0, 0),
        (20, "press right", "", 0, 0),
        (20, "press back", "Start", 1, 0),
        (30, "press endless", "CharacterSelect", 1, 0),
        (30, "press select", "OneEndless", 1, 1),  # and a video that grants nothing
    ]
    for run in range(ENDLESS_RUNS):
        out += [(60, "wait retry", "", 0, 1)]  # the relive video, watched; the second fall ends the run
        if run + 1 < ENDLESS_RUNS:
            out += [(30, "press retry", "OneEndless", 0, 0)]  # the endless mode asks for no interstitial
    out += [
        (30, "press home", "Start", 0, 0),
        (60, "press-if-shown button: X", "", 0, 0),
        (30, "press character", "CharacterSelect", 1, 0),
        (30, "press right", "", 0, 0),
        (20, "press unlock", "", 0, 0),
        (20, "press back", "Start", 1, 0),
    ]
    return out


def tape(seed):
    lines = ["stickfight-input 1", "# a first hour, written by tools/qa/first_hour_ads.py",
             "option scene Welcome", f"option seed {seed}", "option autoplay 1", "option date 2026-12-30"]
    lines += [f"+{step[0]} {step[1]}" for step in steps()]
    lines.append("+60 end")
    return "\n".join(lines) + "\n"


def faults(report):
    """What the report shows against the walk and the pacing; empty when all holds."""
    found = []
    expected = ["Welcome"] + [step[2] for step in steps() if step[2]]
    if report.get("sceneHistory") != expected:
        found.append(f"went {' > '.join(report.get('sceneHistory', []))}, expected {' > '.join(expected)}")
    ads = report.get("ads", {})
    wanted = {"interstitial": sum(step[3] for step in steps()), "rewardedVideo": sum(step[4] for step in steps())}
    for kind, requests in wanted.items():
        got = ads.get(kind, {}).get("requests")
        if got != requests:
            found.append(f"{kind}: {got} requests counted, expected {requests}")
    last = None  # battles begun before the last full-screen ad
    for ad in ads.get("fullScreen", []):
        if ad["ad"] == "interstitial":
            if ad["realTime"] < QUIET_START:
                found.append(f"an interstitial {ad['realTime']:.1f} s into the run")
            since = ad["battlesBefore"] - (last if last is not None else 0)
            if since < BATTLES_BETWEEN:
                found.append(f"an interstitial only {since} battles after the last full-screen ad")
        last = ad["battlesBefore"]
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "stickfight"))
    parser.add_argument("--out", default=None)
    parser.add_argument("--seed", type=int, default=12)
    args = parser.parse_args(argv)
    out = args.out or tempfile.mkdtemp(prefix="stickfight-first-hour-")
    os.makedirs(out, exist_ok=True)
    tape_file = os.path.join(out, "first-hour.tape")
    with open(tape_file, "w") as f:
        f.write(tape(args.seed))
    report_file = os.path.join(out, "first-hour.json")
    data = tempfile.mkdtemp(prefix="progress-", dir=out)
    result = subprocess.run([args.game, "--headless", "--data-dir", data, "--replay", tape_file,
                             "--report", report_file], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True, timeout=1200)
    if result.returncode != 0:
        errors = [line for line in result.stderr.splitlines() if "error" in line]
        print(f"first hour: FAILED, exit code {result.returncode}: {'; '.join(errors)}")
        return 1
    with open(report_file) as f:
        report = json.load(f)
    found = faults(report)
    ads = report["ads"]
    shown = ads.get("fullScreen", [])
    print(f"first hour: {report['realTime'] / 60:.1f} min, {len(report['sceneHistory']) - 1} scenes; "
          f"interstitials {ads['interstitial']['shown']} shown of {ads['interstitial']['requests']} asked, "
          f"rewarded videos {ads['rewardedVideo']['shown']} of {ads['rewardedVideo']['requests']}; "
          f"full-screen at " + (", ".join(f"{a['realTime']:.0f} s ({a['ad']}, after {a['battlesBefore']} battles)"
                                          for a in shown) or "none"))
    for fault in found:
        print("  " + fault)
    print(f"tape and report in {out}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
