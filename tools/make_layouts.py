#!/usr/bin/env python3
"""Writes the play field's prefabs and the "Main" scene (layout data, not code).

Run from the repository root: /usr/bin/python3 tools/make_layouts.py
Everything is generated so that related prefabs (15 tiles, 12 platforms, 6 backdrops) stay
consistent; edit the tables here, not the JSON.
"""
import json
import os

import make_hazards
from layoutlib import (ORDER_BACKDROP, ORDER_BLOCK, ORDER_FX, ORDER_GUIDE, ROOT, COUNTER_ANIM, button, image,
                       label, node, rect, sprite, stretch, write)

CELL = 0.64
QUARTER = CELL / 2
SCENES = [f"scene_{i}" for i in range(1, 7)]
# Platform pictures are drawn at 100 px per unit.
PLATFORM_SIZE = {1: (2.56, 0.5), 2: (3.2, 0.5)}


# ---------------------------------------------------------------- blocks

def tile_prefab(mask):
    quarters = [(1, -1, 1), (2, 1, 1), (4, -1, -1), (8, 1, -1)]
    colliders = [{"type": "BoxCollider2D", "size": [QUARTER, QUARTER],
                  "offset": [sx * QUARTER / 2, sy * QUARTER / 2], "usedByComposite": True}
                 for bit, sx, sy in quarters if mask & bit]
    return node(str(mask), colliders, [
        node("View", [sprite(f"Images/红/{mask}", ORDER_BLOCK)]),
        node("Image", [sprite(f"Images/冰/{mask}", ORDER_BLOCK + 1, color=[1, 1, 1, 0])]),
        node("Image2", [sprite("", ORDER_BLOCK + 2)]),
    ])


def base_prefab():
    w, h = 7.0, 1.0
    return node("base", [
        {"type": "Rigidbody2D", "constraints": 7},
        {"type": "BoxCollider2D", "size": [w, h]},
        sprite("Images/bg/scene_1/p2", ORDER_BLOCK, drawMode="Sliced", size=[w, h], border=[24, 12, 24, 12]),
        {"type": "CubeController", "isDead": True},
    ], position=[0, -6.5, 0])


def irregular_prefab(n, shape):
    paths = [[[round(x, 4), round(y, 4)] for x, y in piece] for piece in shape["pieces"]]
    return node(str(n), [
        {"type": "Rigidbody2D"},
        {"type": "PolygonCollider2D", "paths": paths},
        sprite(f"Images/多边形/{n}", ORDER_BLOCK),
        {"type": "CubeController", "cubeType": -1},
    ])


def platform_prefab(scene, n):
    w, h = PLATFORM_SIZE[n]
    return node(str(n), [
        {"type": "Rigidbody2D", "constraints": 7},
        {"type": "BoxCollider2D", "size": [w, h]},
        sprite(f"Images/bg/{scene}/p{n}", ORDER_BLOCK),
        {"type": "CubeController", "isDead": True, "cubeType": 4},
    ], [node("StableCollider", [
        {"type": "BoxCollider2D", "size": [w + 0.2, h + 0.3], "offset": [0, 0.1], "isTrigger": True},
        {"type": "StableCollider"}])])


def backdrop_prefab(scene):
    if scene == "scene_1":
        # Tall picture that slides down as the camera climbs (40 units at 42.5 px per unit):
        # its bottom starts at the bottom of the view.
        return node(scene, [sprite(f"Images/bg/{scene}/bg", ORDER_BACKDROP, pixelsPerUnit=42.5)],
                    position=[0, 8, 30])
    return node(scene, [sprite(f"Images/bg/{scene}/bg", ORDER_BACKDROP, pixelsPerUnit=50)], position=[0, 0, 30])


def explosion_prefab():
    return node("Explosion3", [
        {"type": "ParticleEffect", "looping": False, "duration": 0.6, "rateOverTime": 0,
         "bursts": [{"time": 0, "count": [26, 34]}], "startLifetime": [0.35, 0.7], "startSpeed": [2, 6],
         "startSize": [0.25, 0.6], "startColor": "#fff2b0", "startColorMax": "#ff8a3d",
         "colorOverLifetime": {"start": [1, 1, 1, 1], "end": [1, 0.4, 0.1, 0]},
         "sizeOverLifetime": {"start": 1, "end": 0.2}, "gravityModifier": 0.4,
         "shape": {"type": "circle", "radius": 0.3}, "texture": "Images/fx/spark",
         "sortingOrder": ORDER_FX, "stopAction": "Destroy", "simulationSpace": "World"},
    ], [node("Debris", [
        {"type": "ParticleEffect", "looping": False, "duration": 0.8, "rateOverTime": 0,
         "bursts": [{"time": 0, "count": [8, 12]}], "startLifetime": [0.6, 1.0], "startSpeed": [3, 7],
         "startSize": [0.12, 0.24], "startRotation": [0, 360], "rotationSpeed": [-360, 360],
         "startColor": "#ffffff", "colorOverLifetime": {"start": [1, 1, 1, 1], "end": [1, 1, 1, 0]},
         "gravityModifier": 1.2, "shape": {"type": "circle", "radius": 0.2}, "texture": "Images/fx/debris",
         "sortingOrder": ORDER_FX, "simulationSpace": "World"}]),
        node("Flash", [sprite("Images/fx/flash", ORDER_FX + 1, color=[1, 1, 0.85, 0.9]),
                       {"type": "Animator", "states": [{"name": "flash", "length": 0.3, "tracks": [
                           {"property": "alpha", "keys": [[0, 0.9], [0.3, 0]]},
                           {"property": "localScale", "keys": [[0, [0.4, 0.4]], [0.3, [1.6, 1.6]]]}]}]}])])


# ---------------------------------------------------------------- views

def tip_view():
    # Narrow enough to pass between the side buttons and the next-block preview as it rises; two
    # lines tall for the longer target messages.
    return node("TipView", [
        rect((0.5, 0.5), (0, 10), (380, 92)),
        {"type": "TipView", "text": "@Text"},
        {"type": "Animator", "enabled": False, "states": [{"name": "show", "length": 1.0, "tracks": [
            {"property": "localPosition", "ease": "easeOut", "keys": [[0, [0, 0]], [1.0, [0, 90]]]},
            {"path": "Bg", "property": "alpha", "keys": [[0, 0], [0.15, 0.85], [0.8, 0.85], [1.0, 0]]},
            {"path": "Text", "property": "alpha", "keys": [[0, 0], [0.15, 1], [0.8, 1], [1.0, 0]]}]}]},
    ], [node("Bg", [stretch(), image("Images/ui/tip_bg", raycast=False, sliced=[30, 30, 30, 30])]),
        node("Text", [rect((0, 0), (0, 0), (-28, -8), anchor_max=(1, 1)),
                      label("", 24, bold=True, bestFit=True, minSize=14, lineSpacing=0.9)])])


def loading_view():
    cover = {"name": "cover", "length": 0.9, "events": [{"time": 0.4, "name": "OnLoading"}], "tracks": [
        {"property": "alpha", "path": "Curtain", "keys": [[0, 0], [0.35, 1], [0.5, 1], [0.9, 0]]},
        {"property": "alpha", "path": "Emblem", "keys": [[0, 0], [0.35, 1], [0.5, 1], [0.9, 0]]},
        {"property": "localScale", "path": "Emblem", "ease": "backOut", "keys": [[0, [0.6, 0.6]], [0.4, [1, 1]]]}]}
    opened = {"name": "open", "length": 0.7, "tracks": [
        {"property": "alpha", "path": "Curtain", "keys": [[0, 1], [0.2, 1], [0.7, 0]]},
        {"property": "alpha", "path": "Emblem", "keys": [[0, 1], [0.2, 1], [0.6, 0]]}]}
    return node("LoadingView", [stretch(), {"type": "LoadingView"},
                                {"type": "Animator", "defaultState": "cover", "states": [cover, opened]}],
                [node("Curtain", [stretch(), image("Images/ui/curtain")]),
                 node("Emblem", [rect((0.5, 0.5), (0, 0), (256, 256)), image("Images/ui/curtain_emblem", raycast=False)])])


def cube_image():
    return node("CubeImage", [rect((0.5, 0.5), (0, 0), (100, 100)), image("", raycast=False)])


def danger_tip(i):
    # A column on the left under the next-block preview; the animation slides a tip in from off
    # screen (its offset adds to the anchored position, so "shown" is no offset at all).
    y = -340 - i * 56
    hidden, shown = -280, 0
    return node(f"DangerTip{i + 1}", [
        rect((0, 1), (8, y), (240, 56), pivot=(0, 0.5)),
        {"type": "DangerTip", "image": f"@Canvas/HUD/DangerTip{i + 1}", "text": f"@Canvas/HUD/DangerTip{i + 1}/Text"},
        image("Images/ui/danger/1", raycast=False),
        {"type": "Animator", "states": [
            {"name": "hidden", "length": 0.01, "tracks": [
                {"property": "localPosition", "keys": [[0, [hidden, 0]]]}]},
            {"name": "enter", "length": 0.45, "tracks": [
                {"property": "localPosition", "ease": "backOut", "keys": [[0, [hidden, 0]], [0.45, [shown, 0]]]}]},
            {"name": "exit", "length": 0.35, "tracks": [
                {"property": "localPosition", "ease": "easeIn", "keys": [[0, [shown, 0]], [0.35, [hidden, 0]]]}]}],
         "defaultState": "hidden"},
    ], [node("Text", [rect((0, 0), (62, 0), (-74, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
                      label("", 22, bold=True, align="MiddleLeft", bestFit=True, minSize=12, wrap=False)])],
        scale=[0.85, 0.85, 1])


def hud():
    top = node("TopBar", [rect((0, 1), (0, 0), (0, 132), pivot=(0.5, 1), anchor_max=(1, 1)),
                          image("Images/ui/hud_bar", raycast=False, sliced=[36, 24, 36, 40])], [
        node("TargetIcon", [rect((0, 1), (14, -12), (84, 84), pivot=(0, 1)), image("Images/ui/图标/1", raycast=False)]),
        # Name and height end short of the gold counter (its left edge is at 540 - 16 - 150).
        node("TargetName", [rect((0, 1), (108, -14), (256, 38), pivot=(0, 1)),
                            label("", 28, bold=True, align="MiddleLeft", bestFit=True, minSize=16)]),
        node("Height", [rect((0, 1), (108, -54), (310, 40), pivot=(0, 1)),
                        label("", 30, "#fff6c2", align="MiddleLeft", bold=True, bestFit=True, minSize=16),
                        COUNTER_ANIM]),
        node("Size", [rect((0, 1), (108, -96), (280, 30), pivot=(0, 1)),
                      label("", 20, "#d8ecff", align="MiddleLeft")]),
        node("Gold", [rect((1, 1), (-16, -18), (150, 44), pivot=(1, 1)),
                      image("Images/ui/panel_dark", raycast=False, sliced=[40, 40, 40, 40]),
                      {"type": "GoldView", "text": "@Canvas/HUD/TopBar/Gold/Text"}], [
            node("Coin", [rect((0, 0.5), (22, 0), (40, 40)), image("Images/ui/icon_coin", raycast=False)]),
            node("Text", [rect((0, 0), (48, 0), (-56, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
                          label("0", 26, "#ffe28a", align="MiddleLeft", bold=True)])]),
    ])
    side_buttons = [
        button("Setting", (44, -172), (72, 72), "Images/ui/icon_gear", "OnSetting", (1, 1)),
        button("Help", (44, -252), (72, 72), "Images/ui/icon_help", "OnHelp", (1, 1)),
        button("Target", (44, -332), (72, 72), "Images/ui/icon_target", "OnTarget", (1, 1)),
        button("Sos", (44, -412), (72, 72), "Images/ui/icon_sos", "OnSos", (1, 1)),
    ]
    for b in side_buttons:
        b["components"][0]["anchoredPosition"][0] = -44
    preview = node("Next", [rect((0, 1), (14, -150), (128, 150), pivot=(0, 1)),
                            image("Images/ui/panel_dark", raycast=False, sliced=[40, 40, 40, 40])], [
        node("Holder", [rect((0.5, 0.5), (0, 10), (0, 0))], [
            node("CubeImage", [rect((0.5, 0.5), (0, 0), (0, 0))])], scale=[1.1, 1.1, 1]),
        node("Count", [rect((0.5, 0), (8, 18), (110, 30)), label("x5", 24, "#ffffff", bold=True), COUNTER_ANIM]),
        node("BlockIcon", [rect((0, 0), (20, 18), (28, 28)), image("Images/ui/icon_block", raycast=False)]),
    ])
    bottom = [
        node("GoldItem", [rect((0, 0), (62, 70), (96, 96)), image("Images/ui/button_round", color="#ffd35a"),
                          {"type": "MyButton", "onClick": [{"target": "@Canvas/HUD", "method": "OnGold"}]}], [
            node("Icon", [rect((0.5, 0.5), (0, 6), (64, 64)), image("Images/ui/icon_goldblock", raycast=False)]),
            node("Count", [rect((0.5, 0), (0, 2), (90, 30)), label("x0", 24, bold=True), COUNTER_ANIM])]),
        node("StickItem", [rect((0, 0), (170, 70), (96, 96)), image("Images/ui/button_round", color="#ff9ad5"),
                           {"type": "MyButton", "onClick": [{"target": "@Canvas/HUD", "method": "OnStick"}]}], [
            node("Icon", [rect((0.5, 0.5), (0, 6), (64, 64)), image("Images/ui/icon_jelly", raycast=False)]),
            node("Count", [rect((0.5, 0), (0, 2), (90, 30)), label("x0", 24, bold=True), COUNTER_ANIM])]),
        node("Turn", [rect((1, 0), (-172, 70), (96, 96)), image("Images/ui/button_round", color="#7fd3ff"),
                      {"type": "MyButton", "onClick": [{"target": "@Canvas/HUD", "method": "OnUp"}]}], [
            node("Icon", [rect((0.5, 0.5), (0, 0), (64, 64)), image("Images/ui/icon_turn", raycast=False)])]),
        node("Drop", [rect((1, 0), (-62, 70), (96, 96)), image("Images/ui/button_round", color="#9cf08a"),
                      {"type": "ButtonDown"}], [
            node("Icon", [rect((0.5, 0.5), (0, 0), (64, 64)), image("Images/ui/icon_drop", raycast=False)])]),
    ]
    return node("HUD", [stretch(), {
        "type": "MainView", "goldView": "@Canvas/HUD/TopBar/Gold",
        "goldCountText": "@Canvas/HUD/GoldItem/Count", "stickCountText": "@Canvas/HUD/StickItem/Count",
        "tips": [f"@Canvas/HUD/DangerTip{i + 1}" for i in range(4)],
        "sprites": [f"Images/ui/danger/{i}" for i in range(1, 5)]}],
        [top] + side_buttons + [preview] + bottom + [danger_tip(i) for i in range(4)])


def main_scene():
    materials = [{"friction": round(0.04 + 0.056 * i, 3), "bounciness": 0} for i in range(11)]
    camera = node("Main Camera", [{"type": "Camera", "orthographicSize": 12, "backgroundColor": "#8fd3ff"}], [
        node("BirthPoint", [{"type": "BoxCollider2D", "size": [3.5, 2.2], "isTrigger": True, "enabled": False},
                            sprite("Images/fx/birth", ORDER_GUIDE, color=[1, 1, 1, 0.35])], position=[0, 8.4, 20]),
        # The guide picture is faint on its own; two layers make the column readable over the sky.
        node("Target", [sprite("Images/fx/guide", ORDER_GUIDE, color=[1, 1, 1, 1], pivot=[0.5, 0], flipY=True)],
             [node("Glow", [sprite("Images/fx/guide", ORDER_GUIDE, color=[1, 1, 1, 1], pivot=[0.5, 0], flipY=True)])],
             position=[0, 2, 20], scale=[1, 9, 1]),
        *make_hazards.camera_children(),
    ], position=[0, 0, -20])
    world = [
        camera,
        node("Cubes", []),
        node("Nodes", []),
        node("TargetLine", [{"type": "BoxCollider2D", "size": [40, 0.25], "isTrigger": True}, {"type": "LineTrigger"},
                            sprite("Images/fx/target_line", ORDER_FX - 5, drawMode="Tiled", size=[16, 0.16])],
             position=[0, 30, 0]),
        *make_hazards.world_nodes(),
        node("GameMgr", [{
            "type": "GameMgr", "target": "@Main Camera/Target", "cubes": "@Cubes",
            "sizeView": "@Canvas/HUD/TopBar/Size", "height2View": "@Canvas/HUD/TopBar/Height",
            "countView": "@Canvas/HUD/Next/Count", "lastY": -6.5, "targetLine": "@TargetLine",
            "targetIcon": "@Canvas/HUD/TopBar/TargetIcon", "targetName": "@Canvas/HUD/TopBar/TargetName",
            "cubeImage": "@Canvas/HUD/Next/Holder/CubeImage", "mainView": "@Canvas/HUD", "nodes": "@Nodes",
            **make_hazards.GAMEMGR_REFS,
            "birthPoint": "@Main Camera/BirthPoint", "material2DList": materials}]),
    ]
    canvas = node("Canvas", [{"type": "Canvas", "sortingOrder": 0},
                             {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                              "referenceResolution": [540, 960], "matchWidthOrHeight": 0}, stretch()], [
        node("TouchPanel", [stretch(), {"type": "TouchPanel"}]),
        hud(),
        node("UiMgr", [stretch(), {"type": "UiMgr"}]),
    ])
    # The camera first: views created with the scene fit it to the screen when they wake.
    return {"name": "Main", "nodes": world + [canvas]}


def main():
    for m in range(1, 16):
        write(f"Prefabs/Group/{m}", tile_prefab(m))
    write("Prefabs/Ui/base", base_prefab())
    write("Prefabs/CubeImage", cube_image())
    with open(os.path.join(ROOT, "Images/多边形/shapes.json"), encoding="utf-8") as f:
        shapes = json.load(f)
    for n in range(1, 6):
        write(f"Prefabs/Group2/{n}", irregular_prefab(n, shapes[str(n)]))
    for s in SCENES:
        write(f"Prefabs/Scene/{s}", backdrop_prefab(s))
        for n in (1, 2):
            write(f"Images/bg/{s}/{n}", platform_prefab(s, n))
    write("effect/Explosion3", explosion_prefab())
    write("Prefabs/Ui/TipView", tip_view())
    write("Prefabs/Ui/LoadingView", loading_view())
    make_hazards.write_all()
    write("Scenes/Main", main_scene())


if __name__ == "__main__":
    main()
