#!/usr/bin/env python3
"""Generates the fighters as game content.

    python3 tools/make_characters.py [--assets DIR] [--table]

Writes, under assets/:
  Characters/<Name>/fighter.json   the fighter template (ragdoll, joints, fight colliders, sprites)
  Characters/<Name>/*.png          its part sprites, full.png (character screen) and head.png (HUD)

The hit effects are made by make_effects.py, the arena by make_arena.py; what they share with this
script (shapes, pictures, output, FIGURE_SCALE, the checks) is in content_kit.py.

Balancing means editing ROSTER below and running the script again; it rewrites every file and then
checks what it wrote (paths, tags, components, convex colliders, picture sizes), exiting with 1 if
anything is wrong. --table prints the balance table.

Part sprites are drawn at PPU pixels per figure unit and every SpriteRenderer states its
"size", so the pictures stay sharp whatever resolution they are drawn at.

Figure units: a figure stands about 2.1 units tall with its root (the hips) at the origin, y up.
The template holds every length times FIGURE_SCALE, in world units, and its root keeps scale 1,
so a level's body scale `bs` stays relative to a standard fighter. Rotations are degrees
counter-clockwise. Masses in kilograms (set per body, so the size keeps them), drags in 1/s.
"""

import argparse
import math
import os
import sys

from content_kit import (ASSETS, COLLIDERS, FIGHT_KINDS, FIGURE_SCALE, JOINTS, ORDER, PPU, Canvas, Layer,
                         Output, box, capsule, check_tree, circle, col, comps, find, intersect, layers_bbox,
                         mirror_layers, mirrored, moved, png_size, poly, r3, render_centered, report, ring,
                         rot, shade, subtract, union, v2)

# --- the roster: every number that balances a fighter --------------------------------------------
#
# How the numbers follow the catalogue's ratings (full bar 9):
# - attack: weapon attackDamage against reach and swing speed. Long weapons move their tip fast
#   but hit for less; heavy heads are slow to bring round and hit for more.
# - defence: the fighter's damageRate, from 1.0 for the lowest ratings (Axel, Anvil) down to 0.72
#   for the highest (Stick); blocking gear (Stick's buckler, Reaper's long shaft) counts too.
# - head damageRate 1.5-2: lighter or less armoured heads take more.
# - fists and feet (kind BodyAttack) deal limbDamage 3-6: the heavier the limbs, the harder.
#   `gauntlet` names a limb that strikes like a weapon (part tag "bodyWeaponAttack": it spills
#   blood, and weapons do not cut it).
# - masses: about 3-5 kg a figure. Under a steering force of 110 N at a standstill a light figure
#   darts, a heavy one lumbers but hits with more momentum; the weapon gets 80 N at its tip.
# - the starter, Stick, is the weakest attacker but able to win: its sword hits as hard as an axe
#   (13) but is short, and a drag pulls it only when it, not the buckler (which only bashes
#   heads), points more nearly the way of the drag, so Stick lands the fewest blows.
#
# Checked with 400 autopiloted duels at figure scale 1 and with an earlier, wider-sweeping autopilot
# (scene "Duel", --autoplay, seeds 1-400, the autopilot steering the player's fighter against the
# computer's): damage dealt per second of fight by the player's fighter ranks nearly as the attack
# ratings do (Stick 1.4, Viper 1.9, Brute 2.0, Lancer 2.2, Reaper 2.6, Axel 2.9, Anvil 3.0, Ronin
# 3.3; Viper's quick jabs are short), and damage taken per second by the computer's fighter as the
# defence ratings do (Stick 1.7, Reaper 2.0, Lancer 2.4, Viper 2.6, Ronin 2.6, Anvil 2.6, Brute 2.8,
# Axel 2.9). At FIGURE_SCALE 1.85 duels end sooner, as blows land more often. tools/qa/duel_balance.py
# must keep passing: nearly every duel ends and every character wins some as the player (the
# present autopilot wins most duels). The starter's level curve depends on these
# numbers too: after a change here, run the level balance report (tools/make_levels.py says how).
#
# Sizes in figure units (world units before FIGURE_SCALE): torso (width, height), arm and leg (thickness, length), head (shape, width,
# height). Weapon geometry is (kind, handle length, striking part length); reach is measured from
# the hand to the tip and printed by --table (in world units). Pose angles in degrees: arms from hanging straight
# down (positive turns the hand out to the right), the weapon from pointing straight up.

ROSTER = [
    dict(key="Stick", weapon="short sword + buckler",
         damageRate=0.72, sensitivity=1.0, headRate=1.5, torsoRate=1.0, limbRate=0.6,
         limbDamage=4, weaponDamage=13, bashDamage=4,
         mass=dict(root=0.5, torso=0.8, head=0.35, arm=0.3, leg=0.4, weapon=0.3, offhand=0.4),
         torso=(0.34, 0.64), head=("round", 0.42, 0.42), arm=(0.12, 0.70), leg=(0.14, 0.94),
         gear=("sword", 0.22, 0.75), pose=dict(weaponArm=60, otherArm=-50, weaponAngle=-35)),
    dict(key="Brute", weapon="knobbly club",
         damageRate=0.93, sensitivity=1.0, headRate=1.6, torsoRate=1.0, limbRate=0.5,
         limbDamage=6, weaponDamage=9, bashDamage=3,
         mass=dict(root=0.6, torso=1.1, head=0.45, arm=0.45, leg=0.55, weapon=0.45),
         torso=(0.46, 0.64), head=("square", 0.44, 0.42), arm=(0.18, 0.74), leg=(0.19, 0.90),
         gear=("club", 0.40, 0.58), pose=dict(weaponArm=65, otherArm=-35, weaponAngle=-30)),
    dict(key="Lancer", weapon="long spear",
         damageRate=0.86, sensitivity=1.0, headRate=1.7, torsoRate=1.0, limbRate=0.6,
         limbDamage=3, weaponDamage=9, bashDamage=3,
         mass=dict(root=0.45, torso=0.75, head=0.3, arm=0.28, leg=0.38, weapon=0.45),
         torso=(0.32, 0.66), head=("pointed", 0.40, 0.50), arm=(0.11, 0.72), leg=(0.13, 0.96),
         gear=("spear", 1.50, 0.34), pose=dict(weaponArm=70, otherArm=-35, weaponAngle=-62)),
    dict(key="Viper", weapon="twin daggers",
         damageRate=0.88, sensitivity=1.25, headRate=1.7, torsoRate=1.0, limbRate=0.65,
         limbDamage=5, weaponDamage=9, bashDamage=2,
         mass=dict(root=0.4, torso=0.6, head=0.28, arm=0.22, leg=0.32, weapon=0.15, offhand=0.15),
         torso=(0.28, 0.66), head=("pointed", 0.38, 0.48), arm=(0.10, 0.74), leg=(0.12, 0.98),
         gear=("daggers", 0.14, 0.36), pose=dict(weaponArm=60, otherArm=-60, weaponAngle=-30)),
    dict(key="Axel", weapon="double-bit axe",
         damageRate=1.0, sensitivity=1.0, headRate=2.0, torsoRate=1.0, limbRate=0.6,
         limbDamage=4, weaponDamage=13, bashDamage=3,
         mass=dict(root=0.55, torso=0.95, head=0.4, arm=0.35, leg=0.45, weapon=0.55),
         torso=(0.40, 0.64), head=("round", 0.44, 0.44), arm=(0.14, 0.72), leg=(0.16, 0.92),
         gear=("axe", 0.92, 0.40), pose=dict(weaponArm=60, otherArm=-40, weaponAngle=-30)),
    dict(key="Anvil", weapon="war hammer",
         damageRate=1.0, sensitivity=0.85, headRate=1.8, torsoRate=1.0, limbRate=0.5,
         limbDamage=5, weaponDamage=15, bashDamage=3,
         mass=dict(root=0.6, torso=1.1, head=0.45, arm=0.42, leg=0.5, weapon=0.75),
         torso=(0.46, 0.62), head=("square", 0.48, 0.42), arm=(0.17, 0.70), leg=(0.18, 0.88),
         gear=("hammer", 0.74, 0.28), pose=dict(weaponArm=55, otherArm=-35, weaponAngle=-25),
         gauntlet="armL"),
    dict(key="Reaper", weapon="long scythe",
         damageRate=0.80, sensitivity=1.05, headRate=1.6, torsoRate=1.0, limbRate=0.6,
         limbDamage=3, weaponDamage=10, bashDamage=3,
         mass=dict(root=0.45, torso=0.75, head=0.32, arm=0.28, leg=0.36, weapon=0.5),
         torso=(0.36, 0.68), head=("pointed", 0.44, 0.52), arm=(0.11, 0.74), leg=(0.13, 0.94),
         gear=("scythe", 1.40, 0.88), pose=dict(weaponArm=60, otherArm=-40, weaponAngle=-22)),
    dict(key="Ronin", weapon="katana",
         damageRate=0.93, sensitivity=1.15, headRate=1.8, torsoRate=1.0, limbRate=0.6,
         limbDamage=4, weaponDamage=13, bashDamage=2,
         mass=dict(root=0.45, torso=0.8, head=0.32, arm=0.3, leg=0.4, weapon=0.32),
         torso=(0.34, 0.66), head=("hat", 0.40, 0.42), arm=(0.12, 0.72), leg=(0.14, 0.95),
         gear=("katana", 0.30, 1.02), pose=dict(weaponArm=65, otherArm=-35, weaponAngle=-40)),
]

# Drags shared by every figure: enough that a figure settles within a second or two after the
# drag ends, little enough that a swing carries through.
# What only the endless run takes from the templates (a level sets the fighters' hit points and the
# enemies' chances itself; the duel and the versus match set hit points): the player's hit points,
# and how often an enemy's attack is a swing of its weapon rather than a thrown limb. An enemy that
# throws its limbs wounds itself on a weapon held still, so a player who never steered earned kills;
# with weapon swings and the hit points to take them, the autopilot kills a median of 9 enemies a
# run and a player who never steers none (tools: --endless-balance).
ENDLESS_PLAYER_HP = 400
ENDLESS_WEAPON_ATTACK = 100

BODY_DRAG = dict(linearDrag=1.2, angularDrag=3.0)
WEAPON_DRAG = dict(linearDrag=1.0, angularDrag=2.0)
HEAD_KIND_DAMAGE = 2   # a head butting a head
TORSO_KIND_DAMAGE = 2  # a torso slamming into a head

# Joint limits, degrees from the pose the figure is made in.
TORSO_LIMITS = (-20, 20)
HEAD_LIMITS = (-30, 30)
ARM_LIMITS = (-110, 110)
LEG_LIMITS = (-45, 45)


# --- the looks: colours and details per character -------------------------------------------------
# body: main colour of limbs and torso; skin: face; accent: headband, scarf, sash...; line: edges.
LOOKS = {
    "Stick": dict(body="#26282e", limb="#26282e", hand="#26282e", foot="#26282e", skin="#26282e",
                  line="#e6e9ee", accent="#e6e9ee", eye="#f4f6f8"),
    "Brute": dict(body="#c98a5a", limb="#c98a5a", hand="#b87a4c", foot="#4a3020", leg="#6d4a2f",
                  skin="#d09463", line="#2e1a0e", accent="#d93a2b", eye="#1c120a"),
    "Lancer": dict(body="#3f7fcf", limb="#e9c29b", hand="#e9c29b", foot="#5a3b22", leg="#2f5f9f",
                   skin="#efc9a2", line="#13263f", accent="#e0b440", plume="#e04848", eye="#13263f"),
    "Viper": dict(body="#5b4b7e", limb="#5b4b7e", hand="#3a2f52", foot="#2c2440", skin="#2a2238",
                  line="#120d1c", accent="#4fd16a", eye="#b8ff5a"),
    "Axel": dict(body="#b5462f", limb="#e0ac82", hand="#e0ac82", foot="#3e2a1c", leg="#5b3a24",
                 skin="#e6b58c", line="#2b0f0a", accent="#a9b2bd", horn="#efe6cf", beard="#e07b2a",
                 eye="#2b0f0a"),
    "Anvil": dict(body="#d59a6a", limb="#d59a6a", hand="#3b3b40", foot="#2f2a26", leg="#4a4f5a",
                  skin="#d59a6a", line="#2a1a10", accent="#7a4a28", goggle="#f2c230", eye="#2a1a10"),
    "Reaper": dict(body="#3a3352", limb="#3a3352", hand="#ece6d6", foot="#242033", skin="#ece6d6",
                   line="#b3a6e6", accent="#8a7fbf", eye="#ff3b3b"),
    "Ronin": dict(body="#2d4a8a", limb="#f1c9a3", hand="#f1c9a3", foot="#2a2a2a", leg="#1f2f55",
                  skin="#f1c9a3", line="#0e1833", accent="#d8322f", hat="#dcbf6a", eye="#0e1833"),
}

STEEL = "#d3d9e0"
STEEL_DARK = "#7d8794"
STEEL_LINE = "#2b3038"
WOOD = "#8b5a2b"
WOOD_DARK = "#5e3b1b"
GOLD = "#e4b73c"
LEATHER = "#3b2a22"


# --- scene-graph of a template --------------------------------------------------------------------


class Node:
    def __init__(self, name, tag="Untagged", pos=(0.0, 0.0), rotation=0.0):
        self.name, self.tag, self.pos, self.rotation = name, tag, pos, rotation
        self.components = []
        self.children = []
        self.sprite = None  # (resource, layers, sortingOrder)
        self.sprite_pixels = None  # (width, height) of the written picture

    def add(self, type_name, **fields):
        c = {"type": type_name}
        c.update(fields)
        self.components.append(c)
        return c

    def child(self, node):
        self.children.append(node)
        return node

    def to_json(self):
        out = {"name": self.name}
        if self.tag != "Untagged":
            out["tag"] = self.tag
        if self.pos != (0.0, 0.0) and self.pos != (0, 0):
            out["position"] = v2(*self.pos)
        if self.rotation:
            out["rotation"] = r3(self.rotation)
        comps = list(self.components)
        if self.sprite:
            resource, layers, order = self.sprite
            w, h = self.sprite_pixels
            comps.append({"type": "SpriteRenderer", "sprite": resource, "color": "#ffffff",
                          "sortingOrder": order, "size": v2(w / PPU, h / PPU)})
        if comps:
            out["components"] = comps
        if self.children:
            out["children"] = [c.to_json() for c in self.children]
        return out

    def walk(self, tx=0.0, ty=0.0, degrees=0.0):
        """(node, world x, world y, world rotation) of this node and its descendants."""
        lx, ly = rot(self.pos[0], self.pos[1], degrees)
        wx, wy, wr = tx + lx, ty + ly, degrees + self.rotation
        yield self, wx, wy, wr
        for c in self.children:
            yield from c.walk(wx, wy, wr)


def scaled_lengths(tree, k):
    """The template tree with every length (positions, collider sizes, joint anchors, sprite sizes)
    times k; angles, masses, drags and the pictures stay as they are."""
    def pt(p):
        return v2(p[0] * k, p[1] * k)
    out = dict(tree)
    if "position" in out:
        out["position"] = pt(out["position"])
    comps = []
    for c in tree.get("components", []):
        c = dict(c)
        if "radius" in c:
            c["radius"] = r3(c["radius"] * k)
        if "size" in c:
            c["size"] = pt(c["size"])
        if "anchor" in c:
            c["anchor"] = pt(c["anchor"])
        if "points" in c:
            c["points"] = [pt(p) for p in c["points"]]
        comps.append(c)
    if comps:
        out["components"] = comps
    if "children" in out:
        out["children"] = [scaled_lengths(child, k) for child in tree["children"]]
    return out


def body(node, mass, drag=BODY_DRAG):
    node.add("Rigidbody", mass=mass, **drag)


def fight(node, kind, damageRate, attackDamage):
    node.add(kind, ownerGameObject="", damageRate=damageRate, attackDamage=attackDamage)


def hinge(node, connected, anchor, limits):
    node.add("HingeJoint", connectedBody=connected, anchor=v2(*anchor), useLimits=True,
             lowerAngle=limits[0], upperAngle=limits[1])


# --- drawing of figure parts ----------------------------------------------------------------------


def limb_layers(width, length, color, end_color, line, end_scale=1.18, sleeve=None):
    """A capsule along local y centred on the origin; its lower end (hand or foot) drawn as a
    bigger knob of `end_color`, which makes striking limbs read at a glance."""
    r = width / 2
    h = length / 2 - r
    layers = [Layer(capsule(0, h, 0, -h, r), color, line)]
    if sleeve:
        layers.append(Layer(intersect(capsule(0, h, 0, -h, r), box(0, h, r, length * sleeve[1], 0)), sleeve[0], line))
    layers.append(Layer(circle(0, -h, r * end_scale), end_color, line))
    return layers


def gauntlet_layers(width, length, look):
    """An arm in an iron gauntlet up to the elbow, with a spiked fist."""
    r = width / 2
    h = length / 2 - r
    line = look["line"]
    layers = [Layer(capsule(0, h, 0, -h, r), look["limb"], line)]
    layers.append(Layer(intersect(capsule(0, h, 0, -h, r * 1.08), box(0, -h / 2, r * 1.2, h / 2 + r)), "#5d6570", STEEL_LINE))
    for k in range(3):
        y = -h * 0.2 - k * h * 0.25
        layers.append(Layer(box(0, y, r * 1.05, 0.012), "#3c434c"))
    for a in (-60, 0, 60, 180 - 40, 180 + 40):  # spikes round the fist
        x0, y0 = rot(0, -r * 1.0, a)
        x1, y1 = rot(0, -r * 1.75, a)
        layers.append(Layer(poly([(x0 + y0 * 0.35 - 0.0, y0 - h - x0 * 0.35), (x1, y1 - h),
                                  (x0 - y0 * 0.35, y0 - h + x0 * 0.35)]), STEEL, STEEL_LINE, 0.012))
    layers.append(Layer(circle(0, -h, r * 1.25), "#4a525c", STEEL_LINE))
    layers.append(Layer(circle(-r * 0.3, -h + r * 0.3, r * 0.35), "#8e98a4"))
    return layers


def eyes(cx, cy, spread, size, color, glow=False):
    out = []
    for sx in (-1, 1):
        if glow:
            out.append(Layer(circle(cx + sx * spread, cy, size * 1.9), shade(col(color), 1.0)[:3] + (0.25,)))
        out.append(Layer(circle(cx + sx * spread, cy, size), color))
    return out


def head_layers(key, shape, w, h, look):
    """Head sprite layers in the head's local space (centre of the collider at the origin)."""
    line = look["line"]
    skin = look["skin"]
    L = []
    if key == "Stick":
        L.append(Layer(circle(0, 0, w / 2), skin, line, 0.034))
        L += eyes(0.0, 0.03, 0.075, 0.032, look["eye"])
    elif key == "Brute":
        L.append(Layer(box(0, 0, w / 2, h / 2, 0.07), skin, line))
        L.append(Layer(box(0, 0.09, w / 2, 0.045, 0.0), look["accent"], line, 0.02))  # headband
        L.append(Layer(poly([(w / 2 - 0.01, 0.1), (w / 2 + 0.09, 0.16), (w / 2 + 0.08, 0.04)]), look["accent"], line, 0.02))
        L.append(Layer(capsule(-0.13, 0.0, -0.04, -0.02, 0.022), line))  # brows
        L.append(Layer(capsule(0.13, 0.0, 0.04, -0.02, 0.022), line))
        L += eyes(0.0, -0.06, 0.085, 0.026, look["eye"])
        L.append(Layer(box(0, -0.15, 0.09, 0.018, 0.018), shade(skin, 0.6)))  # grim mouth
    elif key == "Lancer":
        # Helmet: a pointed dome with a face opening; the plume sweeps back from the crest.
        crest = [(0.02, h / 2 - 0.03), (-0.06, h / 2 + 0.07), (-0.18, h / 2 + 0.09), (-0.29, h / 2 + 0.02),
                 (-0.34, h / 2 - 0.12)]
        plume = union(*[capsule(*crest[k], *crest[k + 1], 0.08 - 0.012 * k) for k in range(len(crest) - 1)])
        L.append(Layer(plume, look["plume"], shade(look["plume"], 0.5), 0.018))
        helmet = poly([(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h * 0.1), (0, h / 2), (-w / 2, h * 0.1)], 0.0)
        L.append(Layer(helmet, look["accent"], line))
        L.append(Layer(box(0, h * 0.1, w / 2, 0.02), shade(look["accent"], 0.75), line, 0.012))  # brow band
        L.append(Layer(box(0, -0.08, 0.13, 0.11, 0.06), skin, line, 0.02))  # face opening
        L += eyes(0.0, -0.05, 0.065, 0.024, look["eye"])
        L.append(Layer(box(0, -0.15, 0.04, 0.01, 0.01), shade(skin, 0.6)))
    elif key == "Viper":
        hood = poly([(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h * 0.05), (0, h / 2), (-w / 2, h * 0.05)], 0.0)
        L.append(Layer(hood, look["body"], line))
        L.append(Layer(box(0, -0.07, 0.12, 0.12, 0.08), skin))  # dark face in the hood
        L += eyes(0.0, -0.05, 0.06, 0.024, look["eye"], glow=True)
        L.append(Layer(box(0, -h / 2 + 0.05, w / 2 - 0.01, 0.05, 0.03), look["accent"], line, 0.02))  # scarf
    elif key == "Axel":
        r = w / 2
        horn = poly([(0.13, 0.1), (0.26, 0.2), (0.33, 0.36), (0.3, 0.18), (0.2, 0.05)], 0.01)
        L.append(Layer(horn, look["horn"], line, 0.02))
        L.append(Layer(mirrored(horn), look["horn"], line, 0.02))
        L.append(Layer(circle(0, 0, r), skin, line))
        L.append(Layer(intersect(circle(0, 0, r), box(0, 0.2, r, 0.16)), look["accent"], line))  # helmet
        L.append(Layer(box(0, 0.06, r + 0.01, 0.025, 0.01), shade(look["accent"], 0.7), line, 0.015))  # rim
        beard = poly([(-0.2, -0.07), (0.2, -0.07), (0.15, -0.22), (0.0, -0.32), (-0.15, -0.22)], 0.03)
        L.append(Layer(beard, look["beard"], line))
        L.append(Layer(capsule(-0.08, -0.09, 0.08, -0.09, 0.02), shade(look["beard"], 0.7)))  # moustache
        L.append(Layer(circle(0, -0.045, 0.03), shade(skin, 0.85), line, 0.012))  # nose
        L += eyes(0.0, -0.005, 0.08, 0.024, look["eye"])
    elif key == "Anvil":
        L.append(Layer(box(0, 0, w / 2, h / 2, 0.05), skin, line))
        L.append(Layer(box(0, 0.12, w / 2, 0.03), shade(LEATHER, 1.0), line, 0.015))  # goggle strap
        for sx in (-1, 1):
            L.append(Layer(circle(sx * 0.09, 0.12, 0.06), look["goggle"], line, 0.02))
        L.append(Layer(capsule(-0.15, 0.02, -0.04, 0.01, 0.022), line))  # brows
        L.append(Layer(capsule(0.15, 0.02, 0.04, 0.01, 0.022), line))
        L += eyes(0.0, -0.04, 0.085, 0.024, look["eye"])
        L.append(Layer(box(0, -0.14, 0.13, 0.05, 0.04), shade(skin, 0.75), line, 0.015))  # stubble jaw
    elif key == "Reaper":
        hood = poly([(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h * 0.05), (0, h / 2), (-w / 2, h * 0.05)], 0.0)
        L.append(Layer(hood, look["body"], line))
        L.append(Layer(box(0, -0.07, 0.13, 0.14, 0.09), "#0d0b14"))
        L.append(Layer(box(0, -0.06, 0.1, 0.11, 0.08), skin, "#8d8676", 0.015))  # skull
        L += eyes(0.0, -0.03, 0.05, 0.03, "#120d1c")
        L += eyes(0.0, -0.03, 0.05, 0.013, look["eye"], glow=True)
        L.append(Layer(box(0, -0.13, 0.05, 0.012), "#5a5446"))  # teeth line
    elif key == "Ronin":
        L.append(Layer(circle(0, -0.06, 0.17), skin, line))
        L += eyes(0.0, -0.08, 0.065, 0.022, look["eye"])
        hat = poly([(-w / 2 - 0.05, 0.04), (0, h / 2 - 0.01), (w / 2 + 0.05, 0.04), (w / 2 + 0.02, 0.0),
                    (-w / 2 - 0.02, 0.0)], 0.01)
        L.append(Layer(hat, look["hat"], line))
        for k in (-0.12, 0.0, 0.12):  # straw weave
            L.append(Layer(capsule(k * 0.3, h / 2 - 0.05, k * 1.6, 0.04, 0.006), shade(look["hat"], 0.7)))
    return L


def head_collider(node, shape, w, h):
    if shape == "round":
        node.add("CircleCollider", radius=r3(w / 2))
    elif shape == "square":
        node.add("BoxCollider", size=v2(w, h))
    elif shape == "pointed":
        node.add("PolygonCollider", points=[v2(-w / 2, -h / 2), v2(w / 2, -h / 2), v2(w / 2, h * 0.1),
                                            v2(0, h / 2), v2(-w / 2, h * 0.1)])
    elif shape == "hat":
        node.add("PolygonCollider", points=[v2(-0.17, -h / 2), v2(0.17, -h / 2), v2(w / 2 + 0.05, 0.04),
                                            v2(0, h / 2 - 0.01), v2(-w / 2 - 0.05, 0.04)])


def torso_layers(key, tw, th, look):
    line, bodyc, acc = look["line"], look["body"], look["accent"]
    r = tw / 2
    h = th / 2 - r
    shape = capsule(0, h, 0, -h, r)
    L = [Layer(shape, bodyc, line)]
    if key == "Stick":
        pass  # the plain figure
    elif key == "Brute":
        L.append(Layer(intersect(shape, moved(box(0, 0, 0.05, 0.5), 0, 0.0, 35)), shade(WOOD_DARK, 1.0), line, 0.015))
        L.append(Layer(intersect(shape, box(0, -th / 2 + 0.08, r, 0.08)), look["leg"], line))
    elif key == "Lancer":
        L.append(Layer(intersect(shape, box(0, -0.02, r, 0.04)), acc, line, 0.018))  # belt
        L.append(Layer(box(0, -0.02, 0.04, 0.03, 0.01), shade(acc, 1.4), line, 0.012))
        L.append(Layer(intersect(shape, box(0, -th / 2 + 0.06, r, 0.12)), look["leg"], line))
    elif key == "Viper":
        L.append(Layer(poly([(0.02, h + 0.08), (0.11, h + 0.06), (0.16, h - 0.2), (0.07, h - 0.22)], 0.015), acc, line, 0.018))
        L.append(Layer(intersect(shape, box(0, -0.1, r, 0.025)), "#2c2440", line, 0.012))
    elif key == "Axel":
        L.append(Layer(intersect(shape, box(0, h + 0.04, r, 0.09)), "#8a6a4a", line))  # fur collar
        L.append(Layer(intersect(shape, box(0, -0.08, r, 0.045)), LEATHER, line, 0.018))  # belt
        L.append(Layer(box(0, -0.08, 0.05, 0.04, 0.01), look["accent"], line, 0.012))
    elif key == "Anvil":
        apron = poly([(-r + 0.05, h - 0.02), (r - 0.05, h - 0.02), (r - 0.02, -h - r + 0.02), (-r + 0.02, -h - r + 0.02)], 0.02)
        L.append(Layer(intersect(shape, apron), acc, line))
        L.append(Layer(capsule(-r + 0.06, h + 0.02, -r + 0.1, h + 0.14, 0.02), acc))
        L.append(Layer(capsule(r - 0.06, h + 0.02, r - 0.1, h + 0.14, 0.02), acc))
        L.append(Layer(box(0, -0.06, 0.09, 0.05, 0.02), shade(acc, 0.75), line, 0.012))  # pocket
    elif key == "Reaper":
        robe = poly([(-r, h), (r, h), (r + 0.06, -th / 2), (-r - 0.06, -th / 2)], 0.03)
        L = [Layer(union(shape, robe), bodyc, line)]
        L.append(Layer(capsule(-0.04, h + 0.02, 0.04, -th / 2 + 0.04, 0.008), shade(bodyc, 0.7)))
        L.append(Layer(intersect(shape, box(0, -0.06, r + 0.06, 0.02)), acc, None))  # cord
    elif key == "Ronin":
        L.append(Layer(poly([(-0.02, h + r), (0.1, h + r), (0.02, 0.0), (-0.1, 0.0)], 0.0), shade(bodyc, 1.35), None))  # collar
        L.append(Layer(intersect(shape, box(0, -0.06, r, 0.055)), acc, line, 0.018))  # sash
        L.append(Layer(poly([(0.06, -0.08), (0.14, -0.1), (0.18, -0.3), (0.1, -0.28)], 0.01), acc, line, 0.015))
        L.append(Layer(intersect(shape, box(0, -th / 2 + 0.07, r, 0.1)), look["leg"], line))
    return L


# --- weapons ---------------------------------------------------------------------------------------
# A weapon's local frame: y runs from the grip towards the tip, x across. The weapon object's
# origin is the centre of its handle collider; its striking part is a child with the collider that
# does damage, and that child's point child "tip" is where the steering force pulls.


def blade_points(length, width, point):
    """A straight blade on local y, centred on the origin, with a pointed end."""
    hl, hw = length / 2, width / 2
    return [(-hw, -hl), (hw, -hl), (hw, hl - point), (0.0, hl), (-hw, hl - point)]


def hull(points):
    """Convex hull, counter-clockwise (monotone chain)."""
    pts = sorted(set(points))
    if len(pts) <= 2:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def reduce_polygon(points, limit=8):
    """Drops the corners that add least area until at most `limit` remain (Box2D's maximum)."""
    pts = list(points)
    while len(pts) > limit:
        def area(i):
            (ax, ay), (bx, by), (cx, cy) = pts[i - 1], pts[i], pts[(i + 1) % len(pts)]
            return abs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay))
        pts.pop(min(range(len(pts)), key=area))
    return pts


class Weapon:
    """What a weapon builder returns: the handle's collider and drawing, the striking part's (or
    none, for a shield), the grip point and the tip, all in weapon-local units."""

    def __init__(self):
        self.handle_collider = None   # (type, fields)
        self.handle_layers = []
        self.strike = None            # (name, position, collider (type, fields), layers, tip)
        self.grip = (0.0, 0.0)
        self.tip = None               # for a weapon without striking part: tip in weapon space


def handle_capsule(w, length, color=WOOD, line=WOOD_DARK):
    return ("CapsuleCollider", dict(size=v2(w, length), direction="vertical")), \
        [Layer(capsule(0, length / 2 - w / 2, 0, -length / 2 + w / 2, w / 2), color, line, 0.018)]


def make_sword(handle, blade):
    wp = Weapon()
    hw = 0.07
    wp.handle_collider, wp.handle_layers = handle_capsule(hw, handle, LEATHER, "#1a1410")
    wp.handle_layers.append(Layer(circle(0, -handle / 2, 0.05), GOLD, "#6b5012", 0.018))  # pommel
    wp.handle_layers.append(Layer(box(0, handle / 2, 0.13, 0.028, 0.02), GOLD, "#6b5012", 0.018))  # guard
    pts = blade_points(blade, 0.11, 0.12)
    layers = [Layer(poly(pts), STEEL, STEEL_LINE, 0.02),
              Layer(capsule(0, -blade / 2 + 0.04, 0, blade / 2 - 0.14, 0.012), "#f4f7fa")]
    wp.strike = ("blade", (0.0, handle / 2 + blade / 2 - 0.01), ("PolygonCollider", dict(points=[v2(*p) for p in pts])),
                 layers, (0.0, blade / 2))
    wp.grip = (0.0, -handle / 2 + 0.09)
    return wp


def make_buckler(radius):
    wp = Weapon()
    wp.handle_collider = ("CircleCollider", dict(radius=r3(radius)))
    wp.handle_layers = [Layer(circle(0, 0, radius), "#9c6b38", "#3a240f", 0.03),
                        Layer(ring(0, 0, radius - 0.035, 0.04), STEEL_DARK),
                        Layer(circle(0, 0, 0.085), STEEL, STEEL_LINE, 0.02)]
    for a in range(0, 360, 60):
        x, y = rot(radius - 0.07, 0, a)
        wp.handle_layers.append(Layer(circle(x, y, 0.018), STEEL))
    wp.grip = (0.0, 0.0)
    wp.tip = (-radius, 0.0)  # the outer rim, on the shield arm's side
    return wp


def make_club(handle, head):
    wp = Weapon()
    wp.handle_collider, wp.handle_layers = handle_capsule(0.09, handle)
    wp.handle_layers.append(Layer(box(0, -handle / 2 + 0.12, 0.055, 0.06, 0.02), LEATHER, "#1a1410", 0.015))  # grip wrap
    hl = head / 2
    outline = [(-0.065, -hl), (0.065, -hl), (0.135, hl * 0.45), (0.12, hl - 0.05), (0.05, hl), (-0.05, hl),
               (-0.12, hl - 0.05), (-0.135, hl * 0.45)]
    shape = poly(outline, 0.02)
    layers = [Layer(shape, WOOD, WOOD_DARK, 0.026)]
    for (x, y, r) in ((-0.1, 0.12, 0.035), (0.11, 0.03, 0.032), (-0.08, -0.06, 0.028), (0.12, 0.2, 0.03),
                      (0.02, 0.16, 0.03), (-0.02, -0.14, 0.025), (0.07, -0.12, 0.024)):
        layers.append(Layer(circle(x, y, r), shade(WOOD, 0.75), WOOD_DARK, 0.014))  # knots
    layers.append(Layer(box(0, -hl + 0.08, 0.09, 0.03, 0.01), STEEL_DARK, STEEL_LINE, 0.014))  # iron band
    pts = [v2(*p) for p in outline]
    wp.strike = ("club", (0.0, handle / 2 + hl - 0.04), ("PolygonCollider", dict(points=pts)), layers, (0.0, hl))
    wp.grip = (0.0, -handle / 2 + 0.1)
    return wp


def make_spear(shaft, point):
    wp = Weapon()
    wp.handle_collider, wp.handle_layers = handle_capsule(0.06, shaft, "#a3733f", WOOD_DARK)
    wp.handle_layers.append(Layer(box(0, shaft / 2 - 0.06, 0.04, 0.03, 0.01), STEEL_DARK, STEEL_LINE, 0.012))
    wp.handle_layers.append(Layer(poly([(-0.02, shaft / 2 - 0.08), (0.02, shaft / 2 - 0.08), (0.07, shaft / 2 - 0.26),
                                        (-0.01, shaft / 2 - 0.2)], 0.01), "#e04848", "#5a1010", 0.012))  # tassel
    wp.handle_layers.append(Layer(box(0, -shaft / 2 + 0.04, 0.04, 0.04, 0.02), STEEL_DARK, STEEL_LINE, 0.012))
    hl = point / 2
    pts = [(0.0, -hl), (0.075, -hl * 0.2), (0.0, hl), (-0.075, -hl * 0.2)]
    layers = [Layer(poly(pts), STEEL, STEEL_LINE, 0.02), Layer(capsule(0, -hl + 0.04, 0, hl - 0.06, 0.01), "#f4f7fa")]
    wp.strike = ("point", (0.0, shaft / 2 + hl - 0.03), ("PolygonCollider", dict(points=[v2(*p) for p in pts])),
                 layers, (0.0, hl))
    wp.grip = (0.0, -shaft / 2 + 0.4)  # held a third up, the butt reaching back behind the hand
    return wp


def make_dagger(handle, blade):
    wp = Weapon()
    wp.handle_collider, wp.handle_layers = handle_capsule(0.06, handle, "#2c2440", "#0c0914")
    wp.handle_layers.append(Layer(box(0, handle / 2, 0.08, 0.02, 0.015), "#4fd16a", "#154a20", 0.012))
    pts = [(-0.045, -blade / 2), (0.045, -blade / 2), (0.03, blade / 2 - 0.1), (0.0, blade / 2), (-0.03, blade / 2 - 0.1)]
    layers = [Layer(poly(pts), STEEL, STEEL_LINE, 0.018), Layer(capsule(0, -blade / 2 + 0.03, 0, blade / 2 - 0.1, 0.009), "#f4f7fa")]
    wp.strike = ("blade", (0.0, handle / 2 + blade / 2 - 0.01), ("PolygonCollider", dict(points=[v2(*p) for p in pts])),
                 layers, (0.0, blade / 2))
    wp.grip = (0.0, -handle / 2 + 0.06)
    return wp


def make_axe(haft, head):
    wp = Weapon()
    wp.handle_collider, wp.handle_layers = handle_capsule(0.075, haft)
    wp.handle_layers.append(Layer(box(0, -haft / 2 + 0.14, 0.05, 0.08, 0.02), LEATHER, "#1a1410", 0.015))
    hh = head / 2
    # Collider: the convex hull of both bits; drawing: two crescent bits on a socket.
    outline = [(-0.34, -hh), (0.34, -hh), (0.38, 0.0), (0.34, hh), (-0.34, hh), (-0.38, 0.0)]
    bit = poly([(0.04, -0.07), (0.3, -hh), (0.38, 0.0), (0.3, hh), (0.04, 0.07)], 0.015)
    edge = intersect(circle(-0.02, 0.0, 0.4), subtract(circle(-0.02, 0, 0.4), circle(-0.06, 0, 0.37)))
    layers = [Layer(bit, STEEL, STEEL_LINE, 0.022), Layer(mirrored(bit), STEEL, STEEL_LINE, 0.022),
              Layer(intersect(bit, edge), "#f4f7fa"), Layer(intersect(mirrored(bit), mirrored(edge)), "#f4f7fa"),
              Layer(box(0, 0, 0.07, hh * 0.55, 0.02), STEEL_DARK, STEEL_LINE, 0.018)]
    wp.strike = ("head", (0.0, haft / 2 - 0.1), ("PolygonCollider", dict(points=[v2(*p) for p in outline])),
                 layers, (0.38, 0.0))
    wp.grip = (0.0, -haft / 2 + 0.12)
    return wp


def make_hammer(shaft, head):
    wp = Weapon()
    wp.handle_collider, wp.handle_layers = handle_capsule(0.085, shaft)
    wp.handle_layers.append(Layer(box(0, -shaft / 2 + 0.12, 0.055, 0.08, 0.02), LEATHER, "#1a1410", 0.015))
    hw, hh = 0.27, head / 2
    layers = [Layer(box(0, 0, hw, hh, 0.035), "#6a7480", STEEL_LINE, 0.026),
              Layer(box(0, hh * 0.35, hw - 0.04, hh * 0.25, 0.02), "#8e98a4"),
              Layer(box(-hw + 0.035, 0, 0.03, hh + 0.015, 0.01), "#4d5560", STEEL_LINE, 0.014),
              Layer(box(hw - 0.035, 0, 0.03, hh + 0.015, 0.01), "#4d5560", STEEL_LINE, 0.014),
              Layer(box(0, 0, 0.06, hh + 0.02, 0.01), "#4d5560", STEEL_LINE, 0.014)]
    wp.strike = ("head", (0.0, shaft / 2 + hh - 0.04), ("BoxCollider", dict(size=v2(2 * hw, head))), layers, (hw, 0.0))
    wp.grip = (0.0, -shaft / 2 + 0.1)
    return wp


def make_scythe(snath, blade):
    wp = Weapon()
    wp.handle_collider, wp.handle_layers = handle_capsule(0.065, snath, "#a08b70", "#3a2c1c")
    wp.handle_layers.append(Layer(capsule(0, -snath / 2 + 0.45, 0.12, -snath / 2 + 0.47, 0.025), "#a08b70", "#3a2c1c", 0.012))
    # The blade curves out sideways (+x) from the top of the snath and hooks down.
    curve = []
    for k in range(13):
        t = k / 12
        x = t * blade
        y = 0.05 - 0.32 * t * t * blade
        curve.append((x, y, 0.075 * (1 - t) + 0.008))
    back = [(x, y + w) for x, y, w in curve]
    edge = [(x, y - w) for x, y, w in reversed(curve)]
    layers = [Layer(poly(back + edge), STEEL, STEEL_LINE, 0.018),
              Layer(poly([(x, y - w * 0.35) for x, y, w in curve] + [(x, y - w) for x, y, w in reversed(curve)]), "#f4f7fa"),
              Layer(box(0.0, 0.05, 0.05, 0.06, 0.02), STEEL_DARK, STEEL_LINE, 0.015)]
    pts = [v2(*p) for p in reduce_polygon(hull(back + edge + [(-0.04, -0.02), (-0.04, 0.11)]))]
    tip = (curve[-1][0], curve[-1][1])
    wp.strike = ("blade", (0.0, snath / 2 - 0.05), ("PolygonCollider", dict(points=pts)), layers, tip)
    wp.grip = (0.0, -snath / 2 + 0.25)
    return wp


def make_katana(handle, blade):
    wp = Weapon()
    wp.handle_collider = ("CapsuleCollider", dict(size=v2(0.06, handle), direction="vertical"))
    wp.handle_layers = [Layer(capsule(0, handle / 2 - 0.03, 0, -handle / 2 + 0.03, 0.03), "#1e1e24", "#000000", 0.012)]
    for k in range(5):  # diamond wrap
        y = -handle / 2 + 0.05 + k * (handle - 0.1) / 4
        wp.handle_layers.append(Layer(poly([(0, y - 0.022), (0.022, y), (0, y + 0.022), (-0.022, y)]), "#e8e2d0"))
    wp.handle_layers.append(Layer(box(0, handle / 2, 0.075, 0.018, 0.015), GOLD, "#6b5012", 0.012))  # tsuba
    # A slight curve: the edge side bows out (+x) towards the tip.
    hl = blade / 2
    curve = []
    for k in range(9):
        t = k / 8
        y = -hl + t * blade
        x = 0.05 * t * t
        curve.append((x, y, 0.034 * (1 - 0.35 * t)))
    spine = [(x - w, y) for x, y, w in curve[:-1]] + [(curve[-1][0] - 0.005, hl)]
    edge = [(x + w, y) for x, y, w in reversed(curve[:-1])]
    layers = [Layer(poly(spine + edge), "#e6ebf0", STEEL_LINE, 0.014),
              Layer(poly([(x + w * 0.2, y) for x, y, w in curve[:-1]] + edge), "#ffffff"),
              Layer(box(0, -hl + 0.03, 0.036, 0.03, 0.008), GOLD, "#6b5012", 0.01)]  # habaki
    pts = [v2(*p) for p in reduce_polygon(hull(spine + edge))]
    wp.strike = ("blade", (0.0, handle / 2 + hl - 0.01), ("PolygonCollider", dict(points=pts)), layers,
                 (curve[-1][0], hl))
    wp.grip = (0.0, -handle / 2 + 0.07)
    return wp


# --- the fighter -----------------------------------------------------------------------------------


def build_fighter(ch):
    key = ch["key"]
    look = LOOKS[key]
    m = ch["mass"]
    folder = "Characters/" + key + "/"
    line = look["line"]
    tw, th = ch["torso"]
    aw, al = ch["arm"]
    lw, ll = ch["leg"]
    head_shape, hw, hh = ch["head"]
    pose = ch["pose"]
    sprites = {}  # resource -> layers

    def sprite(node, name, layers, order):
        resource = folder + name
        sprites[resource] = layers
        node.sprite = (resource, layers, order)

    root = Node(key)
    body(root, m["root"])
    root.add("CircleCollider", radius=0.12)
    sprite(root, "pelvis", [Layer(circle(0, 0, 0.12), look.get("leg", look["limb"]), line)], ORDER["pelvis"])

    # Torso: hinged to the hips.
    torso_bottom = 0.06
    torso = root.child(Node("torso", "body", (0.0, torso_bottom + th / 2)))
    body(torso, m["torso"])
    torso.add("CapsuleCollider", size=v2(tw, th), direction="vertical")
    hinge(torso, "", (0.0, -th / 2 + 0.02), TORSO_LIMITS)
    fight(torso, "Body", ch["torsoRate"], TORSO_KIND_DAMAGE)
    sprite(torso, "torso", torso_layers(key, tw, th, look), ORDER["torso"])
    torso.child(Node("anchor", pos=(0.0, -th / 2 + 0.12)))  # steering force point, just above the hips
    torso_top = torso_bottom + th

    # Head: hinged to the torso at the neck.
    head = root.child(Node("head", "head", (0.0, torso_top + 0.03 + hh / 2)))
    body(head, m["head"])
    head_collider(head, head_shape, hw, hh)
    hinge(head, "torso", (0.0, -hh / 2), HEAD_LIMITS)
    fight(head, "Head", ch["headRate"], HEAD_KIND_DAMAGE)
    sprite(head, "head_part", head_layers(key, head_shape, hw, hh, look), ORDER["head"])

    # Arms: hinged to the torso at the shoulders; angle 0 hangs straight down.
    shoulder_y = torso_top - aw / 2 - 0.04
    shoulder_x = tw / 2 + aw / 2 - 0.02
    hands = {}
    arm_layers = limb_layers(aw, al, look["limb"], look["hand"], line,
                             sleeve=(look["body"], 0.18) if look["limb"] != look["body"] else None)
    for side, sx, angle in (("L", -1, pose["otherArm"]), ("R", 1, pose["weaponArm"])):
        sh = (sx * shoulder_x, shoulder_y)
        cx, cy = rot(0, -(al / 2 - aw / 2), angle)
        gauntlet = ch.get("gauntlet") == "arm" + side
        arm = root.child(Node("arm" + side, "bodyWeaponAttack" if gauntlet else "bodyAttack",
                              (sh[0] + cx, sh[1] + cy), angle))
        body(arm, m["arm"])
        arm.add("CapsuleCollider", size=v2(aw, al), direction="vertical")
        hinge(arm, "torso", (0.0, al / 2 - aw / 2), ARM_LIMITS)
        fight(arm, "BodyAttack", ch["limbRate"], ch["limbDamage"])
        if gauntlet:
            sprite(arm, "gauntlet", gauntlet_layers(aw, al, look), ORDER["arm" + side])
        else:
            sprite(arm, "arm", arm_layers, ORDER["arm" + side])
        hx, hy = rot(0, -(al - aw), angle)
        hands[side] = (sh[0] + hx, sh[1] + hy, angle)

    # Legs: hinged to the hips, a little apart.
    leg_layers = limb_layers(lw, ll, look.get("leg", look["limb"]), look["foot"], line, 1.12)
    for side, sx in (("L", -1), ("R", 1)):
        angle = 5 * sx
        hip = (sx * (lw / 2 + 0.015), -0.02)
        cx, cy = rot(0, -(ll / 2 - lw / 2), angle)
        leg = root.child(Node("leg" + side, "bodyAttack", (hip[0] + cx, hip[1] + cy), angle))
        body(leg, m["leg"])
        leg.add("CapsuleCollider", size=v2(lw, ll), direction="vertical")
        hinge(leg, "", (0.0, ll / 2 - lw / 2), LEG_LIMITS)
        fight(leg, "BodyAttack", ch["limbRate"], ch["limbDamage"])
        sprite(leg, "leg", leg_layers, ORDER["leg"])

    # Weapons.
    kind, a, b = ch["gear"]
    held = []  # (node name, Weapon, hand side, mass key, mirrored)
    if kind == "sword":
        held = [("weapon", make_sword(a, b), "R", "weapon", False), ("shield", make_buckler(0.26), "L", "offhand", False)]
    elif kind == "daggers":
        held = [("weapon", make_dagger(a, b), "R", "weapon", False), ("weapon2", make_dagger(a, b), "L", "offhand", True)]
    else:
        maker = dict(club=make_club, spear=make_spear, axe=make_axe, hammer=make_hammer, scythe=make_scythe,
                     katana=make_katana)[kind]
        held = [("weapon", maker(a, b), "R", "weapon", False)]
    weapons = []
    reach = 0.0
    for name, wp, side, mass_key, mirror in held:
        hx, hy, _ = hands[side]
        angle = pose["weaponAngle"] * (-1 if side == "L" else 1)
        if wp.strike is None:
            angle = 0.0
        flip = (lambda p: (-p[0], p[1])) if mirror else (lambda p: p)
        gx, gy = flip(wp.grip)
        ox, oy = rot(-gx, -gy, angle)
        wnode = root.child(Node(name, "weaponBody", (hx + ox, hy + oy), angle))
        body(wnode, m[mass_key], WEAPON_DRAG)
        ctype, cfields = wp.handle_collider
        wnode.add(ctype, **cfields)
        wnode.add("FixedJoint", connectedBody="arm" + side, anchor=v2(gx, gy))
        fight(wnode, "WeaponBody", 0, ch["bashDamage"])
        hl = mirror_layers(wp.handle_layers) if mirror else wp.handle_layers
        offhand = side == "L"
        sprite(wnode, name, hl, ORDER["offhand" if offhand else "weapon"])
        if wp.strike:
            sname, spos, (stype, sfields), slayers, stip = wp.strike
            if mirror:
                slayers = mirror_layers(slayers)
                stip = flip(stip)
                if stype == "PolygonCollider":
                    sfields = dict(points=[v2(-p[0], p[1]) for p in reversed(sfields["points"])])
            snode = wnode.child(Node(sname, "weaponAttack", flip(spos)))
            snode.add(stype, **sfields)
            fight(snode, "WeaponAttack", 0, ch["weaponDamage"])
            sprite(snode, name + "_" + sname, slayers, ORDER["offstrike" if offhand else "strike"])
            snode.child(Node("tip", pos=stip))
            anchor = name + "/" + sname + "/tip"
            tip_local = (spos[0] + stip[0], spos[1] + stip[1])
            reach = max(reach, math.hypot(tip_local[0] - wp.grip[0], tip_local[1] - wp.grip[1]))
        else:
            wnode.child(Node("tip", pos=wp.tip))
            anchor = name + "/tip"
        weapons.append({"weapon": name, "anchor": anchor})

    limbs = ["armL", "armR", "legL", "legR"]
    root.add("ManPlayer", sensitivity=ch["sensitivity"], damageRate=ch["damageRate"], forceAnchor="torso/anchor",
             weapons=weapons, bodies=limbs, HP=ENDLESS_PLAYER_HP, HP_BASE=ENDLESS_PLAYER_HP)
    root.add("ManAI", sensitivity=ch["sensitivity"], damageRate=ch["damageRate"], forceAnchor="torso/anchor",
             weapons=weapons, attackBodys=limbs, weaponAttackChance=ENDLESS_WEAPON_ATTACK)
    total_mass = sum(c["mass"] for n, _, _, _ in root.walk() for c in n.components if c["type"] == "Rigidbody")
    return root, sprites, dict(reach=reach * FIGURE_SCALE, mass=total_mass)


def figure_picture(root, size, margin=0.06):
    """The figure in the pose it is made in, fitted into a square picture."""
    items = []
    for n, wx, wy, wr in root.walk():
        if n.sprite:
            items.append((n.sprite[2], n.sprite[1], wx, wy, wr))
    boxes = [moved(union(*[l.shape for l in layers]), wx, wy, wr).bbox for _, layers, wx, wy, wr in items]
    x0 = min(b[0] for b in boxes)
    y0 = min(b[1] for b in boxes)
    x1 = max(b[2] for b in boxes)
    y1 = max(b[3] for b in boxes)
    span = max(x1 - x0, y1 - y0) * (1 + 2 * margin)
    ppu = size / span
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    canvas = Canvas(size, size, ppu, cx - span / 2, cy + span / 2)
    for order, layers, wx, wy, wr in sorted(items, key=lambda it: it[0]):
        canvas.draw(layers, wx, wy, wr)
    return canvas.rgba_bytes()


def portrait(layers, size, margin=0.1):
    x0, y0, x1, y1 = layers_bbox(layers)
    span = max(x1 - x0, y1 - y0) * (1 + 2 * margin)
    ppu = size / span
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    canvas = Canvas(size, size, ppu, cx - span / 2, cy + span / 2)
    canvas.draw(layers)
    return canvas.rgba_bytes()


# --- checks ----------------------------------------------------------------------------------------

PART_TAGS = ["head", "body", "bodyAttack", "weaponBody", "weaponAttack", "bodyWeaponAttack"]


def check_fighter(tree, assets, where, problems):
    check_tree(tree, assets, where, problems)
    if tree.get("tag", "Untagged") != "Untagged":
        problems.append(where + ": the root must be Untagged (the spawner tags it)")
    root_types = [c["type"] for c in comps(tree)]
    for t in ("Rigidbody", "ManPlayer", "ManAI"):
        if root_types.count(t) != 1:
            problems.append("%s: the root needs one %s" % (where, t))
    if not any(t in COLLIDERS for t in root_types):
        problems.append(where + ": the root needs a physical collider")
    if any(t in FIGHT_KINDS for t in root_types):
        problems.append(where + ": the root carries no fight collider")

    def has_body(path):
        node = find(tree, path)
        return node is not None and comps(node, "Rigidbody")

    for man in comps(tree, "ManPlayer") + comps(tree, "ManAI"):
        here = where + ":" + man["type"]
        if find(tree, man["forceAnchor"]) is None:
            problems.append(here + ": no forceAnchor " + man["forceAnchor"])
        if not man["weapons"]:
            problems.append(here + ": no weapons")
        for w in man["weapons"]:
            if not has_body(w["weapon"]):
                problems.append(here + ": weapon %s has no Rigidbody" % w["weapon"])
            if find(tree, w["anchor"]) is None:
                problems.append(here + ": no anchor " + w["anchor"])
        for p in man.get("bodies", []) + man.get("attackBodys", []):
            if not has_body(p):
                problems.append(here + ": limb %s has no Rigidbody" % p)
        if not 0.7 <= man["damageRate"] <= 1.0:
            problems.append(here + ": damageRate out of 0.7-1.0")

    for part in tree.get("children", []):
        here = where + ":" + part["name"]
        types = [c["type"] for c in comps(part)]
        if part.get("tag") not in PART_TAGS:
            problems.append(here + ": tag %r is not a part tag" % part.get("tag"))
        if types.count("Rigidbody") != 1:
            problems.append(here + ": a part needs its own Rigidbody")
        if sum(t in COLLIDERS for t in types) != 1:
            problems.append(here + ": a part needs one collider")
        if sum(t in JOINTS for t in types) != 1:
            problems.append(here + ": a part needs one joint")
        if sum(t in FIGHT_KINDS for t in types) != 1:
            problems.append(here + ": a part needs one fight collider kind")
        if types.count("SpriteRenderer") != 1:
            problems.append(here + ": a part needs a SpriteRenderer")
        for j in comps(part, "HingeJoint") + comps(part, "FixedJoint"):
            if j["connectedBody"] != "" and not has_body(j["connectedBody"]):
                problems.append(here + ": joint to %s, which has no Rigidbody" % j["connectedBody"])
        for fc in [c for c in comps(part) if c["type"] in FIGHT_KINDS]:
            if fc["ownerGameObject"] != "":
                problems.append(here + ": ownerGameObject must be the root")
        kind = next((t for t in types if t in FIGHT_KINDS), None)
        expected = {"head": {"Head"}, "body": {"Body"}, "bodyAttack": {"BodyAttack"}, "weaponBody": {"WeaponBody"},
                    "weaponAttack": {"WeaponAttack"}, "bodyWeaponAttack": {"BodyAttack", "WeaponAttack"}}
        if part.get("tag") in expected and kind not in expected[part["tag"]]:
            problems.append(here + ": tag %s with kind %s" % (part.get("tag"), kind))
        for sub in part.get("children", []):
            if sub.get("tag") == "weaponAttack":
                sh = here + "/" + sub["name"]
                st = [c["type"] for c in comps(sub)]
                if "Rigidbody" in st:
                    problems.append(sh + ": a striking part has no Rigidbody of its own")
                if "WeaponAttack" not in st or sum(t in COLLIDERS for t in st) != 1:
                    problems.append(sh + ": a striking part needs a collider and WeaponAttack")
                for fc in comps(sub, "WeaponAttack"):
                    if not 6 <= fc["attackDamage"] <= 16:
                        problems.append(sh + ": attackDamage out of 6-16")
        for fc in comps(part, "Head"):
            if not 1.5 <= fc["damageRate"] <= 2.0:
                problems.append(here + ": head damageRate out of 1.5-2")
        if part.get("tag") == "bodyAttack":
            for fc in comps(part, "BodyAttack"):
                if not 3 <= fc["attackDamage"] <= 6:
                    problems.append(here + ": limb attackDamage out of 3-6")


def check_pictures(assets, keys, problems):
    for key in keys:
        for name, side in (("full", 512), ("head", 256)):
            size = png_size(os.path.join(assets, "Characters", key, name + ".png"))
            if size != (side, side):
                problems.append("Characters/%s/%s.png: expected %dx%d" % (key, name, side, side))


# --- main ------------------------------------------------------------------------------------------


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--assets", default=ASSETS)
    parser.add_argument("--table", action="store_true", help="print the balance table")
    args = parser.parse_args(argv)
    out = Output(args.assets)

    summary = []
    problems = []
    for ch in ROSTER:
        root, sprites, facts = build_fighter(ch)
        for resource, layers in sprites.items():
            w, h, data = render_centered(layers)
            out.picture(resource, w, h, data)
        for n, _, _, _ in root.walk():
            if n.sprite:
                n.sprite_pixels = png_size(os.path.join(args.assets, n.sprite[0] + ".png"))
        tree = scaled_lengths(root.to_json(), FIGURE_SCALE)
        out.template("Characters/%s/fighter" % ch["key"], tree)
        out.picture("Characters/%s/full" % ch["key"], 512, 512, figure_picture(root, 512))
        head_node = next(n for n, _, _, _ in root.walk() if n.name == "head")
        out.picture("Characters/%s/head" % ch["key"], 256, 256, portrait(head_node.sprite[1], 256))
        check_fighter(tree, args.assets, ch["key"], problems)
        summary.append((ch["key"], ch["weapon"], facts["mass"], ch["weaponDamage"], ch["damageRate"], facts["reach"]))
    check_pictures(args.assets, [c["key"] for c in ROSTER], problems)

    if args.table:
        print("%-7s %-22s %6s %13s %11s %6s" % ("key", "weapon", "mass", "attackDamage", "damageRate", "reach"))
        for key, weapon, mass, dmg, rate, reach in summary:
            print("%-7s %-22s %6.2f %13g %11.2f %6.2f" % (key, weapon, mass, dmg, rate, reach))
    return report(out, problems)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
