#!/usr/bin/env python3
"""Loads one online versus server with N concurrent matches over its real transport, on 127.0.0.1.

    tools/qa/versus_load.py [--game build/stickfight] [--load build/versus_load] [--pairs 200]
                            [--seconds 60] [--warm-up 5] [--processes 1] [--out DIR]
                            [--min-held SHARE] [--matches M] [--directory]

Starts `stickfight --serve --port 0 --report FILE`, then the load client (bench/versus_load.cpp) in
one process or several, each holding its share of the N client pairs: each pair makes a room, joins
it and plays the match with pilots steering from the States they are sent; a finished match's pair is
replaced, so N stay running. Over the measured window (after the warm-up) it reads the server
process's CPU from /proc/PID/stat, then stops the server (SIGINT) and reads its report, and prints one
summary: matches held, finished, the server's CPU per match, the update latency median and 95th
percentile (how late each State arrives against its room's 60-frames-a-second schedule, beyond its
connection's earliest in the window), half the Ping round trip, States received and errors.

The logs and reports stay in DIR (without --out, only when the run fails).

--matches M plays M matches in all (N at a time) and ends when they are over. --directory starts a
redis-server of its own (skipped, exit code 77, where there is none) and two servers sharing it:
each pair's room is made on the first and its second client joins through the second, which must
send it on (Redirect) to the first, where the match is played.

Exit code 0 when no client saw an error, the servers stayed up and wrote their reports, and on
average at least SHARE (default 0.95) of the N matches were being played through the window (with
--matches: all M were decided; with --directory: every join was sent on and played on the first).
"""

import argparse
import json
import math
import shutil
import socket
import os
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TICKS = os.sysconf("SC_CLK_TCK")
SKIPPED = 77  # ctest's SKIP_RETURN_CODE


class Failure(Exception):
    pass


def cpu_seconds(pid):
    """User and system CPU of process `pid` so far, seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # After the name: state is field 3, utime 14, stime 15 (counted from 1 with pid and name).
    return (int(fields[11]) + int(fields[12])) / TICKS


def quantile(bins, share):
    """Milliseconds under which `share` of the samples lie, from [bin, count] pairs of 0.1 ms."""
    total = sum(count for _, count in bins)
    if total == 0:
        return None
    wanted = max(1, math.ceil(share * total))
    seen = 0
    for b, count in sorted(bins):
        seen += count
        if seen >= wanted:
            return (b + 1) / 10
    return None


def merged(loads, key):
    counts = {}
    for load in loads:
        for b, count in load[key]["bins"]:
            counts[b] = counts.get(b, 0) + count
    return sorted(counts.items())


def ms(value):
    return "n/a" if value is None else f"{value:.1f} ms"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_redis(out, procs):
    """A redis-server of the run's own on a free port, once it answers; None without one."""
    redis = shutil.which("redis-server")
    if not redis:
        return None
    port = free_port()
    proc = subprocess.Popen([redis, "--port", str(port), "--bind", "127.0.0.1", "--save", "",
                             "--appendonly", "no"],
                            stdout=open(os.path.join(out, "redis.log"), "w"), stderr=subprocess.STDOUT)
    procs.append(proc)
    for _ in range(100):
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return f"redis://127.0.0.1:{port}"
        except OSError:
            if proc.poll() is not None:
                raise Failure(f"redis-server exited with {proc.returncode}")
            time.sleep(0.05)
    raise Failure("redis-server did not answer")


class Server:
    """`stickfight --serve` on a free port; its report is read once it has stopped."""

    def __init__(self, game, out, name, procs, extra=()):
        self.name = name
        self.report_file = os.path.join(out, name + ".json")
        self.log = open(os.path.join(out, name + ".log"), "w")
        self.proc = subprocess.Popen([game, "--serve", "--port", "0", "--report", self.report_file, *extra],
                                     stdout=subprocess.PIPE, stderr=self.log, text=True)
        procs.append(self.proc)
        line = self.proc.stdout.readline()
        if "port" not in line:
            raise Failure(f"{name} did not start: {line!r}")
        self.url = f"ws://127.0.0.1:{int(line.split('port ')[1].split()[0])}"

    def stop(self):
        if self.proc.poll() is not None:
            raise Failure(f"{self.name} exited with {self.proc.returncode} during the run")
        self.proc.send_signal(signal.SIGINT)
        self.proc.wait(timeout=60)
        self.log.close()
        with open(self.report_file) as f:
            return json.load(f)


def run(args, out):
    procs = []
    try:
        return measure(args, out, procs)
    finally:
        for proc in procs:
            if proc.poll() is None:
                proc.kill()
                proc.wait()


def measure(args, out, procs):
    directory = None
    if args.directory:
        directory = start_redis(out, procs)
        if directory is None:
            print("skipped: redis-server is not installed (Debian's redis-server)")
            sys.exit(SKIPPED)
    extra = ["--directory", directory] if directory else []
    server = Server(args.game, out, "server", procs, extra)
    # With the directory, each pair's second client joins through a second server, which sends it on.
    second = Server(args.game, out, "server2", procs, extra) if directory else None
    shares = [args.pairs // args.processes + (1 if i < args.pairs % args.processes else 0)
              for i in range(args.processes)]
    began = time.monotonic()
    load_before = os.getloadavg()[0]
    loads = []
    for i, share in enumerate(shares):
        result = os.path.join(out, f"load{i}.json")
        command = [args.load, "--server", server.url, "--pairs", str(share), "--warm-up", str(args.warm_up),
                   "--seconds", str(args.seconds), "--out", result]
        if second:
            command += ["--join-server", second.url]
        if args.matches:
            command += ["--matches", str(args.matches // args.processes + (1 if i < args.matches % args.processes else 0))]
        proc = subprocess.Popen(command, stdout=open(os.path.join(out, f"load{i}.log"), "w"),
                                stderr=subprocess.STDOUT)
        procs.append(proc)
        loads.append((proc, result))

    def running():
        return any(proc.poll() is None for proc, _ in loads)

    # The window: from the warm-up's end to its length's end, or the clients' (a count of matches).
    while running() and time.monotonic() < began + args.warm_up:
        time.sleep(0.05)
    cpu_start, wall_start = cpu_seconds(server.proc.pid), time.monotonic()
    while running() and time.monotonic() < began + args.warm_up + args.seconds:
        time.sleep(0.05)
    cpu_end, wall_end = cpu_seconds(server.proc.pid), time.monotonic()
    load_after = os.getloadavg()[0]
    statuses = [proc.wait(timeout=60) for proc, _ in loads]
    server_report = server.stop()
    second_report = second.stop() if second else None
    results = []
    for _, result in loads:
        with open(result) as f:
            results.append(json.load(f))

    held_mean = sum(r["held"]["mean"] for r in results)
    held_min = sum(r["held"]["min"] for r in results)
    window = wall_end - wall_start
    server_cpu = cpu_end - cpu_start
    per_match = server_cpu / window / held_mean if held_mean > 0 else None
    lateness = merged(results, "lateness")
    half_rtt = merged(results, "halfRoundTrip")
    replacement = merged(results, "replacement")
    totals = server_report.get("totals", {})
    errors = sum(r["errors"] for r in results)
    lines = [
        f"pairs: {args.pairs} in {args.processes} load process(es); window {window:.1f} s after a "
        f"{args.warm_up:g} s warm-up; load average {load_before:.1f} before, {load_after:.1f} after "
        f"({os.cpu_count()} cores)",
        f"matches held: mean {held_mean:.1f}, min {held_min} (sampled 10 a second; a finished match's "
        f"pair is replaced, its new match under way after a median {ms(quantile(replacement, 0.5))})",
        f"matches finished: {sum(r['finished'] for r in results)} "
        f"({sum(r['finishedInWindow'] for r in results)} in the window); server rooms decided "
        f"{totals.get('decided')} of {totals.get('rooms')}",
        f"server CPU: {server_cpu:.2f} s over the window, {100 * server_cpu / window:.1f}% of a core; "
        + (f"per match {100 * per_match:.3f}% of a core ({1000 * per_match:.2f} ms a second)"
           if per_match is not None else "per match n/a"),
        f"the rooms' own ticks (the server's report, over its whole {totals.get('seconds', 0):.0f} s): "
        f"{100 * totals.get('cpuSeconds', 0) / max(totals.get('seconds', 1), 1e-9):.1f}% of a core; the rest is "
        f"the transport and the loop",
        f"update latency (State lateness): median {ms(quantile(lateness, 0.5))}, "
        f"p95 {ms(quantile(lateness, 0.95))}, p99 {ms(quantile(lateness, 0.99))} "
        f"over {sum(c for _, c in lateness)} States",
        f"half a Ping round trip: median {ms(quantile(half_rtt, 0.5))}, p95 {ms(quantile(half_rtt, 0.95))}",
        f"states received: {sum(r['states'] for r in results)} "
        f"({sum(r['statesInWindow'] for r in results)} in the window, "
        f"{sum(r['statesInWindow'] for r in results) / window:.0f} a second)",
        f"load client CPU: {sum(r['clientCpuSeconds'] for r in results):.1f} s",
        f"errors: {errors}",
    ]
    for r in results:
        lines += [f"  {e}" for e in r["errorLines"]]
    made = sum(r["pairsMade"] for r in results)
    redirects = sum(r["redirects"] for r in results)
    if second_report is not None:
        lines.append(f"directory: {made} rooms made on the first server, {redirects} joins sent there by the "
                     f"second, which held {len(second_report['rooms'])} rooms")
    print("\n".join(lines))
    if errors or any(statuses):
        raise Failure(f"the load clients saw {errors} errors (exit codes {statuses})")
    if args.matches:
        if sum(r["finished"] for r in results) != args.matches:
            raise Failure(f"{sum(r['finished'] for r in results)} of {args.matches} matches finished")
    elif held_mean < args.min_held * args.pairs:
        raise Failure(f"only {held_mean:.1f} of {args.pairs} matches held on average")
    if second_report is not None:
        if redirects != made:
            raise Failure(f"{redirects} of the {made} second clients were sent on to the room's server")
        if second_report["rooms"]:
            raise Failure(f"the second server held {len(second_report['rooms'])} rooms of its own")
        played = [r for r in server_report["rooms"] if r["frames"] > 0 and r["winner"] is not None]
        if len(played) < made:
            raise Failure(f"the first server played {len(played)} of the {made} matches")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "stickfight"))
    parser.add_argument("--load", default=os.path.join(ROOT, "build", "versus_load"))
    parser.add_argument("--pairs", type=int, default=200)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--warm-up", type=float, default=5)
    parser.add_argument("--processes", type=int, default=1)
    parser.add_argument("--min-held", type=float, default=0.95)
    parser.add_argument("--matches", type=int, default=0)
    parser.add_argument("--directory", action="store_true")
    parser.add_argument("--out")
    args = parser.parse_args()
    if args.pairs < 1 or args.processes < 1 or args.processes > args.pairs or args.seconds <= 0 or \
            args.matches < 0 or (args.matches and args.matches < args.processes):
        parser.error("--pairs and --processes at least 1 (no more processes than pairs or matches), "
                     "--seconds over 0")
    out = args.out or tempfile.mkdtemp(prefix="versus-load-")
    os.makedirs(out, exist_ok=True)
    try:
        run(args, out)
    except (Failure, OSError, ValueError, KeyError, subprocess.SubprocessError) as e:
        print(f"FAILED: {e} (logs in {out})")
        return 1
    if args.out:
        print(f"logs and reports in {out}")
    else:
        shutil.rmtree(out, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
