#!/usr/bin/env python3
"""Plays online versus matches between headless clients through real servers, on 127.0.0.1.

    tools/qa/online_versus.py [--game build/stickfight] [--out DIR] [--only NAME]...

Each case starts `stickfight --serve --port 0 --report FILE` (and what else it needs), then two
headless clients with pilots, `--scene Versus --versus-server URL --room CODE --autoplay`, each with
a progress folder and a report of its own, and checks what the reports say:
- match: a whole match; both clients' reports and the server's agree on every round's winner and on
  the match's winner, and neither client earned a coin;
- rejoin: player 2's client is killed mid-round and started again (same progress folder: its seat
  token) within 15 s; it takes its seat back (a reconnection in its report) and the match is
  decided as in "match";
- gone: player 2's client is killed for good; player 1's client and the server end the match to
  player 1 with the message that player 2 did not come back;
- proxy: both clients reach the server through a relay adding 75 ms each way with 15 ms of jitter
  (150 ms round trip, 30 ms jitter); the match is decided and the clients' ping medians show it;
- directory: with Redis (`redis-server`, skipped if it is not installed) and two servers sharing
  it, a room made through one is joined through the other.
The reports and logs go to DIR (default: a new folder under /tmp). Exit code 0 when every case holds.
"""

import argparse
import asyncio
import concurrent.futures
import json
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Real seconds a whole match may take at most (three rounds of 90 s and their banners).
MATCH_LIMIT = 400
DROP_SECONDS = 15


class Failure(Exception):
    pass


# The processes the running case has started (each case runs on a thread of its own).
started = threading.local()


def launch(command, **kwargs):
    proc = subprocess.Popen(command, **kwargs)
    started.procs.append(proc)
    return proc


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def room_code():
    alphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789"
    return "".join(random.SystemRandom().choice(alphabet) for _ in range(6))


class Server:
    """`stickfight --serve` on a port of its own; its report is read once it has stopped."""

    def __init__(self, game, out, name, extra=()):
        self.report_file = os.path.join(out, name + ".json")
        self.log = open(os.path.join(out, name + ".log"), "w")
        self.proc = launch([game, "--serve", "--port", "0", "--report", self.report_file, *extra],
                           stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.proc.stdout.readline()
        if "port" not in line:
            raise Failure(f"{name} did not start: {line!r}")
        self.port = int(line.split("port ")[1].split()[0])
        self.url = f"ws://127.0.0.1:{self.port}"

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            self.proc.wait(timeout=30)
        self.log.close()
        with open(self.report_file) as f:
            return json.load(f)


class Client:
    """A headless client with a pilot in room `code`."""

    def __init__(self, game, out, name, url, code, data=None):
        self.name = name
        self.data = data or os.path.join(out, name + "-data")
        self.report_file = os.path.join(out, name + ".json")
        self.log = open(os.path.join(out, name + ".log"), "a")
        self.proc = launch(
            [game, "--headless", "--scene", "Versus", "--versus-server", url, "--room", code, "--autoplay",
             "--data-dir", self.data, "--report", self.report_file],
            stdout=self.log, stderr=self.log)

    def wait(self, limit=MATCH_LIMIT):
        try:
            status = self.proc.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure(f"{self.name} did not finish within {limit} s")
        self.log.close()
        with open(self.report_file) as f:
            return status, json.load(f)

    def kill(self):
        self.proc.kill()
        self.proc.wait()
        self.log.close()


def winners(rounds):
    return [r["winner"] for r in rounds]


def check_agree(server_room, *clients):
    want_rounds = winners(server_room["rounds"])
    for name, report in clients:
        if winners(report["rounds"]) != want_rounds:
            raise Failure(f"{name}'s rounds {winners(report['rounds'])} differ from the server's {want_rounds}")
        if report["winner"] != server_room["winner"]:
            raise Failure(f"{name}'s winner {report['winner']} differs from the server's {server_room['winner']}")
        if report.get("coins", 0) != 0:
            raise Failure(f"{name} earned {report['coins']} coins online")
    if server_room["winner"] is None:
        raise Failure(f"the match was not decided: {server_room['reason']!r}")


def only_room(report):
    rooms = report["rooms"]
    if len(rooms) != 1:
        raise Failure(f"the server held {len(rooms)} rooms, not 1")
    return rooms[0]


def case_match(game, out):
    server = Server(game, out, "server")
    code = room_code()
    one = Client(game, out, "client1", server.url, code)
    time.sleep(0.5)  # player 1 makes the room
    two = Client(game, out, "client2", server.url, code)
    (s1, r1), (s2, r2) = one.wait(), two.wait()
    room = only_room(server.stop())
    if s1 or s2:
        raise Failure(f"the clients exited {s1} and {s2}")
    check_agree(room, ("client 1", r1), ("client 2", r2))
    return f"rounds {winners(room['rounds'])}, winner {room['winner']}"


def case_rejoin(game, out):
    server = Server(game, out, "server")
    code = room_code()
    one = Client(game, out, "client1", server.url, code)
    time.sleep(0.5)
    two = Client(game, out, "client2", server.url, code)
    time.sleep(6)  # into the first round's fight
    two.kill()
    time.sleep(4)
    again = Client(game, out, "client2", server.url, code, data=two.data)
    (s1, r1), (s2, r2) = one.wait(), again.wait()
    room = only_room(server.stop())
    if s1 or s2:
        raise Failure(f"the clients exited {s1} and {s2}")
    if r2["online"]["seat"] != "player2":
        raise Failure(f"the restarted client sat as {r2['online']['seat']}, not player 2")
    with open(os.path.join(out, "server.log")) as log:
        if "player 2 is back" not in log.read():
            raise Failure("the server's log does not say player 2 came back")
    if any(r.get("forfeit") for r in room["rounds"]):
        raise Failure("a round went by forfeit though the client came back in time")
    check_agree(room, ("client 1", r1), ("client 2 (restarted)", r2))
    return f"rounds {winners(room['rounds'])}, winner {room['winner']}"


def case_gone(game, out):
    server = Server(game, out, "server")
    code = room_code()
    one = Client(game, out, "client1", server.url, code)
    time.sleep(0.5)
    two = Client(game, out, "client2", server.url, code)
    time.sleep(6)
    two.kill()
    status, r1 = one.wait(DROP_SECONDS + 60)
    room = only_room(server.stop())
    message = "PLAYER 2 DID NOT COME BACK: PLAYER 1 WINS THE MATCH"
    if room["reason"] != message or room["winner"] != "player1":
        raise Failure(f"the server ended the room with {room['reason']!r}, winner {room['winner']}")
    if not room["rounds"][-1]["forfeit"]:
        raise Failure("the last round was not given by forfeit")
    if r1["winner"] != "player1" or message not in json.dumps(r1["online"]):
        raise Failure(f"client 1's report says {r1['winner']}, {r1['online']}")
    return f"ended with {message!r} (client 1 exited {status})"


class Relay:
    """A TCP relay on 127.0.0.1 in front of `port`: each chunk is held `delay` s (plus up to
    `jitter` s) each way, in order."""

    def __init__(self, port, delay, jitter):
        self.port = free_port()
        self.loop = asyncio.new_event_loop()
        self.target, self.delay, self.jitter = port, delay, jitter
        self.ready = threading.Event()
        threading.Thread(target=self._run, daemon=True).start()
        self.ready.wait()

    def _run(self):
        asyncio.set_event_loop(self.loop)

        async def pipe(reader, writer):
            queue = asyncio.Queue()

            async def later():
                while True:
                    due, data = await queue.get()
                    await asyncio.sleep(max(0, due - self.loop.time()))
                    if data is None:
                        writer.close()
                        return
                    writer.write(data)
                    await writer.drain()

            sender = self.loop.create_task(later())
            last = 0
            while True:
                data = await reader.read(65536)
                # Order kept, as TCP keeps it: never due before the chunk ahead.
                last = max(last, self.loop.time() + self.delay + random.uniform(-self.jitter, self.jitter))
                await queue.put((last, data or None))
                if not data:
                    break
            await sender

        async def serve(reader, writer):
            up_reader, up_writer = await asyncio.open_connection("127.0.0.1", self.target)
            await asyncio.gather(pipe(reader, up_writer), pipe(up_reader, writer), return_exceptions=True)

        async def main():
            await asyncio.start_server(serve, "127.0.0.1", self.port)
            self.ready.set()
            await asyncio.Event().wait()

        self.loop.run_until_complete(main())


def case_proxy(game, out):
    server = Server(game, out, "server")
    relay = Relay(server.port, 0.075, 0.015)
    url = f"ws://127.0.0.1:{relay.port}"
    code = room_code()
    one = Client(game, out, "client1", url, code)
    time.sleep(1)
    two = Client(game, out, "client2", url, code)
    (s1, r1), (s2, r2) = one.wait(), two.wait()
    room = only_room(server.stop())
    if s1 or s2:
        raise Failure(f"the clients exited {s1} and {s2}")
    check_agree(room, ("client 1", r1), ("client 2", r2))
    pings = [r["online"]["ping"]["median"] for r in (r1, r2)]
    if any(p is None or p < 140 or p > 260 for p in pings):
        raise Failure(f"the clients' ping medians {pings} ms do not show a 150 ms round trip")
    return f"ping medians {pings} ms, p95 {[r['online']['ping']['p95'] for r in (r1, r2)]} ms"


def case_directory(game, out):
    redis = shutil.which("redis-server")
    if not redis:
        return "skipped: redis-server is not installed"
    port = free_port()
    store = launch([redis, "--port", str(port), "--save", "", "--appendonly", "no"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.5)
        directory = ["--directory", f"redis://127.0.0.1:{port}"]
        first = Server(game, out, "server1", directory)
        second = Server(game, out, "server2", directory)
        code = room_code()
        one = Client(game, out, "client1", first.url, code)
        time.sleep(1)
        two = Client(game, out, "client2", second.url, code)  # sent on to the first server
        (s1, r1), (s2, r2) = one.wait(), two.wait()
        held, other = first.stop(), second.stop()
        if other["rooms"]:
            raise Failure("the second server held a room of its own")
        room = only_room(held)
        if s1 or s2:
            raise Failure(f"the clients exited {s1} and {s2}")
        check_agree(room, ("client 1", r1), ("client 2", r2))
        return f"room {room['room']} made on the first server, joined through the second"
    finally:
        store.terminate()
        store.wait()


CASES = {"match": case_match, "rejoin": case_rejoin, "gone": case_gone, "proxy": case_proxy,
         "directory": case_directory}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "stickfight"))
    parser.add_argument("--out")
    parser.add_argument("--only", action="append", choices=sorted(CASES))
    args = parser.parse_args()
    out = args.out or tempfile.mkdtemp(prefix="online-versus-")

    def play(name):
        folder = os.path.join(out, name)
        os.makedirs(folder, exist_ok=True)
        started.procs = []
        try:
            return f"{name}: {CASES[name](args.game, folder)}", True
        except (Failure, OSError, KeyError, ValueError, TypeError, subprocess.SubprocessError) as e:
            return f"{name}: FAILED: {e} (see {folder})", False
        finally:
            for proc in started.procs:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()

    # The cases are independent (each its own servers, ports and folders): all at once.
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(CASES)) as pool:
        results = list(pool.map(play, args.only or CASES))
    for line, _ in results:
        print(line)
    print(f"reports and logs in {out}")
    return 0 if all(ok for _, ok in results) else 1


if __name__ == "__main__":
    sys.exit(main())
