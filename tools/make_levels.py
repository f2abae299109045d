#!/usr/bin/env python3
"""Writes the level file assets/Levels/levels.txt from the table below.

    python3 tools/make_levels.py            # write the file
    python3 tools/make_levels.py --table    # also print the curve, one row per level
    python3 tools/make_levels.py --check    # only compare with the file on disk (exit 1 if it differs)

Pure Python, standard library only. Edit LEVELS (or the global knobs under it) and run it
again; never edit levels.txt by hand. The game reads one JSON object per line; line n (from 0)
is level n, shown to the player as level n + 1.

What makes a level harder (roughly in order of effect):
- more enemies: they all go for the player and never hurt each other;
- enemy hit points (`hp`): a longer fight means more blows taken;
- the enemy's character (`mi`, 0-7): stronger weapons hit harder. By the catalogue's attack
  rating: Stick 4.7, Brute 5.7, Lancer 6.1, Viper 7.0, Axel 7.9, Reaper 8.0, Anvil 8.1, Ronin 8.5;
- attack chance (`ac`, percent): the chance to attack rather than defend at each decision; at 40
  an enemy spends most of its time backing off (3 s each time), at 95 it presses all the time;
- weapon attack chance (`wa`, percent): attacks made with the weapon rather than the body; weapon
  blows hit much harder than fists;
- weapon defend chance (`adc`, percent): defending with the weapon up, which blocks blows;
- body scale (`bs`): giants (1.6-2.5) reach far and hit with more mass but turn slowly; give them
  more hit points. Small fighters (0.6-0.8) are quick and hard to hit but light; give them fewer;
- the player's side makes it easier: more `hp`, a lower damage rate `dr` (a factor on every blow
  the player takes), or a larger `bs` (the player as a giant, for a few fun levels).
The "fun" levels (the player as a giant) are breathers on purpose: easier than their neighbours.
The stars: a lower `time` (the time star's limit in seconds of fight) and a higher `health`
(percent of the player's hit points to keep, strictly more than) make the stars harder.

--table prints a rough threat estimate per level (enemy strength over player toughness) to
help keep the curve rising; the balance runs are what count.

Start positions: the player always starts at (-7, 0); a lone enemy at (7, 0); the first three
enemies of a larger group at (5, 4), (5, -4), (11, 0), whatever this file says (the game puts
them there). The fourth and fifth enemies stand where this table puts them, by default
(11, 5) and (11, -5). The arena spans x -24..24 and y -14..14.
"""
import argparse
import json
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Levels", "levels.txt")

# Character ids (the catalogue in src/services/CharacterManager.cpp) and their attack ratings.
STICK, BRUTE, LANCER, VIPER, AXEL, ANVIL, REAPER, RONIN = range(8)
ATTACK_RATING = {STICK: 4.73, BRUTE: 5.73, LANCER: 6.13, VIPER: 7.0, AXEL: 7.9, ANVIL: 8.1, REAPER: 8.0,
                 RONIN: 8.5}
NAMES = ["Stick", "Brute", "Lancer", "Viper", "Axel", "Anvil", "Reaper", "Ronin"]

# Fixed start positions (the game overrides the file with these).
PLAYER_POS = (-7, 0)
SINGLE_POS = (7, 0)
GROUP_POS = [(5, 4), (5, -4), (11, 0)]
EXTRA_POS = [(11, 5), (11, -5)]  # defaults for the fourth and fifth enemies
ARENA_X, ARENA_Y = 24, 14

# Global knobs: scale every enemy's hit points, shift every enemy's attack chance (clamped 0-100).
ENEMY_HP_SCALE = 1.0
ENEMY_AC_SHIFT = 0


def P(hp=100, dr=1.0, bs=1.0):
    """The player's fighter: hit points, damage rate, body scale."""
    return dict(hp=hp, dr=dr, bs=bs)


def E(mi, hp, bs=1.0, ac=95, wa=10, adc=10, pos=None):
    """One enemy: character, hit points, body scale, attack / weapon attack / weapon defend chance
    (percent); `pos` (x, y) only for the fourth and fifth enemies."""
    return dict(mi=mi, hp=hp, bs=bs, ac=ac, wa=wa, adc=adc, pos=pos)


def L(note, player, enemies, time, health):
    """A level: a note for the designer, the player, the enemies in spawn order, the time star's
    limit (seconds of fight) and the health star's limit (percent left, strictly more than)."""
    return dict(note=note, player=player, enemies=enemies, time=time, health=health)


def many(count, enemy):
    return [dict(enemy) for _ in range(count)]


# One row per level, easiest first.
#   note                                       player              enemies                                                  time  health
LEVELS = [
    # --- 1-5: one at a time ---------------------------------------------------------------------------
    L("tutorial: one slow, weak Stick",         P(100),             [E(STICK, 30, 1.0, ac=40, wa=5, adc=5)],                 90, 20),
    L("a Brute that hits back",                 P(100),             [E(BRUTE, 40, 1.0, ac=50, wa=10, adc=10)],               80, 25),
    L("the Lancer's reach",                     P(100),             [E(LANCER, 45, 1.0, ac=55, wa=15, adc=10)],              80, 30),
    L("two Sticks",                             P(100),             many(2, E(STICK, 30, 1.0, ac=50, wa=10, adc=10)),        90, 25),
    L("a small, quick Viper",                   P(100),             [E(VIPER, 40, 0.7, ac=65, wa=20, adc=10)],               75, 30),
    # --- 6-10: pairs, the quick and the big -------------------------------------------------------------
    L("first giant: a big, slow Brute",         P(100, dr=0.9),     [E(BRUTE, 80, 1.6, ac=50, wa=10, adc=10)],               90, 30),
    L("Stick and Brute",                        P(100),             [E(STICK, 40, 1.0, ac=60, wa=15, adc=10),
                                                                     E(BRUTE, 45, 1.0, ac=60, wa=15, adc=10)],               90, 30),
    L("Viper at full size",                     P(100),             [E(VIPER, 60, 1.0, ac=70, wa=25, adc=15)],               75, 35),
    L("Axel and his axe",                       P(100),             [E(AXEL, 60, 1.0, ac=65, wa=25, adc=10)],                75, 35),
    L("three little Sticks",                    P(100),             many(3, E(STICK, 25, 0.7, ac=70, wa=20, adc=10)),        90, 30),
    # --- 11-20: groups and the first bosses -------------------------------------------------------------
    L("giant Lancer",                           P(110, dr=0.9),     [E(LANCER, 110, 1.8, ac=60, wa=20, adc=15)],            100, 30),
    L("two Brutes",                             P(100),             many(2, E(BRUTE, 55, 1.0, ac=70, wa=25, adc=15)),        90, 35),
    L("Anvil's hammer",                         P(100),             [E(ANVIL, 70, 1.0, ac=70, wa=30, adc=15)],               80, 40),
    L("a Lancer and two small Vipers",          P(100),             [E(LANCER, 50, 1.0, ac=70, wa=25, adc=15),
                                                                     E(VIPER, 30, 0.7, ac=75, wa=25, adc=10),
                                                                     E(VIPER, 30, 0.7, ac=75, wa=25, adc=10)],              100, 35),
    L("the Reaper",                             P(100),             [E(REAPER, 75, 1.0, ac=75, wa=30, adc=20)],              80, 40),
    L("fun: the player is the giant",           P(150, bs=1.8),     [E(STICK, 30, 0.7, ac=80, wa=20, adc=10),
                                                                     E(BRUTE, 30, 0.7, ac=80, wa=20, adc=10),
                                                                     E(VIPER, 30, 0.6, ac=80, wa=20, adc=10),
                                                                     E(AXEL, 30, 0.7, ac=80, wa=20, adc=10)],                90, 40),
    L("the Ronin",                              P(100),             [E(RONIN, 70, 1.0, ac=75, wa=30, adc=20)],               80, 40),
    L("two Axels",                              P(100),             many(2, E(AXEL, 60, 1.0, ac=75, wa=30, adc=15)),        100, 40),
    L("giant Anvil",                            P(120, dr=0.85),    [E(ANVIL, 150, 2.0, ac=65, wa=30, adc=15)],             110, 35),
    L("Lancer, Reaper and Viper",               P(100),             [E(LANCER, 55, 1.0, ac=75, wa=30, adc=20),
                                                                     E(REAPER, 55, 1.0, ac=75, wa=30, adc=20),
                                                                     E(VIPER, 50, 1.0, ac=80, wa=30, adc=15)],              110, 40),
    # --- 21-30: bigger groups, bigger giants ------------------------------------------------------------
    L("a swarm of four small Vipers",           P(100),             many(4, E(VIPER, 30, 0.6, ac=85, wa=30, adc=10)),       100, 40),
    L("Ronin and Brute",                        P(100),             [E(RONIN, 70, 1.0, ac=80, wa=35, adc=20),
                                                                     E(BRUTE, 70, 1.0, ac=80, wa=35, adc=20)],              100, 45),
    L("giant Reaper",                           P(130, dr=0.85),    [E(REAPER, 170, 2.1, ac=70, wa=35, adc=20)],            120, 40),
    L("four of a kind: Stick, Lancer, Axel, Viper", P(100),         [E(STICK, 50, 1.0, ac=80, wa=30, adc=20),
                                                                     E(LANCER, 50, 1.0, ac=80, wa=30, adc=20),
                                                                     E(AXEL, 50, 1.0, ac=80, wa=30, adc=20),
                                                                     E(VIPER, 45, 0.8, ac=85, wa=30, adc=15)],              120, 40),
    L("fun: giant against giants",              P(160, dr=0.9, bs=1.8), [E(BRUTE, 120, 1.6, ac=70, wa=30, adc=15),
                                                                     E(AXEL, 120, 1.6, ac=70, wa=30, adc=15)],              110, 40),
    L("Anvil and two small Vipers",             P(100),             [E(ANVIL, 90, 1.2, ac=80, wa=35, adc=20),
                                                                     E(VIPER, 35, 0.7, ac=85, wa=30, adc=15),
                                                                     E(VIPER, 35, 0.7, ac=85, wa=30, adc=15)],              110, 45),
    L("a quick Ronin",                          P(100),             [E(RONIN, 110, 1.0, ac=85, wa=40, adc=25)],              90, 50),
    L("three Axels",                            P(100),             many(3, E(AXEL, 60, 1.0, ac=80, wa=35, adc=20)),        120, 45),
    L("giant Ronin",                            P(140, dr=0.8),     [E(RONIN, 200, 2.2, ac=75, wa=40, adc=20)],             120, 40),
    L("five Sticks",                            P(100),             many(5, E(STICK, 45, 1.0, ac=85, wa=30, adc=25)),       130, 45),
    # --- 31-40: strong characters, five at a time -------------------------------------------------------
    L("Reaper and Anvil",                       P(100),             [E(REAPER, 85, 1.0, ac=85, wa=40, adc=25),
                                                                     E(ANVIL, 85, 1.0, ac=85, wa=40, adc=25)],              110, 50),
    L("four small, quick and strong",           P(100),             [E(AXEL, 40, 0.7, ac=90, wa=35, adc=20),
                                                                     E(ANVIL, 40, 0.7, ac=90, wa=35, adc=20),
                                                                     E(REAPER, 40, 0.7, ac=90, wa=35, adc=20),
                                                                     E(RONIN, 40, 0.7, ac=90, wa=35, adc=20)],              110, 45),
    L("giant Axel with two guards",             P(130, dr=0.9),     [E(AXEL, 150, 1.8, ac=80, wa=40, adc=20),
                                                                     E(LANCER, 55, 1.0, ac=85, wa=35, adc=20),
                                                                     E(VIPER, 50, 0.8, ac=85, wa=35, adc=20)],              130, 45),
    L("fun: giant player against five small",   P(170, bs=2.0),     [E(RONIN, 35, 0.6, ac=90, wa=35, adc=15),
                                                                     E(VIPER, 35, 0.6, ac=90, wa=35, adc=15),
                                                                     E(AXEL, 35, 0.6, ac=90, wa=35, adc=15),
                                                                     E(ANVIL, 35, 0.6, ac=90, wa=35, adc=15),
                                                                     E(REAPER, 35, 0.6, ac=90, wa=35, adc=15)],             110, 50),
    L("Ronin, Reaper and Anvil",                P(100),             [E(RONIN, 80, 1.0, ac=85, wa=40, adc=25),
                                                                     E(REAPER, 80, 1.0, ac=85, wa=40, adc=25),
                                                                     E(ANVIL, 80, 1.0, ac=85, wa=40, adc=25)],              130, 50),
    L("two giants: Brute and Anvil",            P(150, dr=0.85),    [E(BRUTE, 160, 1.6, ac=80, wa=35, adc=20),
                                                                     E(ANVIL, 160, 1.6, ac=80, wa=35, adc=20)],             140, 45),
    L("five of a kind",                         P(100),             [E(LANCER, 60, 1.0, ac=90, wa=40, adc=25),
                                                                     E(VIPER, 55, 0.8, ac=90, wa=40, adc=20),
                                                                     E(AXEL, 60, 1.0, ac=90, wa=40, adc=25),
                                                                     E(REAPER, 60, 1.0, ac=90, wa=40, adc=25),
                                                                     E(BRUTE, 60, 1.0, ac=90, wa=40, adc=25)],              150, 50),
    L("the Ronin master",                       P(100),             [E(RONIN, 160, 1.1, ac=90, wa=50, adc=30)],             110, 55),
    L("giant Reaper and two small Vipers",      P(150, dr=0.85),    [E(REAPER, 180, 2.0, ac=85, wa=45, adc=25),
                                                                     E(VIPER, 40, 0.7, ac=90, wa=40, adc=20),
                                                                     E(VIPER, 40, 0.7, ac=90, wa=40, adc=20)],              150, 45),
    L("Axel, Anvil, Reaper and Ronin",          P(110),             [E(AXEL, 75, 1.0, ac=90, wa=45, adc=25),
                                                                     E(ANVIL, 75, 1.0, ac=90, wa=45, adc=25),
                                                                     E(REAPER, 75, 1.0, ac=90, wa=45, adc=25),
                                                                     E(RONIN, 75, 1.0, ac=90, wa=45, adc=25)],              150, 50),
    # --- 41-45: the finale ------------------------------------------------------------------------------
    L("giant Anvil boss",                       P(160, dr=0.85),    [E(ANVIL, 320, 2.4, ac=85, wa=45, adc=25)],             150, 45),
    L("five small and strong",                  P(110),             [E(RONIN, 45, 0.7, ac=95, wa=40, adc=20),
                                                                     E(VIPER, 45, 0.6, ac=95, wa=40, adc=20),
                                                                     E(AXEL, 45, 0.7, ac=95, wa=40, adc=20),
                                                                     E(ANVIL, 45, 0.7, ac=95, wa=40, adc=20),
                                                                     E(REAPER, 45, 0.7, ac=95, wa=40, adc=20)],             140, 55),
    L("two giant Ronins",                       P(170, dr=0.8),     many(2, E(RONIN, 170, 1.6, ac=90, wa=45, adc=25)),      160, 50),
    L("five strong at full size",               P(130),             [E(RONIN, 80, 1.0, ac=95, wa=50, adc=30),
                                                                     E(REAPER, 80, 1.0, ac=95, wa=50, adc=30),
                                                                     E(ANVIL, 80, 1.0, ac=95, wa=50, adc=30),
                                                                     E(AXEL, 80, 1.0, ac=95, wa=50, adc=30),
                                                                     E(VIPER, 80, 0.9, ac=95, wa=50, adc=30)],              180, 50),
    L("final: the giant Ronin and his guards",  P(180, dr=0.8),     [E(LANCER, 60, 0.8, ac=95, wa=45, adc=25),
                                                                     E(VIPER, 60, 0.8, ac=95, wa=45, adc=25),
                                                                     E(RONIN, 280, 2.5, ac=90, wa=50, adc=30),
                                                                     E(REAPER, 60, 0.8, ac=95, wa=45, adc=25, pos=(16, 9)),
                                                                     E(AXEL, 60, 0.8, ac=95, wa=45, adc=25, pos=(16, -9))], 200, 50),
]


def number(v):
    """Whole floats as integers, so the file reads 1 rather than 1.0."""
    return int(v) if float(v).is_integer() else round(float(v), 4)


def fighter(hp, dr, bs, pos, mi=None, ac=None, wa=None, adc=None):
    f = {"dr": number(dr), "hp": number(hp), "bs": number(bs)}
    if mi is not None:
        f.update({"mi": mi, "ac": number(ac), "wa": number(wa), "adc": number(adc)})
    f["pos"] = {"x": number(pos[0]), "y": number(pos[1]), "z": 0}
    return f


def start_positions(enemies):
    if len(enemies) == 1:
        return [SINGLE_POS]
    positions = []
    for i, e in enumerate(enemies):
        if i < len(GROUP_POS):
            positions.append(GROUP_POS[i])
        else:
            positions.append(e["pos"] or EXTRA_POS[i - len(GROUP_POS)])
    return positions


def level_record(level):
    p = level["player"]
    ai = []
    for e, pos in zip(level["enemies"], start_positions(level["enemies"])):
        ac = min(100, max(0, e["ac"] + ENEMY_AC_SHIFT))
        # Enemies keep their template's damage rate; dr 1 is written only to be explicit.
        ai.append(fighter(e["hp"] * ENEMY_HP_SCALE, 1, e["bs"], pos, e["mi"], ac, e["wa"], e["adc"]))
    return {
        "aiConfig": ai,
        "playerConfig": fighter(p["hp"], p["dr"], p["bs"], PLAYER_POS),
        "mission_hp": level["health"],
        "mission_time": level["time"],
    }


def threat(level):
    """Rough threat: enemy strength over player toughness; 1.0 is about the tutorial x 3."""
    enemies = level["enemies"]
    strength = 0.0
    for e in enemies:
        hp = e["hp"] * ENEMY_HP_SCALE
        ac = min(100, max(0, e["ac"] + ENEMY_AC_SHIFT))
        strength += (hp / 50) * (ATTACK_RATING[e["mi"]] / 6) * (0.4 + ac / 100) * (1 + e["wa"] / 200) \
            * (1 + e["adc"] / 400) * e["bs"] ** 0.5
    strength *= 1 + 0.2 * (len(enemies) - 1)  # a group attacks from several sides at once
    p = level["player"]
    toughness = (p["hp"] / 100) / max(p["dr"], 0.1) * p["bs"] ** 0.75
    return strength / toughness


def problems():
    found = []
    if len(LEVELS) < 40:
        found.append("fewer than 40 levels")
    for n, level in enumerate(LEVELS):
        here = "level %d (%s)" % (n + 1, level["note"])
        p, enemies = level["player"], level["enemies"]
        if not 1 <= len(enemies) <= 5:
            found.append(here + ": 1 to 5 enemies")
        if p["hp"] <= 0 or not 0 < p["dr"] <= 2 or not 0.5 <= p["bs"] <= 2.5:
            found.append(here + ": player hp > 0, dr in (0, 2], bs in 0.5-2.5")
        if level["time"] <= 0 or not 0 <= level["health"] < 100:
            found.append(here + ": time > 0 s, health 0-99 percent")
        for i, (e, pos) in enumerate(zip(enemies, start_positions(enemies))):
            if e["mi"] not in ATTACK_RATING:
                found.append("%s: enemy %d: character id 0-7" % (here, i + 1))
            if e["hp"] <= 0 or not 0.5 <= e["bs"] <= 2.5:
                found.append("%s: enemy %d: hp > 0, bs in 0.5-2.5" % (here, i + 1))
            if not all(0 <= e[k] <= 100 for k in ("ac", "wa", "adc")):
                found.append("%s: enemy %d: chances in 0-100" % (here, i + 1))
            if not (abs(pos[0]) < ARENA_X - 2 and abs(pos[1]) < ARENA_Y - 2):
                found.append("%s: enemy %d: start %s too close to the arena's edge" % (here, i + 1, pos))
            if i < len(GROUP_POS) and e["pos"] is not None:
                found.append("%s: enemy %d: the game places the first three; drop its pos" % (here, i + 1))
    if LEVELS and (len(LEVELS[0]["enemies"]) != 1 or LEVELS[0]["enemies"][0]["ac"] > 50):
        found.append("level 1 is the tutorial: one slow enemy")
    return found


def text():
    return "".join(json.dumps(level_record(level), separators=(",", ":")) + "\n" for level in LEVELS)


def print_table():
    print("%3s  %-44s %7s %3s %-38s %5s %4s %6s" % ("lvl", "note", "player", "n", "enemies (character hp x scale, ac)",
                                                     "time", "hp%", "threat"))
    for n, level in enumerate(LEVELS):
        p = level["player"]
        player = "%d/%g/%g" % (p["hp"], p["dr"], p["bs"])
        enemies = ", ".join("%s %g%s %d" % (NAMES[e["mi"]][:3], e["hp"] * ENEMY_HP_SCALE,
                                           "" if e["bs"] == 1 else "x%g" % e["bs"], e["ac"])
                            for e in level["enemies"])
        print("%3d  %-44s %7s %3d %-38s %5d %4d %6.2f" % (n + 1, level["note"][:44], player, len(level["enemies"]),
                                                          enemies, level["time"], level["health"], threat(level)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", action="store_true", help="print the curve")
    parser.add_argument("--check", action="store_true", help="compare with the file on disk, write nothing")
    parser.add_argument("--out", default=OUT, help="where to write (default: assets/Levels/levels.txt)")
    args = parser.parse_args()

    found = problems()
    for problem in found:
        print("make_levels: " + problem, file=sys.stderr)
    if found:
        return 1
    if args.table:
        print_table()
    wanted = text()
    if args.check:
        try:
            with open(args.out, newline="") as f:
                same = f.read() == wanted
        except OSError:
            same = False
        if not same:
            print("make_levels: %s is not what the table makes; run tools/make_levels.py" % args.out,
                  file=sys.stderr)
        return 0 if same else 1
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w", newline="") as f:
        f.write(wanted)
    print("make_levels: wrote %d levels to %s" % (len(LEVELS), os.path.normpath(args.out)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
