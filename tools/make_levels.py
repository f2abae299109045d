#!/usr/bin/env python3
"""Writes the level file assets/Levels/levels.txt from the table below.

    python3 tools/make_levels.py            # write the file
    python3 tools/make_levels.py --table    # also print the curve, one row per level
    python3 tools/make_levels.py --check    # only compare with the file on disk (exit 1 if it differs)

Pure Python, standard library only. Edit LEVELS (or the global knobs under it) and run it
again; never edit levels.txt by hand. The game reads one JSON object per line; line n (from 0)
is level n, shown to the player as level n + 1.

A level must be won by steering. The balance report plays every level under three pilots: the
autopilot (a skilled player), a novice who flails (random drags) and an idle player who never
steers. A fighter held still still hurts what runs into its weapon, and an enemy that throws its
fists and feet at the player wounds itself on it: against such enemies of few hit points the idle
player used to win. So the enemies here mostly swing their weapons (`wa` 30 early, 60 from level
13, 100 for the lone Ronin), which a still fighter cannot fend off, and both sides have the hit
points (the player 250-450) for the difference in skill to tell.

What makes a level harder, as measured under the autopilot (flying the starter, Stick):
- more enemies: they all go for the player and never hurt each other;
- enemy hit points (`hp`): a longer fight means more blows taken. This is the fine knob of the
  curve; a tenth more can move a level's win rate by 10-20 percent either way;
- weapon attack chance (`wa`, percent): attacks made with the weapon rather than with fists and
  feet. Limbs deal 3-6 damage, weapons 8-15 (times 1.5-2 on the head), and a weapon swing finds a
  player who stands still: a high `wa` is harder for the idle player than for the autopilot. The
  long, heavy weapons (Lancer, Axel, Reaper, Ronin) at `wa` 100 beat even the autopilot;
- the enemy's character (`mi`, 0-7). Brute, Anvil and Axel keep the pilots furthest apart (the
  autopilot beats them, the idle player never does), so the first levels use them; Lancer,
  Reaper and Ronin hit harder; Viper (light and quick) and Stick (sturdy, with a buckler) throw
  themselves onto a still weapon, so they come only in groups and late;
- body scale (`bs`): small enemies (0.7-0.8) are quick and hard to hit; giants (1.4-1.9) are slow
  and easy to hit but need more hit points;
- attack chance (`ac`, percent) is aggression, not strength. At each decision an enemy that does
  not attack backs away for 3 s, at up to speed 18 while the player tops out at 12: it cannot be
  caught, so a LOW `ac` makes a level longer and harder, not easier. Early levels use 100, later
  ones 95 and 90;
- weapon defend chance (`adc`, percent): defending with the weapon held back; a small effect;
- the player's side: more `hp` or a lower damage rate `dr` (a factor on every blow the player
  takes; it replaces the character's own rate) make it easier. Raising the hit points of both
  sides together makes a fight longer without moving its win rate much. A giant player (`bs` > 1)
  is heavier and slower under the same drag, not stronger: give it more hit points and small enemies.
The "fun" levels (the player as a giant) are breathers on purpose: easier than their neighbours.

The stars: `time` is the time star's limit in seconds of fight, about 1.3 times the autopilot's
median winning fight; `health` is the percent of the player's hit points to keep (strictly more
than) for the health star. A lower `time` or a higher `health` makes a star harder. The idle
player must never earn three stars, not even in the tutorial.

The curve: the table is tuned with the level balance report (seeds 1..K, every pilot):

    stickfight --headless --balance 1-45 --runs 30

The goals: the autopilot wins about 95 percent at level 1, falling steadily to about 10 at level
40 and 5 at the finale, its median winning fight 20-90 s; the idle player wins nothing from level
2 on; the novice wins clearly less than the autopilot from level 3 on and less than half from
level 10 on. The last report is in docs/balance.csv and docs/balance.png. After any change to this
table, to a character (tools/make_characters.py) or to the fight code, run it again and retune.

--table prints a rough threat estimate per level (enemy strength over player toughness) to
help keep the curve rising; the balance runs are what count.

Start positions: the player always starts at (-7, 0); a lone enemy at (7, 0); the first three
enemies of a larger group at (5, 4), (5, -4), (11, 0), whatever this file says (the game puts
them there). The fourth and fifth enemies stand where this table puts them, by default
(11, 5) and (11, -5). The arena spans x -24..24 and y -14..14.
"""
import argparse
import csv
import json
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Levels", "levels.txt")

# Character ids (the catalogue in src/services/CharacterManager.cpp).
STICK, BRUTE, LANCER, VIPER, AXEL, ANVIL, REAPER, RONIN = range(8)
NAMES = ["Stick", "Brute", "Lancer", "Viper", "Axel", "Anvil", "Reaper", "Ronin"]
# For the threat estimate only, read off autopilot runs against single enemies at full size:
# how long a character lasts per hit point as an enemy (a Reaper is 1), and how much its weapon
# adds as `wa` rises (a heavy weapon is 1).
ENEMY_TOUGHNESS = {LANCER: 0.7, RONIN: 0.85, BRUTE: 0.9, AXEL: 0.95, REAPER: 1.0, ANVIL: 1.05, VIPER: 1.2,
                   STICK: 1.8}
WEAPON_PUNCH = {BRUTE: 0.5, LANCER: 0.6, STICK: 0.7, VIPER: 0.8, AXEL: 1.0, ANVIL: 1.0, REAPER: 1.0, RONIN: 1.0}
# The last measured curve, shown by --table next to the estimate when the file is there.
MEASURED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "balance.csv")

# Fixed start positions (the game overrides the file with these).
PLAYER_POS = (-7, 0)
SINGLE_POS = (7, 0)
GROUP_POS = [(5, 4), (5, -4), (11, 0)]
EXTRA_POS = [(11, 5), (11, -5)]  # defaults for the fourth and fifth enemies
ARENA_X, ARENA_Y = 24, 14

# Global knobs: scale every enemy's hit points, shift every enemy's attack chance (clamped 0-100;
# a lower attack chance makes the levels longer and harder, not easier).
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


# One row per level, easiest first. The weapon chances rise with the level (wa by about 0.75 a level,
# adc by 0.5, up to 20), from level 21 the player's hit points by about 2 a level (more against
# giants); the enemies' `hp` is what was tuned per level against the balance report.
#     note                                           player           enemies, in spawn order; then the time and health star limits
LEVELS = [
    # --- 1-5: one at a time ---------------------------------------------------------------------------------
    L("tutorial: one weak Stick",                    P(250),          [E(STICK, 68, ac=100, wa=0, adc=0)],  50, 50),
    L("a Brute that hits back",                      P(250),          [E(BRUTE, 121, ac=100, wa=30, adc=0)],  40, 60),
    L("Axel and his axe",                            P(400),          [E(AXEL, 96, ac=100, wa=30, adc=0)],  35, 40),
    L("two Brutes",                                  P(250),          many(2, E(BRUTE, 102, ac=100, wa=30, adc=0)),  80, 40),
    L("a small, quick Anvil",                        P(250),          [E(ANVIL, 101, 0.8, ac=100, wa=30, adc=0)],  40, 45),
    # --- 6-10: the first giant, pairs and a trio ------------------------------------------------------------
    L("first giant: a big, slow Brute",              P(250),          [E(BRUTE, 133, 1.6, ac=100, wa=30, adc=0)],  50, 45),
    L("Axel and Brute",                              P(325),          [E(AXEL, 105, ac=100, wa=30, adc=5),
                                                                       E(BRUTE, 105, ac=100, wa=30, adc=5)],  85, 45),
    L("Anvil's hammer",                              P(250),          [E(ANVIL, 80, ac=100, wa=30, adc=5)],  35, 45),
    L("a small Brute and a small Anvil",             P(250),          [E(BRUTE, 130, 0.8, ac=100, wa=30, adc=5),
                                                                       E(ANVIL, 130, 0.8, ac=100, wa=30, adc=5)],  100, 40),
    L("three Brutes",                                P(250),          many(3, E(BRUTE, 102, ac=100, wa=30, adc=5)),  85, 30),
    # --- 11-20: groups and the first bosses -----------------------------------------------------------------
    L("giant Axel",                                  P(375),          [E(AXEL, 225, 1.6, ac=100, wa=30, adc=5)],  65, 30),
    L("Brute and Anvil",                             P(250),          [E(BRUTE, 108, ac=100, wa=30, adc=5),
                                                                       E(ANVIL, 108, ac=100, wa=30, adc=5)],  65, 30),
    L("the Lancer's reach",                          P(250),          [E(LANCER, 107, ac=100, wa=60, adc=5)],  50, 35),
    L("a Lancer and two small Brutes",               P(325),          [E(LANCER, 98, ac=100, wa=60, adc=5),
                                                                       E(BRUTE, 55, 0.8, ac=100, wa=60, adc=5),
                                                                       E(BRUTE, 55, 0.8, ac=100, wa=60, adc=5)],  65, 35),
    L("the Reaper",                                  P(250),          [E(REAPER, 92, ac=100, wa=60, adc=5)],  45, 35),
    L("fun: the player is the giant",                P(375, bs=1.5),  [E(BRUTE, 84, 0.8, ac=100, wa=30, adc=10),
                                                                       E(AXEL, 84, 0.8, ac=100, wa=30, adc=10),
                                                                       E(ANVIL, 84, 0.8, ac=100, wa=30, adc=10),
                                                                       E(BRUTE, 84, 0.8, ac=100, wa=30, adc=10)],  85, 30),
    L("the Ronin",                                   P(400),          [E(RONIN, 84, ac=95, wa=100, adc=10)],  50, 35),
    L("two Axels",                                   P(250),          many(2, E(AXEL, 57, ac=95, wa=60, adc=10)),  40, 35),
    L("giant Anvil",                                 P(275),          [E(ANVIL, 97, 1.7, ac=95, wa=60, adc=10)],  45, 35),
    L("Lancer, Reaper and Brute",                    P(250),          [E(LANCER, 46, ac=95, wa=60, adc=10),
                                                                       E(REAPER, 46, ac=95, wa=60, adc=10),
                                                                       E(BRUTE, 46, ac=95, wa=60, adc=10)],  50, 30),
    # --- 21-30: bigger groups, bigger giants ----------------------------------------------------------------
    L("a swarm of four small Brutes",                P(255),          many(4, E(BRUTE, 84, 0.7, ac=95, wa=60, adc=10)),  95, 30),
    L("Ronin and Brute",                             P(260),          [E(RONIN, 74, ac=95, wa=60, adc=10),
                                                                       E(BRUTE, 74, ac=95, wa=60, adc=10)],  45, 30),
    L("giant Reaper",                                P(390),          [E(REAPER, 181, 1.7, ac=95, wa=60, adc=10)],  100, 30),
    L("four of a kind: Brute, Lancer, Axel, Ronin",  P(351),          [E(BRUTE, 48, ac=95, wa=60, adc=10),
                                                                       E(LANCER, 48, ac=95, wa=60, adc=10),
                                                                       E(AXEL, 48, ac=95, wa=60, adc=10),
                                                                       E(RONIN, 48, ac=95, wa=60, adc=10)],  65, 30),
    L("fun: giant against giants",                   P(400, bs=1.5),  [E(BRUTE, 88, 1.4, ac=95, wa=60, adc=10),
                                                                       E(AXEL, 88, 1.4, ac=95, wa=60, adc=10)],  45, 30),
    L("Anvil and two small Vipers",                  P(280),          [E(ANVIL, 121, 1.1, ac=95, wa=60, adc=10),
                                                                       E(VIPER, 36, 0.8, ac=95, wa=60, adc=10),
                                                                       E(VIPER, 36, 0.8, ac=95, wa=60, adc=10)],  70, 30),
    L("a quick Ronin",                               P(285),          [E(RONIN, 138, 0.9, ac=95, wa=60, adc=15)],  45, 30),
    L("three Axels",                                 P(290),          many(3, E(AXEL, 65, ac=95, wa=60, adc=15)),  60, 20),
    L("giant Ronin",                                 P(325),          [E(RONIN, 269, 1.8, ac=95, wa=60, adc=15)],  60, 20),
    L("five Brutes",                                 P(300),          many(5, E(BRUTE, 72, ac=95, wa=60, adc=15)),  75, 20),
    # --- 31-40: strong characters, five at a time -----------------------------------------------------------
    L("Reaper and Anvil",                            P(305),          [E(REAPER, 99, ac=90, wa=60, adc=15),
                                                                       E(ANVIL, 99, ac=90, wa=60, adc=15)],  75, 15),
    L("four small, quick and strong",                P(310),          [E(AXEL, 52, 0.7, ac=95, wa=60, adc=15),
                                                                       E(ANVIL, 52, 0.7, ac=95, wa=60, adc=15),
                                                                       E(REAPER, 52, 0.7, ac=95, wa=60, adc=15),
                                                                       E(RONIN, 52, 0.7, ac=95, wa=60, adc=15)],  70, 15),
    L("giant Axel with two guards",                  P(315),          [E(AXEL, 138, 1.7, ac=90, wa=60, adc=15),
                                                                       E(LANCER, 43, ac=95, wa=60, adc=15),
                                                                       E(VIPER, 36, 0.8, ac=95, wa=60, adc=15)],  70, 15),
    L("fun: giant player against five small",        P(450, bs=1.5),  [E(RONIN, 64, 0.7, ac=95, wa=60, adc=15),
                                                                       E(VIPER, 64, 0.7, ac=95, wa=60, adc=15),
                                                                       E(AXEL, 64, 0.7, ac=95, wa=60, adc=15),
                                                                       E(ANVIL, 64, 0.7, ac=95, wa=60, adc=15),
                                                                       E(REAPER, 64, 0.7, ac=95, wa=60, adc=15)],  70, 25),
    L("Ronin, Reaper and Anvil",                     P(325),          [E(RONIN, 68, ac=90, wa=60, adc=15),
                                                                       E(REAPER, 68, ac=90, wa=60, adc=15),
                                                                       E(ANVIL, 68, ac=90, wa=60, adc=15)],  70, 25),
    L("two giants: Brute and Anvil",                 P(330),          [E(BRUTE, 155, 1.6, ac=90, wa=60, adc=20),
                                                                       E(ANVIL, 155, 1.6, ac=90, wa=60, adc=20)],  80, 25),
    L("five of a kind",                              P(335),          [E(LANCER, 51, ac=90, wa=60, adc=20),
                                                                       E(VIPER, 51, 0.8, ac=90, wa=60, adc=20),
                                                                       E(AXEL, 51, ac=90, wa=60, adc=20),
                                                                       E(REAPER, 51, ac=90, wa=60, adc=20),
                                                                       E(BRUTE, 51, ac=90, wa=60, adc=20)],  75, 10),
    L("the Ronin master",                            P(340),          [E(RONIN, 237, 1.1, ac=90, wa=60, adc=20)],  80, 10),
    L("giant Reaper and two small Vipers",           P(345),          [E(REAPER, 225, 1.7, ac=90, wa=60, adc=20),
                                                                       E(VIPER, 37, 0.7, ac=95, wa=60, adc=20),
                                                                       E(VIPER, 37, 0.7, ac=95, wa=60, adc=20)],  110, 15),
    L("Axel, Anvil, Reaper and Ronin",               P(350),          [E(AXEL, 62, ac=90, wa=60, adc=20),
                                                                       E(ANVIL, 62, ac=90, wa=60, adc=20),
                                                                       E(REAPER, 62, ac=90, wa=60, adc=20),
                                                                       E(RONIN, 62, ac=90, wa=60, adc=20)],  70, 15),
    # --- 41-45: the finale ----------------------------------------------------------------------------------
    L("giant Anvil boss",                            P(281),          [E(ANVIL, 350, 1.9, ac=90, wa=60, adc=20)],  105, 15),
    L("five small and strong",                       P(360),          [E(RONIN, 70, 0.7, ac=95, wa=60, adc=20),
                                                                       E(VIPER, 70, 0.7, ac=95, wa=60, adc=20),
                                                                       E(AXEL, 70, 0.7, ac=95, wa=60, adc=20),
                                                                       E(ANVIL, 70, 0.7, ac=95, wa=60, adc=20),
                                                                       E(REAPER, 70, 0.7, ac=95, wa=60, adc=20)],  80, 10),
    L("two giant Ronins",                            P(375),          many(2, E(RONIN, 106, 1.6, ac=90, wa=60, adc=20)),  60, 15),
    L("five strong at full size",                    P(370),          [E(RONIN, 58, ac=90, wa=60, adc=20),
                                                                       E(REAPER, 58, ac=90, wa=60, adc=20),
                                                                       E(ANVIL, 58, ac=90, wa=60, adc=20),
                                                                       E(AXEL, 58, ac=90, wa=60, adc=20),
                                                                       E(VIPER, 58, ac=90, wa=60, adc=20)],  60, 20),
    L("final: the giant Ronin and his guards",       P(400),          [E(LANCER, 38, 0.8, ac=95, wa=60, adc=20),
                                                                       E(VIPER, 38, 0.8, ac=95, wa=60, adc=20),
                                                                       E(RONIN, 238, 1.9, ac=90, wa=60, adc=20),
                                                                       E(REAPER, 38, 0.8, ac=95, wa=60, adc=20, pos=(16, 9)),
                                                                       E(AXEL, 38, 0.8, ac=95, wa=60, adc=20, pos=(16, -9))],  70, 20),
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
    """Rough threat: enemy strength over player toughness; about 0.3 for the tutorial and 2 for the
    finale. Fitted to a balance report (its logarithm follows the logit of the win rate with a
    correlation of about -0.9); the balance runs are what count."""
    strength = 0.0
    for e in level["enemies"]:
        hp = e["hp"] * ENEMY_HP_SCALE
        ac = min(100, max(0, e["ac"] + ENEMY_AC_SHIFT))
        strength += (hp / 100) * ENEMY_TOUGHNESS[e["mi"]] * (1 + 4 * WEAPON_PUNCH[e["mi"]] * e["wa"] / 100) \
            * (1 + 3 * (100 - ac) / 100) * e["bs"] ** -0.5  # low ac: it backs off and lasts longer
    p = level["player"]
    return strength / ((p["hp"] / 100) / max(p["dr"], 0.1))


def measured():
    """Win rate per level (from 1) of the last balance report, if there is one."""
    rates = {}
    try:
        with open(MEASURED, newline="") as f:
            for row in csv.DictReader(f):
                rates[int(row["level"])] = float(row["win_rate"])
    except (OSError, KeyError, ValueError):
        pass
    return rates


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
            if e["mi"] not in ENEMY_TOUGHNESS:
                found.append("%s: enemy %d: character id 0-7" % (here, i + 1))
            if e["hp"] <= 0 or not 0.5 <= e["bs"] <= 2.5:
                found.append("%s: enemy %d: hp > 0, bs in 0.5-2.5" % (here, i + 1))
            if not all(0 <= e[k] <= 100 for k in ("ac", "wa", "adc")):
                found.append("%s: enemy %d: chances in 0-100" % (here, i + 1))
            if not (abs(pos[0]) < ARENA_X - 2 and abs(pos[1]) < ARENA_Y - 2):
                found.append("%s: enemy %d: start %s too close to the arena's edge" % (here, i + 1, pos))
            if i < len(GROUP_POS) and e["pos"] is not None:
                found.append("%s: enemy %d: the game places the first three; drop its pos" % (here, i + 1))
    if LEVELS:
        first = LEVELS[0]["enemies"]
        # An enemy with a low attack chance backs away faster than the player can follow, so the
        # tutorial's one enemy presses (ac 90+), hits with its limbs (wa 10 or less), and is weak.
        if len(first) != 1 or first[0]["ac"] < 90 or first[0]["wa"] > 10 or first[0]["hp"] > 100 or first[0]["bs"] < 0.9:
            found.append("level 1 is the tutorial: one weak enemy at full size, ac 90+, wa 10 or less, hp 100 or less")
    return found


def text():
    return "".join(json.dumps(level_record(level), separators=(",", ":")) + "\n" for level in LEVELS)


def print_table():
    won = measured()
    print("%3s  %-44s %11s %3s %-46s %5s %4s %6s %5s" % ("lvl", "note", "player", "n",
                                                        "enemies (character hp x scale, wa)", "time", "hp%", "threat",
                                                        "won"))
    for n, level in enumerate(LEVELS):
        p = level["player"]
        player = "%d/%g/%g" % (p["hp"], p["dr"], p["bs"])
        enemies = ", ".join("%s %g%s %d" % (NAMES[e["mi"]][:3], e["hp"] * ENEMY_HP_SCALE,
                                           "" if e["bs"] == 1 else "x%g" % e["bs"], e["wa"])
                            for e in level["enemies"])
        rate = "%4.0f%%" % (100 * won[n + 1]) if n + 1 in won else "    -"
        print("%3d  %-44s %11s %3d %-46s %5d %4d %6.2f %s" % (n + 1, level["note"][:44], player, len(level["enemies"]),
                                                              enemies[:46], level["time"], level["health"], threat(level),
                                                              rate))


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
