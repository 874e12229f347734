#!/usr/bin/python3
"""Writes the game's configuration documents (assets/Json/) and text tables (assets/Locales/).

Every hand-tuned table lives below as plain data; the rest (tile variants, block widths,
unit factors, smooth columns) is derived here so the documents never drift apart. The run
is deterministic and uses the standard library only.

Run from anywhere:  /usr/bin/python3 tools/make_data.py
It prints the climb simulation (blocks needed per target) and fails loudly when a
cross-reference or a balance rule breaks.
"""
import json
import math
import os
import struct
import sys
from fractions import Fraction

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
JSON_DIR = os.path.join(ROOT, "assets", "Json")
LOCALE_DIR = os.path.join(ROOT, "assets", "Locales")

COLOURS = ["红", "橙", "黄", "绿", "青", "蓝", "紫"]

# Chinese source text -> English. Every text a player can see goes through here.
EN = {}


def tr(zh, en):
    """Registers a translation and hands the Chinese key back."""
    if zh in EN and EN[zh] != en:
        raise SystemExit(f"two English texts for {zh!r}: {EN[zh]!r} / {en!r}")
    EN[zh] = en
    return zh


def num(x):
    """Whole floats as ints, the rest without binary noise."""
    if isinstance(x, bool) or isinstance(x, int):
        return x
    if isinstance(x, Fraction):
        x = float(x)
    if float(x).is_integer():
        return int(x)
    return float(f"{x:.6g}")


def f32(x):
    return struct.unpack("f", struct.pack("f", float(x)))[0]


# ---------------------------------------------------------------------------------------
# Block types. Cells are integer centres; each shape sits roughly around 0,0 because the
# block turns about its origin.

SHAPES = {
    "domino": ([(0, 0), (1, 0)], "双格", "Domino"),
    "i3": ([(-1, 0), (0, 0), (1, 0)], "直三格", "Line 3"),
    "l3": ([(0, 0), (1, 0), (0, 1)], "角三格", "Corner 3"),
    "i4": ([(-1, 0), (0, 0), (1, 0), (2, 0)], "直四格", "Line 4"),
    "o4": ([(0, 0), (1, 0), (0, 1), (1, 1)], "方四格", "Square"),
    "t4": ([(-1, 0), (0, 0), (1, 0), (0, 1)], "T形", "T"),
    "s4": ([(-1, 0), (0, 0), (0, 1), (1, 1)], "S形", "S"),
    "z4": ([(-1, 1), (0, 1), (0, 0), (1, 0)], "Z形", "Z"),
    "j4": ([(-1, 1), (-1, 0), (0, 0), (1, 0)], "J形", "J"),
    "l4": ([(1, 1), (-1, 0), (0, 0), (1, 0)], "L形", "L"),
    "p5": ([(0, -1), (0, 0), (1, 0), (0, 1), (1, 1)], "P形", "P"),
    "u5": ([(-1, 0), (0, 0), (1, 0), (-1, 1), (1, 1)], "U形", "U"),
    "t5": ([(-1, 1), (0, 1), (1, 1), (0, 0), (0, -1)], "长T形", "Long T"),
    "l5": ([(-1, 0), (0, 0), (1, 0), (2, 0), (2, 1)], "长L形", "Long L"),
    "j5": ([(-1, 1), (-1, 0), (0, 0), (1, 0), (2, 0)], "长J形", "Long J"),
    "v5": ([(-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)], "V形", "V"),
    "y5": ([(-1, 0), (0, 0), (1, 0), (2, 0), (0, 1)], "Y形", "Y"),
    "n5": ([(-1, 0), (0, 0), (0, 1), (1, 1), (2, 1)], "N形", "N"),
    "f5": ([(0, 1), (1, 1), (-1, 0), (0, 0), (0, -1)], "F形", "F"),
    "w5": ([(-1, 1), (-1, 0), (0, 0), (0, -1), (1, -1)], "W形", "W"),
    "x5": ([(0, 1), (-1, 0), (0, 0), (1, 0), (0, -1)], "十字", "Cross"),
    "z5": ([(-1, 1), (0, 1), (0, 0), (0, -1), (1, -1)], "长Z形", "Long Z"),
    "i5": ([(-2, 0), (-1, 0), (0, 0), (1, 0), (2, 0)], "直五格", "Line 5"),
    "r6": ([(-1, 0), (0, 0), (1, 0), (-1, 1), (0, 1), (1, 1)], "六格砖", "Brick 6"),
    "h7": ([(-1, 1), (-1, 0), (-1, -1), (0, 0), (1, 1), (1, 0), (1, -1)], "H形", "H"),
    "ring8": ([(-1, 1), (0, 1), (1, 1), (-1, 0), (1, 0), (-1, -1), (0, -1), (1, -1)],
              "回形", "Ring"),
    "stair6": ([(-1, -1), (0, -1), (0, 0), (1, 0), (1, 1), (2, 1)], "阶梯", "Stairs"),
    "c7": ([(-1, 1), (0, 1), (1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)], "C形", "C"),
    "bigt7": ([(-2, 1), (-1, 1), (0, 1), (1, 1), (2, 1), (0, 0), (0, -1)], "大T形", "Big T"),
    "s6": ([(-2, 0), (-1, 0), (0, 0), (0, 1), (1, 1), (2, 1)], "长S形", "Long S"),
    "arrow6": ([(0, 2), (-1, 1), (0, 1), (1, 1), (0, 0), (0, -1)], "箭头", "Arrow"),
    "hook6": ([(-1, 1), (0, 1), (1, 1), (1, 0), (1, -1), (0, -1)], "钩形", "Hook"),
}

# (level, shape, colour, weight). Level 1 teaches, level 5 is the late-game curve ball;
# each level mixes in a little of the one below so the step up is not a wall.
CUBES = [
    (1, "domino", "红", 15), (1, "domino", "蓝", 15),
    (1, "i3", "黄", 12), (1, "i3", "紫", 12),
    (1, "l3", "绿", 16), (1, "l3", "橙", 15), (1, "l3", "青", 15),

    (2, "i4", "青", 12), (2, "o4", "黄", 14), (2, "t4", "紫", 14),
    (2, "s4", "绿", 12), (2, "z4", "红", 12), (2, "j4", "蓝", 13), (2, "l4", "橙", 13),
    (2, "l3", "红", 5), (2, "i3", "绿", 5),

    (3, "p5", "红", 14), (3, "u5", "橙", 12), (3, "t5", "黄", 12), (3, "l5", "绿", 12),
    (3, "j5", "青", 12), (3, "v5", "蓝", 10), (3, "y5", "紫", 12),
    (3, "o4", "橙", 8), (3, "t4", "青", 8),

    (4, "n5", "红", 13), (4, "f5", "橙", 13), (4, "w5", "黄", 13), (4, "x5", "绿", 10),
    (4, "z5", "青", 13), (4, "i5", "蓝", 12), (4, "r6", "紫", 14), (4, "p5", "蓝", 6),
    (4, "u5", "黄", 6),

    (5, "h7", "红", 12), (5, "ring8", "橙", 10), (5, "stair6", "黄", 13), (5, "c7", "绿", 12),
    (5, "bigt7", "青", 12), (5, "s6", "蓝", 13), (5, "arrow6", "紫", 14), (5, "hook6", "红", 14),
]

tr("不规则方块", "Odd Block")


def extent(cells):
    xs = [c[0] for c in cells]
    ys = [c[1] for c in cells]
    return max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def check_shape(name, cells):
    if len(set(cells)) != len(cells):
        raise SystemExit(f"shape {name}: repeated cell")
    seen = {cells[0]}
    todo = [cells[0]]
    while todo:
        x, y = todo.pop()
        for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if n in cells and n not in seen:
                seen.add(n)
                todo.append(n)
    if len(seen) != len(cells):
        raise SystemExit(f"shape {name}: cells are not edge-connected")


def build_cubes():
    out = []
    counters = {}
    for level, shape, colour, weight in CUBES:
        cells, zh, en = SHAPES[shape]
        check_shape(shape, cells)
        if colour not in COLOURS:
            raise SystemExit(f"unknown colour {colour}")
        counters[level] = counters.get(level, 0) + 1
        w, h = extent(cells)
        out.append({
            "Number": f"cube_{level}_{counters[level]}",
            "Des_name": tr(zh, en),
            "Level": level,
            "Weight": weight,
            "Color": colour,
            "pose": {str(i + 1): f"{x},{y}" for i, (x, y) in enumerate(cells)},
            # keys 1 and 3 lie flat, keys 2 and 4 stand up: width is x extent, then y extent
            "dir": {"1": w, "2": h, "3": w, "4": h},
        })
    # The irregular blocks are whole pictures, looked up by number only; level 6 keeps them
    # out of the weighted pick, and their pictures are about two cells wide.
    for n in range(1, 6):
        out.append({
            "Number": f"cube_6_{n}",
            "Des_name": "不规则方块",
            "Level": 6,
            "Weight": 0,
            "Color": "多边形",
            "pose": {"1": "0,0"},
            "dir": {"1": 2, "2": 2, "3": 2, "4": 2},
        })
    return out


# ---------------------------------------------------------------------------------------
# Corner tiles. Mask bits: 1 up-left, 2 up-right, 4 down-left, 8 down-right.

def turn_ccw(mask):
    """Turns a corner mask +90 degrees (counter-clockwise) on screen.

    Worked example: mask 1 is the up-left quarter. A point there, (-1, 1), turned +90 degrees
    becomes (-1, -1), the down-left quarter, so turn_ccw(1) == 4. Likewise up-right (1, 1)
    goes to (-1, 1) up-left, down-left (-1, -1) to (1, -1) down-right and down-right (1, -1)
    to (1, 1) up-right: 2 -> 1, 4 -> 8, 8 -> 2.
    """
    out = 0
    if mask & 1:
        out |= 4
    if mask & 2:
        out |= 1
    if mask & 4:
        out |= 8
    if mask & 8:
        out |= 2
    return out


# Block angle of each rotation key, in quarter turns counter-clockwise: 0, -90, 180, +90.
KEY_QUARTERS = {1: 0, 2: 3, 3: 2, 4: 1}


def turned(mask, key):
    for _ in range(KEY_QUARTERS[key]):
        mask = turn_ccw(mask)
    return mask


def exist_of(mask):
    return {"1": bool(mask & 1), "2": bool(mask & 2), "3": bool(mask & 4), "4": bool(mask & 8)}


def build_cutes():
    # Self-checks of the turn: a -90 turn of the up-left quarter lands up-right, a half turn
    # down-right, and four quarter turns give the mask back.
    assert turned(1, 4) == 4 and turned(1, 2) == 2 and turned(1, 3) == 8
    assert turned(3, 4) == 5 and turned(3, 2) == 10 and turned(6, 3) == 6
    assert all(turned(turned(m, 4), 2) == m for m in range(16))
    out = []
    for key in (1, 2, 3, 4):  # key 1 first: tiling takes the first Dir-1 match
        for mask in range(1, 16):
            shown = turned(mask, key)
            out.append({
                "Number": f"t_{key}_{mask}",
                "Dir": key,
                "Pic": shown,
                "Rot": 0,
                "exist": exist_of(shown),
            })
    return out


def corner_tiles(cells):
    """Corner point -> mask, in the order the game's tiling visits them."""
    cs = set(cells)
    offs = [(-0.5, 0.5), (0.5, 0.5), (-0.5, -0.5), (0.5, -0.5)]
    out = {}
    for (x, y) in cells:
        for ox, oy in offs:
            v = (x + ox, y + oy)
            if v in out:
                continue
            mask = 0
            for bit, (jx, jy) in zip((1, 2, 4, 8), offs):
                if (v[0] + jx, v[1] + jy) in cs:
                    mask |= bit
            out[v] = mask
    return out


# ---------------------------------------------------------------------------------------
# Hazards.

# (Number, Type, Rare, num1, num2, zh name, en name, zh des, en des)
DANGERS = [
    ("wind_1_1", "wind", 1, 3, None, "微风", "Breeze",
     "一阵微风，轻轻推着方块。", "A light breeze nudges the blocks."),
    ("wind_2_1", "wind", 1, 5, None, "阵风", "Gusts",
     "忽强忽弱的阵风。", "Gusts that come and go."),
    ("wind_2_2", "wind", 2, 6, None, "强风", "Strong Wind",
     "强风把方块吹向一侧。", "A strong wind pushes blocks aside."),
    ("wind_3_2", "wind", 2, 8, None, "狂风", "Gale",
     "狂风呼啸，塔身摇晃。", "A howling gale rocks the tower."),
    ("wind_4_3", "wind", 3, 10, None, "太阳风", "Solar Wind",
     "来自太阳的粒子风暴。", "A storm of particles from the Sun."),
    ("wind_5_3", "wind", 4, 12, None, "宇宙风暴", "Cosmic Storm",
     "席卷星海的巨大风暴。", "A huge storm sweeping the stars."),

    ("cloud_1", "cloud", 1, 0.5, None, "薄云", "Thin Clouds",
     "零星的云朵飘过。", "A few clouds drift past."),
    ("cloud_2", "cloud", 2, 1, None, "浮云", "Drifting Clouds",
     "云朵遮住视线，云中的方块结冰更快。", "Clouds block the view; blocks inside freeze faster."),
    ("cloud_3", "cloud", 3, 1.5, None, "云海", "Sea of Clouds",
     "翻滚的云海接连而来。", "Rolling banks of cloud keep coming."),
    ("cloud_4", "cloud", 4, 2, None, "星云", "Nebula",
     "浓密的星云笼罩着高塔。", "Thick nebulae shroud the tower."),

    ("freeze_1", "freeze", 1, 3, None, "寒意", "Chill",
     "方块慢慢结上一层薄冰。", "Blocks slowly frost over."),
    ("freeze_2", "freeze", 2, 6, None, "寒流", "Cold Snap",
     "寒流来袭，冰面变得很滑。", "A cold snap makes the ice slippery."),
    ("freeze_3", "freeze", 3, 10, None, "冰封", "Deep Freeze",
     "方块很快就会冻得溜滑。", "Blocks turn slick with ice fast."),
    ("freeze_4", "freeze", 4, 15, None, "绝对零度", "Absolute Zero",
     "一切都在瞬间冻结。", "Everything freezes in an instant."),

    ("meteor_1", "meteor", 1, 0.2, 0.1, "流星", "Shooting Stars",
     "偶尔有流星撞向高塔。", "Now and then a meteor hits the tower."),
    ("meteor_2", "meteor", 2, 0.3, 0.2, "流星雨", "Meteor Shower",
     "流星雨纷纷落下。", "A shower of meteors rains down."),
    ("meteor_3", "meteor", 3, 0.45, 0.3, "陨石群", "Meteor Swarm",
     "成群的陨石呼啸而来。", "Swarms of rocks come screaming in."),
    ("meteor_4", "meteor", 4, 0.6, 0.4, "陨石风暴", "Meteor Storm",
     "巨大的陨石接连爆炸。", "Huge meteors explode one after another."),

    ("rays_1", "rays", 1, 1, None, "日光", "Sunbeams",
     "阳光会慢慢灼伤方块。", "Sunlight slowly scorches blocks."),
    ("rays_2", "rays", 2, 2, None, "烈日", "Blazing Sun",
     "炽热的阳光烤着高塔。", "Blazing sunlight bakes the tower."),
    ("rays_3", "rays", 3, 3, None, "太阳耀斑", "Solar Flare",
     "耀斑喷发，光束格外灼热。", "A flare erupts; the beams burn hot."),
    ("rays_4", "rays", 4, 4, None, "超新星之光", "Supernova Light",
     "超新星的余光足以熔化方块。", "A supernova's glare can melt blocks."),

    ("rays2_1", "rays2", 1, 0.5, None, "孤星", "Lone Star",
     "一颗恒星向高塔发射光束。", "A star fires beams at the tower."),
    ("rays2_2", "rays2", 2, 1, None, "双子星", "Twin Stars",
     "恒星的光束越来越强。", "The star beams grow stronger."),
    ("rays2_3", "rays2", 3, 1.5, None, "星群", "Star Swarm",
     "成群的恒星围着高塔闪耀。", "Swarms of stars blaze around the tower."),
    ("rays2_4", "rays2", 4, 2, None, "星河", "River of Stars",
     "整条星河都在发射光束。", "A whole river of stars opens fire."),

    ("black_hole_1", "black_hole", 1, 0.5, None, "小黑洞", "Small Black Hole",
     "小小的黑洞会吸走附近的方块。", "A small black hole pulls in nearby blocks."),
    ("black_hole_2", "black_hole", 2, 1, None, "黑洞", "Black Hole",
     "黑洞吞噬靠近的一切。", "A black hole swallows all that comes near."),
    ("black_hole_3", "black_hole", 3, 1.5, None, "巨型黑洞", "Giant Black Hole",
     "引力强大的巨型黑洞。", "A giant black hole with a fierce pull."),
    ("black_hole_4", "black_hole", 4, 2, None, "黑洞风暴", "Black Hole Storm",
     "黑洞接连出现，引力惊人。", "Black holes keep appearing, pulling hard."),

    ("lose_1", "lose", 1, 0.15, None, "太空碎片", "Space Junk",
     "偶尔会混进不规则方块。", "Now and then an odd block slips in."),
    ("lose_2", "lose", 2, 0.25, None, "碎片带", "Debris Belt",
     "不规则方块越来越多。", "More and more odd blocks arrive."),
    ("lose_3", "lose", 3, 0.35, None, "残骸风暴", "Debris Storm",
     "大量不规则方块涌来。", "A flood of odd blocks pours in."),
    ("lose_4", "lose", 4, 0.5, None, "混沌碎块", "Chaos Shards",
     "一半的方块都不成形状。", "Half the blocks have no proper shape."),
]

DANGER_TYPES = ["wind", "cloud", "freeze", "meteor", "rays", "rays2", "black_hole", "lose"]


def build_dangers():
    out = []
    for number, typ, rare, n1, n2, zh, en, dzh, den in DANGERS:
        rec = {
            "Number": number,
            "Des_name": tr(zh, en),
            "Des": tr(dzh, den),
            "Rare": rare,
            "Image": "",
            "Type": typ,
            "num": {"num1": num(n1)},
        }
        if n2 is not None:
            rec["num"]["num2"] = num(n2)
        out.append(rec)
    return out


# ---------------------------------------------------------------------------------------
# In-run rewards. Number r2_<k>_<tier>; the k of the five records the spawner reads by
# number is fixed (3 gold2, 4 stick2, 8 base3, 9 big4, 13 big5).

# (Number, Type, Rare, Weight, num1, num2, max, zh name, en name, zh des, en des)
REWARDS2 = [
    ("r2_1_1", "more", 1, 30, 3, None, 5, "补充方块", "Block Refill",
     "立即获得3个方块", "Get 3 blocks now"),
    ("r2_1_2", "more", 2, 30, 6, None, 3, "方块补给", "Block Supply",
     "立即获得6个方块", "Get 6 blocks now"),
    ("r2_1_3", "more", 3, 30, 10, None, 2, "方块宝箱", "Block Chest",
     "立即获得10个方块", "Get 10 blocks now"),
    ("r2_2_1", "big", 1, 20, 1.2, None, 3, "变大", "Grow",
     "所有方块立即变大20%", "All blocks grow 20% now"),
    ("r2_2_2", "big", 2, 20, 1.4, None, 2, "膨胀", "Swell",
     "所有方块立即变大40%", "All blocks grow 40% now"),
    ("r2_2_3", "big", 3, 20, 1.8, None, 1, "巨人之力", "Giant Power",
     "所有方块立即变大80%", "All blocks grow 80% now"),
    # Its name doubles as the tip shown when a gold block is on its way.
    ("r2_3_1", "gold2", 1, 15, 0.05, None, 4, "金块降临", "Gold Block!",
     "方块变成金块的几率+5%", "+5% chance of gold blocks"),
    ("r2_3_2", "gold2", 2, 15, 0.1, None, 2, "黄金时代", "Golden Age",
     "方块变成金块的几率+10%", "+10% chance of gold blocks"),
    # Its name doubles as the tip for a jelly block.
    ("r2_4_1", "stick2", 1, 15, 0.05, None, 4, "黏块来袭", "Jelly Block!",
     "方块变成黏块的几率+5%", "+5% chance of jelly blocks"),
    ("r2_4_2", "stick2", 2, 15, 0.1, None, 2, "果冻派对", "Jelly Party",
     "方块变成黏块的几率+10%", "+10% chance of jelly blocks"),
    ("r2_5_1", "gold3", 2, 15, 1, None, 3, "目标金块", "Target Gold",
     "每到达一个目标获得1个金块", "+1 gold block at each target"),
    ("r2_5_2", "gold3", 3, 15, 2, None, 2, "金块丰收", "Gold Harvest",
     "每到达一个目标获得2个金块", "+2 gold blocks at each target"),
    ("r2_6_1", "stick3", 2, 15, 1, None, 3, "目标黏块", "Target Jelly",
     "每到达一个目标获得1个黏块", "+1 jelly block at each target"),
    ("r2_6_2", "stick3", 3, 15, 2, None, 2, "黏块丰收", "Jelly Harvest",
     "每到达一个目标获得2个黏块", "+2 jelly blocks at each target"),
    ("r2_7_1", "more2", 2, 20, 1, None, 3, "目标补给", "Target Supply",
     "每到达一个目标额外获得1个方块", "+1 extra block at each target"),
    ("r2_7_2", "more2", 3, 20, 2, None, 2, "稳定补给", "Steady Supply",
     "每到达一个目标额外获得2个方块", "+2 extra blocks at each target"),
    ("r2_7_3", "more2", 4, 20, 3, None, 1, "无尽补给", "Endless Supply",
     "每到达一个目标额外获得3个方块", "+3 extra blocks at each target"),
    # Its name doubles as the tip for a platform that comes by chance.
    ("r2_8_1", "base3", 2, 10, 0.03, None, 3, "平台支援", "Platform Drop",
     "每次出块时出现平台的几率+3%", "+3% platform chance per block"),
    ("r2_8_2", "base3", 3, 10, 0.06, None, 2, "平台工程", "Platform Works",
     "每次出块时出现平台的几率+6%", "+6% platform chance per block"),
    # The spawner reads num1 (chance the bonus applies once triggered) and num2 (size).
    ("r2_9_1", "big4", 2, 12, 0.5, 1.5, 3, "巨块出没", "Giant Block!",
     "出块时有几率出现1.5倍大的方块", "Blocks may spawn 1.5x bigger"),
    ("r2_9_2", "big4", 3, 12, 0.8, None, 1, "巨块狂潮", "Giant Wave",
     "大幅提高出现1.5倍大方块的几率", "Much likelier 1.5x blocks"),
    ("r2_10_1", "big1", 1, 20, 1.5, 3, 3, "大块预约", "Big Three",
     "接下来3个方块变大50%", "Next 3 blocks are 50% bigger"),
    ("r2_10_2", "big1", 2, 20, 2, 3, 2, "双倍大块", "Double Size",
     "接下来3个方块变为2倍大", "Next 3 blocks are twice as big"),
    ("r2_10_3", "big1", 3, 20, 2.5, 5, 1, "巨块连发", "Giant Streak",
     "接下来5个方块变为2.5倍大", "Next 5 blocks are 2.5x bigger"),
    ("r2_11_1", "big2", 2, 10, 0.05, None, 1, "节节高升", "Rising Growth",
     "此后每到一个新目标，方块额外变大5%", "Blocks grow 5% more at each new target"),
    ("r2_11_2", "big2", 3, 10, 0.1, None, 1, "步步登天", "Sky Steps",
     "此后每到一个新目标，方块额外变大10%", "Blocks grow 10% more at each new target"),
    ("r2_11_3", "big2", 4, 10, 0.2, None, 1, "一飞冲天", "Skyrocket",
     "此后每到一个新目标，方块额外变大20%", "Blocks grow 20% more at each new target"),
    ("r2_12_1", "big3", 2, 10, 0.005, None, 1, "缓慢生长", "Slow Growth",
     "此后每出一个方块，方块变大0.5%", "Blocks grow 0.5% with every spawn"),
    ("r2_12_2", "big3", 3, 10, 0.01, None, 1, "持续生长", "Steady Growth",
     "此后每出一个方块，方块变大1%", "Blocks grow 1% with every spawn"),
    ("r2_12_3", "big3", 4, 10, 0.02, None, 1, "疯狂生长", "Wild Growth",
     "此后每出一个方块，方块变大2%", "Blocks grow 2% with every spawn"),
    # The spawner reads num1 (chance once triggered) and num2 (growth of all later blocks).
    ("r2_13_1", "big5", 3, 8, 0.3, 1.05, 2, "持续膨胀", "Growth Spurt",
     "出块时有几率让此后的方块都变大5%", "Spawns may make all later blocks 5% bigger"),
    ("r2_13_2", "big5", 4, 8, 0.5, None, 1, "膨胀风暴", "Growth Storm",
     "大幅提高方块持续膨胀的几率", "Much likelier growth spurts"),
    ("r2_14_1", "base2", 2, 10, 1, None, 3, "平台护航", "Platform Escort",
     "每到达一个目标获得1个平台", "+1 platform at each target"),
    ("r2_14_2", "base2", 3, 10, 2, None, 1, "双平台", "Twin Platforms",
     "每到达一个目标获得2个平台", "+2 platforms at each target"),
    # Only the revive pools offer it: a reached target resets the block level at once.
    ("r2_15_1", "complex", 2, 10, 1, None, 1, "复杂方块", "Complex Shapes",
     "方块更大更复杂，直到下一个目标", "Bigger, trickier blocks until the next target"),
]

REWARD_TYPES = ["complex", "big", "big1", "big2", "big3", "big4", "big5", "gold2", "stick2",
                "base3", "more", "gold3", "stick3", "more2", "base2"]


def build_rewards2():
    out = []
    for number, typ, rare, weight, n1, n2, mx, zh, en, dzh, den in REWARDS2:
        nm = {"num1": num(n1)}
        if n2 is not None:
            nm["num2"] = num(n2)
        nm["max"] = mx
        out.append({
            "Number": number,
            "Des_name": tr(zh, en),
            "Des": tr(dzh, den),
            "Rare": rare,
            "Image": typ,
            "Type": typ,
            "Weight": weight,
            "num": nm,
        })
    return out


# Reward pools. r_1..r_8 follow the climb; r_9..r_13 are the revive pools by backdrop and
# lean on blocks, since a revive usually means the budget ran dry.
POOL_BASE = ["r2_1_1", "r2_1_2", "r2_2_1", "r2_2_2", "r2_3_1", "r2_4_1", "r2_10_1",
             "r2_10_2", "r2_5_1", "r2_6_1", "r2_7_1", "r2_1_3"]
POOL_ADD = {
    2: ["r2_8_1", "r2_9_1", "r2_14_1", "r2_11_1", "r2_12_1"],
    3: ["r2_3_2", "r2_4_2", "r2_5_2", "r2_6_2", "r2_2_3", "r2_10_3", "r2_13_1"],
    4: ["r2_7_2", "r2_8_2", "r2_9_2", "r2_11_2", "r2_12_2"],
    5: ["r2_14_2", "r2_7_3", "r2_11_3", "r2_12_3", "r2_13_2"],
}
POOL_RARE = {
    1: {1: 70, 2: 25, 3: 5},
    2: {1: 60, 2: 30, 3: 10},
    3: {1: 55, 2: 31, 3: 14},
    4: {1: 50, 2: 33, 3: 17},
    5: {1: 45, 2: 33, 3: 17, 4: 5},
    6: {1: 40, 2: 35, 3: 19, 4: 6},
    7: {1: 35, 2: 36, 3: 22, 4: 7},
    8: {1: 30, 2: 37, 3: 25, 4: 8},
    9: {1: 50, 2: 35, 3: 15},
    10: {1: 45, 2: 37, 3: 18},
    11: {1: 40, 2: 35, 3: 20, 4: 5},
    12: {1: 35, 2: 35, 3: 23, 4: 7},
    13: {1: 30, 2: 35, 3: 25, 4: 10},
}
# Which climb pool a revive pool copies, plus what it adds on top.
REVIVE_FROM = {9: (2, ["r2_15_1"]), 10: (3, ["r2_15_1"]), 11: (5, []), 12: (6, []), 13: (8, [])}
REVIVE_FIRST = ["r2_1_2", "r2_1_3", "r2_7_1"]


def pool_members(k):
    members = list(POOL_BASE)
    for lvl in range(2, min(k, 5) + 1):
        members += POOL_ADD[lvl]
    return members


def build_pools():
    out = []
    for k in range(1, 14):
        if k <= 8:
            members = pool_members(k)
        else:
            src, extra = REVIVE_FROM[k]
            members = list(REVIVE_FIRST)
            for m in pool_members(src) + extra:
                if m not in members:
                    members.append(m)
        out.append({
            "Number": f"r_{k}",
            "rare": {str(r): p for r, p in POOL_RARE[k].items()},
            "reward": {m: True for m in members},
        })
    return out


# ---------------------------------------------------------------------------------------
# Permanent upgrades, in the order the upgrade screen lists them.
# (Number, num1, max, first price, price growth, zh name, en name, zh des, en des)
REWARDS3 = [
    ("r3_1", 0.05, 10, 100, 1.35, "巨型开局", "Big Start",
     "每级使开局方块变大5%", "Start blocks 5% bigger per level"),
    ("r3_2", 2, 5, 150, 1.8, "额外方块", "Extra Blocks",
     "每级开局多2个方块", "+2 starting blocks per level"),
    ("r3_3", 0.1, 5, 120, 1.6, "黏块补给", "Jelly Supply",
     "每级使每个目标多得1个黏块的几率+10%", "+10% chance per level of a bonus jelly block per target"),
    ("r3_4", 0.1, 5, 120, 1.6, "金块补给", "Gold Supply",
     "每级使每个目标多得1个金块的几率+10%", "+10% chance per level of a bonus gold block per target"),
    ("r3_5", 0.005, 6, 200, 1.5, "稳固平台", "Steady Platforms",
     "每级使出块时出现平台的几率+0.5%", "+0.5% platform chance per block per level"),
    ("r3_6", 0.01, 5, 150, 1.6, "果冻之心", "Jelly Heart",
     "每级使方块变成黏块的几率+1%", "+1% jelly block chance per level"),
    ("r3_7", 0.01, 5, 150, 1.6, "点石成金", "Midas Touch",
     "每级使方块变成金块的几率+1%", "+1% gold block chance per level"),
    ("r3_8", 0.1, 10, 200, 1.4, "金币加成", "Gold Bonus",
     "每级使结算金币+10%", "+10% run-end gold per level"),
]


def price(first, growth, level):
    p = first * growth ** (level - 1)
    step = 10 if p < 1000 else 50
    return int(round(p / step) * step)


def build_rewards3():
    out = []
    for i, (number, n1, mx, first, growth, zh, en, dzh, den) in enumerate(REWARDS3):
        out.append({
            "Number": number,
            "Des_name": tr(zh, en),
            "Des": tr(dzh, den),
            "Rare": 1 + i * 4 // len(REWARDS3),
            "Image": f"up{i + 1}",
            "Type": f"up{i + 1}",
            "num": {"num1": num(n1), "max": mx},
            "cost": {str(L): price(first, growth, L) for L in range(1, mx + 1)},
        })
    return out


CODES = [("STACK2027", 1000), ("WELCOME", 500), ("新年快乐", 888), ("SKYHIGH", 300)]


def build_codes():
    return [{"Number": c, "gold": g} for c, g in CODES]


# ---------------------------------------------------------------------------------------
# Height ladder. Each row pairs an English and a Chinese unit word; a value in the Chinese
# unit is the English value times the row factor.
LADDER = [
    ("m", "米", Fraction(1)),
    ("km", "米", Fraction(1000)),
    ("km", "万米", Fraction(1, 10)),
    ("Mm", "万米", Fraction(100)),
    ("Gm", "亿米", Fraction(10)),
    ("A.U.", "天文单位", Fraction(1)),
    ("k A.U.", "天文单位", Fraction(1000)),
    ("k A.U.", "万天文单位", Fraction(1, 10)),
    ("ly", "光年", Fraction(1)),
    ("k ly", "光年", Fraction(1000)),
    ("k ly", "万光年", Fraction(1, 10)),
    ("M ly", "万光年", Fraction(100)),
    ("G ly", "亿光年", Fraction(10)),
]

# Unit sizes in metres. 1 A.U. = 149.6 Gm and 1 ly = 63 240 A.U., rounded so that the
# English and Chinese steps stay exact multiples of each other.
AU = Fraction(1496, 10) * 10 ** 9
LY = 63240 * AU
METRES = {
    "m": Fraction(1), "km": Fraction(10 ** 3), "Mm": Fraction(10 ** 6), "Gm": Fraction(10 ** 9),
    "A.U.": AU, "k A.U.": 1000 * AU, "ly": LY, "k ly": 1000 * LY, "M ly": 10 ** 6 * LY,
    "G ly": 10 ** 9 * LY,
    "米": Fraction(1), "万米": Fraction(10 ** 4), "亿米": Fraction(10 ** 8), "天文单位": AU,
    "万天文单位": 10 ** 4 * AU, "光年": LY, "万光年": 10 ** 4 * LY, "亿光年": 10 ** 8 * LY,
}
UNIT_EN = {
    "m": "m", "km": "km", "Mm": "Mm", "Gm": "Gm", "A.U.": "A.U.", "k A.U.": "k A.U.",
    "ly": "ly", "k ly": "k ly", "M ly": "M ly", "G ly": "G ly",
    # Chinese words only show in English right after a language switch mid-run.
    "米": "m", "万米": "ten thousand m", "亿米": "hundred million m", "天文单位": "A.U.",
    "万天文单位": "ten thousand A.U.", "光年": "ly", "万光年": "ten thousand ly",
    "亿光年": "hundred million ly",
}

# The climb. (ladder row, target in the English unit, icon, backdrop, block level,
#  Reward_size, zh name, en name, zh des, en des). Reward_size is tuned against the
#  simulation below so each stretch takes roughly the same number of blocks.
TARGETS = [
    (0, 2, 1, 1, 1, 1.0, "草丛", "Bushes",
     "先越过脚边的草丛吧。", "First, clear the bushes at your feet."),
    (0, 8, 2, 1, 1, 1.28, "小木屋", "Log Cabin",
     "比木屋的烟囱还要高。", "Taller than the cabin's chimney."),
    (0, 16, 3, 1, 1, 1.25, "老橡树", "Old Oak",
     "树梢的鸟窝都在脚下了。", "The nests in the treetop are below you."),
    # The base block is still around below this one, so nothing shrinks the blocks yet:
    # the growth before it stays small and this target pays it all back at once.
    (0, 30, 4, 1, 1, 4.2875, "居民楼", "Apartment Block",
     "和十几层的楼房一样高。", "As tall as a dozen floors."),
    (0, 120, 3, 1, 2, 2.5, "红杉巨木", "Giant Redwood",
     "世上最高的树也不过如此。", "The tallest trees on Earth stop here."),
    (0, 300, 4, 2, 2, 3.3, "摩天大楼", "Skyscraper",
     "整座城市的天际线尽在脚下。", "The whole skyline lies below."),
    (0, 900, 6, 2, 2, 3.45, "热气球", "Hot-Air Balloon",
     "和悠闲的热气球打个招呼。", "Wave to the drifting balloons."),
    (1, 3, 5, 2, 2, 3.3, "雪山之巅", "Snowy Summit",
     "云雾缭绕的雪峰就在身旁。", "Snowy peaks wrapped in mist."),
    (1, 10, 7, 3, 2, 4.2, "客机航线", "Jet Route",
     "窗外的乘客正惊讶地看着你。", "Passengers stare out of their windows."),
    (1, 40, 8, 3, 2, 2.65, "平流层", "Stratosphere",
     "天空在这里渐渐变暗。", "Here the sky begins to darken."),
    (2, 120, 8, 3, 2, 3.45, "极光之境", "Aurora",
     "绚丽的极光在塔边舞动。", "Auroras dance around your tower."),
    (2, 400, 9, 4, 2, 2.25, "空间站", "Space Station",
     "宇航员正隔着舷窗向你挥手。", "Astronauts wave through the porthole."),
    (2, 1200, 9, 4, 3, 3.45, "极轨卫星", "Polar Satellite",
     "卫星一圈圈掠过地球两极。", "Satellites circle over the poles."),
    (3, 4, 9, 4, 3, 2.8, "辐射带", "Radiation Belt",
     "看不见的粒子在这里呼啸。", "Unseen particles roar around here."),
    (3, 12, 9, 4, 3, 2.95, "地球直径", "Earth's Width",
     "塔高已超过整个地球的直径。", "Taller than the whole Earth is wide."),
    (3, 36, 9, 4, 3, 3.45, "同步轨道", "Geostationary Orbit",
     "这里的卫星仿佛静止不动。", "Satellites here seem to hang still."),
    (3, 120, 13, 4, 3, 3.1, "近地小行星", "Near-Earth Asteroid",
     "一颗小行星慢悠悠地飘过。", "An asteroid ambles past."),
    (3, 384, 10, 4, 3, 3.4, "月球", "The Moon",
     "伸手就能摸到月亮。", "Reach out and touch the Moon."),
    (3, 1300, 10, 4, 3, 2.9, "地月系边疆", "Edge of Earth's Pull",
     "地球的引力在这里渐渐消失。", "Earth's pull fades away here."),
    (4, 4, 13, 4, 3, 4.0, "流浪彗星", "Wandering Comet",
     "彗星拖着长长的尾巴掠过。", "A comet sweeps by, trailing its tail."),
    (4, 15, 12, 4, 3, 2.7, "太阳风暴", "Solar Storm",
     "炽热的粒子从太阳奔涌而来。", "Hot particles stream from the Sun."),
    (4, 45, 11, 4, 3, 3.45, "金星", "Venus",
     "明亮的晨星就在眼前。", "The bright morning star is right here."),
    (4, 150, 12, 4, 3, 4.0, "日地之距", "Sun Distance",
     "塔高已等于地球到太阳的距离。", "Your tower spans Earth to Sun."),
    (5, 4, 13, 5, 4, 2.6, "小行星带", "Asteroid Belt",
     "无数岩石在轨道上翻滚。", "Countless rocks tumble in orbit."),
    (5, 12, 11, 5, 4, 3.5, "土星", "Saturn",
     "美丽的光环触手可及。", "Its lovely rings are within reach."),
    (5, 40, 11, 5, 4, 2.8, "冥王星", "Pluto",
     "遥远的矮行星在寒冷中独行。", "A far-off dwarf planet drifts in the cold."),
    (5, 120, 12, 5, 4, 3.45, "日球层顶", "Heliopause",
     "太阳风在这里走到尽头。", "The solar wind ends here."),
    (5, 400, 9, 5, 4, 2.8, "孤独的探测器", "Lone Probe",
     "一艘老探测器仍在默默远行。", "An old probe still sails on."),
    (5, 1200, 9, 5, 4, 3.5, "星际边缘", "Interstellar Edge",
     "阳光在这里和星光一样微弱。", "Sunlight here is faint as starlight."),
    (6, 4, 13, 5, 4, 3.85, "奥尔特云内缘", "Inner Oort Cloud",
     "冰冷的彗星胚胎在这里沉睡。", "Icy seeds of comets sleep here."),
    (6, 15, 13, 5, 4, 4.05, "彗星故乡", "Comet Homeland",
     "千万颗彗星从这里出发。", "Countless comets set out from here."),
    (7, 60, 13, 5, 4, 4.25, "奥尔特云深处", "Deep Oort Cloud",
     "太阳系最遥远的角落。", "The farthest corner of the Solar System."),
    (8, 4, 12, 5, 4, 3.55, "比邻星", "Proxima Centauri",
     "离太阳最近的恒星。", "The nearest star to the Sun."),
    (8, 15, 12, 5, 4, 3.15, "天狼星", "Sirius",
     "夜空中最亮的星。", "The brightest star in the night sky."),
    (8, 50, 14, 5, 4, 2.8, "近邻星群", "Neighbour Stars",
     "附近的恒星像灯火一样闪烁。", "Nearby stars twinkle like lanterns."),
    (8, 150, 14, 5, 4, 2.85, "毕星团", "Hyades",
     "一簇金色的星团。", "A golden cluster of stars."),
    (8, 440, 14, 5, 4, 2.45, "昴星团", "Pleiades",
     "七姐妹星在身边闪耀。", "The Seven Sisters sparkle beside you."),
    (8, 1300, 14, 5, 5, 4.2, "猎户座星云", "Orion Nebula",
     "新的恒星正在这里诞生。", "New stars are being born here."),
    (9, 5, 14, 6, 5, 4.05, "蟹状星云", "Crab Nebula",
     "一颗超新星留下的残骸。", "The remains of a supernova."),
    (9, 20, 15, 6, 5, 2.65, "银河系中心", "Galactic Centre",
     "巨大的黑洞潜伏在银河深处。", "A huge black hole lurks in the galaxy's heart."),
    (10, 60, 15, 6, 5, 3.45, "银河系边缘", "Galaxy's Rim",
     "回望银河，一片璀璨。", "Look back on the dazzling Milky Way."),
    (10, 200, 15, 6, 5, 3.5, "麦哲伦云", "Magellanic Clouds",
     "银河系身边的两个小伙伴。", "Two small companions of our galaxy."),
    (10, 700, 16, 6, 5, 3.6, "星系际空间", "Intergalactic Space",
     "星系之间空旷而寂静。", "Vast, silent space between galaxies."),
    (10, 2500, 15, 6, 5, 3.0, "仙女座星系", "Andromeda",
     "离我们最近的大型旋涡星系。", "The nearest great spiral galaxy."),
    (11, 8, 14, 6, 5, 4.0, "本星系群", "Local Group",
     "银河的大家庭尽收眼底。", "Our galaxy's whole family in view."),
    (11, 30, 14, 6, 5, 3.15, "室女座星系团", "Virgo Cluster",
     "上千个星系聚在一起。", "Over a thousand galaxies gather here."),
    (11, 100, 14, 6, 5, 2.8, "后发座星系团", "Coma Cluster",
     "密密麻麻的星系像一团蜂群。", "Galaxies swarm like bees."),
    (11, 300, 16, 6, 5, 3.5, "超星系团", "Supercluster",
     "星系团连成了巨大的网络。", "Clusters link into a vast web."),
    (11, 1000, 16, 6, 5, 4.25, "宇宙长城", "Great Wall",
     "由星系组成的宏伟长城。", "A mighty wall built of galaxies."),
    (12, 4, 15, 6, 5, 2.95, "远古类星体", "Ancient Quasar",
     "来自年轻宇宙的耀眼光芒。", "A blaze of light from the young universe."),
    (12, 13, 15, 6, 5, 3.65, "宇宙黎明", "Cosmic Dawn",
     "第一批星系在这里点亮。", "The first galaxies lit up here."),
    (12, 46, 16, 6, 5, 2.0, "宇宙视界", "Cosmic Horizon",
     "目光所及的最远处。", "The farthest place eyes can reach."),
    (12, -1, 16, 6, 5, 1.5, "无尽之境", "The Endless",
     "没有尽头，继续堆叠吧！", "No end in sight. Keep stacking!"),
]

# Hazards per target: each kind shows up alone first, announced, then joins the mix.
DANGER_PLAN = {
    3: ["wind_1_1"],
    5: ["wind_2_1"],
    6: ["cloud_1"],
    7: ["wind_2_2", "cloud_2"],
    8: ["freeze_1"],
    9: ["cloud_2", "freeze_1"],
    10: ["wind_3_2", "freeze_2"],
    11: ["meteor_1"],
    12: ["meteor_1", "freeze_2"],
    13: ["lose_1"],
    14: ["lose_1", "meteor_1"],
    15: ["meteor_2", "freeze_2"],
    16: ["lose_2", "meteor_2"],
    17: ["meteor_2", "lose_1"],
    18: ["freeze_2", "meteor_2", "lose_2"],
    19: ["meteor_3", "freeze_1"],
    20: ["rays_1"],
    21: ["rays_1", "meteor_2"],
    22: ["rays_2", "lose_2"],
    23: ["meteor_3", "lose_2"],
    24: ["freeze_3", "meteor_2", "rays_1"],
    25: ["rays_2", "freeze_2", "lose_2"],
    26: ["meteor_3", "lose_3", "wind_4_3"],
    27: ["freeze_3", "meteor_3"],
    28: ["lose_3", "freeze_2", "meteor_2"],
    29: ["meteor_3", "freeze_3", "cloud_3"],
    30: ["freeze_4", "lose_2"],
    31: ["meteor_3", "rays_3", "lose_3"],
    32: ["rays2_1"],
    33: ["rays2_1", "meteor_3"],
    34: ["rays2_2", "freeze_3", "lose_3"],
    35: ["rays2_2", "meteor_3", "rays_3"],
    36: ["rays2_2", "lose_3", "freeze_3"],
    37: ["rays2_3", "meteor_4", "cloud_4"],
    38: ["rays2_3", "lose_4", "rays_4"],
    39: ["black_hole_1"],
    40: ["black_hole_1", "rays2_2"],
    41: ["black_hole_2", "meteor_3", "lose_3"],
    42: ["black_hole_2", "rays2_3", "freeze_3"],
    43: ["black_hole_2", "meteor_4", "lose_4"],
    44: ["black_hole_3", "rays2_3", "wind_4_3"],
    45: ["black_hole_3", "meteor_4", "lose_4", "freeze_4"],
    46: ["black_hole_3", "rays2_3", "meteor_4", "cloud_3"],
    47: ["black_hole_4", "lose_4", "wind_5_3"],
    48: ["black_hole_4", "rays2_4", "meteor_4", "freeze_4"],
    49: ["black_hole_4", "rays2_4", "lose_4", "cloud_4"],
    50: ["black_hole_4", "rays2_4", "meteor_4", "wind_5_3"],
    51: ["black_hole_4", "rays2_4", "lose_4", "freeze_4"],
    52: ["black_hole_4", "rays2_4", "meteor_4", "lose_4"],
}

MESSAGES = {
    3: (tr("起风了！风会把方块吹向一侧。", "The wind is up! It pushes blocks sideways."), None),
    4: (None, tr("方块变得更复杂了！", "The blocks get trickier!")),
    6: (tr("云朵飘来，会遮住视线，云中的方块结冰更快。",
           "Clouds drift in. They block the view, and blocks inside freeze faster."), None),
    8: (tr("寒气来袭！结冰的方块会变得很滑。", "A cold front! Iced blocks turn slippery."), None),
    11: (tr("小心流星！撞击会炸伤并推开方块。", "Watch for meteors! They blast and shove blocks."),
         tr("冲出大气层，进入太空！", "Out of the atmosphere and into space!")),
    12: (None, "方块变得更复杂了！"),
    13: (tr("太空碎片混入，会出现不规则方块！", "Space junk! Odd-shaped blocks will turn up."), None),
    20: (tr("太阳风暴！阳光会灼伤你的方块。", "Solar storm! Sunlight scorches your blocks."), None),
    23: (None, "方块变得更复杂了！"),
    29: (None, tr("告别太阳系，驶向群星！", "Farewell, Solar System. On to the stars!")),
    32: (tr("附近的恒星会向高塔发射光束！", "Nearby stars fire beams at your tower!"), None),
    37: (None, "方块变得更复杂了！"),
    39: (tr("黑洞出现！它会吞噬靠近的方块。", "A black hole! It swallows blocks that come near."),
         None),
    41: (None, tr("你已飞出银河系！", "You have left the Milky Way!")),
    52: (None, tr("前方是无尽的宇宙，尽情堆叠吧！", "Endless space ahead. Stack away!")),
}

# Share of players beaten, shown in the reward choice.
PER = [0.05, 0.12, 0.2, 0.28, 0.35, 0.42, 0.48, 0.54, 0.59, 0.64,
       0.68, 0.72, 0.75, 0.78, 0.805, 0.83, 0.85, 0.87, 0.885, 0.9,
       0.91, 0.92, 0.93, 0.94, 0.945, 0.95, 0.955, 0.96, 0.965, 0.97,
       0.973, 0.976, 0.979, 0.981, 0.983, 0.985, 0.987, 0.989, 0.99, 0.991,
       0.992, 0.993, 0.994, 0.995, 0.996, 0.996, 0.997, 0.997, 0.998, 0.998,
       0.999, 0.999, 0.999]

# Gold paid at run end for the last passed target; t_0 is paid even when not reached.
def reward_gold(i):
    return 5 * round((5 + 5 * i + 0.45 * i * i) / 5)


def reward_pool(i):
    bounds = [6, 12, 18, 24, 30, 37, 44]  # first index of r_2 .. r_8
    return f"r_{1 + sum(1 for b in bounds if i >= b)}"


def resume_num(i):
    return 1 if i < 10 else (2 if i < 30 else 3)


def resume_gold(i):
    return 10 * round((100 + 15 * i) / 10)


def complex2(i, n):
    return 0.0 if i < 14 else round(0.03 + 0.27 * (i - 14) / (n - 15), 3)


def down_speed(i, n):
    return round(1.2 + 1.3 * i / (n - 1), 2)


# Budget slack: blocks granted at a target beyond what the next stretch needs on paper.
# Generous early, thin late, where reward picks and revives have to carry the run.
def budget_slack(i):
    return 3 if i < 10 else (1 if i < 20 else (0 if i < 30 else (-1 if i < 40 else -2)))


# The first grants pay the next stretch as a real player builds it (PLAY_EFFICIENCY), so a
# fair run reaches t_4 before it needs reward picks or a revive.
LEARNING_GRANTS = 4


# ---------------------------------------------------------------------------------------
# Climb simulation.
#
# A new block's cell adds 0.64 x scale world units, and a rise of dy world units shows as
# dy x 1.5 x size / scale, so one stacked cell always shows as 0.96 x size, whatever the
# scale or the shrinking. A typical block raises a narrow tower by about 0.4 of its cells
# (the tower is about two and a half cells wide). Level 5 blocks replace the current level
# with chance Complex2.

CELL_SHOWN = 0.96
TOWER_WIDTH = 2.5
START_BLOCKS = 5
# A run starts at block scale 2 with size 1 (shown metres = world units x 0.75).
START_SCALE = 2.0
# Nothing shrinks while the base block is still in the tower: it goes once it falls 30 units
# below the camera, about 19.5 shown metres up. Every stretch that starts below this height
# (with margin) builds with unshrunk blocks, which must stay at most MAX_EARLY_SCALE.
BASE_SHOWN_METRES = 22
MAX_EARLY_SCALE = 3.2
# Real towers waste blocks (misdrops, blasts, black holes): the report's second budget
# assumes only this share of blocks ends up holding the tower up.
PLAY_EFFICIENCY = 0.7


def level_rise(cubes):
    rise = {}
    for lvl in range(1, 6):
        recs = [c for c in cubes if c["Level"] == lvl]
        total = sum(c["Weight"] for c in recs)
        cells = sum(c["Weight"] * len(c["pose"]) for c in recs) / total
        rise[lvl] = cells / TOWER_WIDTH
    return rise


def simulate(targets, rise, chinese):
    """Blocks each stretch needs when nothing but the targets' own growth helps.

    Rows: (blocks, hundredths per block, gap, size, scale, early). scale is the block scale
    before any shrinking; early marks a stretch that starts while the base block may still
    be there, so that scale is what really lands.
    """
    rows = []
    size = 1.0
    scale = START_SCALE
    height = 0.0  # in the current unit
    for i, t in enumerate(targets):
        # (the growth per new target, targetUpper, is 0 without reward picks)
        n = t["Num1"] if chinese else t["Num"]
        unit = t["Unit1"] if chinese else t["Unit"]
        early = METRES[unit] == 1 and height < BASE_SHOWN_METRES
        lvl = t["Complex"]
        r = (1 - t["Complex2"]) * rise[lvl] + t["Complex2"] * rise[5]
        per_block = CELL_SHOWN * size * r
        if n < 0:
            rows.append((None, per_block * 100, None, size, scale, early))
            break
        gap = n - height
        rows.append((gap / per_block, per_block * 100, gap, size, scale, early))
        size *= t["Reward_size"]
        scale *= t["Reward_size"]
        if i + 1 < len(targets):
            unit_now = t["Unit1"] if chinese else t["Unit"]
            unit_next = targets[i + 1]["Unit1"] if chinese else targets[i + 1]["Unit"]
            f = t["Trans1"] if chinese else t["Trans"]
            height = n
            if unit_next != unit_now:
                size /= f
                # the game's ChangeUnit: hundredths divided and truncated
                height = math.trunc(f32(n * 100) / f32(f)) / 100
    return rows


def build_targets(rise):
    out = []
    n = len(TARGETS)
    for i, (row, num_en, pic, scene, cplx, rsize, zh, en, dzh, den) in enumerate(TARGETS):
        unit, unit1, tran0 = LADDER[row]
        num_zh = num_en * tran0 if num_en >= 0 else Fraction(-1)
        if num_zh.denominator != 1:
            raise SystemExit(f"t_{i}: {num_en} {unit} is not a whole number of {unit1}")
        if i + 1 < n:
            nrow = TARGETS[i + 1][0]
            nunit, nunit1, _ = LADDER[nrow]
            trans = METRES[nunit] / METRES[unit]
            trans1 = METRES[nunit1] / METRES[unit1]
            # the two languages must step by the same physical amount
            if trans1 != trans * tran0 / LADDER[nrow][2]:
                raise SystemExit(f"t_{i}: unit steps disagree between languages")
        else:
            trans = trans1 = Fraction(1)
        danger = {str(k + 1): d for k, d in enumerate(DANGER_PLAN.get(i, []))}
        rec = {
            "Number": f"t_{i}",
            "Des_name": tr(zh, en),
            "Des": tr(dzh, den),
            "Pic": pic,
            "high": num_en,
            "Num": num_en,
            "Num1": int(num_zh),
            "Unit": unit,
            "Unit1": unit1,
            "Trans": num(trans),
            "Trans1": num(trans1),
            "Tran0": num(tran0),
            "Reward": reward_pool(i),
            "Reward_cube": 0,  # filled from the simulation below
            "Reward_size": num(rsize),
            "Reward_gold": reward_gold(i),
            "Resume_num": resume_num(i),
            "Resume_gold": resume_gold(i),
            "scene": f"scene_{scene}",
            "danger": danger,
            "Complex": cplx,
            "Complex2": num(complex2(i, n)),
            "DownSpeed": num(down_speed(i, n)),
        }
        m1, m2 = MESSAGES.get(i, (None, None))
        if m1:
            rec["Message1"] = m1
        if m2:
            rec["Message2"] = m2
        rec["Per"] = PER[i]
        out.append(rec)

    en_rows = simulate(out, rise, chinese=False)
    for i, rec in enumerate(out):
        if i + 1 < len(out) and en_rows[i + 1][0] is not None:
            blocks = en_rows[i + 1][0]
        else:
            blocks = 12  # the open-ended climb: a steady drip of blocks
        grant = math.ceil(blocks) + budget_slack(i)
        if i < LEARNING_GRANTS:
            grant = max(grant, math.ceil(blocks / PLAY_EFFICIENCY))
        rec["Reward_cube"] = max(1, grant)
    return out


# ---------------------------------------------------------------------------------------
# Texts that the screens show or queue, besides the data's own names and descriptions.
UI_TEXTS = [
    ("大小", "Size"),
    # Height and the share line are glued straight to numbers, so the English keeps a space.
    ("高度", "Height "),
    ("获得金块+", "Gold block +"),
    ("获得黏块+", "Jelly block +"),
    ("获得砖块+", "Blocks +"),
    ("超过", "Better than "),
    ("%的玩家！", "% of players!"),
    ("升级", "Upgrade"),
    ("已达到升级上限", "Max level reached"),
    ("金币不足", "Not enough gold"),
    ("每天次数用完", "Done for today"),
    ("广告次数已达上线", "Daily ad limit reached"),
    ("广告冷却中", "Ad cooling down"),
    ("充值", "Top-up"),
    ("加载广告", "Loading ad..."),
    ("是否观看广告获得500金币？", "Watch an ad for 500 gold?"),
    ("金币", "Gold"),
    ("特殊方块不能改变", "Special blocks can't be changed"),
    ("重生次数不足", "No revives left"),
    ("今日已到达广告上限，直接发放奖励", "Daily ad limit reached. Reward granted!"),
    ("获得一次目标奖励", "Get one target reward"),
    ("兑换码无效", "Invalid code"),
    ("兑换码已使用", "Code already used"),
    ("兑换成功", "Code redeemed!"),
    ("是否放弃本轮游戏？", "Give up this run?"),
    ("广告获取失败，请检查网络连接", "Ad failed to load. Check your connection."),
    ("广告获取失败，本次免广告", "Ad failed to load. This one's on us!"),
]
LANGUAGE_NAMES = {"zh-CN": ("简体中文", "Chinese"), "en-US": ("English", "English")}


def is_chinese(s):
    return any("\u3400" <= ch <= "\u9fff" for ch in s)


def build_locales():
    for zh, en in UI_TEXTS:
        tr(zh, en)
    zh_table, en_table = {}, {}
    for key, en in EN.items():
        zh_table[key] = key
        en_table[key] = en
    for word, en in UNIT_EN.items():
        zh_table[word] = word
        en_table[word] = en
    for code, (zh, en) in LANGUAGE_NAMES.items():
        zh_table[code] = zh
        en_table[code] = en
    for key, val in zh_table.items():
        if is_chinese(key) and val != key:
            raise SystemExit(f"Chinese table must map {key!r} to itself")
    for key, val in en_table.items():
        if is_chinese(val):
            raise SystemExit(f"English text for {key!r} is still Chinese")
    return zh_table, en_table


# ---------------------------------------------------------------------------------------
# Cross-checks.

def check_all(docs, zh_table, en_table, rise):
    cubes, cutes, targets, dangers, pools, rewards2, rewards3, codes = docs
    fail = []

    def need(cond, msg):
        if not cond:
            fail.append(msg)

    cute_ids = {c["Number"] for c in cutes}
    for c in cubes:
        if c["Level"] > 5:
            continue
        cells = [tuple(int(v) for v in p.split(",")) for p in c["pose"].values()]
        for v, mask in corner_tiles(cells).items():
            need(1 <= mask <= 15, f"{c['Number']}: corner {v} has mask {mask}")
            for k in (1, 2, 3, 4):
                need(f"t_{k}_{mask}" in cute_ids, f"missing tile t_{k}_{mask}")
    need(all(c["Dir"] == 1 for c in cutes[:15]), "key 1 tiles must come first")
    for lvl in range(1, 6):
        need(any(c["Level"] == lvl and c["Weight"] > 0 for c in cubes), f"level {lvl} empty")
    for n in range(1, 6):
        need(any(c["Number"] == f"cube_6_{n}" for c in cubes), f"cube_6_{n} missing")

    danger_ids = {d["Number"]: d for d in dangers}
    need(sorted({d["Type"] for d in dangers}) == sorted(DANGER_TYPES), "hazard kinds incomplete")
    for d in dangers:
        need(1 <= d["Rare"] <= 4, f"{d['Number']}: Rare out of range")
        if d["Type"] == "wind":
            parts = d["Number"].split("_")
            need(len(parts) >= 3 and parts[2] in ("1", "2", "3"), f"{d['Number']}: wind effect")
    seen_types = []
    for i, t in enumerate(targets):
        need(t["Number"] == f"t_{i}", "targets out of order")
        types = []
        for v in t["danger"].values():
            need(v in danger_ids, f"{t['Number']}: unknown hazard {v}")
            types.append(danger_ids[v]["Type"])
        need(len(set(types)) == len(types), f"{t['Number']}: one hazard kind twice")
        for ty in types:
            if ty not in seen_types:
                need(len(types) == 1, f"{t['Number']}: {ty} must first come alone")
                need("Message1" in t, f"{t['Number']}: {ty} arrives unannounced")
                seen_types.append(ty)
        need(t["Tran0"] != 0, f"{t['Number']}: Tran0 is 0")
        need(1 <= t["Complex"] <= 5, f"{t['Number']}: Complex out of range")
        need(1 <= t["Resume_num"] <= 3, f"{t['Number']}: Resume_num out of range")
        need(t["Num"] >= 0 or i == len(targets) - 1, f"{t['Number']}: open-ended too early")
    need(sorted(seen_types) == sorted(DANGER_TYPES), f"hazards never met: {seen_types}")
    need(targets[-1]["Num"] < 0 and targets[-1]["Num1"] < 0, "last target must be open-ended")
    for key in ("Complex", "Reward_gold", "Resume_gold", "DownSpeed", "Per"):
        vals = [t[key] for t in targets]
        need(vals == sorted(vals), f"{key} must not fall along the climb")
    need(targets[0]["Complex"] == 1 and targets[0]["Unit"] == "m" and targets[0]["Unit1"] == "米",
         "t_0 must start in metres at level 1")
    need(targets[0]["Reward_cube"] > 0, "t_0 must grant blocks")

    pool_ids = {p["Number"]: p for p in pools}
    r2_ids = {r["Number"]: r for r in rewards2}
    for t in targets:
        need(t["Reward"] in pool_ids, f"{t['Number']}: unknown pool {t['Reward']}")
    for scene, pool in {"scene_1": "r_9", "scene_2": "r_10", "scene_3": "r_11",
                        "scene_4": "r_12", "scene_5": "r_13", "scene_6": "r_13"}.items():
        need(pool in pool_ids, f"revive pool {pool} missing")
    for p in pools:
        need(sum(p["rare"].values()) == 100, f"{p['Number']}: rarities do not sum to 100")
        for key in p["reward"]:
            need(key in r2_ids, f"{p['Number']}: unknown reward {key}")
        need(len(p["reward"]) >= 6, f"{p['Number']}: pool too small")
        rares = {r2_ids[k]["Rare"] for k in p["reward"] if k in r2_ids}
        for r in p["rare"]:
            need(int(r) in rares, f"{p['Number']}: band {r} has no reward of that rarity")
    need(sorted({r["Type"] for r in rewards2}) == sorted(REWARD_TYPES), "reward types incomplete")
    for number, typ in (("r2_3_1", "gold2"), ("r2_4_1", "stick2"), ("r2_8_1", "base3"),
                        ("r2_9_1", "big4"), ("r2_13_1", "big5")):
        need(number in r2_ids and r2_ids[number]["Type"] == typ, f"{number} must be {typ}")
    for number in ("r2_9_1", "r2_13_1"):
        need("num2" in r2_ids[number]["num"], f"{number} needs num2")
    for r in rewards2:
        need("max" in r["num"] and "num1" in r["num"], f"{r['Number']}: num incomplete")
        if r["Type"] == "big1":
            need("num2" in r["num"], f"{r['Number']}: big1 needs num2")
    # "complex" raises the block level; only pools whose targets stay at level 4 or below
    # may offer it, or the level would leave the 1..5 range.
    complex_ids = {r["Number"] for r in rewards2 if r["Type"] == "complex"}
    scene_pool = {"scene_1": "r_9", "scene_2": "r_10", "scene_3": "r_11", "scene_4": "r_12",
                  "scene_5": "r_13", "scene_6": "r_13"}
    for t in targets:
        for pool in (t["Reward"], scene_pool[t["scene"]]):
            if complex_ids & set(pool_ids[pool]["reward"]):
                need(t["Complex"] + 1 <= 5 and pool != t["Reward"],
                     f"{t['Number']}: pool {pool} offers complex")
    for i, r in enumerate(rewards3):
        need(r["Number"] == f"r3_{i + 1}", "upgrades out of order")
        mx = r["num"]["max"]
        costs = [r["cost"].get(str(L)) for L in range(1, mx + 1)]
        need(all(c is not None for c in costs), f"{r['Number']}: missing price")
        need(costs == sorted(costs) and len(set(costs)) == len(costs),
             f"{r['Number']}: prices must rise")
    need(len(rewards3) == 8, "eight upgrades expected")

    # Unit arithmetic with the game's own steps (32-bit floats, truncation).
    for i, t in enumerate(targets[:-1]):
        nxt = targets[i + 1]
        for lang, unit, nunit, n, nn, f in (
                ("en", t["Unit"], nxt["Unit"], t["Num"], nxt["Num"], t["Trans"]),
                ("zh", t["Unit1"], nxt["Unit1"], t["Num1"], nxt["Num1"], t["Trans1"])):
            if unit == nunit:
                need(f == 1, f"{t['Number']} {lang}: same unit but factor {f}")
                continue
            carried = math.trunc(f32(n * 100) / f32(f))
            if nn >= 0:
                need(nn * 100 - carried >= 200,
                     f"{t['Number']} {lang}: {n} {unit} -> {carried / 100} {nunit}, next {nn}")
    for t in targets[:-1]:
        h = t["Num"] * 100
        to_zh = math.trunc(f32(f32(h) * f32(t["Tran0"])))
        back = math.trunc(f32(f32(t["Num1"] * 100) / f32(t["Tran0"])))
        need(to_zh == t["Num1"] * 100, f"{t['Number']}: {h} x Tran0 gives {to_zh}")
        need(back == h, f"{t['Number']}: {t['Num1'] * 100} / Tran0 gives {back}")

    # Balance: every stretch a similar handful of blocks, and whole-unit progress visible.
    for lang in (False, True):
        rows = simulate(targets, rise, lang)
        for i, (blocks, hundredths, gap, _, scale, early) in enumerate(rows):
            if blocks is None:
                continue
            if i == 0:
                need(blocks <= START_BLOCKS - 2, f"t_0 needs {blocks:.1f} of {START_BLOCKS} blocks")
            else:
                need(5.5 <= blocks <= 15, f"t_{i}: {blocks:.1f} blocks")
            need(hundredths >= 5, f"t_{i}: only {hundredths:.1f} hundredths per block")
            # float noise of the Reward_size product must not trip an exact 3.2
            need(not early or scale <= MAX_EARLY_SCALE * (1 + 1e-9),
                 f"t_{i} {'zh' if lang else 'en'}: unshrunk block scale {scale:.3g} "
                 "next to the base block")

    # Every text the data shows has both translations.
    shown = []
    for c in cubes:
        shown.append(c["Des_name"])
    for group in (targets, dangers, rewards2, rewards3):
        for r in group:
            shown += [r.get("Des_name"), r.get("Des"), r.get("Message1"), r.get("Message2")]
    for t in targets:
        shown += [t["Unit"], t["Unit1"]]
    for row in LADDER:
        shown += [row[0], row[1]]
    shown += [zh for zh, _ in UI_TEXTS] + list(LANGUAGE_NAMES)
    for s in shown:
        if s is None:
            continue
        need(s in zh_table, f"zh-CN table lacks {s!r}")
        need(s in en_table, f"en-US table lacks {s!r}")
    long_labels = [k for k in ("升级", "大小", "金币", "充值") if len(en_table[k]) > 14]
    need(not long_labels, f"labels too long: {long_labels}")

    if fail:
        print("\n".join("ERROR: " + f for f in fail), file=sys.stderr)
        raise SystemExit(1)


def print_report(targets, rise):
    print("Rise per block (cells): " + ", ".join(f"L{k} {v:.2f}" for k, v in rise.items()))
    print()
    print("| target | English | Chinese | Reward_size | size (en) | base scale | blocks en "
          "| blocks zh | /100 per block | Reward_cube | budget | budget 70% | level | hazards |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    en = simulate(targets, rise, False)
    zh = simulate(targets, rise, True)
    budget = real = START_BLOCKS
    for i, t in enumerate(targets):
        b_en, h_en, _, size, scale, early = en[i]
        b_zh = zh[i][0]
        if b_en is not None:
            budget -= math.ceil(b_en)
            real -= math.ceil(b_en / PLAY_EFFICIENCY)
        budget_txt = f"{budget} | {real}"
        budget += t["Reward_cube"]
        real = max(real, 0) + t["Reward_cube"]
        num_txt = "∞" if t["Num"] < 0 else f"{t['Num']} {t['Unit']}"
        num1_txt = "∞" if t["Num1"] < 0 else f"{t['Num1']} {t['Unit1']}"
        hz = ", ".join(t["danger"].values()) or "-"
        b_en_txt = "-" if b_en is None else f"{b_en:.1f}"
        b_zh_txt = "-" if b_zh is None else f"{b_zh:.1f}"
        scale_txt = f"{max(scale, zh[i][4]):.4g}" if early or zh[i][5] else "-"
        print(f"| {t['Number']} | {num_txt} | {num1_txt} | {t['Reward_size']} | {size:.4g} "
              f"| {scale_txt} | {b_en_txt} | {b_zh_txt} | {h_en:.0f} | {t['Reward_cube']} | {budget_txt} "
              f"| {t['Complex']} | {hz} |")
    print()
    print("budget = blocks left on reaching the target when exactly the listed blocks land "
          "and no reward pick adds any; budget 70% = the same when only 70% of the blocks "
          "count, with a revive (reset to 0) whenever it goes negative; base scale = the block "
          f"scale of a stretch that starts below {BASE_SHOWN_METRES} m, where the base block "
          f"keeps shrinking off (at most {MAX_EARLY_SCALE}); later the shrink holds the "
          "scale near the level's limit.")


def write_json(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(obj, ensure_ascii=False, indent=2) + "\n"
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    with open(path, encoding="utf-8") as f:
        json.load(f)  # reads back, or the run fails here


def main():
    cubes = build_cubes()
    cutes = build_cutes()
    rise = level_rise(cubes)
    targets = build_targets(rise)
    dangers = build_dangers()
    rewards2 = build_rewards2()
    pools = build_pools()
    rewards3 = build_rewards3()
    codes = build_codes()
    zh_table, en_table = build_locales()
    docs = (cubes, cutes, targets, dangers, pools, rewards2, rewards3, codes)
    check_all(docs, zh_table, en_table, rise)

    for name, typ, recs in (
            ("01_cubes.json", "CubeData", cubes),
            ("02_cutes.json", "CuteData", cutes),
            ("03_targets.json", "TargetData", targets),
            ("04_dangers.json", "DangerData", dangers),
            ("05_rewards.json", "RewardData", pools),
            ("06_rewards2.json", "Reward2Data", rewards2),
            ("07_rewards3.json", "Reward3Data", rewards3),
            ("08_codes.json", "CodeData", codes)):
        write_json(os.path.join(JSON_DIR, name), {"version": 1, typ: recs})
    write_json(os.path.join(LOCALE_DIR, "zh-CN", "texts.json"), zh_table)
    write_json(os.path.join(LOCALE_DIR, "en-US", "texts.json"), en_table)

    print_report(targets, rise)
    print()
    print(f"{len(cubes)} block types, {len(cutes)} tiles, {len(targets)} targets, "
          f"{len(dangers)} hazards, {len(pools)} pools, {len(rewards2)} rewards, "
          f"{len(rewards3)} upgrades, {len(codes)} codes, {len(zh_table)} texts per language")


if __name__ == "__main__":
    main()
