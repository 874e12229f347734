#!/usr/bin/env python3
"""Writes the run's views: reward choice, upgrades list, revive dialogs, result, target, share,
help and ranking (layout data only; edit the tables here, not the JSON).

Run from the repository root: /usr/bin/python3 tools/make_views_run.py
"""
import functools

import layoutlib
from layoutlib import (GOLD_TEXT, INK, INK_SOFT, breathe_anim, close_button, dim, image, label, node, popup_anim, rect,
                       sliced, stretch, text_node, tr, write)

# Captions of these views never wrap: they shrink to fit.
header = functools.partial(layoutlib.header, wrap=False)
wide_button = functools.partial(layoutlib.wide_button, wrap=False)

ORANGE = "#e8692a"
COIN = "Images/ui/icon_coin"
REWARD_ICONS = "Images/ui/强化图标/"


def dyn_text(name, rect_c, size=28, color=INK, align="MiddleCenter", bold=False, **kw):
    """A label the view fills in."""
    return node(name, [rect_c, label("", size, color, align=align, bold=bold, **kw)])


def pic(name, path, rect_c, color=None, **kw):
    return node(name, [rect_c, image(path, color=color, raycast=False)], **kw)


def spin_anim(length=8.0):
    return {"type": "Animator", "states": [{"name": "spin", "length": length, "loop": True, "tracks": [
        {"property": "rotation", "keys": [[0, 0], [length, -360]]}]}]}


def glow(name, pos, size, tint=(1, 0.9, 0.55, 0.45), anchor=(0.5, 1)):
    """A slowly turning sun-burst behind an icon."""
    return node(name, [rect(anchor, pos, size), image("Images/ui/star_burst", color=list(tint), raycast=False),
                       spin_anim()])


def template(prefab, name="Template"):
    """A copy of a prefab kept switched off inside a view: the view copies its prefab at run time."""
    return {"prefab": prefab, "name": name, "active": False}


# ---------------------------------------------------------------- reward choice

CARD_W, CARD_H = 146, 236


def reward_item():
    """One card; the toggle sits on the first child, as the choice expects."""
    face = node("Toggle", [stretch(), sliced("card"),
                           {"type": "Toggle", "graphic": "@Toggle/Selected", "transition": "None"}], [
        pic("Frame", "", rect((0.5, 1), (0, -76), (116, 116))),
        pic("Icon", "", rect((0.5, 1), (0, -76), (88, 88))),
        node("Name", [rect((0.5, 0), (0, 46), (CARD_W - 20, 60)),
                      label("", 22, INK, bold=True, bestFit=True, minSize=12, lineSpacing=0.9)]),
        node("Selected", [rect((0, 0), (0, 0), (14, 14), anchor_max=(1, 1)), sliced("card_selected", raycast=False)]),
    ])
    return node("RewardItem", [rect((0.5, 0.5), (0, 0), (CARD_W, CARD_H)),
                               {"type": "RewardItem", "toggle": "@Toggle", "icon": "@Toggle/Icon",
                                "iconBg": "@Toggle/Frame", "desName": "@Toggle/Name",
                                "source": "Prefabs/Ui/RewardItem"}], [face])


def reward_view():
    badge = node("New", [rect((1, 1), (-40, -28), (100, 100)), image("Images/ui/star_burst", raycast=False),
                         breathe_anim("pulse", 1.1, 1.0)], [
        text_node("Text", "新", "NEW", rect((0.5, 0.5), (0, 2), (80, 50)), 30, bold=True, wrap=False, bestFit=True,
                  minSize=14)], rotation=[0, 0, -14])
    cards = node("Cards", [rect((0.5, 1), (0, -312), (470, CARD_H)), {"type": "ToggleGroup"}])
    des = node("DesBg", [rect((0.5, 0), (0, 190), (440, 92)), sliced("input_bg", raycast=False)], [
        dyn_text("Text", rect((0.5, 0.5), (0, 0), (410, 80)), 26, INK, bold=True, bestFit=True, minSize=14)])
    panel = node("Panel", [rect((0.5, 0.5), (0, 0), (500, 690)), sliced("panel")], [
        header("", "", 360, text="TargetName"),
        badge,
        dyn_text("Beat", rect((0.5, 1), (0, -100), (400, 44)), 30, ORANGE, bold=True, bestFit=True, minSize=14,
                 wrap=False),
        text_node("Pick", "选择一项奖励", "Pick a reward", rect((0.5, 1), (0, -150), (440, 36)), 24, INK_SOFT,
                  bold=True, wrap=False),
        cards,
        des,
        wide_button("Confirm", "确定", "Confirm", (0, 78), (280, 100), "button_green", anchor=(0.5, 0), font=38,
                    kind="MyButton"),
        # Shown only when there is nothing to pick, so the run can go on.
        dict(close_button(panel_w=500), active=False),
    ])
    return node("RewardView", [stretch(), {
        "type": "RewardView", "content": "@Panel/Cards", "prefab": "@Template", "button": "@Panel/Confirm",
        "toggleGroup": "@Panel/Cards", "text": "@Panel/DesBg/Text", "newText": "@Panel/New",
        "targetText": "@Panel/Header/TargetName", "targetText2": "@Panel/Beat", "spacing": 14},
        popup_anim()], [dim(), panel, template("Prefabs/Ui/RewardItem")])


# ---------------------------------------------------------------- permanent upgrades

ROW_W, ROW_H = 460, 88
ROW_SPACING = 6


def upgrade_item():
    """One row: picture with its level badge, name and description, price over the buy button."""
    price = node("Price", [rect((1, 1), (-67, -8), (118, 32), pivot=(0.5, 1)), sliced("panel_dark", raycast=False)], [
        pic("Coin", COIN, rect((0, 0.5), (18, 0), (28, 28))),
        dyn_text("Text", rect((0, 0), (34, 0), (-40, 0), pivot=(0, 0.5), anchor_max=(1, 1)), 21, GOLD_TEXT,
                 bold=True, bestFit=True, minSize=12, wrap=False),
    ])
    buy = node("Buy", [rect((1, 0), (-67, 6), (124, 48), pivot=(0.5, 0)), sliced("button_green"),
                       {"type": "MyButton"}], [
        # Narrower than the button: clear of its rounded ends and the gloss in the corner.
        dyn_text("Text", rect((0.5, 0.5), (0, 2), (90, 32)), 24, "#ffffff", bold=True, bestFit=True, minSize=12,
                 wrap=False)])
    level = node("Level", [rect((0, 0), (46, 4), (62, 24), pivot=(0.5, 0)), sliced("panel_dark", raycast=False)], [
        dyn_text("Text", rect((0.5, 0.5), (0, 0), (58, 22)), 17, "#ffffff", bold=True, wrap=False, bestFit=True,
                 minSize=10)])
    return node("UpgradeItem", [rect((0.5, 1), (0, 0), (ROW_W, ROW_H), pivot=(0.5, 1)), sliced("row", raycast=False),
                                {"type": "UpgradeItem", "des": "@Des", "iconBg": "@Frame", "icon": "@Icon",
                                 "desName": "@Name", "button": "@Buy", "text": "@Buy/Text",
                                 "goldText": "@Price/Text", "countText": "@Level/Text",
                                 "source": "Prefabs/Ui/UpgradeItem"}], [
        pic("Frame", "", rect((0, 0.5), (46, 4), (74, 74))),
        pic("Icon", "", rect((0, 0.5), (46, 4), (56, 56))),
        level,
        dyn_text("Name", rect((0, 1), (92, -7), (216, 30), pivot=(0, 1)), 23, INK, align="MiddleLeft", bold=True,
                 bestFit=True, minSize=12, wrap=False),
        # Two lines fit above the row's bottom rim.
        dyn_text("Des", rect((0, 0), (92, 12), (216, 38), pivot=(0, 0)), 16, INK_SOFT, align="UpperLeft",
                 bestFit=True, minSize=11, lineSpacing=0.9),
        price,
        buy,
    ])


# The permanent upgrades listed (one row each; their records are in Json/07_rewards3.json).
UPGRADE_ROWS = 8


def start_reward_view():
    rows = UPGRADE_ROWS
    list_h = rows * ROW_H + (rows - 1) * ROW_SPACING
    # Low enough that the ribbon and the close control stay below the gold counter.
    panel = node("Panel", [rect((0.5, 0.5), (0, -52), (496, list_h + 80)), sliced("panel")], [
        header("强化", "Upgrades", 300),
        node("List", [rect((0.5, 1), (0, -58), (ROW_W, list_h), pivot=(0.5, 1))]),
        close_button(panel_w=496),
    ])
    return node("StartRewardView", [stretch(), {"type": "StartRewardView", "item": "@Template",
                                                "content": "@Panel/List", "spacing": ROW_SPACING}, popup_anim()],
                [dim(), panel, template("Prefabs/Ui/UpgradeItem")])


# ---------------------------------------------------------------- revive dialogs

def revive_view(kind, title, subtitle):
    icon = "Images/ui/icon_block" if kind == "DeadView" else "Images/ui/icon_sos"
    offer = node("Offer", [rect((0.5, 1), (0, -222), (200, 200))], [
        glow("Glow", (0, 0), (196, 196), anchor=(0.5, 0.5)),
        node("Icon", [rect((0.5, 0.5), (0, 0), (128, 128)), image(icon, raycast=False), breathe_anim("pulse", 1.06, 1.4)]),
    ])
    gold = node("BuyGold", [rect((0.5, 0), (-104, 96), (196, 96)), sliced("button_orange"), {"type": "MyButton"}], [
        pic("Coin", COIN, rect((0, 0.5), (42, 4), (46, 46))),
        dyn_text("Price", rect((0, 0), (68, 4), (-80, -16), pivot=(0, 0.5), anchor_max=(1, 1)), 32, "#ffffff",
                 align="MiddleCenter", bold=True, bestFit=True, minSize=14, wrap=False),
    ])
    ad = node("BuyAd", [rect((0.5, 0), (104, 96), (196, 96)), sliced("button_blue"), {"type": "MyButton"}], [
        pic("Icon", "Images/ui/icon_ad", rect((0, 0.5), (42, 4), (50, 50))),
        dyn_text("Count", rect((0, 0), (68, 4), (-80, -16), pivot=(0, 0.5), anchor_max=(1, 1)), 32, "#ffffff",
                 align="MiddleCenter", bold=True, bestFit=True, minSize=14, wrap=False),
    ])
    captions = [
        text_node("GoldCaption", "金币购买", "With gold", rect((0.5, 0), (-104, 158), (196, 30)), 21, INK_SOFT,
                  bold=True, wrap=False, bestFit=True, minSize=11),
        text_node("AdCaption", "看广告免费领", "Watch an ad", rect((0.5, 0), (104, 158), (196, 30)), 21, INK_SOFT,
                  bold=True, wrap=False, bestFit=True, minSize=11),
    ]
    panel = node("Panel", [rect((0.5, 0.5), (0, 0), (470, 600)), sliced("panel")], [
        header(title[0], title[1], 330),
        text_node("Sub", subtitle[0], subtitle[1], rect((0.5, 1), (0, -80), (420, 32)), 23, INK_SOFT, bold=True,
                  wrap=False, bestFit=True, minSize=12),
        offer,
        dyn_text("Text", rect((0.5, 1), (0, -354), (420, 44)), 30, INK, bold=True, bestFit=True, minSize=14,
                 wrap=False),
        text_node("Hint", "再选一次奖励，继续挑战", "One more reward pick to keep building",
                  rect((0.5, 1), (0, -396), (420, 30)), 20, ORANGE, bold=True, wrap=False, bestFit=True, minSize=11),
    ] + captions + [gold, ad, close_button(panel_w=470)])
    return node(kind, [stretch(), {"type": kind, "button1": "@Panel/BuyGold", "button2": "@Panel/BuyAd",
                                   "text": "@Panel/Text", "text1": "@Panel/BuyGold/Price",
                                   "text2": "@Panel/BuyAd/Count"}, popup_anim()], [dim(), panel])


# ---------------------------------------------------------------- result

def result_view():
    trophy = node("Target", [rect((0.5, 1), (0, -196), (170, 170))], [
        glow("Glow", (0, 0), (200, 200), anchor=(0.5, 0.5)),
        node("Icon", [rect((0.5, 0.5), (0, 0), (150, 150)), image("", raycast=False)]),
    ])
    stats = node("Stats", [rect((0.5, 1), (0, -400), (420, 132), pivot=(0.5, 1)), sliced("input_bg", raycast=False)], [
        text_node("HeightCaption", "高度", "Height", rect((0, 1), (26, -16), (150, 46), pivot=(0, 1)), 26, INK_SOFT,
                  "MiddleLeft", bold=True, wrap=False),
        dyn_text("Height", rect((1, 1), (-26, -16), (230, 46), pivot=(1, 1)), 34, ORANGE, align="MiddleRight",
                 bold=True, bestFit=True, minSize=14, wrap=False),
        pic("Line", "", rect((0.5, 0.5), (0, 0), (380, 2)), color=[0.6, 0.46, 0.31, 0.35]),
        text_node("GoldCaption", "金币", "Gold", rect((0, 0), (26, 16), (150, 46), pivot=(0, 0)), 26, INK_SOFT,
                  "MiddleLeft", bold=True, wrap=False),
        pic("Coin", COIN, rect((1, 0), (-150, 39), (42, 42))),
        dyn_text("Gold", rect((1, 0), (-26, 16), (118, 46), pivot=(1, 0)), 34, "#d99a00", align="MiddleRight",
                 bold=True, bestFit=True, minSize=14, wrap=False),
    ])
    panel = node("Panel", [rect((0.5, 0.5), (0, 0), (480, 690)), sliced("panel")], [
        header("本轮结束", "Run over", 320),
        text_node("Reached", "最高到达", "You reached", rect((0.5, 1), (0, -80), (420, 30)), 22, INK_SOFT, bold=True,
                  wrap=False),
        trophy,
        dyn_text("Name", rect((0.5, 1), (0, -316), (420, 46)), 36, INK, bold=True, bestFit=True, minSize=16,
                 wrap=False),
        dyn_text("Des", rect((0.5, 1), (0, -364), (420, 50)), 22, INK_SOFT, bold=True, bestFit=True, minSize=12),
        stats,
        wide_button("Share", "分享", "Share", (-108, 78), (196, 96), "button_blue", anchor=(0.5, 0),
                    bind=("@", "OnShare"), font=34, kind="MyButton"),
        # Closing records the tower, saves and goes back to the title.
        wide_button("Close", "回到首页", "Home", (108, 78), (196, 96), "button_green", anchor=(0.5, 0), font=34,
                    kind="MyButton"),
    ])
    return node("ResultView", [stretch(), {"type": "ResultView", "targetIcon": "@Panel/Target/Icon",
                                           "targetImage": "@Panel/Name", "text": "@Panel/Stats/Height",
                                           "des": "@Panel/Des", "gold": "@Panel/Stats/Gold"}, popup_anim()],
                [dim(), panel])


# ---------------------------------------------------------------- target

def target_view():
    panel = node("Panel", [rect((0.5, 0.5), (0, 0), (450, 530)), sliced("panel")], [
        header("当前目标", "Current target", 350),
        node("Target", [rect((0.5, 1), (0, -172), (170, 170))], [
            glow("Glow", (0, 0), (200, 200), anchor=(0.5, 0.5)),
            node("Icon", [rect((0.5, 0.5), (0, 0), (150, 150)), image("", raycast=False)]),
        ]),
        dyn_text("Name", rect((0.5, 1), (0, -296), (400, 48)), 36, INK, bold=True, bestFit=True, minSize=16,
                 wrap=False),
        node("DesBg", [rect((0.5, 1), (0, -328), (400, 110), pivot=(0.5, 1)), sliced("input_bg", raycast=False)], [
            dyn_text("Des", rect((0.5, 0.5), (0, 0), (370, 96)), 25, INK_SOFT, bold=True, bestFit=True, minSize=12)]),
        text_node("Hint", "塔顶越过目标线即可领取奖励", "Reach the line to win a reward",
                  rect((0.5, 0), (0, 46), (400, 30)), 20, ORANGE, bold=True, wrap=False, bestFit=True, minSize=11),
        close_button(panel_w=450),
    ])
    return node("TargetView", [stretch(), {"type": "TargetView", "nameDes": "@Panel/Name", "icon": "@Panel/Target/Icon",
                                           "des": "@Panel/DesBg/Des"}, popup_anim()], [dim(), panel])


# ---------------------------------------------------------------- share

def share_button(name, zh, en, x, tint, method, icon):
    return node(name, [rect((0.5, 0), (x, 156), (108, 108)), image("Images/ui/button_round", color=tint),
                       {"type": "MyButton", "onClick": [{"target": "@", "method": method}]}], [
        pic("Icon", "Images/ui/" + icon, rect((0.5, 0.5), (0, 2), (70, 70))),
        text_node("Caption", zh, en, rect((0.5, 0), (0, -34), (150, 32)), 24, INK, bold=True, wrap=False)])


def share_view():
    sheet = node("Sheet", [rect((0.5, 0), (0, -24), (560, 340), pivot=(0.5, 0)), sliced("panel")], [
        text_node("Title", "分享给好友", "Share with friends", rect((0.5, 1), (0, -44), (460, 44)), 32, INK,
                  bold=True, wrap=False),
        text_node("Hint", "点击空白处关闭", "Tap outside the buttons to close", rect((0.5, 1), (0, -84), (460, 28)),
                  19, INK_SOFT, bold=True, wrap=False),
        share_button("Wechat", "微信", "WeChat", -160, "#6fd36a", "OnWechat", "icon_share_chat"),
        share_button("QQ", "QQ", "QQ", 0, "#5aa9ff", "OnQQ", "icon_share_friends"),
        share_button("Tim", "TIM", "TIM", 160, "#7ec8ff", "OnTim", "icon_share_send"),
    ])
    anim = {"type": "Animator", "states": [{"name": "open", "length": 0.3, "tracks": [
        {"path": "Dim", "property": "alpha", "keys": [[0, 0], [0.2, 0.5]]},
        {"path": "Sheet", "property": "localPosition", "ease": "easeOut", "keys": [[0, [0, -330]], [0.3, [0, 0]]]}]}]}
    return node("ShareView", [stretch(), {"type": "ShareView"}, anim], [dim(0.5), sheet])


# ---------------------------------------------------------------- help

HELP_PAGES = [
    ("左右拖动，移动下落的方块", "Drag sideways to move the falling block"),
    ("向上滑动，把方块转90度", "Swipe up to turn the block"),
    ("向下滑动或按住加速键，\n快速下落", "Swipe down or hold the drop button to fall fast"),
    ("塔顶越过目标线，\n挑选一项奖励！", "Reach the target line to pick a reward!"),
]


def arrow(name, x, picture, method):
    """A page arrow beside the page dots; it takes its own clicks, so it does not close the help."""
    return node(name, [rect((0.5, 0), (x, 122), (64, 64)), image(picture),
                       {"type": "MyButtonPop", "onClick": [{"target": "@", "method": method}]}])


def help_view():
    pages = []
    for i, (zh, en) in enumerate(HELP_PAGES):
        pages.append(node(f"Page{i + 1}", [stretch()], [
            node("Frame", [rect((0.5, 1), (0, -92), (452, 342), pivot=(0.5, 1)), sliced("panel_dark", raycast=False)], [
                pic("Picture", f"Images/ui/help_{i + 1}", rect((0.5, 0.5), (0, 0), (432, 324)))]),
            node("Step", [rect((0, 1), (44, -104), (56, 56)), image("Images/ui/button_round", color="#ff9a3c",
                                                                     raycast=False)], [
                node("Text", [rect((0.5, 0.5), (0, 1), (50, 50)), label(str(i + 1), 30, bold=True)])]),
            text_node("Caption", zh, en, rect((0.5, 1), (0, -470), (440, 76)), 28, INK, bold=True, bestFit=True,
                      minSize=14),
        ], active=(i == 0)))
    dots = []
    for i in range(len(HELP_PAGES)):
        x = (i - (len(HELP_PAGES) - 1) / 2) * 34
        dots.append(node(f"Dot{i + 1}", [rect((0.5, 0), (x, 122), (20, 20)),
                                          image("Images/ui/button_round", color="#d9c7a8", raycast=False)], [
            node("On", [stretch(), image("Images/ui/button_round", color="#ff9a3c", raycast=False)],
                 active=(i == 0))]))
    panel = node("Panel", [rect((0.5, 0.5), (0, 20), (500, 680)), sliced("panel")], pages + dots + [
        header("玩法说明", "How to play", 320),
        arrow("Prev", -130, "Images/ui/arrow_left", "OnPrev"),
        arrow("Next", 130, "Images/ui/arrow_right", "OnNext"),
        node("Hint", [rect((0.5, 0), (0, 52), (440, 34)), label("点击任意处关闭", 21, INK_SOFT, bold=True, wrap=False),
                      tr("点击任意处关闭", "Tap anywhere to close")]),
        close_button(panel_w=500),
    ])
    return node("HelpView", [stretch(), {
        "type": "HelpView", "pages": [f"@Panel/Page{i + 1}" for i in range(len(HELP_PAGES))],
        "dots": [f"@Panel/Dot{i + 1}" for i in range(len(HELP_PAGES))],
        "prev": "@Panel/Prev", "next": "@Panel/Next"}, popup_anim()], [dim(), panel])


# ---------------------------------------------------------------- ranking

MEDALS = ["#ffcc3a", "#c9d3de", "#e0995a"]


def sort_row(i):
    y = -264 - i * 78
    medal = MEDALS[i] if i < len(MEDALS) else "#b9a88f"
    return node(f"Item{i + 1}", [rect((0.5, 1), (0, y), (420, 68)), sliced("row", raycast=False), {"type": "SortItem"}], [
        node("Rank", [rect((0, 0.5), (42, 0), (48, 48)), image("Images/ui/button_round", color=medal, raycast=False)], [
            node("Text", [rect((0.5, 0.5), (0, 1), (44, 44)), label(str(i + 1), 26, "#ffffff", bold=True)])]),
        # Grey bars stand where names and heights will go.
        pic("Name", "Images/ui/input_bg", rect((0, 0.5), (80, 0), (170, 24), pivot=(0, 0.5)),
            color=[0.85, 0.78, 0.66, 0.7]),
        pic("Height", "Images/ui/input_bg", rect((1, 0.5), (-24, 0), (90, 24), pivot=(1, 0.5)),
            color=[0.85, 0.78, 0.66, 0.7]),
    ])


def sort_view():
    panel = node("Panel", [rect((0.5, 0.5), (0, 0), (480, 720)), sliced("panel")], [
        header("排行榜", "Ranking", 300),
        node("Trophy", [rect((0.5, 1), (0, -80), (150, 150), pivot=(0.5, 1))], [
            glow("Glow", (0, 0), (164, 164), anchor=(0.5, 0.5)),
            node("Icon", [rect((0.5, 0.5), (0, 0), (120, 120)), image("Images/ui/icon_rank", raycast=False),
                          breathe_anim("pulse", 1.05, 1.6)])]),
    ] + [sort_row(i) for i in range(5)] + [
        text_node("Soon", "排行榜即将开放，敬请期待！", "Rankings are coming soon!",
                  rect((0.5, 0), (0, 50), (420, 40)), 25, ORANGE, bold=True, wrap=False, bestFit=True, minSize=12),
        close_button(panel_w=480),
    ])
    return node("SortView", [stretch(), {"type": "SortView"}, popup_anim()], [dim(), panel])


def main():
    write("Prefabs/Ui/RewardItem", reward_item())
    write("Prefabs/Ui/RewardView", reward_view())
    write("Prefabs/Ui/UpgradeItem", upgrade_item())
    write("Prefabs/Ui/StartRewardView", start_reward_view())
    write("Prefabs/Ui/DeadView", revive_view("DeadView", ("方块用完了", "Out of blocks"),
                                             ("别放弃，塔还能更高！", "Don't give up, the tower can go higher!")))
    write("Prefabs/Ui/SosView", revive_view("SosView", ("求救", "SOS"),
                                            ("需要帮忙吗？", "Need a hand?")))
    write("Prefabs/Ui/ResultView", result_view())
    write("Prefabs/Ui/TargetView", target_view())
    write("Prefabs/Ui/ShareView", share_view())
    write("Prefabs/Ui/HelpView", help_view())
    write("Prefabs/Ui/SortView", sort_view())


if __name__ == "__main__":
    main()
