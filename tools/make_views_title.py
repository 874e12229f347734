#!/usr/bin/env python3
"""Writes the splash and title scenes and the settings, menu, message box and advert views.

Run from the repository root: /usr/bin/python3 tools/make_views_title.py
Layout data only; edit the tables here, not the JSON.
"""
import json
import os

from layoutlib import (GOLD_TEXT, INK, INK_SOFT, ROOT, breathe_anim, close_button, dim, header, image, label, node,
                       popup_anim, rect, sliced, stretch, text_node, tr, wide_button, write)

SHADOW = "#3b2566"     # the title's drop shadow

NAME_ZH, NAME_EN = "叠叠高塔", "Stratostack"


def gradient(start, end, direction="Vertical"):
    return {"type": "TextGradient", "startColor": start, "endColor": end, "direction": direction}


def title_text(name, pos, size, font):
    """The game's name: a gradient over a soft drop shadow."""
    r = rect((0.5, 1), pos, size)
    shadow_r = rect((0.5, 1), (pos[0] + 3, pos[1] - 5), size)
    return [
        node(name + "Shadow", [shadow_r, label(NAME_ZH, font, SHADOW, bold=True, wrap=False), tr(NAME_ZH, NAME_EN)]),
        node(name, [r, label(NAME_ZH, font, "#ffffff", bold=True, wrap=False), tr(NAME_ZH, NAME_EN),
                    gradient("#fff7b8", "#ff8a2a")]),
    ]


def canvas(children, order=0):
    return node("Canvas", [{"type": "Canvas", "sortingOrder": order},
                           {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                            "referenceResolution": [540, 960], "matchWidthOrHeight": 0}, stretch()], children)


def camera(color="#8fd3ff", children=None):
    return node("Main Camera", [{"type": "Camera", "orthographicSize": 12, "backgroundColor": color}],
                children, position=[0, 0, -20])


# ---------------------------------------------------------------- splash

def splash_scene():
    emblem_anim = {"type": "Animator", "states": [
        {"name": "intro", "length": 0.8, "next": "idle", "tracks": [
            {"property": "localScale", "ease": "backOut", "keys": [[0, [0.6, 0.6]], [0.6, [1, 1]]]},
            {"property": "alpha", "keys": [[0, 0], [0.4, 1]]}]},
        {"name": "idle", "length": 2.4, "loop": True, "tracks": [
            {"property": "localScale", "ease": "easeInOut", "keys": [[0, [1, 1]], [1.2, [1.04, 1.04]], [2.4, [1, 1]]]}]}]}
    dots = {"type": "Animator", "states": [{"name": "blink", "length": 1.2, "loop": True, "tracks": [
        {"property": "alpha", "ease": "easeInOut", "keys": [[0, 0.55], [0.6, 1], [1.2, 0.55]]}]}]}
    ui = canvas([
        node("Splash", [stretch(), {"type": "SplashView"}], [
            node("Bg", [stretch(), image("Images/ui/curtain", raycast=False)]),
            node("Emblem", [rect((0.5, 0.5), (0, 90), (360, 360)), image("Images/ui/emblem", raycast=False),
                            emblem_anim]),
        ] + title_text("Title", (0, -700), (520, 110), 74) + [
            node("Loading", [rect((0.5, 0), (0, 90), (400, 44)), label("加载中…", 26, "#ffffff", bold=True),
                             tr("加载中…", "Loading…"), dots]),
        ]),
    ])
    return {"name": "Splash", "nodes": [camera("#6a7fe0"), ui]}


# ---------------------------------------------------------------- title

LOGIN = "@Canvas/UiMgr/Login"


def round_button(name, pos, icon, tint, method, caption, anchor):
    """A round menu button with a dark caption pill below it (a fixed text when caption is given)."""
    if caption:
        text = node("Caption", [rect((0.5, 0.5), (0, 0), (116, 32)),
                                label(caption[0], 22, "#ffffff", bold=True, bestFit=True, minSize=11, wrap=False),
                                tr(*caption)])
    else:
        text = node("Count", [rect((0.5, 0.5), (0, 0), (116, 32)),
                              label("", 22, GOLD_TEXT, bold=True, bestFit=True, minSize=11, wrap=False)])
    pill = node("CaptionBg", [rect((0.5, 0), (0, -24), (152, 38)), sliced("panel_dark", raycast=False)], [text])
    return node(name, [rect(anchor, pos, (100, 100)), image("Images/ui/button_round", color=tint),
                       {"type": "MyButton", "onClick": [{"target": LOGIN, "method": method}]},
                       breathe_anim("bob", 1.05, 2.0), {"type": "AnimeRandom"}],
                [node("Icon", [rect((0.5, 0.5), (0, 2), (66, 66)), image(icon, raycast=False)]), pill])


def login_view():
    left = [
        round_button("Upgrade", (80, -300), "Images/ui/icon_upgrade", "#9cf08a", "OnUpgrade", ("强化", "Upgrades"),
                     (0, 1)),
        round_button("Charge", (80, -450), "Images/ui/icon_charge", "#ffd35a", "OnCharge", ("充值", "Top-up"), (0, 1)),
    ]
    # The advert button greys out while it cannot be used, so its own picture is the icon (a tinted
    # disc would turn white when enabled again); the disc sits behind it. The allowance sits where the
    # other buttons have their caption.
    ad = round_button("Ad", (80, -600), "Images/ui/icon_ad", "#c9a6ff", "OnAd", None, (0, 1))
    ad_disc = node("AdDisc", [rect((0, 1), (80, -600), (100, 100)), image("Images/ui/button_round", color="#c9a6ff",
                                                                          raycast=False), breathe_anim("bob", 1.05, 2.0)])
    ad["components"][1] = image("Images/ui/icon_ad")
    ad["components"] = [c for c in ad["components"] if c["type"] != "AnimeRandom"]
    ad["children"] = [c for c in ad["children"] if c["name"] != "Icon"]
    ad["components"][0]["sizeDelta"] = [84, 84]
    right = [
        round_button("Setting", (-80, -300), "Images/ui/icon_gear", "#7fd3ff", "OnSetting", ("设置", "Settings"),
                     (1, 1)),
        round_button("Sort", (-80, -450), "Images/ui/icon_rank", "#ffb36b", "OnSort", ("排行", "Ranking"), (1, 1)),
        round_button("Share", (-80, -600), "Images/ui/icon_share", "#8ee6b0", "OnShare", ("分享", "Share"), (1, 1)),
    ]
    gold = node("Gold", [rect((1, 1), (-16, -18), (170, 48), pivot=(1, 1)), sliced("panel_dark", raycast=False),
                         {"type": "GoldView", "text": LOGIN + "/Gold/Text"}], [
        node("Coin", [rect((0, 0.5), (24, 0), (44, 44)), image("Images/ui/icon_coin", raycast=False)]),
        node("Text", [rect((0, 0), (52, 0), (-60, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
                      label("0", 28, GOLD_TEXT, align="MiddleLeft", bold=True)])])
    start = wide_button("Start", "开始游戏", "Play", (0, 104), (320, 108), "button_green", anchor=(0.5, 0),
                        bind=(LOGIN, "OnStart"), font=42, kind="MyButton")
    start["components"].append(breathe_anim("bob", 1.04, 1.4))
    tagline = node("Tagline", [rect((0.5, 1), (0, -232), (480, 40)),
                               label("一直叠到宇宙尽头！", 26, "#ffffff", bold=True, wrap=False),
                               tr("一直叠到宇宙尽头！", "Stack up to the edge of space!")])
    tagline_shadow = node("TaglineShadow", [rect((0.5, 1), (2, -235), (480, 40)),
                                            label("一直叠到宇宙尽头！", 26, SHADOW, bold=True, wrap=False),
                                            tr("一直叠到宇宙尽头！", "Stack up to the edge of space!")])
    return node("Login", [stretch(), {"type": "LoginView", "goldView": LOGIN + "/Gold", "mainCamera": "@Main Camera",
                                      "cubes": "@Cubes", "text": LOGIN + "/Ad/CaptionBg/Count"}],
                title_text("Title", (0, -150), (520, 120), 80) + [tagline_shadow, tagline, gold] + left + [ad_disc, ad] + right +
                [start])


def login_scene():
    ui = canvas([node("UiMgr", [stretch(), {"type": "UiMgr"}], [login_view()])])
    return {"name": "Login", "nodes": [ui, camera(), node("Cubes", [])]}


# ---------------------------------------------------------------- settings

SETTINGS = "@"


def slider_row(name, zh, en, icon, y):
    p = f"@Panel/{name}/Slider"
    return node(name, [rect((0.5, 1), (0, y), (400, 70))], [
        node("Icon", [rect((0, 0.5), (30, 0), (56, 56)), image(icon, raycast=False)]),
        text_node("Caption", zh, en, rect((0, 0.5), (66, 18), (140, 32), pivot=(0, 0.5)), 24, INK, "MiddleLeft",
                  bold=True, bestFit=True, minSize=12),
        node("Slider", [rect((0, 0.5), (66, -14), (320, 30), pivot=(0, 0.5)), sliced("slider_bg"),
                        {"type": "Slider", "fillRect": p + "/FillArea/Fill", "handleRect": p + "/HandleArea/Handle"}], [
            node("FillArea", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))], [
                node("Fill", [rect((0, 0), (0, 0), (0, 0), anchor_max=(0.5, 1)), sliced("slider_fill", raycast=False)])]),
            node("HandleArea", [rect((0, 0), (0, 0), (-20, 0), anchor_max=(1, 1))], [
                node("Handle", [rect((0, 0.5), (0, 0), (46, 46)), image("Images/ui/slider_knob", raycast=False)])]),
        ]),
    ])


def settings_view():
    lang = node("Language", [rect((0.5, 1), (0, -300), (400, 70))], [
        node("Icon", [rect((0, 0.5), (30, 0), (56, 56)), image("Images/ui/icon_lang", raycast=False)]),
        node("Left", [rect((0, 0.5), (110, 0), (62, 62)), image("Images/ui/arrow_left"), {"type": "MyButtonPop"}]),
        node("NameBg", [rect((0, 0.5), (236, 0), (170, 50)), sliced("input_bg", raycast=False)], [
            node("Name", [rect((0.5, 0.5), (0, 0), (160, 44)),
                          label("", 26, INK, bold=True, bestFit=True, minSize=12, wrap=False)])]),
        node("Right", [rect((0, 0.5), (362, 0), (62, 62)), image("Images/ui/arrow_right"), {"type": "MyButtonPop"}]),
    ])
    gift = node("Gift", [rect((0.5, 1), (0, -400), (400, 130))], [
        node("Icon", [rect((0, 1), (30, -24), (52, 52)), image("Images/ui/icon_gift", raycast=False)]),
        text_node("Caption", "兑换码", "Gift code", rect((0, 1), (66, -24), (300, 32), pivot=(0, 0.5)), 24, INK,
                  "MiddleLeft", bold=True),
        node("Input", [rect((0, 0), (0, 28), (236, 56), pivot=(0, 0.5)), sliced("input_bg"),
                       {"type": "InputField", "characterLimit": 20, "textComponent": "@Panel/Gift/Input/Text",
                        "placeholder": "@Panel/Gift/Input/Hint", "caretColor": INK}], [
            node("Text", [rect((0, 0), (16, 0), (-32, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
                          label("", 24, INK, align="MiddleLeft", wrap=False)]),
            node("Hint", [rect((0, 0), (16, 0), (-32, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
                          label("请输入兑换码", 22, "#b8a48a", align="MiddleLeft", wrap=False),
                          tr("请输入兑换码", "Type a code")]),
        ]),
        wide_button("Redeem", "兑换", "Redeem", (-73, 28), (146, 64), "button_orange", anchor=(1, 0),
                    bind=(SETTINGS, "OnExchange"), font=26),
    ])
    panel = node("Panel", [rect((0.5, 0.5), (0, 0), (470, 520)), sliced("panel")], [
        header("设置", "Settings"),
        slider_row("Music", "音乐", "Music", "Images/ui/icon_music", -110),
        slider_row("Sound", "音效", "Sound", "Images/ui/icon_sound", -200),
        lang,
        gift,
        close_button(panel_w=470),
    ])
    return node("SettingsView", [stretch(), {
        "type": "SettingsView", "music": "@Panel/Music/Slider", "sound": "@Panel/Sound/Slider",
        "left": "@Panel/Language/Left", "right": "@Panel/Language/Right", "text": "@Panel/Language/NameBg/Name",
        "inputText": "@Panel/Gift/Input"}, popup_anim()], [dim(), panel])


def settings2_view():
    panel = node("Panel", [rect((0.5, 0.5), (0, 0), (420, 470)), sliced("panel")], [
        header("暂停", "Paused", 260),
        wide_button("Resume", "继续游戏", "Resume", (0, 70), (300, 96), "button_green"),
        wide_button("Settings", "设置", "Settings", (0, -40), (300, 96), "button_blue"),
        wide_button("GiveUp", "放弃本轮", "Give up", (0, -150), (300, 96), "button_red"),
    ])
    return node("Settings2View", [stretch(), {
        "type": "Settings2View", "button1": "@Panel/Resume", "button2": "@Panel/Settings",
        "button3": "@Panel/GiveUp"}, popup_anim()], [dim(), panel])


def message_box():
    panel = node("Panel", [rect((0.5, 0.5), (0, 0), (450, 320)), sliced("panel")], [
        node("Text", [rect((0.5, 1), (0, -110), (400, 150)),
                      label("", 28, INK, bold=True, bestFit=True, minSize=16)]),
        wide_button("Cancel", "取消", "Cancel", (-104, 70), (180, 84), "button_grey", anchor=(0.5, 0)),
        wide_button("Enter", "确定", "OK", (104, 70), (180, 84), "button_green", anchor=(0.5, 0)),
    ])
    return node("MessageBox", [stretch(), {"type": "MessageBox", "text": "@Panel/Text", "enter": "@Panel/Enter",
                                           "cancel": "@Panel/Cancel"}, popup_anim()], [dim(), panel])


def ad_view():
    """The desktop host's rewarded advert: full screen above every other canvas."""
    bottle = {"type": "Animator", "states": [{"name": "pulse", "length": 1.6, "loop": True, "tracks": [
        {"property": "localScale", "ease": "easeInOut", "keys": [[0, [1, 1]], [0.8, [1.03, 1.03]], [1.6, [1, 1]]]}]}]}
    return node("AdView", [{"type": "Canvas", "sortingOrder": 100},
                           {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                            "referenceResolution": [540, 960], "matchWidthOrHeight": 0}, stretch(),
                           {"type": "AdView", "duration": 5, "countdown": "@Timer/Text", "close": "@Close"}], [
        node("Bg", [stretch(), image("", color="#f7a531")]),
        node("Picture", [stretch(), image("Images/ui/ad_bg", raycast=False), bottle]),
        node("Tag", [rect((0, 1), (16, -18), (110, 44), pivot=(0, 1)), sliced("panel_dark", raycast=False)], [
            text_node("Text", "广告", "AD", rect((0.5, 0.5), (0, 0), (100, 40)), 24, "#ffffff", bold=True)]),
        node("Timer", [rect((1, 1), (-104, -18), (64, 64), pivot=(1, 1)), image("Images/ui/button_round",
                                                                                 color="#3b2566", raycast=False)], [
            node("Text", [rect((0.5, 0.5), (0, 0), (60, 60)), label("5", 32, "#ffffff", bold=True)])]),
        node("Close", [rect((1, 1), (-16, -14), (72, 72), pivot=(1, 1)), image("Images/ui/close"), {"type": "Button"}]),
        node("HintBg", [rect((0.5, 0), (0, 70), (470, 64)), sliced("tip_bg", raycast=False)], [
            text_node("Text", "看完广告即可获得奖励，提前关闭没有奖励", "Watch to the end for your reward",
                      rect((0.5, 0.5), (0, 0), (416, 56)), 22, "#ffffff", bold=True, bestFit=True, minSize=12,
                      wrap=False)]),
    ])


# ---------------------------------------------------------------- the whole loop as an input script

def full_loop_script():
    """Splash, title, a run to the first target and until the blocks run out, game over, result
    and back to the title. Written for --dt 0.05; a tap on a view that is not open is skipped,
    which lets the steps repeat until their view comes."""
    ui = "Canvas/UiMgr/"
    ev = [{"frame": 60, "tap": ui + "Login/Start"}, {"wait": 1.5, "tap": ui + "HelpView/Panel/Close"}]
    # Drop the first blocks fast onto the base until the first target is reached; take the first reward.
    for _ in range(20):
        ev += [{"wait": 0.3, "key": "s"}, {"wait": 0.7, "tap": ui + "RewardView/Panel/Confirm"}]
    # Then push every block off the side so the budget runs out without another target.
    for _ in range(230):
        ev += [{"wait": 0.2, "drag": {"from": [270, 420], "to": [535, 420], "frames": 3}}, {"key": "s"},
               {"wait": 0.3, "tap": ui + "DeadView/Panel/Close"}, {"wait": 0.3, "tap": ui + "ResultView/Panel/Close"}]
    path = os.path.join(ROOT, "..", "tests", "scenario", "data", "full_loop.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("[\n" + ",\n".join(" " + json.dumps(e, ensure_ascii=False) for e in ev) + "\n]\n")


def main():
    write("Scenes/Splash", splash_scene())
    write("Scenes/Login", login_scene())
    write("Prefabs/Ui/SettingsView", settings_view())
    write("Prefabs/Ui/Settings2View", settings2_view())
    write("Prefabs/Ui/MessageBox", message_box())
    write("Prefabs/Ui/AdView", ad_view())
    full_loop_script()


if __name__ == "__main__":
    main()
