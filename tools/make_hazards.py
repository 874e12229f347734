#!/usr/bin/env python3
"""The hazards' part of the play field: scene nodes (spawn areas, sun, wind and freezing fields,
templates) and the hazard prefabs, plus the freezing field's frost picture.

make_layouts.py builds the "Main" scene with the nodes from here and calls write_all();
run that one: /usr/bin/python3 tools/make_layouts.py
"""
import math
import os

import numpy as np
from PIL import Image

from layoutlib import ORDER_BLOCK, ORDER_FX, ROOT, node, sprite, write

HAZARD_LAYER = 2  # beams and other ray casts look at layer 0 only
VIEW_W, VIEW_H = 13.5, 24.0  # the camera's view (orthographic size 12 at 9:16)
FIELD_H = 80  # wind and freezing fields: from 50 below the view's centre to 30 above


def area(name, pos, w, h):
    pts = [[-w / 2, -h / 2], [w / 2, -h / 2], [w / 2, h / 2], [-w / 2, h / 2]]
    # Only the outline is read (to pick random points); a disabled collider costs nothing per step.
    return node(name, [{"type": "PolygonCollider2D", "points": pts, "isTrigger": True, "enabled": False}],
                position=list(pos))


def template(name, prefab):
    """A switched-off copy of a prefab the hazards copy from."""
    return {"prefab": prefab, "name": name, "active": False,
            "components": [{"type": "PrefabSource", "path": prefab}]}


def spin(seconds, turn=360.0, name="spin"):
    return {"type": "Animator", "defaultState": name, "states": [
        {"name": name, "length": seconds, "loop": True, "tracks": [
            {"property": "localEulerAngles.z", "keys": [[0, 0], [seconds, turn]]}]}]}


def pulse(seconds, lo, hi, name="pulse"):
    return {"type": "Animator", "defaultState": name, "states": [
        {"name": name, "length": seconds, "loop": True, "tracks": [
            {"property": "localScale", "ease": "easeInOut",
             "keys": [[0, [lo, lo]], [seconds / 2, [hi, hi]], [seconds, [lo, lo]]]}]}]}


# ---------------------------------------------------------------- scene part

def camera_children():
    """Spawn areas and the sun, riding with the camera (positions relative to it, z back to 0)."""
    return [
        # Clouds start just outside the view and cross it.
        area("CloudAreaLeft", (-10, 3, 20), 3, 14), area("CloudAreaRight", (10, 3, 20), 3, 14),
        # Meteors come from above the upper corners.
        area("StoneAreaLeft", (-9, 13, 20), 4, 3), area("StoneAreaRight", (9, 13, 20), 4, 3),
        # Black holes and stars sit beside the tower, inside the view and clear of the side buttons.
        area("HoleAreaLeft", (-4.2, -1, 20), 1.2, 6), area("HoleAreaRight", (4.2, -1, 20), 1.2, 6),
        area("RayAreaLeft", (-4.0, 2, 20), 1.0, 5), area("RayAreaRight", (4.0, 2, 20), 1.0, 5),
        sun(),
        wind_field(),
        freeze_field(),
    ]


def sun():
    # Its beams and ray picture become its children; its own pictures show while they exist.
    return node("Sun", [
        sprite("Images/fx/flash", ORDER_FX - 3, color=[1, 0.88, 0.45, 0.55], drawMode="Sliced", size=[6, 6]),
        sprite("Images/fx/sun", ORDER_FX - 2, pixelsPerUnit=105),
        {"type": "SunView", "glowAlpha": 0.55},
    ], position=[3.6, 7.2, 20])


WIND_LOOK = {  # the streak pictures have lines a few pixels thick: draw them big and few
    1: dict(rate=5.0, speed=[10, 14], life=[3.2, 4.0], size=[9.0, 13.0]),
    2: dict(rate=4.4, speed=[10, 14], life=[3.2, 4.0], size=[9.5, 13.5]),
    3: dict(rate=5.5, speed=[11, 15], life=[3.0, 3.8], size=[9.5, 14.0]),
}
WIND_EDGE = 15  # streams start this far upwind of the view's centre


def wind_effect(i, pos):
    look = WIND_LOOK[i]
    streaks = {
        "type": "ParticleEffect", "looping": True, "duration": 5, "rateOverTime": look["rate"],
        "startLifetime": look["life"], "startSpeed": look["speed"], "startSize": look["size"],
        "startColor": [1, 1, 1, 1], "startColorMax": [0.86, 0.94, 1, 0.75],
        "colorOverLifetime": {"start": [1, 1, 1, 1], "end": [1, 1, 1, 0.2]},
        "shape": {"type": "box", "size": [0.5, VIEW_H - 3]}, "texture": f"Images/fx/wind{i}",
        "simulationSpace": "Local", "sortingOrder": ORDER_FX + 4, "maxParticles": 60,
    }
    # A slower, fainter layer behind the blocks gives the air some depth.
    haze = dict(streaks, rateOverTime=look["rate"] * 0.8, startSpeed=[s * 0.65 for s in look["speed"]],
                startLifetime=[t * 1.5 for t in look["life"]], startSize=[s * 0.75 for s in look["size"]],
                startColor=[1, 1, 1, 0.5], startColorMax=[0.8, 0.9, 1, 0.3], sortingOrder=ORDER_BLOCK - 3)
    return node(f"Wind{i}", [
        {"type": "WindEffect", "edge": WIND_EDGE},
        {"type": "AudioSource", "clip": f"Music/wind{i}", "loop": True, "playOnAwake": True, "volume": 0},
    ], [node("Streaks", [streaks], position=[-WIND_EDGE, 0, 0]),
        node("Haze", [haze], position=[-WIND_EDGE, 1.5, 0])], position=list(pos), active=False)


def wind_field():
    # The field rides with the camera; its effects sit at the view's centre.
    centre_y = -(FIELD_H / 2 - 30)
    effects = [wind_effect(i, (0, -centre_y, 0)) for i in (1, 2, 3)]
    return node("Wind", [
        {"type": "BoxCollider2D", "size": [60, FIELD_H], "isTrigger": True},
        {"type": "WindTrigger", "winds": [f"@Main Camera/Wind/Wind{i}" for i in (1, 2, 3)]},
    ], effects, position=[0, centre_y, 20], active=False)


def freeze_field():
    centre_y = -(FIELD_H / 2 - 30)
    frost = node("Frost", [sprite("Images/fx/frost", ORDER_FX + 8, color=[1, 1, 1, 0.9], drawMode="Sliced",
                                  size=[VIEW_W + 0.4, VIEW_H + 0.4], border=[0, 0, 0, 0])],
                 position=[0, -centre_y, 0])
    snow = node("Snow", [{
        "type": "ParticleEffect", "looping": True, "duration": 10, "rateOverTime": 14,
        "startLifetime": [12, 16], "startSpeed": [1.4, 2.4], "startSize": [0.08, 0.22],
        "startColor": [1, 1, 1, 0.95], "startColorMax": [0.8, 0.9, 1, 0.6],
        "colorOverLifetime": {"start": [1, 1, 1, 1], "end": [1, 1, 1, 0.2]},
        "shape": {"type": "box", "size": [0.2, VIEW_W + 2]}, "texture": "Images/fx/spark",
        "simulationSpace": "Local", "sortingOrder": ORDER_FX + 6, "maxParticles": 260,
    }], position=[0, -centre_y + VIEW_H / 2 + 0.5, 0], rotation=[0, 0, -90])
    return node("Freeze", [
        {"type": "BoxCollider2D", "size": [60, FIELD_H], "isTrigger": True},
        {"type": "FreezeTrigger", "icePrefab": "@IceTemplate"},
    ], [frost, snow], position=[0, centre_y, 20], active=False)


def world_nodes():
    """Templates at the top level of the scene."""
    return [
        template("BeamTemplate", "Prefabs/Hazards/Beam"),
        template("RaysTemplate", "Prefabs/Hazards/Rays"),
        template("IceTemplate", "Prefabs/Hazards/Ice"),
    ]


# References of the play-field manager to the hazards' scene nodes.
GAMEMGR_REFS = {
    "clouds": ["@Main Camera/CloudAreaLeft", "@Main Camera/CloudAreaRight"],
    "wind": "@Main Camera/Wind", "freeze": "@Main Camera/Freeze",
    "stones": ["@Main Camera/StoneAreaLeft", "@Main Camera/StoneAreaRight"],
    "holes": ["@Main Camera/HoleAreaLeft", "@Main Camera/HoleAreaRight"],
    "rays": ["@Main Camera/RayAreaLeft", "@Main Camera/RayAreaRight"],
    "sun": "@Main Camera/Sun", "beamPrefab": "@BeamTemplate", "raysPrefab": "@RaysTemplate",
}


# ---------------------------------------------------------------- prefabs

def beam_prefab():
    # Drawn under the sun and the stars; 21 of them overlap into a fan, so each is faint.
    return node("Beam", [
        {"type": "LineRenderer", "startWidth": 0.14, "endWidth": 0.06,
         "startColor": [1, 0.95, 0.62, 0.42], "endColor": [1, 0.58, 0.2, 0.22], "sortingOrder": ORDER_FX - 6},
        {"type": "BeamTrigger"},
    ])


def rays_prefab():
    return node("Rays", [sprite("Images/fx/sunray", ORDER_FX - 4, color=[1, 0.95, 0.7, 0.75]), spin(40)],
                scale=[1.7, 1.7, 1])


def ice_prefab():
    # Laid over the block's cells by the freezing field (its size is set there).
    return node("Ice", [sprite("Images/fx/ice_overlay", ORDER_BLOCK + 3, color=[1, 1, 1, 0.5], drawMode="Sliced",
                               size=[1, 1], border=[20, 16, 20, 26])])


def cloud_prefab(n):
    # Heavier and cooler than the backdrop's clouds, and shedding a little snow: blocks inside
    # one ice twice as fast.
    flakes = {"type": "ParticleEffect", "looping": True, "duration": 4, "rateOverTime": 7,
              "startLifetime": [1.4, 2.2], "startSpeed": [0.5, 1.0], "startSize": [0.06, 0.14],
              "startColor": [1, 1, 1, 0.95], "startColorMax": [0.8, 0.9, 1, 0.7],
              "colorOverLifetime": {"start": [1, 1, 1, 1], "end": [1, 1, 1, 0]},
              "shape": {"type": "box", "size": [0.2, 3.0]}, "texture": "Images/fx/spark",
              "simulationSpace": "Local", "sortingOrder": ORDER_FX + 1, "maxParticles": 30}
    return node(f"Cloud {n}", [
        sprite(f"Images/fx/cloud{n}", ORDER_FX + 2, color=[0.84, 0.89, 0.97, 0.93]),
        {"type": "BoxCollider2D", "size": [3.7, 1.5], "offset": [0, -0.3], "isTrigger": True},
        {"type": "CloudTrigger"},
    ], [node("Shade", [sprite(f"Images/fx/cloud{n}", ORDER_FX + 1, color=[0.42, 0.5, 0.68, 0.55])],
             position=[0.1, -0.16, 0], scale=[1.03, 1.05, 1]),
        node("Snow", [flakes], position=[0, -0.9, 0], rotation=[0, 0, -90])], scale=[1.45, 1.45, 1])


def burst(texture, count, life, speed, size, colour, colour_end, order, gravity=0.0, **kw):
    c = {"type": "ParticleEffect", "looping": False, "duration": 0.5, "rateOverTime": 0,
         "bursts": [{"time": 0, "count": count}], "startLifetime": life, "startSpeed": speed,
         "startSize": size, "startColor": colour[0], "colorOverLifetime": {"start": [1, 1, 1, 1], "end": colour_end},
         "gravityModifier": gravity, "shape": {"type": "circle", "radius": 0.3}, "texture": texture,
         "simulationSpace": "World", "sortingOrder": order}
    if len(colour) > 1:
        c["startColorMax"] = colour[1]
    c.update(kw)
    return c


def boom_prefab(big):
    k = 1.7 if big else 1.0
    r = 2.6 if big else 1.6  # blast zone
    return node("BoomBig" if big else "BoomSmall", [
        {"type": "BoxCollider2D", "size": [2 * r, 2 * r], "isTrigger": True},
        {"type": "BoomTrigger", "isBig": big},
    ], [
        node("Fire", [burst("Images/fx/spark", [int(36 * k), int(48 * k)], [0.35, 0.8], [3 * k, 8 * k],
                            [0.3 * k, 0.7 * k], ["#fff3b8", "#ff7a2a"], [1, 0.35, 0.1, 0], ORDER_FX + 2,
                            gravity=0.2, sizeOverLifetime={"start": 1, "end": 0.3})]),
        node("Smoke", [burst("Images/fx/smoke", [int(10 * k), int(14 * k)], [0.9, 1.7], [0.6 * k, 2.2 * k],
                             [0.7 * k, 1.3 * k], ["#8a7d73", "#5d5550"], [1, 1, 1, 0], ORDER_FX + 1,
                             gravity=-0.05, sizeOverLifetime={"start": 0.7, "end": 1.8},
                             startRotation=[0, 360], rotationSpeed=[-60, 60])]),
        node("Debris", [burst("Images/fx/debris", [int(10 * k), int(14 * k)], [0.7, 1.2], [3 * k, 7 * k],
                              [0.14 * k, 0.28 * k], ["#ffffff"], [1, 1, 1, 0], ORDER_FX + 3, gravity=1.2,
                              startRotation=[0, 360], rotationSpeed=[-400, 400])]),
        node("Flash", [sprite("Images/fx/flash", ORDER_FX + 4, color=[1, 0.95, 0.75, 0.95]),
                       {"type": "Animator", "defaultState": "flash", "states": [{"name": "flash", "length": 0.35, "tracks": [
                           {"property": "alpha", "keys": [[0, 0.95], [0.35, 0]]},
                           {"property": "localScale", "ease": "easeOut",
                            "keys": [[0, [0.6 * k, 0.6 * k]], [0.35, [3.2 * k, 3.2 * k]]]}]}]}]),
    ])


def stone_prefab():
    trail = {"type": "ParticleEffect", "looping": True, "playOnAwake": False, "duration": 5, "rateOverTime": 45,
             "startLifetime": [0.5, 0.9], "startSpeed": [0.6, 1.8], "startSize": [0.5, 0.85],
             "startColor": "#ffe08a", "startColorMax": "#ff6a1f",
             "colorOverLifetime": {"start": [1, 1, 1, 0.95], "end": [0.7, 0.2, 0.05, 0]},
             "sizeOverLifetime": {"start": 1, "end": 0.15}, "shape": {"type": "cone", "angle": 10, "radius": 0.15},
             "texture": "Images/fx/trail", "simulationSpace": "World", "sortingOrder": ORDER_FX - 2,
             "maxParticles": 120}
    return node("Stone", [
        {"type": "CircleCollider2D", "radius": 0.5, "isTrigger": True},
        {"type": "StoneTrigger", "smallObj": "@Small", "bigObj": "@Big", "particle": "@Trail"},
    ], [
        node("Trail", [trail]),
        node("Glow", [sprite("Images/fx/flash", ORDER_FX - 1, color=[1, 0.6, 0.25, 0.6])], scale=[1.9, 1.9, 1]),
        node("View", [sprite("Images/fx/stone", ORDER_FX, pixelsPerUnit=80), spin(1.6, -360)]),
        template("Small", "Prefabs/Hazards/BoomSmall"),
        template("Big", "Prefabs/Hazards/BoomBig"),
    ])


def star_prefab():
    return node("Star", [
        sprite("Images/fx/star", ORDER_FX, pixelsPerUnit=70),
        {"type": "StarTrigger"},
    ], [node("Sparkle", [sprite("Images/fx/ray", ORDER_FX - 1, color=[1, 1, 0.85, 0.7]), pulse(1.2, 0.8, 1.15)])],
        scale=[0.8, 0.8, 1])


def black_hole_prefab():
    swirl = {"type": "ParticleEffect", "looping": True, "duration": 4, "rateOverTime": 26,
             "startLifetime": [1.0, 1.3], "startSpeed": [-2.4, -1.9], "startSize": [0.12, 0.28],
             "startColor": "#ffd2a0", "startColorMax": "#b68cff",
             "colorOverLifetime": {"start": [1, 1, 1, 0.9], "end": [1, 1, 1, 0]},
             "sizeOverLifetime": {"start": 1, "end": 0.1},
             "shape": {"type": "circle", "radius": 3.0}, "texture": "Images/fx/spark",
             "simulationSpace": "Local", "sortingOrder": ORDER_FX - 3, "maxParticles": 80}
    return node("BlackHole", [
        # The range of the pull: the pull tiers change at 10, 20 and 30; bodies whose centre lies
        # past 30 while their outline reaches in feel the weakest tier.
        {"type": "CircleCollider2D", "radius": 30, "isTrigger": True},
        # A small solid core; blocks that touch it do not count as landed.
        {"type": "CircleCollider2D", "radius": 0.35},
        {"type": "HoleTrigger"},
    ], [
        node("Disc", [sprite("Images/fx/blackhole", ORDER_BLOCK - 4, pixelsPerUnit=72), spin(9, -360)]),
        node("Disc2", [sprite("Images/fx/blackhole", ORDER_BLOCK - 5, pixelsPerUnit=72, color=[1, 1, 1, 0.45]),
                       spin(14, 360)], scale=[1.25, 1.25, 1]),
        node("Swirl", [swirl, spin(2.5, -360)]),
    ], layer=HAZARD_LAYER)


# ---------------------------------------------------------------- pictures

def frost_picture(w=270, h=480, seed=7):
    """A frost vignette: crystalline white-blue edges fading to a clear centre."""
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.minimum(np.minimum(x, w - 1 - x), np.minimum(y, h - 1 - y))

    def value_noise(cell):
        gh, gw = h // cell + 2, w // cell + 2
        g = rng.random((gh, gw)).astype(np.float32)
        gy, gx = y / cell, x / cell
        y0, x0 = gy.astype(int), gx.astype(int)
        fy, fx = gy - y0, gx - x0
        fy, fx = fy * fy * (3 - 2 * fy), fx * fx * (3 - 2 * fx)
        a = g[y0, x0] * (1 - fx) + g[y0, x0 + 1] * fx
        b = g[y0 + 1, x0] * (1 - fx) + g[y0 + 1, x0 + 1] * fx
        return a * (1 - fy) + b * fy

    n = 0.5 * value_noise(24) + 0.3 * value_noise(9) + 0.2 * value_noise(4)
    reach = 30 + 34 * n  # how far in the frost creeps, in pixels
    t = np.clip(1 - d / reach, 0, 1)
    alpha = t ** 1.6 * (0.55 + 0.45 * value_noise(3))
    # Needles of ice growing in from the edges.
    img = np.zeros((h, w, 4), np.float32)
    needles = np.zeros((h, w), np.float32)
    for _ in range(150):
        side = rng.integers(4)
        length = rng.uniform(14, 46)
        if side == 0:
            px, py, ang = rng.uniform(0, w), 0.0, math.pi / 2
        elif side == 1:
            px, py, ang = rng.uniform(0, w), h - 1.0, -math.pi / 2
        elif side == 2:
            px, py, ang = 0.0, rng.uniform(0, h), 0.0
        else:
            px, py, ang = w - 1.0, rng.uniform(0, h), math.pi
        ang += rng.uniform(-0.7, 0.7)
        for s in np.linspace(0, length, int(length * 2)):
            ix, iy = int(px + math.cos(ang) * s), int(py + math.sin(ang) * s)
            if 0 <= ix < w and 0 <= iy < h:
                needles[iy, ix] = max(needles[iy, ix], 1 - s / length)
    # Soften the needles a little.
    soft = needles.copy()
    for dy, dx in ((0, 1), (0, -1), (1, 0), (-1, 0)):
        soft = np.maximum(soft, np.roll(np.roll(needles, dy, 0), dx, 1) * 0.45)
    alpha = np.clip(alpha + soft * 0.7, 0, 0.92)
    img[..., 0] = 0.86 + 0.14 * t
    img[..., 1] = 0.93 + 0.07 * t
    img[..., 2] = 1.0
    img[..., 3] = alpha
    out = Image.fromarray((np.clip(img, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")
    path = os.path.join(ROOT, "Images", "fx", "frost.png")
    out.save(path)


def write_all():
    write("Prefabs/Hazards/Beam", beam_prefab())
    write("Prefabs/Hazards/Rays", rays_prefab())
    write("Prefabs/Hazards/Ice", ice_prefab())
    write("Prefabs/Hazards/BoomSmall", boom_prefab(False))
    write("Prefabs/Hazards/BoomBig", boom_prefab(True))
    for n in (1, 2, 3):
        write(f"Prefabs/Cloud {n}", cloud_prefab(n))
    write("Prefabs/Stone", stone_prefab())
    write("Prefabs/Star", star_prefab())
    write("Prefabs/BlackHole", black_hole_prefab())
    frost_picture()


if __name__ == "__main__":
    write_all()
