"""Shared helpers for the layout generators: node trees, sprites, UI rects, images, labels.

Prefabs and scenes are node trees (see docs/assets.md); these build the dicts and write them.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

ORDER_BACKDROP = -100
ORDER_GUIDE = 2
ORDER_BLOCK = 10
ORDER_FX = 30

# 9-slice borders of the UI pictures (left, top, right, bottom), see tools/README.md.
SLICE = {
    "panel": [48, 48, 48, 48], "panel_dark": [40, 40, 40, 40], "panel_header": [72, 40, 72, 40],
    "card": [44, 44, 44, 44], "card_selected": [48, 48, 48, 48], "row": [40, 40, 40, 40],
    "tip_bg": [30, 30, 30, 30], "input_bg": [22, 22, 22, 22], "hud_bar": [36, 24, 36, 40],
    "button_green": [44, 40, 44, 48], "button_orange": [44, 40, 44, 48], "button_blue": [44, 40, 44, 48],
    "button_red": [44, 40, 44, 48], "button_grey": [44, 40, 44, 48],
    "slider_bg": [16, 0, 16, 0], "slider_fill": [16, 0, 16, 0],
}


def write(rel, data):
    path = os.path.join(ROOT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def node(name, components=None, children=None, **kw):
    n = {"name": name}
    n.update(kw)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def sprite(path, order=ORDER_BLOCK, **kw):
    c = {"type": "SpriteRenderer", "sprite": path, "sortingOrder": order}
    c.update(kw)
    return c


# ---------------------------------------------------------------- UI helpers

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def image(path, color=None, raycast=True, sliced=None):
    c = {"type": "Image", "sprite": path, "raycastTarget": raycast}
    if sliced:
        c["imageType"] = "Sliced"
        c["border"] = list(sliced)
    if color:
        c["color"] = color
    return c


def label(text, size=28, color="#ffffff", align="MiddleCenter", bold=False, **kw):
    c = {"type": "Label", "text": text, "fontSize": size, "color": color, "alignment": align, "bold": bold}
    c.update(kw)
    return c


def pop_anim(states):
    return {"type": "Animator", "states": states}


COUNTER_ANIM = {
    "type": "Animator",
    "states": [
        {"name": "idle", "length": 0.01, "tracks": []},
        {"name": "red", "length": 0.5, "tracks": [
            {"property": "color", "keys": [[0, "#ff5050"], [0.5, "#ffffff"]]},
            {"property": "localScale", "keys": [[0, [1.25, 1.25]], [0.5, [1, 1]]]}]},
        {"name": "add", "length": 0.5, "tracks": [
            {"property": "color", "keys": [[0, "#7dff7a"], [0.5, "#ffffff"]]},
            {"property": "localScale", "ease": "backOut", "keys": [[0, [1.35, 1.35]], [0.5, [1, 1]]]}]},
    ],
    "defaultState": "idle",
}


def sliced(name, color=None, raycast=True):
    """An Image of a 9-slice UI picture by its short name ("panel", "button_green")."""
    return image("Images/ui/" + name, color=color, raycast=raycast, sliced=SLICE[name])


def button(name, pos, size, icon, method, anchor, target="@Canvas/HUD", extra_children=None, kind="MyButton"):
    comps = [rect(anchor, pos, size), image(icon), {"type": kind, "onClick": [{"target": target, "method": method}]}]
    return node(name, comps, extra_children)




# ---------------------------------------------------------------- popups

INK = "#6b4a2b"        # text on the cream panels
INK_SOFT = "#9a7650"
GOLD_TEXT = "#ffe28a"


def tr(zh, en):
    return {"type": "TranslateText", "中文": zh, "English": en}


def text_node(name, zh, en, rect_c, size=28, color="#ffffff", align="MiddleCenter", bold=False, **kw):
    """A label whose fixed text follows the language setting."""
    return node(name, [rect_c, label(zh, size, color, align=align, bold=bold, **kw), tr(zh, en)])


def dim(alpha=0.6):
    return node("Dim", [stretch(), image("", color=[0, 0, 0, alpha])])


def popup_anim(panel="Panel", extra=None):
    """The scale-in every popup opens with."""
    tracks = [
        {"path": "Dim", "property": "alpha", "keys": [[0, 0], [0.2, 0.6]]},
        {"path": panel, "property": "localScale", "ease": "backOut", "keys": [[0, [0.75, 0.75]], [0.3, [1, 1]]]},
        {"path": panel, "property": "alpha", "keys": [[0, 0.4], [0.15, 1]]},
    ] + (extra or [])
    return {"type": "Animator", "states": [{"name": "open", "length": 0.3, "tracks": tracks}]}


def breathe_anim(state, amount, length):
    """A looping scale up and back, for things that invite a tap."""
    return {"type": "Animator", "states": [{"name": state, "length": length, "loop": True, "tracks": [
        {"property": "localScale", "ease": "easeInOut",
         "keys": [[0, [1, 1]], [length / 2, [amount, amount]], [length, [1, 1]]]}]}]}


def header(zh, en, width=300, text=None, **label_kw):
    """The ribbon over a panel's top edge; text=(name) makes its label one the view fills in."""
    r = rect((0.5, 0.5), (0, 8), (width - 80, 50))
    if text:
        caption = node(text, [r, label("", 34, bold=True, bestFit=True, minSize=18, **label_kw)])
    else:
        caption = text_node("Text", zh, en, r, 34, bold=True, bestFit=True, minSize=18, **label_kw)
    return node("Header", [rect((0.5, 1), (0, 6), (width, 84)), sliced("panel_header", raycast=False)], [caption])


SCREEN_W = 540   # the canvases' reference width
CLOSE_SIZE = 76
EDGE = 8         # room kept between a popup's controls and the screen edge


def close_button(pos=(-4, -4), panel_w=None):
    """The round close control on a panel's top-right corner; given the width of a centred panel,
    it moves in far enough to stay whole on the screen."""
    x, y = pos
    if panel_w:
        x = min(x, (SCREEN_W - EDGE - CLOSE_SIZE / 2) - (SCREEN_W + panel_w) / 2)
    return node("Close", [rect((1, 1), (x, y), (CLOSE_SIZE, CLOSE_SIZE)), image("Images/ui/close"),
                          {"type": "MyButtonPop"}])


def wide_button(name, zh, en, pos, size, picture, anchor=(0.5, 0.5), bind=None, font=34, kind="MyButtonPop",
                **label_kw):
    b = {"type": kind}
    if bind:
        b["onClick"] = [{"target": bind[0], "method": bind[1]}]
    # The caption keeps clear of the rounded ends and of the gloss in the top-left corner.
    return node(name, [rect(anchor, pos, size), sliced(picture), b], [
        text_node("Text", zh, en, rect((0.5, 0.5), (0, 4), (size[0] - 56, size[1] - 24)), font, bold=True,
                  bestFit=True, minSize=16, **label_kw)])
