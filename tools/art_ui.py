#!/usr/bin/python3
"""Draws every user-interface picture of the game under assets/Images/ui/.

Shapes are signed distance fields sampled at 4x (2x for the full-screen pictures) and
box-filtered down, so edges come out smooth. Everything is deterministic: no clock, and
every random scatter has its own fixed seed.

Run from the repository root:  /usr/bin/python3 tools/art_ui.py
A contact sheet of the results goes to tools/out/ui_sheet.png.
"""
import math
import os
import sys

import numpy as np
from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "Images", "ui")
SHEET = os.path.join(ROOT, "tools", "out", "ui_sheet.png")

F = np.float32

# 9-slice borders (left, top, right, bottom) in px; the layouts use these numbers.
SLICES = {
    "panel": (48, 48, 48, 48),
    "panel_dark": (40, 40, 40, 40),
    "panel_header": (72, 40, 72, 40),
    "card": (44, 44, 44, 44),
    "card_selected": (48, 48, 48, 48),
    "row": (40, 40, 40, 40),
    "tip_bg": (30, 30, 30, 30),
    "input_bg": (22, 22, 22, 22),
    "hud_bar": (36, 24, 36, 40),
    "button_green": (44, 40, 44, 48),
    "button_orange": (44, 40, 44, 48),
    "button_blue": (44, 40, 44, 48),
    "button_red": (44, 40, 44, 48),
    "button_grey": (44, 40, 44, 48),
    "slider_bg": (16, 0, 16, 0),
    "slider_fill": (16, 0, 16, 0),
}


# ----------------------------------------------------------------------------- colours

def C(h, a=1.0):
    h = h.lstrip("#")
    return np.array([int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0,
                     int(h[4:6], 16) / 255.0, a], F)


def mix(c1, c2, t):
    return (np.asarray(c1, F) * (1 - t) + np.asarray(c2, F) * t).astype(F)


def lighter(c, t):
    c = np.asarray(c, F).copy()
    c[:3] = c[:3] + (1 - c[:3]) * t
    return c


def darker(c, t):
    c = np.asarray(c, F).copy()
    c[:3] = c[:3] * (1 - t)
    return c


def alpha(c, a):
    c = np.asarray(c, F).copy()
    c[3] = a
    return c


WHITE = C("#ffffff")
BLACK = C("#000000")

# block colours, shared with the world art in spirit
BLOCK = {
    "red": C("#ff5a5f"), "orange": C("#ff9a3c"), "yellow": C("#ffd23f"),
    "green": C("#5fd35b"), "cyan": C("#3fd6e0"), "blue": C("#4a8dff"),
    "purple": C("#a66bff"), "gold": C("#ffc83a"), "jelly": C("#ff7ac8"),
}


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


# ----------------------------------------------------------------------------- canvas

class Canvas:
    """Premultiplied RGBA raster sampled ss times finer than the output picture."""

    def __init__(self, w, h, ss=4, grid=None):
        self.w, self.h, self.ss = w, h, ss
        if grid is None:
            ys, xs = np.mgrid[0:h * ss, 0:w * ss].astype(F)
            grid = ((xs + 0.5) / ss, (ys + 0.5) / ss)
        self.P = grid
        self.rgb = np.zeros((h * ss, w * ss, 3), F)
        self.a = np.zeros((h * ss, w * ss), F)

    def layer(self):
        return Canvas(self.w, self.h, self.ss, self.P)

    # coverage of the inside of a distance field, sharp at the fine grid
    def cov(self, d):
        return np.clip(0.5 - d * self.ss, 0.0, 1.0)

    @staticmethod
    def soft(d, r):
        return 1.0 - smoothstep(-r, r, d)

    def paint(self, m, col, op=1.0):
        col = np.asarray(col, F)
        if col.ndim == 1:
            rgb = col[:3]
            a = m * (op * col[3])
        else:
            rgb = col[..., :3]
            a = m * op * col[..., 3]
        a = a.astype(F)
        self.rgb *= (1 - a)[..., None]
        self.rgb += rgb * a[..., None]
        self.a *= (1 - a)
        self.a += a

    def erase(self, m):
        self.rgb *= (1 - m)[..., None]
        self.a *= (1 - m)

    def merge(self, other, m=None, op=1.0):
        k = op if m is None else m * op
        k = np.asarray(k, F)
        ra = other.a * k
        rr = other.rgb * (k[..., None] if k.ndim else k)
        self.rgb *= (1 - ra)[..., None]
        self.rgb += rr
        self.a *= (1 - ra)
        self.a += ra

    def image(self):
        s = self.ss
        h, w = self.h, self.w
        rgb = self.rgb.reshape(h, s, w, s, 3).mean(axis=(1, 3))
        a = self.a.reshape(h, s, w, s).mean(axis=(1, 3))
        out = np.zeros((h, w, 4), F)
        nz = a > 1e-6
        out[..., :3][nz] = rgb[nz] / a[nz][..., None]
        out[..., 3] = a
        out = np.clip(out * 255.0 + 0.5, 0, 255).astype(np.uint8)
        return Image.fromarray(out, "RGBA")


def save(cv, rel):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img = cv.image() if isinstance(cv, Canvas) else cv
    img.save(path, optimize=True)
    MADE.append(rel)
    return img


MADE = []


# ----------------------------------------------------------------------------- fields

def ramp(t, stops):
    """stops: list of (position, colour); returns an HxWx4 field."""
    pos = [s[0] for s in stops]
    out = np.empty(t.shape + (4,), F)
    for ch in range(4):
        out[..., ch] = np.interp(t, pos, [float(s[1][ch]) for s in stops])
    return out


def lin(P, x0, y0, x1, y1, stops):
    X, Y = P
    dx, dy = x1 - x0, y1 - y0
    t = ((X - x0) * dx + (Y - y0) * dy) / max(dx * dx + dy * dy, 1e-6)
    return ramp(np.clip(t, 0, 1), stops)


def vgrad(P, y0, y1, *cols):
    n = len(cols) - 1
    return lin(P, 0, y0, 0, y1, [(i / n, c) for i, c in enumerate(cols)])


def rad(P, cx, cy, r, stops):
    X, Y = P
    t = np.hypot(X - cx, Y - cy) / r
    return ramp(np.clip(t, 0, 1), stops)


# ----------------------------------------------------------------------------- distance fields

def tr(P, cx=0.0, cy=0.0, deg=0.0, s=1.0):
    """Coordinates seen by a shape drawn around (cx, cy), turned deg counter-clockwise on
    screen and scaled by s. Distances from a shape in these coordinates must be multiplied
    by s (use scaled())."""
    X, Y = P
    dx, dy = X - cx, Y - cy
    if deg:
        a = math.radians(deg)
        ca, sa = math.cos(a), math.sin(a)
        dx, dy = dx * ca - dy * sa, dx * sa + dy * ca
    return (dx / s, dy / s)


def circle(P, cx, cy, r):
    X, Y = P
    return np.hypot(X - cx, Y - cy) - r


def box(P, x0, y0, x1, y1, r=0.0):
    X, Y = P
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = abs(x1 - x0) / 2, abs(y1 - y0) / 2
    r = min(r, hx, hy)
    qx = np.abs(X - cx) - hx + r
    qy = np.abs(Y - cy) - hy + r
    return np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - r


def ellipse(P, cx, cy, rx, ry):
    X, Y = P
    u, v = (X - cx) / rx, (Y - cy) / ry
    k0 = np.hypot(u, v)
    k1 = np.hypot(u / rx, v / ry) + 1e-6
    return k0 * (k0 - 1.0) / k1


def seg(P, ax, ay, bx, by, r=0.0):
    X, Y = P
    px, py = X - ax, Y - ay
    ex, ey = bx - ax, by - ay
    h = np.clip((px * ex + py * ey) / max(ex * ex + ey * ey, 1e-9), 0, 1)
    return np.hypot(px - ex * h, py - ey * h) - r


def polyline(P, pts, r):
    d = None
    for (ax, ay), (bx, by) in zip(pts[:-1], pts[1:]):
        e = seg(P, ax, ay, bx, by, r)
        d = e if d is None else np.minimum(d, e)
    return d


def poly(P, pts):
    X, Y = P
    pts = [(float(x), float(y)) for x, y in pts]
    n = len(pts)
    d = (X - pts[0][0]) ** 2 + (Y - pts[0][1]) ** 2
    s = np.ones_like(X)
    j = n - 1
    for i in range(n):
        vix, viy = pts[i]
        vjx, vjy = pts[j]
        ex, ey = vjx - vix, vjy - viy
        wx, wy = X - vix, Y - viy
        h = np.clip((wx * ex + wy * ey) / max(ex * ex + ey * ey, 1e-9), 0, 1)
        bx, by = wx - ex * h, wy - ey * h
        d = np.minimum(d, bx * bx + by * by)
        c1 = Y >= viy
        c2 = Y < vjy
        c3 = ex * wy > ey * wx
        flip = (c1 & c2 & c3) | (~c1 & ~c2 & ~c3)
        s = np.where(flip, -s, s)
        j = i
    return s * np.sqrt(d)


def arc(P, cx, cy, R, a0, a1, w):
    """Thick arc of radius R from angle a0 to a1 (degrees, counter-clockwise, 0 = right)."""
    X, Y = P
    dx, dy = X - cx, Y - cy
    th = np.degrees(np.arctan2(-dy, dx))
    span = (a1 - a0) % 360.0 or 360.0
    rel = (th - a0) % 360.0
    inside = rel <= span
    d_ring = np.abs(np.hypot(dx, dy) - R) - w
    e0 = (cx + R * math.cos(math.radians(a0)), cy - R * math.sin(math.radians(a0)))
    e1 = (cx + R * math.cos(math.radians(a1)), cy - R * math.sin(math.radians(a1)))
    d_end = np.minimum(np.hypot(X - e0[0], Y - e0[1]), np.hypot(X - e1[0], Y - e1[1])) - w
    return np.where(inside, d_ring, d_end)


def star_pts(cx, cy, r1, r2, n, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(P, cx, cy, r1, r2=None, n=5, rot=-90.0, round_=0.0):
    r2 = r1 * 0.48 if r2 is None else r2
    return poly(P, star_pts(cx, cy, r1 - round_, r2 - round_, n, rot)) - round_


def union(*ds):
    d = ds[0]
    for e in ds[1:]:
        d = np.minimum(d, e)
    return d


def inter(*ds):
    d = ds[0]
    for e in ds[1:]:
        d = np.maximum(d, e)
    return d


def sub(a, b):
    return np.maximum(a, -b)


def smin(a, b, k):
    h = np.clip(0.5 + 0.5 * (b - a) / k, 0, 1)
    return b * (1 - h) + a * h - k * h * (1 - h)


def shifted(f, dx, dy):
    return lambda P: f((P[0] - dx, P[1] - dy))


# ----------------------------------------------------------------------------- styling

def drop_shadow(cv, f, dx=0.0, dy=3.0, blur=3.0, op=0.28, grow=0.0, col=None):
    d = f((cv.P[0] - dx, cv.P[1] - dy)) - grow
    cv.paint(cv.soft(d, blur), BLACK if col is None else col, op)


def blob(cv, f, fill, outline=None, ow=0.0, shadow=None, gloss=0.0, shade=0.0, rim=0.0,
         gloss_h=0.5, bbox=None):
    """A filled shape in the house style.
    fill: colour or field; outline: colour drawn ow px outside the shape; shadow: dict for
    drop_shadow; gloss: strength of the top highlight; shade: darkening along the bottom
    inside edge; rim: light line along the top inside edge."""
    P = cv.P
    if shadow is not None:
        sh = dict(shadow)
        sh.setdefault("grow", ow)
        drop_shadow(cv, f, **sh)
    d = f(P)
    if outline is not None and ow > 0:
        cv.paint(cv.cov(d - ow), outline)
    m = cv.cov(d)
    cv.paint(m, fill)
    if bbox is None:
        ys = np.where((d < 0).any(axis=1))[0]
        xs = np.where((d < 0).any(axis=0))[0]
        if len(ys) == 0:
            return d
        y0, y1 = ys[0] / cv.ss, (ys[-1] + 1) / cv.ss
    else:
        y0, y1 = bbox
    hgt = max(y1 - y0, 1.0)
    if shade:
        s = hgt * 0.16
        d_up = f((P[0], P[1] + s))
        band = m * smoothstep(-s * 0.7, s * 0.3, d_up)
        cv.paint(band, BLACK, shade)
    if rim:
        s = max(hgt * 0.05, 1.5)
        d_dn = f((P[0], P[1] - s))
        band = cv.cov(d + s * 0.35) * smoothstep(-s * 0.6, s * 0.2, d_dn)
        cv.paint(band, WHITE, rim)
    if gloss:
        inset = max(hgt * 0.06, 1.0)
        gm = cv.cov(d + inset)
        g = np.clip(1.0 - (P[1] - y0) / (hgt * gloss_h), 0, 1) ** 1.2
        # a soft lower edge keeps the highlight looking like a reflection
        cv.paint(gm * g, WHITE, gloss)
    return d


def sparkle(cv, x, y, r, col=WHITE, op=1.0, rot=0.0):
    P = cv.P
    d = star(P, x, y, r, r * 0.22, 4, rot - 90)
    cv.paint(cv.soft(circle(P, x, y, r * 0.25), r * 0.5), col, op * 0.5)
    cv.paint(cv.cov(d), col, op)


# ----------------------------------------------------------------------------- blocks

def cell_field(P, cells, x, y, s, inset):
    d = None
    for (i, j) in cells:
        e = box(P, x + i * s + inset, y + j * s + inset, x + (i + 1) * s - inset,
                y + (j + 1) * s - inset)
        d = e if d is None else np.minimum(d, e)
    return d


def poly_block(cv, cells, x, y, s, col, deg=0.0, ow=None, shadow=True, lines=True,
               jelly=False, gold=False):
    """A polyomino made of unit cells (i, j) with cell size s, top-left at (x, y)."""
    ow = max(s * 0.07, 1.0) if ow is None else ow
    r = s * 0.2
    ci = [c[0] for c in cells]
    cj = [c[1] for c in cells]
    cx = x + (min(ci) + max(ci) + 1) * s / 2
    cy = y + (min(cj) + max(cj) + 1) * s / 2

    def f(P):
        Q = tr(P, cx, cy, deg)
        Q = (Q[0] + cx, Q[1] + cy)
        return cell_field(Q, cells, x, y, s, r) - r

    col = np.asarray(col, F)
    top = lighter(col, 0.35)
    bot = darker(col, 0.12)
    y0 = y + min(cj) * s
    y1 = y + (max(cj) + 1) * s
    fill = vgrad(cv.P, y0, y1, top, col, bot)
    if jelly:
        fill[..., 3] *= 0.82
    sh = dict(dx=s * 0.03, dy=s * 0.1, blur=s * 0.08, op=0.25) if shadow else None
    d = blob(cv, f, fill, darker(col, 0.45), ow, sh, gloss=0.0, shade=0.18, rim=0.55)
    P = cv.P
    Q = tr(P, cx, cy, deg)
    Q = (Q[0] + cx, Q[1] + cy)
    inside = cv.cov(d)
    if lines and len(cells) > 1:
        # faint seams between cells
        g = None
        for (i, j) in cells:
            e = np.abs(box(Q, x + i * s, y + j * s, x + (i + 1) * s, y + (j + 1) * s)) - s * 0.02
            g = e if g is None else np.minimum(g, e)
        cv.paint(cv.cov(g) * cv.cov(d + s * 0.12), darker(col, 0.3), 0.35)
    # each cell gets its own soft bevel highlight
    for (i, j) in cells:
        hx0, hy0 = x + i * s + s * 0.18, y + j * s + s * 0.14
        e = box(Q, hx0, hy0, hx0 + s * 0.64, hy0 + s * 0.22, s * 0.11)
        cv.paint(cv.cov(e) * inside, WHITE, 0.45 if not gold else 0.6)
        e2 = circle(Q, x + i * s + s * 0.25, y + j * s + s * 0.72, s * 0.06)
        cv.paint(cv.cov(e2) * inside, WHITE, 0.25)
    if jelly:
        for (i, j) in cells[:2]:
            e = circle(Q, x + i * s + s * 0.68, y + j * s + s * 0.62, s * 0.09)
            cv.paint(cv.cov(e) * inside, WHITE, 0.5)
    if gold:
        for k, (i, j) in enumerate(cells[:2]):
            sparkle(cv, x + i * s + s * (0.75 - 0.4 * k), y + j * s + s * 0.3, s * 0.22)
    return d


# ----------------------------------------------------------------------------- panels

def nine_slice(img, w, h, b):
    """Stretches img to w x h keeping the borders b = (l, t, r, b); sheet preview only."""
    l, t, r, bt = b
    W, H = img.size
    out = Image.new("RGBA", (w, h))
    xs = [(0, l, 0, l), (l, W - r, l, w - r), (W - r, W, w - r, w)]
    ys = [(0, t, 0, t), (t, H - bt, t, h - bt), (H - bt, H, h - bt, h)]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            if sx1 <= sx0 or sy1 <= sy0 or dx1 <= dx0 or dy1 <= dy0:
                continue
            part = img.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0), Image.BILINEAR)
            out.paste(part, (dx0, dy0))
    return out


def make_panel():
    cv = Canvas(256, 256)
    P = cv.P
    f = lambda P: box(P, 10, 8, 246, 244, 36)
    drop_shadow(cv, f, 0, 4, 5, 0.28)
    d = f(P)
    cv.paint(cv.cov(d), C("#d9944e"))
    cv.paint(cv.cov(d + 3), vgrad(P, 8, 244, C("#ffe2a8"), C("#f6c275")))
    d2 = box(P, 20, 18, 236, 232, 26)
    cv.paint(cv.cov(d2 + 0.5), C("#e6aa62"))
    cv.paint(cv.cov(d2 + 2.5), vgrad(P, 18, 232, C("#fffaf0"), C("#fff3dc"), C("#fdebc9")))
    # rim light along the top of the outer band
    band = cv.cov(d + 4) * (1 - cv.cov(d2 - 2)) * np.clip(1 - (P[1] - 8) / 30.0, 0, 1)
    cv.paint(band, WHITE, 0.55)
    save(cv, "panel.png")


def make_panel_dark():
    cv = Canvas(256, 256)
    P = cv.P
    f = lambda P: box(P, 8, 8, 248, 248, 30)
    drop_shadow(cv, f, 0, 3, 5, 0.25)
    d = f(P)
    cv.paint(cv.cov(d), C("#8fb2ff", 0.55))
    cv.paint(cv.cov(d + 2.5), vgrad(P, 8, 248, C("#1f2d5c", 0.86), C("#141d40", 0.86)))
    band = cv.cov(d + 3) * np.clip(1 - (P[1] - 8) / 26.0, 0, 1) * (1 - cv.cov(d + 7))
    cv.paint(band, WHITE, 0.25)
    save(cv, "panel_dark.png")


def make_panel_header():
    cv = Canvas(256, 96)
    P = cv.P
    red = C("#ff7043")
    dark = C("#c2411f")
    # tails behind the band
    for side in (-1, 1):
        if side < 0:
            pts = [(4, 30), (46, 30), (46, 80), (4, 80), (18, 55)]
        else:
            pts = [(252, 30), (210, 30), (210, 80), (252, 80), (238, 55)]
        tf = lambda P, pts=pts: poly(P, pts) - 2
        blob(cv, tf, vgrad(P, 30, 80, darker(red, 0.1), darker(red, 0.3)), darker(dark, 0.25), 2.5,
             dict(dx=0, dy=3, blur=3, op=0.25))
        fold = [(46, 70), (34, 80), (46, 80)] if side < 0 else [(210, 70), (222, 80), (210, 80)]
        cv.paint(cv.cov(poly(P, fold)), darker(dark, 0.35))
    f = lambda P: box(P, 30, 10, 226, 72, 14)
    blob(cv, f, vgrad(P, 10, 72, lighter(red, 0.25), red, darker(red, 0.08)), darker(dark, 0.2), 3,
         dict(dx=0, dy=4, blur=4, op=0.3), shade=0.15)
    d = f(P)
    # stitched lines and a glossy upper half
    for yy in (17, 65):
        e = np.abs(P[1] - yy) - 0.7
        cv.paint(cv.cov(e) * cv.cov(d + 6), C("#ffd9b8"), 0.6)
    g = cv.cov(box(P, 36, 13, 220, 40, 10)) * np.clip(1 - (P[1] - 13) / 27.0, 0, 1)
    cv.paint(g, WHITE, 0.35)
    save(cv, "panel_header.png")


def make_card():
    cv = Canvas(200, 260)
    P = cv.P
    f = lambda P: box(P, 8, 6, 192, 250, 26)
    drop_shadow(cv, f, 0, 4, 5, 0.3)
    d = f(P)
    cv.paint(cv.cov(d), C("#7a90c8"))
    cv.paint(cv.cov(d + 3), vgrad(P, 6, 250, C("#ffffff"), C("#eef3ff"), C("#dce6fb")))
    d2 = box(P, 18, 16, 182, 240, 18)
    cv.paint(cv.cov(np.abs(d2) - 1.2), C("#c7d3f0"))
    band = cv.cov(d + 3.5) * np.clip(1 - (P[1] - 6) / 24.0, 0, 1) * (1 - cv.cov(d + 8))
    cv.paint(band, WHITE, 0.8)
    save(cv, "card.png")


def make_card_selected():
    cv = Canvas(200, 260)
    P = cv.P
    d = box(P, 8, 6, 192, 250, 26)
    ring = np.abs(d) - 4
    glow = np.exp(-np.maximum(np.abs(d) - 4, 0) / 6.0) * (d > -40)
    # fade out before the picture's edge so no hard border shows
    glow *= smoothstep(0, 7, np.minimum(np.minimum(P[0], P[1]), np.minimum(200 - P[0], 260 - P[1])))
    cv.paint(glow * (1 - cv.cov(ring)), C("#ffe14d"), 0.75)
    cv.paint(cv.cov(ring + 0.0), vgrad(P, 6, 250, C("#fff39a"), C("#ffc21a"), C("#ff9a1a")))
    cv.paint(cv.cov(np.abs(d) - 1.2), WHITE, 0.7)
    for (x, y, r) in ((22, 20, 10), (178, 240, 8), (185, 28, 6)):
        sparkle(cv, x, y, r)
    save(cv, "card_selected.png")


def make_row():
    cv = Canvas(512, 128)
    P = cv.P
    f = lambda P: box(P, 8, 6, 504, 118, 28)
    drop_shadow(cv, f, 0, 4, 4, 0.25)
    d = f(P)
    cv.paint(cv.cov(d), C("#d7a766"))
    cv.paint(cv.cov(d + 2.5), vgrad(P, 6, 118, C("#fffdf6"), C("#fff4df"), C("#fbe6c2")))
    band = cv.cov(d + 3) * np.clip(1 - (P[1] - 6) / 22.0, 0, 1) * (1 - cv.cov(d + 7))
    cv.paint(band, WHITE, 0.8)
    # soft lower bevel
    cv.paint(cv.cov(d + 2.5) * smoothstep(96, 116, P[1]), C("#e9c58e"), 0.5)
    save(cv, "row.png")


def make_tip_bg():
    cv = Canvas(256, 64)
    P = cv.P
    d = box(P, 4, 4, 252, 60, 24)
    cv.paint(cv.soft(d, 2.0), C("#0b1030", 0.62))
    cv.paint(cv.cov(np.abs(d + 1.5) - 0.7), WHITE, 0.18)
    save(cv, "tip_bg.png")


def make_input_bg():
    cv = Canvas(256, 64)
    P = cv.P
    f = lambda P: box(P, 4, 4, 252, 60, 18)
    d = f(P)
    cv.paint(cv.cov(d), C("#b7c2d8"))
    cv.paint(cv.cov(d + 2), WHITE)
    # inner shadow along the top gives the field its depth
    cv.paint(cv.cov(d + 2) * smoothstep(-8, -2, d) * smoothstep(22, 8, P[1]), C("#7d8aa8"), 0.3)
    save(cv, "input_bg.png")


def make_hud_bar():
    cv = Canvas(256, 96)
    P = cv.P
    d = box(P, -40, -40, 296, 84, 30)
    cv.paint(cv.soft(box(P, -40, -40, 296, 90, 30), 4), BLACK, 0.18)
    cv.paint(cv.cov(d), vgrad(P, 0, 84, C("#1a2a66", 0.72), C("#243a80", 0.6)))
    cv.paint(cv.cov(np.abs(d + 1.2) - 1.0) * (P[1] > 40), C("#9fc0ff"), 0.5)
    save(cv, "hud_bar.png")


BUTTONS = {
    "green": ("#8fe36b", "#45b94a", "#2b8a3a"),
    "orange": ("#ffc25a", "#ff8a1f", "#cc5b0c"),
    "blue": ("#6fd2ff", "#2f8ff2", "#1c5fc0"),
    "red": ("#ff8080", "#ea3f4a", "#b5202e"),
    "grey": ("#d8dde5", "#9aa3b1", "#6c7482"),
}


def make_button(name, w=192, h=96):
    top, mid, dark = (C(c) for c in BUTTONS[name])
    cv = Canvas(w, h)
    P = cv.P
    body = lambda P: box(P, 6, 6, w - 6, h - 16, 30)
    lip = lambda P: box(P, 6, 12, w - 6, h - 8, 30)
    drop_shadow(cv, lip, 0, 3, 3.5, 0.3, grow=2)
    cv.paint(cv.cov(lip(P) - 2.5), darker(dark, 0.35))
    cv.paint(cv.cov(lip(P)), dark)
    cv.paint(cv.cov(body(P) - 2.5), darker(dark, 0.35))
    d = body(P)
    cv.paint(cv.cov(d), vgrad(P, 6, h - 16, top, mid, mid))
    # glossy cap on the upper half
    g = box(P, 16, 11, w - 16, 40, 14)
    cv.paint(cv.cov(g) * np.clip(1.15 - (P[1] - 11) / 29.0, 0, 1), WHITE, 0.45)
    # bottom inner shade
    cv.paint(cv.cov(d) * smoothstep(h - 34, h - 18, P[1]), darker(mid, 0.2), 0.6)
    # tiny glints on the left
    cv.paint(cv.cov(circle(P, 24, 24, 3.2)), WHITE, 0.9)
    cv.paint(cv.cov(circle(P, 33, 20, 1.8)), WHITE, 0.8)
    save(cv, "button_%s.png" % name)


def make_button_round():
    cv = Canvas(128, 128)
    P = cv.P
    drop_shadow(cv, lambda P: circle(P, 64, 66, 56), 0, 4, 4, 0.3)
    cv.paint(cv.cov(circle(P, 64, 68, 56)), C("#b8c0cc"))
    cv.paint(cv.cov(circle(P, 64, 62, 56)), C("#c9d0da"))
    d = circle(P, 64, 62, 53)
    cv.paint(cv.cov(d), rad(P, 56, 44, 80, [(0, C("#ffffff")), (0.6, C("#f2f4f8")), (1, C("#dfe4ec"))]))
    g = ellipse(P, 64, 38, 38, 22)
    cv.paint(cv.cov(g) * np.clip(1.1 - (P[1] - 16) / 44.0, 0, 1), WHITE, 0.75)
    save(cv, "button_round.png")


# ----------------------------------------------------------------------------- icons

SH = dict(dx=0, dy=4, blur=3.5, op=0.28)


def icon_canvas(n=128):
    return Canvas(n, n)


def grad_fill(P, y0, y1, col, up=0.35, down=0.15):
    col = np.asarray(col, F)
    return vgrad(P, y0, y1, lighter(col, up), col, darker(col, down))


def coin(cv, cx, cy, r, shadow=True):
    P = cv.P
    gold = C("#ffc531")
    f = lambda P: circle(P, cx, cy, r)
    if shadow:
        drop_shadow(cv, f, 0, r * 0.07, r * 0.07, 0.3, grow=r * 0.06)
    # coin edge (thickness) then face
    cv.paint(cv.cov(circle(P, cx, cy + r * 0.06, r) - r * 0.06), C("#9a5a00"))
    cv.paint(cv.cov(circle(P, cx, cy + r * 0.06, r)), C("#e08a00"))
    cv.paint(cv.cov(circle(P, cx, cy - r * 0.02, r) - r * 0.06), C("#9a5a00"))
    cv.paint(cv.cov(circle(P, cx, cy - r * 0.02, r)),
             rad(P, cx - r * 0.3, cy - r * 0.4, r * 1.6, [(0, C("#fff3a0")), (0.45, gold), (1, C("#f09a00"))]))
    cv.paint(cv.cov(np.abs(circle(P, cx, cy - r * 0.02, r * 0.76)) - r * 0.045), C("#e89200"))
    s = star(P, cx, cy - r * 0.02, r * 0.46, r * 0.2, 5, round_=r * 0.04)
    cv.paint(cv.cov(s - r * 0.03), C("#d98200"))
    cv.paint(cv.cov(shifted(lambda Q: star(Q, cx, cy - r * 0.02, r * 0.46, r * 0.2, 5,
                                          round_=r * 0.04), 0, -r * 0.04)(P)), C("#ffe27a"))
    hl = inter(circle(P, cx, cy - r * 0.02, r * 0.9), -circle(P, cx + r * 0.12, cy + r * 0.1, r * 0.92))
    cv.paint(cv.cov(hl), WHITE, 0.55)


def iso_cube(cv, cx, cy, s, col, jelly=False, ow=None):
    """An isometric cube centred at (cx, cy) with edge size s."""
    P = cv.P
    col = np.asarray(col, F)
    ow = s * 0.08 if ow is None else ow
    h = s * 0.5
    top = [(cx, cy - s), (cx + s * 0.9, cy - s + h), (cx, cy - s + 2 * h), (cx - s * 0.9, cy - s + h)]
    left = [(cx - s * 0.9, cy - s + h), (cx, cy - s + 2 * h), (cx, cy + s), (cx - s * 0.9, cy + s - h)]
    right = [(cx + s * 0.9, cy - s + h), (cx, cy - s + 2 * h), (cx, cy + s), (cx + s * 0.9, cy + s - h)]
    rr = s * 0.12
    outline = lambda P: poly(P, [top[0], top[1], right[3], right[2], left[3], top[3]])
    blob(cv, lambda P: outline(P) - rr * 0.3, alpha(col, 0.0), darker(col, 0.5), ow + rr * 0.3, SH)
    k = 0.85 if jelly else 1.0
    cv.paint(cv.cov(poly(P, top)), alpha(lighter(col, 0.4), k))
    cv.paint(cv.cov(poly(P, left)), alpha(col, k))
    cv.paint(cv.cov(poly(P, right)), alpha(darker(col, 0.22), k))
    # bevel lines
    for a, b in ((top[3], top[2]), (top[2], top[1]), (top[2], left[2])):
        cv.paint(cv.cov(seg(P, a[0], a[1], b[0], b[1], s * 0.025)), lighter(col, 0.6), 0.8)
    hl = poly(P, [(cx - s * 0.55, cy - s + h), (cx, cy - s * 0.78), (cx + s * 0.2, cy - s * 0.68),
                  (cx - s * 0.35, cy - s * 0.4)])
    cv.paint(cv.cov(hl), WHITE, 0.5)
    cv.paint(cv.cov(box(P, cx - s * 0.72, cy - s * 0.15, cx - s * 0.6, cy + s * 0.35, s * 0.06)), WHITE, 0.45)
    return outline


def make_icons():
    # close
    cv = icon_canvas(96)
    P = cv.P
    blob(cv, lambda P: circle(P, 48, 46, 38), grad_fill(P, 8, 84, C("#ff5a5a"), 0.3, 0.2),
         WHITE, 5, dict(dx=0, dy=4, blur=3.5, op=0.35), gloss=0.0)
    cv.paint(cv.cov(np.abs(circle(P, 48, 46, 43.5)) - 1.0), C("#c0303a"), 0.5)
    xd = union(seg(P, 34, 32, 62, 60, 6.5), seg(P, 62, 32, 34, 60, 6.5))
    cv.paint(cv.cov(shifted(lambda Q: union(seg(Q, 34, 32, 62, 60, 6.5), seg(Q, 62, 32, 34, 60, 6.5)), 0, 2)(P)),
             C("#a8222c"), 0.6)
    cv.paint(cv.cov(xd), WHITE)
    cv.paint(cv.cov(ellipse(P, 40, 24, 18, 8)), WHITE, 0.35)
    save(cv, "close.png")

    cv = icon_canvas(); P = cv.P
    coin(cv, 64, 62, 50)
    save(cv, "icon_coin.png")

    cv = icon_canvas(); P = cv.P
    iso_cube(cv, 64, 66, 46, BLOCK["gold"])
    sparkle(cv, 98, 28, 13)
    sparkle(cv, 30, 40, 8)
    save(cv, "icon_goldblock.png")

    cv = icon_canvas(); P = cv.P
    jelly_item(cv, 64, 68, 46)
    save(cv, "icon_jelly.png")

    cv = icon_canvas(); P = cv.P
    gear(cv, 64, 62, 50, C("#8aa0c0"))
    save(cv, "icon_gear.png")

    cv = icon_canvas(); P = cv.P
    badge_circle(cv, 64, 62, 52, C("#3da8ff"))
    qm = lambda Q: union(arc(Q, 64, 50, 17, -60, 170, 7.5),
                         seg(Q, 64 + 17 * math.cos(math.radians(-60)), 50 + 17 * math.sin(math.radians(60)),
                             64, 74, 7.5),
                         circle(Q, 64, 93, 8))
    cv.paint(cv.cov(shifted(qm, 0, 3)(P)), C("#1a5fb0"), 0.7)
    cv.paint(cv.cov(qm(P)), WHITE)
    save(cv, "icon_help.png")

    cv = icon_canvas(); P = cv.P
    life_ring(cv, 64, 62, 50)
    save(cv, "icon_sos.png")

    cv = icon_canvas(); P = cv.P
    flag(cv, 64, 64, 1.0)
    save(cv, "icon_target.png")

    cv = icon_canvas(); P = cv.P
    turn_arrow(cv, 64, 64, 40, C("#37c9a5"))
    save(cv, "icon_turn.png")

    cv = icon_canvas(); P = cv.P
    col = C("#4a9dff")
    for k, yy in enumerate((28, 62)):
        ch = lambda Q, yy=yy: polyline(Q, [(30, yy), (64, yy + 28), (98, yy)], 10)
        blob(cv, ch, grad_fill(P, yy - 10, yy + 38, lighter(col, 0.15 * (1 - k)), 0.3, 0.2),
             darker(col, 0.5), 4, SH, rim=0.6)
    save(cv, "icon_drop.png")

    cv = icon_canvas(); P = cv.P
    col = C("#b25cff")
    scr = lambda Q: box(Q, 12, 24, 116, 104, 20)
    blob(cv, scr, grad_fill(P, 24, 104, col, 0.35, 0.2), darker(col, 0.5), 4, SH, gloss=0.35)
    tri = lambda Q: poly(Q, [(52, 44), (52, 84), (86, 64)]) - 5
    cv.paint(cv.cov(shifted(tri, 0, 3)(P)), darker(col, 0.45), 0.6)
    cv.paint(cv.cov(tri(P)), WHITE)
    for x in (30, 98):
        cv.paint(cv.cov(circle(P, x, 34, 4)), WHITE, 0.6)
    save(cv, "icon_ad.png")

    cv = icon_canvas(); P = cv.P
    col = C("#2fc47a")
    badge_circle(cv, 64, 62, 52, col)
    pts = [(84, 38), (42, 62), (84, 86)]
    lines = lambda Q: union(seg(Q, 84, 38, 42, 62, 4.5), seg(Q, 42, 62, 84, 86, 4.5))
    dots = lambda Q: union(*[circle(Q, x, y, 11) for x, y in pts])
    cv.paint(cv.cov(shifted(lambda Q: union(lines(Q), dots(Q)), 0, 3)(P)), darker(col, 0.45), 0.6)
    cv.paint(cv.cov(union(lines(P), dots(P))), WHITE)
    save(cv, "icon_share.png")

    # The share sheet's three targets: one plain symbol each, so the buttons tell apart by shape
    # as well as by colour.
    def glyph_badge(col, glyph, name):
        cv = icon_canvas(); P = cv.P
        badge_circle(cv, 64, 62, 52, col)
        cv.paint(cv.cov(shifted(glyph, 0, 3)(P)), darker(col, 0.45), 0.6)
        cv.paint(cv.cov(glyph(P)), WHITE)
        save(cv, name)

    # a speech bubble with three dots
    bubble = lambda Q: union(box(Q, 30, 34, 98, 82, 16), poly(Q, [(44, 76), (62, 80), (38, 98)]))
    dots3 = lambda Q: union(*[circle(Q, x, 58, 5.5) for x in (48, 64, 80)])
    glyph_badge(C("#2fc47a"), lambda Q: sub(bubble(Q), dots3(Q)), "icon_share_chat.png")
    # two people, one behind the other
    person = lambda Q, x, y, k: union(circle(Q, x, y, 11 * k),
                                      inter(ellipse(Q, x, y + 34 * k, 22 * k, 19 * k), Q[1] - (y + 36 * k)))
    back = lambda Q: person(Q, 78, 40, 0.85)
    front = lambda Q: person(Q, 56, 46, 1.0)
    glyph_badge(C("#3d8bff"), lambda Q: union(sub(back(Q), front(Q) - 4), front(Q)), "icon_share_friends.png")
    # a paper plane
    wing = lambda Q: poly(Q, [(28, 60), (100, 32), (70, 96), (60, 70)])
    fold = lambda Q: seg(Q, 60, 70, 100, 32, 2.5)
    glyph_badge(C("#36b3e8"), lambda Q: sub(wing(Q), fold(Q)), "icon_share_send.png")

    cv = icon_canvas(); P = cv.P
    trophy(cv, 64, 64, 1.0)
    save(cv, "icon_rank.png")

    cv = icon_canvas(); P = cv.P
    up_arrow(cv, 58, 66, 1.0, C("#4cd164"))
    star_badge(cv, 96, 30, 19)
    save(cv, "icon_upgrade.png")

    cv = icon_canvas(); P = cv.P
    coin(cv, 56, 60, 44)
    plus_badge(cv, 96, 94, 22, C("#3fcf5a"))
    save(cv, "icon_charge.png")

    cv = icon_canvas(); P = cv.P
    col = C("#ff7ab0")
    note = lambda Q: union(ellipse(tr(Q, 40, 92, 25), 0, 0, 16, 12), ellipse(tr(Q, 90, 80, 25), 0, 0, 16, 12),
                           box(Q, 48, 30, 57, 92), box(Q, 98, 20, 107, 80),
                           poly(Q, [(48, 24), (107, 12), (107, 32), (48, 44)]))
    blob(cv, lambda Q: note(Q) - 1, grad_fill(P, 10, 106, col, 0.3, 0.2), darker(col, 0.5), 4, SH, rim=0.5)
    cv.paint(cv.cov(ellipse(tr(P, 35, 88, 25), 0, 0, 6, 3.5)), WHITE, 0.7)
    cv.paint(cv.cov(ellipse(tr(P, 85, 76, 25), 0, 0, 6, 3.5)), WHITE, 0.7)
    save(cv, "icon_music.png")

    cv = icon_canvas(); P = cv.P
    col = C("#ffb02e")
    spk = lambda Q: union(box(Q, 14, 46, 42, 82, 6), poly(Q, [(30, 50), (66, 22), (66, 106), (30, 78)]) - 3)
    blob(cv, spk, grad_fill(P, 20, 108, col, 0.3, 0.2), darker(col, 0.5), 4, SH, rim=0.5)
    for k, R in enumerate((20, 36)):
        wv = lambda Q, R=R: arc(Q, 66, 64, R + 6, -42, 42, 5.5)
        blob(cv, wv, grad_fill(P, 20, 108, col, 0.3, 0.2), darker(col, 0.5), 3.5, SH)
    save(cv, "icon_sound.png")

    cv = icon_canvas(); P = cv.P
    globe(cv, 64, 62, 50)
    save(cv, "icon_lang.png")

    cv = icon_canvas(); P = cv.P
    gift(cv, 64, 66, 1.0)
    save(cv, "icon_gift.png")

    cv = icon_canvas(); P = cv.P
    poly_block(cv, [(0, 0), (1, 0), (2, 0)], 22, 86, 28, BLOCK["blue"])
    poly_block(cv, [(0, 0), (1, 0), (1, -1)], 30, 58, 28, BLOCK["orange"])
    poly_block(cv, [(0, 0)], 32, 30, 28, BLOCK["green"], deg=-12)
    save(cv, "icon_block.png")

    for name, flip in (("arrow_left", -1), ("arrow_right", 1)):
        cv = icon_canvas(96); P = cv.P
        P = cv.P
        col = C("#ffbf2e")
        pts = [(18, 40), (50, 40), (50, 20), (84, 48), (50, 76), (50, 56), (18, 56)]
        if flip < 0:
            pts = [(96 - x, y) for x, y in pts]
        ar = lambda Q, pts=pts: poly(Q, pts) - 5
        blob(cv, ar, grad_fill(P, 16, 80, col, 0.35, 0.2), darker(col, 0.5), 4, SH, gloss=0.0, rim=0.6)
        save(cv, name + ".png")

    cv = icon_canvas(160)
    P = cv.P
    pts = star_pts(80, 80, 74, 58, 16, -90)
    sb = lambda Q: poly(Q, pts) - 2
    blob(cv, sb, C("#ffd23a"), C("#d94a16"), 3, SH)
    pts2 = star_pts(80, 80, 62, 49, 16, -90)
    cv.paint(cv.cov(poly(P, pts2) - 1),
             rad(P, 68, 62, 80, [(0, C("#ff8a7a")), (0.5, C("#ff4b5c")), (1, C("#d9264a"))]))
    cv.paint(cv.cov(circle(P, 80, 80, 44)) * np.clip(1 - (P[1] - 36) / 50.0, 0, 1), WHITE, 0.25)
    sparkle(cv, 40, 40, 10)
    save(cv, "star_burst.png")

    cv = icon_canvas(160)
    P = cv.P
    tri = lambda Q: poly(Q, [(48, 26), (48, 134), (134, 80)]) - 14
    blob(cv, tri, vgrad(P, 12, 148, C("#ffffff"), C("#f3f6fb"), C("#d5dce8")), C("#2f8a3c"), 5,
         dict(dx=0, dy=6, blur=5, op=0.35), rim=0.0)
    cv.paint(cv.cov(poly(P, [(44, 30), (44, 70), (100, 56)]) - 6) * np.clip(1 - (P[1] - 20) / 50, 0, 1), WHITE, 0.6)
    save(cv, "play.png")


def badge_circle(cv, cx, cy, r, col):
    P = cv.P
    f = lambda Q: circle(Q, cx, cy, r)
    blob(cv, f, rad(P, cx - r * 0.3, cy - r * 0.5, r * 1.9,
                    [(0, lighter(col, 0.45)), (0.5, col), (1, darker(col, 0.25))]),
         darker(col, 0.5), 4, SH)
    cv.paint(cv.cov(np.abs(circle(P, cx, cy, r - 3)) - 1.2), WHITE, 0.35)
    hl = inter(circle(P, cx, cy, r - 6), ellipse(P, cx, cy - r * 0.55, r * 0.75, r * 0.4))
    cv.paint(cv.cov(hl) * np.clip(1 - (P[1] - (cy - r)) / (r * 0.9), 0, 1), WHITE, 0.45)


def plus_badge(cv, cx, cy, r, col):
    P = cv.P
    blob(cv, lambda Q: circle(Q, cx, cy, r), grad_fill(P, cy - r, cy + r, col), WHITE, 3.5, SH)
    pl = union(box(P, cx - r * 0.55, cy - r * 0.16, cx + r * 0.55, cy + r * 0.16, r * 0.1),
               box(P, cx - r * 0.16, cy - r * 0.55, cx + r * 0.16, cy + r * 0.55, r * 0.1))
    cv.paint(cv.cov(pl), WHITE)


def star_badge(cv, cx, cy, r, col=None):
    P = cv.P
    col = C("#ffd23f") if col is None else col
    f = lambda Q: star(Q, cx, cy, r, r * 0.5, 5, round_=r * 0.12)
    blob(cv, f, grad_fill(P, cy - r, cy + r, col, 0.4, 0.1), darker(col, 0.5), max(r * 0.16, 2.5), SH, rim=0.6)


def up_arrow(cv, cx, cy, s, col):
    P = cv.P
    pts = [(cx, cy - 50 * s), (cx + 40 * s, cy - 6 * s), (cx + 17 * s, cy - 6 * s), (cx + 17 * s, cy + 44 * s),
           (cx - 17 * s, cy + 44 * s), (cx - 17 * s, cy - 6 * s), (cx - 40 * s, cy - 6 * s)]
    f = lambda Q: poly(Q, pts) - 5 * s
    blob(cv, f, grad_fill(P, cy - 50 * s, cy + 44 * s, col, 0.35, 0.2), darker(col, 0.5), 4 * s, SH, rim=0.6)


def gear(cv, cx, cy, r, col):
    P = cv.P

    def f(Q):
        d = circle(Q, cx, cy, r * 0.74)
        for k in range(8):
            T = tr(Q, cx, cy, k * 45)
            d = np.minimum(d, box(T, -r * 0.17, -r * 1.0, r * 0.17, 0, r * 0.08))
        return sub(d, circle(Q, cx, cy, r * 0.3))

    blob(cv, f, rad(P, cx - r * 0.3, cy - r * 0.4, r * 1.8, [(0, lighter(col, 0.5)), (0.5, col), (1, darker(col, 0.25))]),
         darker(col, 0.55), 4, SH, rim=0.5)
    cv.paint(cv.cov(np.abs(circle(P, cx, cy, r * 0.52)) - 2), darker(col, 0.25), 0.5)


def life_ring(cv, cx, cy, r):
    P = cv.P
    f = lambda Q: np.abs(circle(Q, cx, cy, r * 0.7)) - r * 0.3
    blob(cv, f, vgrad(P, cy - r, cy + r, C("#ffffff"), C("#eef1f6"), C("#cfd6e2")), C("#8a3040"), 4, SH)
    d = f(P)
    strips = union(box(tr(P, cx, cy, 45), -r * 0.25, -r * 1.2, r * 0.25, r * 1.2),
                   box(tr(P, cx, cy, -45), -r * 0.25, -r * 1.2, r * 0.25, r * 1.2))
    cv.paint(cv.cov(inter(d, strips)), vgrad(P, cy - r, cy + r, C("#ff6a6a"), C("#e5323f")))
    # rope
    cv.paint(cv.cov(np.abs(circle(P, cx, cy, r * 0.7)) - 1.6), C("#f7e2b0"), 0.9)
    hl = inter(d + 3, ellipse(P, cx - r * 0.3, cy - r * 0.55, r * 0.5, r * 0.25))
    cv.paint(cv.cov(hl), WHITE, 0.6)


def flag(cv, cx, cy, s, col=None):
    P = cv.P
    col = C("#ff4d5e") if col is None else col
    pole = lambda Q: box(Q, cx - 34 * s, cy - 48 * s, cx - 26 * s, cy + 46 * s, 4 * s)
    blob(cv, pole, vgrad(P, cy - 48 * s, cy + 46 * s, C("#f0f3f8"), C("#aab4c4")), C("#4a5568"), 3 * s, SH)
    n = 24
    top = [(cx - 26 * s + t * 64 * s, cy - 44 * s + 6 * s * math.sin(t * 2 * math.pi)) for t in np.linspace(0, 1, n)]
    bot = [(cx - 26 * s + t * 64 * s, cy - 2 * s + 6 * s * math.sin(t * 2 * math.pi)) for t in np.linspace(1, 0, n)]
    fl = lambda Q: poly(Q, top + bot) - 1.5 * s
    blob(cv, fl, grad_fill(P, cy - 50 * s, cy + 4 * s, col, 0.3, 0.15), darker(col, 0.5), 3.5 * s, SH)
    # checker stripe highlight
    cv.paint(cv.cov(fl(P) + 4 * s) * np.clip(1 - (P[1] - (cy - 46 * s)) / (18 * s), 0, 1), WHITE, 0.35)
    cv.paint(cv.cov(circle(P, cx - 30 * s, cy - 50 * s, 7 * s) - 0), C("#ffd23f"))
    cv.paint(cv.cov(np.abs(circle(P, cx - 30 * s, cy - 50 * s, 7 * s)) - 1.4 * s), C("#b57a00"))
    cv.paint(cv.cov(circle(P, cx - 32 * s, cy - 52 * s, 2.5 * s)), WHITE, 0.8)
    star_d = star(P, cx + 6 * s, cy - 23 * s, 11 * s, 5 * s, 5, round_=1.5 * s)
    cv.paint(cv.cov(star_d), WHITE, 0.95)


def turn_arrow(cv, cx, cy, R, col):
    P = cv.P
    a_end = 200.0
    ex = cx + R * math.cos(math.radians(a_end))
    ey = cy - R * math.sin(math.radians(a_end))
    # arrow head tangent to the arc at its end (the arc runs clockwise toward a_end)
    tx, ty = -math.sin(math.radians(a_end)), -math.cos(math.radians(a_end))
    nx, ny = math.cos(math.radians(a_end)), -math.sin(math.radians(a_end))
    head = [(ex + tx * 22 * -1 + 0, ey + ty * 22 * -1),
            (ex + nx * 20, ey + ny * 20), (ex - nx * 20, ey - ny * 20)]
    head = [(ex - tx * 24, ey - ty * 24), (ex + nx * 22 + tx * 4, ey + ny * 22 + ty * 4),
            (ex - nx * 22 + tx * 4, ey - ny * 22 + ty * 4)]
    f = lambda Q: union(arc(Q, cx, cy, R, a_end + 8, a_end - 130, 10), poly(Q, head) - 3)
    blob(cv, f, grad_fill(P, cy - R - 10, cy + R + 10, col, 0.35, 0.2), darker(col, 0.5), 4, SH, rim=0.5)


def trophy(cv, cx, cy, s):
    P = cv.P
    g = C("#ffc12e")
    cup = lambda Q: union(inter(circle(Q, cx, cy - 30 * s, 36 * s), box(Q, cx - 40 * s, cy - 44 * s, cx + 40 * s, cy + 10 * s)),
                          box(Q, cx - 36 * s, cy - 46 * s, cx + 36 * s, cy - 30 * s, 4 * s))
    handles = lambda Q: union(np.abs(circle(Q, cx - 36 * s, cy - 26 * s, 13 * s)) - 4.5 * s,
                              np.abs(circle(Q, cx + 36 * s, cy - 26 * s, 13 * s)) - 4.5 * s)
    stem = lambda Q: union(box(Q, cx - 7 * s, cy, cx + 7 * s, cy + 26 * s, 2 * s),
                           poly(Q, [(cx - 16 * s, cy + 2 * s), (cx + 16 * s, cy + 2 * s), (cx + 6 * s, cy + 14 * s),
                                    (cx - 6 * s, cy + 14 * s)]))
    base = lambda Q: union(box(Q, cx - 30 * s, cy + 30 * s, cx + 30 * s, cy + 50 * s, 6 * s),
                           box(Q, cx - 20 * s, cy + 22 * s, cx + 20 * s, cy + 34 * s, 4 * s))
    allf = lambda Q: union(cup(Q), handles(Q), stem(Q), base(Q))
    drop_shadow(cv, allf, 0, 4, 3.5, 0.3, grow=4)
    cv.paint(cv.cov(allf(P) - 4 * s), C("#8a5200"))
    fill = lin(P, cx - 40 * s, 0, cx + 40 * s, 0, [(0, C("#ffe27a")), (0.35, g), (0.7, C("#f4a000")), (1, C("#d98400"))])
    cv.paint(cv.cov(allf(P)), fill)
    cv.paint(cv.cov(base(P)), vgrad(P, cy + 22 * s, cy + 50 * s, C("#b06ad8"), C("#7a3aa8")))
    cv.paint(cv.cov(box(P, cx - 14 * s, cy + 36 * s, cx + 14 * s, cy + 44 * s, 2 * s)), C("#ffd86a"))
    cv.paint(cv.cov(box(P, cx - 36 * s, cy - 46 * s, cx + 36 * s, cy - 40 * s, 3 * s)), WHITE, 0.35)
    hl = box(P, cx - 26 * s, cy - 36 * s, cx - 17 * s, cy - 8 * s, 4 * s)
    cv.paint(cv.cov(hl), WHITE, 0.55)
    cv.paint(cv.cov(star(P, cx + 2 * s, cy - 22 * s, 14 * s, 6.5 * s, 5, round_=1.5 * s)), C("#fff4c0"))


def globe(cv, cx, cy, r):
    P = cv.P
    blue = C("#3fa4ff")
    f = lambda Q: circle(Q, cx, cy, r)
    blob(cv, f, rad(P, cx - r * 0.35, cy - r * 0.45, r * 1.9, [(0, C("#9de0ff")), (0.5, blue), (1, C("#1c5fc0"))]),
         C("#143f80"), 4, SH)
    inside = cv.cov(f(P) + 2)
    # continents
    land = union(ellipse(P, cx - r * 0.35, cy - r * 0.25, r * 0.32, r * 0.24),
                 ellipse(tr(P, cx - r * 0.15, cy + r * 0.35, 30), 0, 0, r * 0.18, r * 0.3),
                 ellipse(tr(P, cx + r * 0.45, cy - r * 0.1, -20), 0, 0, r * 0.28, r * 0.4),
                 ellipse(P, cx + r * 0.3, cy + r * 0.6, r * 0.18, r * 0.1))
    cv.paint(cv.cov(land) * inside, C("#6fdc74"), 0.95)
    lines = union(np.abs(ellipse(P, cx, cy, r * 0.45, r)) - 1.5, np.abs(P[0] - cx) - 1.5,
                  np.abs(P[1] - cy) - 1.5, np.abs(P[1] - (cy - r * 0.5)) - 1.3, np.abs(P[1] - (cy + r * 0.5)) - 1.3)
    cv.paint(cv.cov(lines) * inside, WHITE, 0.55)
    hl = inter(circle(P, cx, cy, r - 5), ellipse(P, cx - r * 0.25, cy - r * 0.55, r * 0.5, r * 0.28))
    cv.paint(cv.cov(hl), WHITE, 0.45)


def gift(cv, cx, cy, s):
    P = cv.P
    red = C("#ff4d6a")
    yel = C("#ffd23f")
    bow = lambda Q: union(ellipse(tr(Q, cx - 17 * s, cy - 38 * s, -25), 0, 0, 17 * s, 10 * s),
                          ellipse(tr(Q, cx + 17 * s, cy - 38 * s, 25), 0, 0, 17 * s, 10 * s))
    blob(cv, bow, grad_fill(P, cy - 52 * s, cy - 26 * s, yel, 0.3, 0.2), darker(yel, 0.5), 3.5 * s, SH)
    cv.paint(cv.cov(ellipse(tr(P, cx - 17 * s, cy - 38 * s, -25), 0, 0, 8 * s, 4 * s)), darker(yel, 0.3))
    cv.paint(cv.cov(ellipse(tr(P, cx + 17 * s, cy - 38 * s, 25), 0, 0, 8 * s, 4 * s)), darker(yel, 0.3))
    body = lambda Q: box(Q, cx - 38 * s, cy - 8 * s, cx + 38 * s, cy + 46 * s, 6 * s)
    blob(cv, body, grad_fill(P, cy - 8 * s, cy + 46 * s, red, 0.2, 0.2), darker(red, 0.5), 4 * s, SH, shade=0.15)
    lid = lambda Q: box(Q, cx - 46 * s, cy - 30 * s, cx + 46 * s, cy - 4 * s, 6 * s)
    blob(cv, lid, grad_fill(P, cy - 30 * s, cy - 4 * s, red, 0.35, 0.1), darker(red, 0.5), 4 * s,
         dict(dx=0, dy=3, blur=2.5, op=0.3), rim=0.6)
    band = union(box(P, cx - 9 * s, cy - 30 * s, cx + 9 * s, cy + 46 * s))
    cv.paint(cv.cov(inter(band, union(body(P), lid(P)))), vgrad(P, cy - 30 * s, cy + 46 * s, lighter(yel, 0.3), yel))
    cv.paint(cv.cov(circle(P, cx, cy - 33 * s, 9 * s) - 3 * s), darker(yel, 0.5))
    cv.paint(cv.cov(circle(P, cx, cy - 33 * s, 9 * s)), lighter(yel, 0.2))
    cv.paint(cv.cov(box(P, cx - 40 * s, cy - 27 * s, cx - 14 * s, cy - 21 * s, 3 * s)), WHITE, 0.5)


def jelly_item(cv, cx, cy, s, col=None):
    P = cv.P
    col = BLOCK["jelly"] if col is None else col
    body = lambda Q: union(box(Q, cx - s * 0.95, cy - s * 0.8, cx + s * 0.95, cy + s * 0.85, s * 0.42),
                           ellipse(Q, cx, cy - s * 0.72, s * 0.7, s * 0.22))
    blob(cv, body, alpha(col, 0.0), darker(col, 0.5), s * 0.09, SH)
    cv.paint(cv.cov(body(P)), rad(P, cx - s * 0.3, cy - s * 0.5, s * 2.1,
                                  [(0, alpha(lighter(col, 0.55), 0.95)), (0.55, alpha(col, 0.9)),
                                   (1, alpha(darker(col, 0.2), 0.95))]))
    # drips at the bottom
    for dx in (-0.45, 0.3):
        cv.paint(cv.cov(ellipse(P, cx + dx * s, cy + s * 0.9, s * 0.16, s * 0.14)), darker(col, 0.05))
    cv.paint(cv.cov(ellipse(P, cx - s * 0.3, cy - s * 0.45, s * 0.42, s * 0.16)), WHITE, 0.6)
    cv.paint(cv.cov(circle(P, cx + s * 0.5, cy - s * 0.5, s * 0.09)), WHITE, 0.8)
    for (bx, by, br) in ((0.4, 0.2, 0.12), (-0.5, 0.3, 0.08), (0.1, 0.5, 0.07)):
        cv.paint(cv.cov(np.abs(circle(P, cx + bx * s, cy + by * s, br * s)) - s * 0.02), WHITE, 0.6)



# ----------------------------------------------------------------------------- slider and toggles

def make_slider():
    cv = Canvas(256, 32)
    P = cv.P
    d = box(P, 4, 6, 252, 26, 10)
    cv.paint(cv.cov(d), C("#101a40", 0.55))
    cv.paint(cv.cov(d) * (1 - smoothstep(6, 16, P[1])), BLACK, 0.3)
    cv.paint(cv.cov(np.abs(d) - 0.8) * (P[1] > 18), WHITE, 0.35)
    save(cv, "slider_bg.png")

    cv = Canvas(256, 32)
    P = cv.P
    d = box(P, 4, 6, 252, 26, 10)
    cv.paint(cv.cov(d), vgrad(P, 6, 26, C("#b6f56a"), C("#5fd35b"), C("#2fa348")))
    cv.paint(cv.cov(box(P, 10, 8, 246, 14, 3)), WHITE, 0.5)
    cv.paint(cv.cov(np.abs(d) - 0.8), C("#1f7a34"), 0.6)
    save(cv, "slider_fill.png")

    cv = Canvas(64, 64)
    P = cv.P
    f = lambda Q: circle(Q, 32, 30, 24)
    blob(cv, f, rad(P, 26, 22, 34, [(0, WHITE), (0.7, C("#f1f4f9")), (1, C("#d5dbe6"))]), C("#6c7a94"), 2.5,
         dict(dx=0, dy=3, blur=3, op=0.35))
    cv.paint(cv.cov(circle(P, 32, 30, 11)), vgrad(P, 19, 41, C("#9cf07a"), C("#3cb44a")))
    cv.paint(cv.cov(ellipse(P, 29, 25, 5, 3)), WHITE, 0.7)
    cv.paint(cv.cov(ellipse(P, 32, 17, 13, 5)), WHITE, 0.6)
    save(cv, "slider_knob.png")

    for on in (True, False):
        cv = Canvas(96, 48)
        P = cv.P
        col = C("#4cd164") if on else C("#aeb6c4")
        f = lambda Q: box(Q, 4, 6, 92, 42, 18)
        blob(cv, f, vgrad(P, 6, 42, darker(col, 0.15), col, lighter(col, 0.2)), darker(col, 0.45), 2,
             dict(dx=0, dy=2, blur=2, op=0.25))
        cv.paint(cv.cov(f(P)) * (1 - smoothstep(6, 18, P[1])), BLACK, 0.18)
        kx = 70 if on else 26
        kn = lambda Q: circle(Q, kx, 23, 15)
        blob(cv, kn, rad(P, kx - 4, 17, 22, [(0, WHITE), (1, C("#dfe4ec"))]), C("#5d6b82"), 1.5,
             dict(dx=0, dy=2, blur=2, op=0.35))
        cv.paint(cv.cov(ellipse(P, kx, 15, 9, 4)), WHITE, 0.7)
        # a small glyph: tick when on, ring when off
        if on:
            cv.paint(cv.cov(polyline(P, [(18, 24), (24, 30), (35, 17)], 2.6)), WHITE, 0.95)
        else:
            cv.paint(cv.cov(np.abs(circle(P, 71, 24, 7)) - 2.2), WHITE, 0.9)
        save(cv, "toggle_on.png" if on else "toggle_off.png")


# ----------------------------------------------------------------------------- clouds, hand

def cloud(cv, cx, cy, s, op=1.0, shadow=True, tint=None):
    P = cv.P
    f = lambda Q: smin(smin(union(circle(Q, cx - 22 * s, cy + 2 * s, 16 * s), circle(Q, cx + 24 * s, cy + 4 * s, 14 * s)),
                            circle(Q, cx, cy - 8 * s, 22 * s), 6 * s),
                       box(Q, cx - 36 * s, cy, cx + 36 * s, cy + 18 * s, 9 * s), 6 * s)
    lay = cv.layer()
    if shadow:
        drop_shadow(lay, f, 0, 3 * s, 4 * s, 0.15, col=C("#3060a0"))
    top = WHITE if tint is None else lighter(tint, 0.8)
    lay.paint(lay.cov(f(P)), vgrad(P, cy - 30 * s, cy + 18 * s, top, WHITE, C("#d6e8fb")))
    lay.paint(lay.cov(f(P)) * smoothstep(cy + 4 * s, cy + 18 * s, P[1]), C("#b9d4f2"), 0.6)
    cv.merge(lay, op=op)


def hand(cv, x, y, s=1.0, deg=0.0):
    """A cartoon pointing hand, fingertip at (x, y), about 120*s px tall."""
    P = cv.P
    Q = tr(P, x, y, deg, s)
    sk = C("#ffd5b0")
    skd = C("#b87a56")
    finger = seg(Q, 0, 13, 0, 52, 12)
    fist = box(Q, -16, 42, 42, 96, 20)
    palm = union(finger, fist) * s
    thumb = seg(Q, -20, 70, 10, 62, 10) * s
    cuff = box(Q, -14, 88, 40, 124, 7) * s
    drop_shadow(cv, lambda R: union(box(tr(R, x, y, deg, s), -14, 88, 40, 124, 7),
                                    seg(tr(R, x, y, deg, s), 0, 13, 0, 52, 12),
                                    box(tr(R, x, y, deg, s), -16, 42, 42, 96, 20)) * s,
                6 * s, 8 * s, 6 * s, 0.25)
    cv.paint(cv.cov(cuff - 3 * s), C("#1f4f9e"))
    cv.paint(cv.cov(cuff), vgrad(P, y + 80 * s, y + 124 * s, C("#6fb6ff"), C("#3a7fe0")))
    cv.paint(cv.cov(palm - 3 * s), skd)
    cv.paint(cv.cov(palm), rad(P, x - 8 * s, y + 20 * s, 110 * s, [(0, lighter(sk, 0.4)), (0.6, sk), (1, C("#f2b48a"))]))
    for vv in (58, 72, 86):
        cv.paint(cv.cov(seg(Q, 16, vv, 40, vv - 2, 1.4) * s), skd, 0.7)
    cv.paint(cv.cov(thumb - 3 * s), skd)
    cv.paint(cv.cov(thumb), sk)
    cv.paint(cv.cov(ellipse(Q, 0, 6, 6, 5) * s), C("#fff0e4"), 0.9)
    cv.paint(cv.cov(seg(Q, -6, 24, -6, 40, 2.2) * s), WHITE, 0.45)


def ripple(cv, x, y, r, col=WHITE):
    P = cv.P
    for k, rr in enumerate((r, r * 1.7)):
        cv.paint(cv.cov(np.abs(circle(P, x, y, rr)) - 2.2), col, 0.75 - 0.3 * k)


def fat_arrow(cv, pts_line, col, w=9, head=22, op=1.0):
    """A rounded arrow along a polyline; the head sits at the last point."""
    P = cv.P
    (ax, ay), (bx, by) = pts_line[-2], pts_line[-1]
    L = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / L, (by - ay) / L
    nx, ny = -uy, ux
    base = (bx - ux * head, by - uy * head)
    hp = [(bx, by), (base[0] + nx * head * 0.8, base[1] + ny * head * 0.8),
          (base[0] - nx * head * 0.8, base[1] - ny * head * 0.8)]
    body = pts_line[:-1] + [base]
    f = lambda Q: union(polyline(Q, body, w), poly(Q, hp) - 3)
    lay = cv.layer()
    blob(lay, f, vgrad(P, min(p[1] for p in pts_line) - head, max(p[1] for p in pts_line) + head,
                       lighter(col, 0.3), col), darker(col, 0.5), 3.5, dict(dx=0, dy=3, blur=3, op=0.25), rim=0.4)
    cv.merge(lay, op=op)


def speed_lines(cv, x0, x1, y0, y1, n, seed, col=WHITE, op=0.8, vertical=True):
    P = cv.P
    rng = np.random.default_rng(seed)
    for _ in range(n):
        xx = rng.uniform(x0, x1)
        ln = rng.uniform(0.4, 1.0) * (y1 - y0)
        yy = rng.uniform(y0, y1 - ln)
        w = rng.uniform(1.5, 3.2)
        if vertical:
            d = seg(P, xx, yy, xx, yy + ln, w)
            t = np.clip((P[1] - yy) / ln, 0, 1)
        else:
            d = seg(P, yy, xx, yy + ln, xx, w)
            t = np.clip((P[0] - yy) / ln, 0, 1)
        cv.paint(cv.cov(d) * t, col, op)


# ----------------------------------------------------------------------------- scenes

def sky_card(w, h, ss, top, bot, radius=24, ground=None):
    cv = Canvas(w, h, ss)
    P = cv.P
    lay = cv.layer()
    lay.paint(np.ones_like(P[0]), vgrad(P, 0, h, top, bot))
    lay.paint(lay.soft(circle(P, w * 0.8, h * 0.15, 10), 80), WHITE, 0.25)
    if ground is not None:
        gy = ground
        hill = union(ellipse(P, w * 0.25, gy + 40, w * 0.45, 70), ellipse(P, w * 0.8, gy + 50, w * 0.4, 70))
        lay.paint(lay.cov(hill), vgrad(P, gy - 30, h, C("#9be36a"), C("#56b84a")))
        lay.paint(lay.cov(np.abs(hill) - 1.5) * (P[1] < gy + 30), C("#c8f59a"), 0.7)
    return cv, lay


def finish_card(cv, lay, radius=24):
    P = cv.P
    m = cv.cov(box(P, 0, 0, cv.w, cv.h, radius))
    cv.merge(lay, m)
    cv.paint(cv.cov(np.abs(box(P, 1.5, 1.5, cv.w - 1.5, cv.h - 1.5, radius - 1.5)) - 1.5), WHITE, 0.6)


def base_platform(cv, cx, y, w):
    P = cv.P
    f = lambda Q: box(Q, cx - w / 2, y, cx + w / 2, y + 26, 8)
    blob(cv, f, vgrad(P, y, y + 26, C("#c3cedd"), C("#8796ad")), C("#4d5a70"), 3, dict(dx=0, dy=4, blur=4, op=0.25), rim=0.6)
    for k in range(int(w // 40)):
        xx = cx - w / 2 + 20 + k * 40
        cv.paint(cv.cov(circle(P, xx, y + 13, 3)), C("#5d6b82"), 0.8)


def make_help():
    # 1: drag sideways
    cv, L = sky_card(480, 360, 4, C("#7fd0ff"), C("#d9f3ff"), ground=300)
    cloud(L, 80, 70, 1.0)
    cloud(L, 400, 110, 0.8)
    base_platform(L, 240, 292, 200)
    T = [(0, 0), (1, 0), (2, 0), (1, 1)]
    for gx, op in ((80, 0.35), (400 - 84, 0.35)):
        g = L.layer()
        poly_block(g, T, gx - 42 + (0 if gx < 240 else 42), 110, 28, BLOCK["purple"], shadow=False)
        L.merge(g, op=op)
    poly_block(L, T, 198, 110, 28, BLOCK["purple"])
    fat_arrow(L, [(240, 195), (120, 195)], C("#ffd23f"))
    fat_arrow(L, [(240, 195), (360, 195)], C("#ffd23f"))
    ripple(L, 240, 150, 12)
    hand(L, 240, 152, 1.0, 8)
    finish_card(cv, L)
    save(cv, "help_1.png")

    # 2: swipe up, block turns
    cv, L = sky_card(480, 360, 4, C("#7fd0ff"), C("#d9f3ff"), ground=300)
    cloud(L, 400, 60, 0.9)
    cloud(L, 70, 130, 0.7)
    base_platform(L, 180, 292, 220)
    Lp = [(0, 0), (0, 1), (0, 2), (1, 2)]
    g = L.layer()
    poly_block(g, Lp, 150, 70, 30, BLOCK["orange"], shadow=False)
    L.merge(g, op=0.3)
    poly_block(L, Lp, 130, 110, 30, BLOCK["orange"], deg=-90)
    turn_arrow(L, 180, 150, 78, C("#37c9a5"))
    fat_arrow(L, [(350, 290), (350, 100)], C("#ffd23f"), w=9)
    speed_lines(L, 385, 425, 250, 330, 5, 3, WHITE, 0.7)
    hand(L, 405, 200, 0.95, 5)
    finish_card(cv, L)
    save(cv, "help_2.png")

    # 3: swipe down, fast drop
    cv, L = sky_card(480, 360, 4, C("#7fd0ff"), C("#d9f3ff"), ground=300)
    cloud(L, 90, 60, 0.8)
    base_platform(L, 180, 292, 220)
    poly_block(L, [(0, 0), (1, 0), (2, 0)], 138, 250, 28, BLOCK["blue"])
    speed_lines(L, 140, 220, 20, 120, 9, 5, WHITE, 0.85)
    poly_block(L, [(0, 0), (1, 0), (0, 1), (1, 1)], 152, 120, 28, BLOCK["green"])
    fat_arrow(L, [(180, 190), (180, 240)], C("#ff8a3d"), w=8, head=18, op=0.9)
    fat_arrow(L, [(350, 60), (350, 270)], C("#ffd23f"), w=9)
    speed_lines(L, 385, 425, 20, 90, 5, 4, WHITE, 0.7)
    hand(L, 405, 120, 0.95, 5)
    finish_card(cv, L)
    save(cv, "help_3.png")

    # 4: tower reaches the flag line, a reward card pops
    cv, L = sky_card(480, 360, 4, C("#6cc3ff"), C("#d9f3ff"), ground=300)
    cloud(L, 380, 300, 1.0)
    base_platform(L, 150, 292, 200)
    s = 26
    tower = [([(0, 0), (1, 0), (2, 0), (3, 0)], "blue"), ([(0, 1), (1, 1), (0, 2), (1, 2)], "yellow"),
             ([(2, 1), (3, 1), (2, 2), (2, 3)], "red"), ([(0, 3), (1, 3), (1, 4), (2, 4)], "green"),
             ([(1, 5), (2, 5), (3, 5), (2, 6)], "purple"), ([(2, 7), (2, 8)], "cyan")]
    for cells, col in tower:
        poly_block(L, [(i, -j) for i, j in cells], 98, 266, s, BLOCK[col])
    P = L.P
    dash = (np.sin(P[0] * 0.35) > 0) * 1.0
    L.paint(L.cov(np.abs(P[1] - 58) - 2.2) * dash, WHITE, 0.95)
    L.paint(L.cov(np.abs(P[1] - 58) - 4.2) * dash * (1 - L.cov(np.abs(P[1] - 58) - 2.2)), C("#ff4d5e"), 0.5)
    flag(L, 262, 34, 0.5)
    # burst of rays behind the card
    th = np.arctan2(P[1] - 150, P[0] - 360)
    rr = np.hypot(P[0] - 360, P[1] - 150)
    rays = (np.sin(th * 12) > 0.2) * np.clip(1 - rr / 130, 0, 1)
    L.paint(rays.astype(F), C("#fff4a0"), 0.7)
    L.paint(L.soft(circle(P, 360, 150, 40), 40), C("#fff8c0"), 0.8)
    card_mini(L, 360, 150, 0.62, 3)
    for (sx, sy, sr) in ((300, 80, 10), (425, 95, 8), (430, 210, 11), (290, 205, 7)):
        sparkle(L, sx, sy, sr)
    finish_card(cv, L)
    save(cv, "help_4.png")


def card_mini(cv, cx, cy, s, rare):
    """A reward card for illustrations: frame plus a simple icon."""
    P = cv.P
    w, h = 120 * s, 160 * s
    f = lambda Q: box(Q, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 16 * s)
    rc = RARE[rare]
    blob(cv, f, vgrad(P, cy - h / 2, cy + h / 2, lighter(rc[0], 0.3), rc[1]), darker(rc[1], 0.45), 3,
         dict(dx=0, dy=5, blur=5, op=0.3), rim=0.6)
    cv.paint(cv.cov(box(P, cx - w / 2 + 10 * s, cy - h / 2 + 10 * s, cx + w / 2 - 10 * s, cy + h / 2 - 10 * s, 10 * s)),
             rad(P, cx, cy - 10 * s, h * 0.7, [(0, C("#ffffff", 0.9)), (1, C("#ffffff", 0.35))]))
    star_badge(cv, cx, cy - 4 * s, 34 * s, C("#ffd23f"))


RARE = {
    1: (C("#b7d3a8"), C("#6f9a68")),
    2: (C("#7cc6ff"), C("#2f74e0")),
    3: (C("#cf8cff"), C("#7b3fd6")),
    4: (C("#ffd05a"), C("#ff7a1a")),
}



# ----------------------------------------------------------------------------- emblem, curtain, ad

def starfield(cv, m, n, seed, x0, y0, x1, y1, rmax=2.6, op=1.0):
    P = cv.P
    rng = np.random.default_rng(seed)
    for _ in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        r = rng.uniform(0.8, rmax)
        if r > rmax * 0.8:
            sparkle(cv, x, y, r * 2.6, op=op * 0.9)
        else:
            cv.paint(cv.cov(circle(P, x, y, r * 0.6)) * m, WHITE, op * rng.uniform(0.5, 1.0))


def emblem(size):
    k = size / 512.0
    cv = Canvas(size, size, 4 if size <= 256 else 2)
    P = cv.P
    cx, cy, R = 256 * k, 262 * k, 226 * k
    disc = lambda Q: circle(Q, cx, cy, R)
    # rim
    drop_shadow(cv, disc, 0, 8 * k, 8 * k, 0.35, grow=14 * k)
    cv.paint(cv.cov(disc(P) - 16 * k), C("#8a4b00"))
    cv.paint(cv.cov(disc(P) - 13 * k), lin(P, 0, cy - R, 0, cy + R, [(0, C("#fff1a0")), (0.4, C("#ffc531")),
                                                                      (0.75, C("#f09a00")), (1, C("#ffd45a"))]))
    cv.paint(cv.cov(np.abs(disc(P) - 6 * k) - 1.5 * k), WHITE, 0.45)
    # sky from day at the bottom to starry night at the top
    sky = cv.layer()
    sky.paint(np.ones_like(P[0]), vgrad(P, cy - R, cy + R, C("#241a66"), C("#3b3fb8"), C("#3f8cff"), C("#9be4ff")))
    inside = sky.cov(disc(P))
    starfield(sky, inside, int(70), 7, cx - R, cy - R, cx + R, cy + R * 0.15, 2.6 * k)
    sky.paint(sky.soft(circle(P, cx, cy - R * 0.7, 20 * k), 90 * k), C("#ffe9a0"), 0.45)
    # planet and moon for the space part
    sky.paint(sky.cov(circle(P, cx - R * 0.62, cy - R * 0.42, 26 * k)), vgrad(P, cy - R * 0.6, cy - R * 0.25,
                                                                             C("#ffd0f0"), C("#c77ad6")))
    sky.paint(sky.cov(np.abs(ellipse(tr(P, cx - R * 0.62, cy - R * 0.42, 18), 0, 0, 44 * k, 10 * k)) - 2.5 * k)
              * (1 - sky.cov(circle(P, cx - R * 0.62, cy - R * 0.42, 26 * k)) * (P[1] < cy - R * 0.42 - 2 * k)),
              C("#ffe27a"))
    mo = sub(circle(P, cx + R * 0.6, cy - R * 0.45, 22 * k), circle(P, cx + R * 0.6 + 10 * k, cy - R * 0.5, 19 * k))
    sky.paint(sky.cov(mo), C("#fff3b0"))
    cloud(sky, cx - R * 0.55, cy + R * 0.35, 1.5 * k)
    cloud(sky, cx + R * 0.6, cy + R * 0.15, 1.2 * k)
    cloud(sky, cx + R * 0.35, cy + R * 0.55, 1.0 * k, op=0.9)
    hill = union(ellipse(P, cx - R * 0.4, cy + R * 1.05, R * 0.9, R * 0.35), ellipse(P, cx + R * 0.5, cy + R * 1.1, R * 0.8, R * 0.35))
    sky.paint(sky.cov(hill), vgrad(P, cy + R * 0.7, cy + R, C("#9be36a"), C("#4aa845")))
    sky.paint(sky.cov(np.abs(hill) - 2 * k) * (P[1] < cy + R * 0.85), C("#d2f7a8"), 0.8)
    # the tower
    s = 31 * k
    x0, y0 = cx - 1.5 * s, cy + R * 0.66
    tower = [([(-1, 0), (0, 0), (1, 0), (2, 0)], "blue", 0), ([(-1, 1), (0, 1), (-1, 2), (0, 2)], "yellow", 0),
             ([(1, 1), (2, 1), (1, 2), (1, 3)], "red", 0), ([(-1, 3), (0, 3), (0, 4), (1, 4)], "green", 0),
             ([(0, 5), (1, 5), (2, 5), (1, 6)], "purple", 0), ([(0, 6), (0, 7)], "cyan", 0),
             ([(1, 7), (1, 8)], "orange", 0), ([(1, 9)], "gold", 0)]
    for cells, col, deg in tower:
        poly_block(sky, [(i, -j) for i, j in cells], x0, y0 - s, s, BLOCK[col], deg=deg,
                   gold=(col == "gold"))
    cv.merge(sky, inside)
    # inner shadow under the rim
    cv.paint(cv.cov(disc(P)) * smoothstep(-18 * k, 0, disc(P)) * smoothstep(cy + R * 0.3, cy - R * 0.4, P[1]),
             C("#1a1050"), 0.35)
    cv.paint(cv.cov(np.abs(disc(P)) - 1.5 * k), C("#8a4b00"), 0.9)
    # the big star above the top block, breaking out of the rim
    top_y = y0 - s - 9 * s
    st = lambda Q: star(Q, cx, top_y - 34 * k, 46 * k, 22 * k, 5, round_=5 * k)
    cv.paint(cv.soft(circle(P, cx, top_y - 34 * k, 30 * k), 40 * k), C("#fff6b0"), 0.7)
    blob(cv, st, grad_fill(P, top_y - 80 * k, top_y + 12 * k, C("#ffd23f"), 0.5, 0.1), C("#c06a00"), 5 * k,
         dict(dx=0, dy=5 * k, blur=5 * k, op=0.3), rim=0.7)
    for (sx, sy, sr) in ((-95, -130, 16), (110, -150, 12), (-40, -200, 10), (150, -40, 9), (-150, -40, 8)):
        sparkle(cv, cx + sx * k, cy + sy * k, sr * k)
    return cv


def make_emblems():
    save(emblem(512), "emblem.png")
    save(emblem(256), "curtain_emblem.png")


def block_pattern(cv, seed, op, cell=34):
    """Faint scattered polyomino outlines."""
    P = cv.P
    rng = np.random.default_rng(seed)
    shapes = [[(0, 0), (1, 0), (2, 0), (1, 1)], [(0, 0), (1, 0), (0, 1), (1, 1)], [(0, 0), (0, 1), (0, 2), (1, 2)],
              [(0, 0), (1, 0), (1, 1), (2, 1)], [(0, 0), (1, 0), (2, 0), (3, 0)]]
    step = cell * 4.2
    rows = int(cv.h / step) + 2
    cols = int(cv.w / step) + 2
    for r in range(rows):
        for c in range(cols):
            cells = shapes[rng.integers(len(shapes))]
            x = c * step + (r % 2) * step * 0.5 - step * 0.4 + rng.uniform(-10, 10)
            y = r * step - step * 0.3 + rng.uniform(-10, 10)
            deg = rng.choice([0, 90, 180, 270]) + rng.uniform(-12, 12)
            ci = [a for a, b in cells]
            cj = [b for a, b in cells]
            ccx = x + (min(ci) + max(ci) + 1) * cell / 2
            ccy = y + (min(cj) + max(cj) + 1) * cell / 2
            Q = tr(P, ccx, ccy, deg)
            Q = (Q[0] + ccx, Q[1] + ccy)
            d = cell_field(Q, cells, x, y, cell, cell * 0.18) - cell * 0.18
            cv.paint(cv.cov(d), WHITE, op * 0.45)
            cv.paint(cv.cov(np.abs(d) - 1.4), WHITE, op)


def make_curtain():
    cv = Canvas(540, 960, 2)
    P = cv.P
    cv.paint(np.ones_like(P[0]), vgrad(P, 0, 960, C("#5cc6ff"), C("#6f8cff"), C("#a77bff"), C("#ff9ac8")))
    cv.paint(cv.soft(circle(P, 270, 430, 40), 420), C("#ffffff"), 0.28)
    block_pattern(cv, 11, 0.1)
    # a soft vignette keeps the emblem in focus
    cv.paint(smoothstep(300, 700, np.hypot(P[0] - 270, (P[1] - 480) * 0.7)), C("#2a1f6e"), 0.25)
    save(cv, "curtain.png")


def make_ad_bg():
    cv = Canvas(540, 960, 2)
    P = cv.P
    cx, cy = 270, 430
    cv.paint(np.ones_like(P[0]), vgrad(P, 0, 960, C("#ffe45c"), C("#ffb03a"), C("#ff7a5a")))
    th = np.arctan2(P[1] - cy, P[0] - cx)
    rr = np.hypot(P[0] - cx, P[1] - cy)
    ray = np.sin(th * 14) * rr / 14.0
    cv.paint(np.clip(0.5 + ray * cv.ss, 0, 1) * (1 - smoothstep(100, 700, rr)), C("#fff3a8"), 0.55)
    cv.paint(cv.soft(circle(P, cx, cy, 120), 200), WHITE, 0.5)
    # confetti
    rng = np.random.default_rng(21)
    cols = [C("#ff4d6a"), C("#4a8dff"), C("#5fd35b"), C("#a66bff"), C("#ffffff"), C("#3fd6e0")]
    for _ in range(70):
        x, y = rng.uniform(0, 540), rng.uniform(0, 960)
        if math.hypot(x - cx, y - cy) < 210:
            continue
        deg = rng.uniform(0, 180)
        w, h = rng.uniform(6, 12), rng.uniform(12, 22)
        d = box(tr(P, x, y, deg), -w / 2, -h / 2, w / 2, h / 2, 2.5)
        cv.paint(cv.cov(d), cols[rng.integers(len(cols))], 0.9)
    # podium
    pod = lambda Q: union(box(Q, cx - 180, cy + 250, cx + 180, cy + 320, 0), ellipse(Q, cx, cy + 320, 180, 46))
    blob(cv, pod, lin(P, cx - 180, 0, cx + 180, 0, [(0, C("#ff5f9e")), (0.5, C("#ff8fc0")), (1, C("#d93f86"))]),
         C("#9a2460"), 4, dict(dx=0, dy=12, blur=14, op=0.3))
    cv.paint(cv.cov(ellipse(P, cx, cy + 250, 180, 46) - 0), C("#9a2460"))
    cv.paint(cv.cov(ellipse(P, cx, cy + 250, 176, 43)), vgrad(P, cy + 205, cy + 295, C("#ffd0e6"), C("#ff9cc9")))
    # the product: a fizzy fruit drink bottle
    bx, by = cx, cy + 250
    bottle = lambda Q: smin(union(box(Q, bx - 78, by - 300, bx + 78, by - 6, 44),
                                  box(Q, bx - 34, by - 390, bx + 34, by - 290, 18)),
                            ellipse(Q, bx, by - 300, 78, 40), 20)
    blob(cv, bottle, alpha(C("#dff6ff"), 0.55), C("#2a6f9a"), 5, dict(dx=10, dy=10, blur=14, op=0.25))
    liquid = inter(bottle(P) + 7, (by - 285) - P[1])
    cv.paint(cv.cov(liquid), vgrad(P, by - 300, by - 6, C("#ffb347"), C("#ff7a1a"), C("#f0501a")))
    # bubbles inside
    for _ in range(26):
        x, y = rng.uniform(bx - 60, bx + 60), rng.uniform(by - 290, by - 30)
        r = rng.uniform(2.5, 7)
        cv.paint(cv.cov(np.abs(circle(P, x, y, r)) - 1.2) * cv.cov(liquid), WHITE, 0.8)
    # label with an orange slice
    lab = inter(bottle(P) + 2, box(P, bx - 100, by - 210, bx + 100, by - 90))
    cv.paint(cv.cov(lab), vgrad(P, by - 210, by - 90, C("#ffffff"), C("#f2f6ff")))
    cv.paint(cv.cov(inter(bottle(P) + 2, np.abs(P[1] - (by - 210)) - 3)), C("#3fb0ff"))
    cv.paint(cv.cov(inter(bottle(P) + 2, np.abs(P[1] - (by - 90)) - 3)), C("#3fb0ff"))
    ox, oy = bx, by - 150
    cv.paint(cv.cov(circle(P, ox, oy, 44)), C("#ff9a1a"))
    cv.paint(cv.cov(circle(P, ox, oy, 38)), C("#fff1c8"))
    for k in range(8):
        Q = tr(P, ox, oy, k * 45 + 22.5)
        cv.paint(cv.cov(poly(Q, [(0, -4), (-12, -33), (12, -33)]) - 3), C("#ffb13b"))
    cv.paint(cv.cov(circle(P, ox, oy, 5)), C("#fff1c8"))
    leaf = ellipse(tr(P, ox + 36, oy - 44, -35), 0, 0, 20, 9)
    cv.paint(cv.cov(leaf - 2.5), C("#2f7a34"))
    cv.paint(cv.cov(leaf), C("#5fd35b"))
    # cap
    cap = lambda Q: box(Q, bx - 42, by - 420, bx + 42, by - 378, 10)
    blob(cv, cap, vgrad(P, by - 420, by - 378, C("#ff8fb0"), C("#e5325f")), C("#8a1a3a"), 4, None, rim=0.6)
    for k in range(7):
        xx = bx - 30 + k * 10
        cv.paint(cv.cov(box(P, xx - 2, by - 414, xx + 2, by - 384, 2)), C("#b51f48"), 0.6)
    # glass shine
    cv.paint(cv.cov(box(P, bx - 62, by - 280, bx - 46, by - 40, 8)), WHITE, 0.45)
    cv.paint(cv.cov(box(P, bx - 26, by - 380, bx - 16, by - 300, 5)), WHITE, 0.45)
    # fruit around
    for (fx, fy, fr) in ((bx - 150, by - 20, 46), (bx + 150, by - 10, 40), (bx + 180, by - 330, 30)):
        f = lambda Q, fx=fx, fy=fy, fr=fr: circle(Q, fx, fy, fr)
        blob(cv, f, rad(P, fx - fr * 0.3, fy - fr * 0.4, fr * 1.8, [(0, C("#ffd27a")), (0.5, C("#ff9a1a")),
                                                                  (1, C("#e0600a"))]),
             C("#9a3e00"), 4, dict(dx=4, dy=8, blur=8, op=0.25))
        cv.paint(cv.cov(ellipse(P, fx - fr * 0.35, fy - fr * 0.4, fr * 0.3, fr * 0.16)), WHITE, 0.6)
        lf = ellipse(tr(P, fx + fr * 0.3, fy - fr * 1.0, -30), 0, 0, fr * 0.42, fr * 0.18)
        cv.paint(cv.cov(lf - 2.5), C("#2f7a34"))
        cv.paint(cv.cov(lf), C("#6fdc74"))
    # splash drops
    for (dx, dy, r) in ((-120, -330, 14), (-150, -260, 9), (120, -400, 10), (150, -220, 12), (-100, -420, 8)):
        x, y = bx + dx, by + dy
        dr = smin(circle(P, x, y, r), poly(P, [(x - r * 0.7, y - r * 0.3), (x + r * 0.7, y - r * 0.3),
                                                (x, y - r * 2.4)]), r * 0.3)
        cv.paint(cv.cov(dr - 2.5), C("#b84a00"))
        cv.paint(cv.cov(dr), C("#ff9a1a"))
        cv.paint(cv.cov(circle(P, x - r * 0.3, y - r * 0.2, r * 0.25)), WHITE, 0.8)
    for (sx, sy, sr) in ((120, 200, 22), (430, 160, 18), (90, 560, 14), (460, 560, 20), (270, 120, 12)):
        sparkle(cv, sx, sy, sr)
    save(cv, "ad_bg.png")



# ----------------------------------------------------------------------------- reward and upgrade icons

def dice(cv, cx, cy, r, deg=-12.0):
    P = cv.P
    f = lambda Q: box(tr(Q, cx, cy, deg), -r, -r, r, r, r * 0.32)
    blob(cv, f, vgrad(P, cy - r, cy + r, WHITE, C("#eef1f7"), C("#cdd5e3")), C("#4a5568"), max(r * 0.13, 2.5), SH,
         rim=0.0)
    Q = tr(P, cx, cy, deg)
    for (u, v) in ((-0.5, -0.5), (0.5, 0.5), (0, 0), (0.5, -0.5), (-0.5, 0.5)):
        cv.paint(cv.cov(circle(Q, u * r, v * r, r * 0.17)), C("#ff4d5e"))


def grow_arrows(cv, cx, cy, rad_, col=None, size=1.0):
    col = C("#ffffff") if col is None else col
    for a in (45, 135, 225, 315):
        ux, uy = math.cos(math.radians(a)), -math.sin(math.radians(a))
        p0 = (cx + ux * rad_ * 0.62, cy + uy * rad_ * 0.62)
        p1 = (cx + ux * rad_, cy + uy * rad_)
        small_arrow(cv, p0, p1, col, size)


def small_arrow(cv, p0, p1, col, size=1.0):
    P = cv.P
    (ax, ay), (bx, by) = p0, p1
    L = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / L, (by - ay) / L
    nx, ny = -uy, ux
    hd = 11 * size
    base = (bx - ux * hd, by - uy * hd)
    hp = [(bx, by), (base[0] + nx * hd * 0.9, base[1] + ny * hd * 0.9), (base[0] - nx * hd * 0.9, base[1] - ny * hd * 0.9)]
    f = lambda Q: union(seg(Q, ax, ay, base[0], base[1], 4 * size), poly(Q, hp) - 1.5 * size)
    blob(cv, f, col, C("#2b3350"), 3 * size, dict(dx=0, dy=2, blur=2, op=0.3))


def up_badge(cv, cx, cy, r):
    P = cv.P
    col = C("#3fcf5a")
    blob(cv, lambda Q: circle(Q, cx, cy, r), grad_fill(P, cy - r, cy + r, col, 0.35, 0.15), WHITE, 3, SH)
    pts = [(cx, cy - r * 0.62), (cx + r * 0.55, cy - r * 0.02), (cx + r * 0.22, cy - r * 0.02), (cx + r * 0.22, cy + r * 0.58),
           (cx - r * 0.22, cy + r * 0.58), (cx - r * 0.22, cy - r * 0.02), (cx - r * 0.55, cy - r * 0.02)]
    cv.paint(cv.cov(poly(P, pts) - 1.5), WHITE)


def platform(cv, cx, cy, w, h=None):
    P = cv.P
    h = w * 0.28 if h is None else h
    f = lambda Q: box(Q, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, h * 0.3)
    blob(cv, f, vgrad(P, cy - h / 2, cy + h / 2, C("#d9e2ee"), C("#a9b6c9"), C("#7f8da4")), C("#3f4a5e"), 3.5, SH, rim=0.7)
    for k in (-1, 0, 1):
        cv.paint(cv.cov(circle(P, cx + k * w * 0.33, cy + h * 0.05, h * 0.12)), C("#5d6b82"))
        cv.paint(cv.cov(circle(P, cx + k * w * 0.33 - h * 0.03, cy, h * 0.05)), WHITE, 0.6)
    # little anchor feet so it reads as a fixed shelf
    for sx in (-1, 1):
        cv.paint(cv.cov(poly(P, [(cx + sx * w * 0.3 - 6, cy + h / 2), (cx + sx * w * 0.3 + 6, cy + h / 2),
                                 (cx + sx * w * 0.3, cy + h / 2 + 10)]) - 1.5), C("#3f4a5e"))


def one_block(cv, cx, cy, s, col, deg=0.0, **kw):
    poly_block(cv, [(0, 0)], cx - s / 2, cy - s / 2, s, col, deg=deg, **kw)


def small_flag(cv, cx, cy, s=0.48):
    flag(cv, cx, cy, s)


def reward_icon(name):
    cv = icon_canvas()
    P = cv.P
    if name == "complex":
        poly_block(cv, [(1, 0), (2, 0), (0, 1), (1, 1), (1, 2)], 20, 20, 29, BLOCK["purple"])
        sparkle(cv, 100, 96, 14, C("#fff4a0"))
        sparkle(cv, 26, 98, 9)
    elif name == "big":
        cv.paint(cv.soft(circle(P, 64, 64, 30), 30), C("#fff4a0"), 0.8)
        one_block(cv, 64, 64, 58, BLOCK["red"])
        grow_arrows(cv, 64, 64, 60, C("#ffe14d"))
    elif name == "big1":
        one_block(cv, 26, 82, 26, BLOCK["blue"])
        for k in range(2):
            ch = lambda Q, k=k: polyline(Q, [(44 + k * 11, 72), (52 + k * 11, 82), (44 + k * 11, 92)], 3.5)
            blob(cv, ch, WHITE, C("#2b3350"), 2.5)
        one_block(cv, 92, 64, 56, BLOCK["blue"])
        sparkle(cv, 112, 24, 10)
    elif name == "big2":
        small_flag(cv, 40, 50, 0.6)
        one_block(cv, 78, 80, 50, BLOCK["green"])
        small_arrow(cv, (88, 70), (116, 42), C("#ffe14d"), 1.1)
    elif name == "big3":
        one_block(cv, 20, 98, 22, BLOCK["cyan"])
        one_block(cv, 50, 91, 36, BLOCK["cyan"])
        one_block(cv, 92, 82, 52, BLOCK["cyan"])
        arc_f = lambda Q: arc(Q, 58, 76, 44, 100, 160, 3.5)
        blob(cv, arc_f, WHITE, C("#2b3350"), 2.5)
        small_arrow(cv, (56, 32), (82, 34), WHITE, 0.9)
    elif name == "big4":
        one_block(cv, 56, 58, 64, BLOCK["orange"])
        dice(cv, 98, 96, 20)
    elif name == "big5":
        one_block(cv, 56, 58, 46, BLOCK["green"])
        grow_arrows(cv, 56, 58, 48, C("#ffe14d"), 0.85)
        dice(cv, 98, 96, 20)
    elif name == "gold2":
        iso_cube(cv, 56, 58, 38, BLOCK["gold"])
        sparkle(cv, 92, 22, 10)
        dice(cv, 98, 96, 20)
    elif name == "stick2":
        jelly_item(cv, 56, 58, 38)
        dice(cv, 98, 96, 20)
    elif name == "base3":
        platform(cv, 56, 64, 92)
        one_block(cv, 56, 34, 30, BLOCK["yellow"])
        dice(cv, 98, 96, 20)
    elif name == "more":
        block_stack(cv, 54, 64)
        plus_badge(cv, 98, 96, 20, C("#3fcf5a"))
    elif name == "gold3":
        small_flag(cv, 36, 48, 0.6)
        iso_cube(cv, 78, 78, 34, BLOCK["gold"])
    elif name == "stick3":
        small_flag(cv, 36, 48, 0.6)
        jelly_item(cv, 80, 82, 32)
    elif name == "more2":
        small_flag(cv, 36, 48, 0.6)
        one_block(cv, 78, 82, 44, BLOCK["blue"])
        plus_badge(cv, 104, 104, 17, C("#3fcf5a"))
    elif name == "base2":
        small_flag(cv, 36, 46, 0.6)
        platform(cv, 76, 96, 80)
    else:
        raise ValueError(name)
    return cv


def block_stack(cv, cx, cy, s=24):
    poly_block(cv, [(0, 0), (1, 0), (2, 0)], cx - 1.5 * s, cy + s * 0.5, s, BLOCK["blue"])
    poly_block(cv, [(0, 0), (1, 0), (1, -1)], cx - 1.5 * s + s * 0.3, cy - s * 0.5, s, BLOCK["orange"])
    poly_block(cv, [(0, 0)], cx - 1.2 * s, cy - 1.5 * s, s, BLOCK["green"], deg=-10)


def upgrade_icon(n):
    cv = icon_canvas()
    P = cv.P
    if n == 1:
        cv.paint(cv.soft(circle(P, 60, 68, 26), 26), C("#fff4a0"), 0.7)
        one_block(cv, 60, 68, 48, BLOCK["purple"])
        grow_arrows(cv, 60, 68, 50, C("#ffe14d"), 0.85)
    elif n == 2:
        block_stack(cv, 56, 70)
        plus_badge(cv, 98, 98, 19, C("#ffb02e"))
    elif n == 3:
        small_flag(cv, 34, 52, 0.55)
        jelly_item(cv, 74, 84, 30)
    elif n == 4:
        small_flag(cv, 34, 52, 0.55)
        iso_cube(cv, 74, 82, 30, BLOCK["gold"])
    elif n == 5:
        platform(cv, 56, 68, 88)
        dice(cv, 100, 100, 18)
    elif n == 6:
        jelly_item(cv, 56, 64, 36)
        dice(cv, 100, 100, 18)
    elif n == 7:
        iso_cube(cv, 56, 62, 36, BLOCK["gold"])
        dice(cv, 100, 100, 18)
    elif n == 8:
        for k, (x, y) in enumerate(((40, 90), (76, 92), (58, 66), (92, 64))):
            coin(cv, x, y, 24)
        sparkle(cv, 30, 40, 10)
    up_badge(cv, 104, 24, 18)
    return cv


def rarity_frame(r):
    cv = Canvas(160, 160)
    P = cv.P
    light, dark = RARE[r]
    f = lambda Q: box(Q, 6, 6, 154, 154, 30)
    drop_shadow(cv, f, 0, 4, 4, 0.3, grow=1)
    cv.paint(cv.cov(f(P) - 1.5), darker(dark, 0.5))
    cv.paint(cv.cov(f(P)), lin(P, 0, 6, 0, 154, [(0, lighter(light, 0.45)), (0.5, light), (1, dark)]))
    inner = box(P, 16, 16, 144, 144, 22)
    cv.paint(cv.cov(inner + 1.5), darker(dark, 0.25), 0.8)
    cv.paint(cv.cov(inner), rad(P, 80, 70, 96, [(0, lighter(light, 0.75)), (0.55, lighter(light, 0.35)), (1, light)]))
    # shine rays for the rarer frames
    if r >= 3:
        th = np.arctan2(P[1] - 76, P[0] - 80)
        rays = np.clip(0.5 + np.sin(th * 10) * np.hypot(P[0] - 80, P[1] - 76) / 10 * cv.ss, 0, 1)
        cv.paint(rays * cv.cov(inner), WHITE, 0.18)
    cv.paint(cv.cov(box(P, 20, 20, 140, 60, 18)) * np.clip(1 - (P[1] - 20) / 40.0, 0, 1), WHITE, 0.35)
    band = cv.cov(f(P) + 2) * (1 - cv.cov(inner - 2)) * np.clip(1 - (P[1] - 6) / 26.0, 0, 1)
    cv.paint(band, WHITE, 0.55)
    if r >= 2:
        for (x, y) in ((16, 16), (144, 16), (16, 144), (144, 144)):
            gem = lambda Q, x=x, y=y: poly(Q, [(x, y - 8), (x + 8, y), (x, y + 8), (x - 8, y)]) - 1
            blob(cv, gem, vgrad(P, y - 9, y + 9, lighter(light, 0.6), dark), darker(dark, 0.5), 2)
    if r == 4:
        st = lambda Q: star(Q, 80, 14, 12, 6, 5, round_=1.5)
        blob(cv, st, grad_fill(P, -4, 24, C("#fff07a"), 0.3, 0.1), C("#c06a00"), 2.5, SH)
        for (x, y, rr) in ((30, 40, 6), (132, 118, 7), (124, 34, 5)):
            sparkle(cv, x, y, rr)
    return cv


def make_rewards():
    for name in ("complex", "big", "big1", "big2", "big3", "big4", "big5", "gold2", "stick2", "base3", "more",
                 "gold3", "stick3", "more2", "base2"):
        save(reward_icon(name), "强化图标/%s.png" % name)
    for n in range(1, 9):
        save(upgrade_icon(n), "强化图标/up%d.png" % n)
    for r in range(1, 5):
        save(rarity_frame(r), "强化图标/%d.png" % r)


# ----------------------------------------------------------------------------- target badges

TIER_SKY = {
    1: (C("#8fdcff"), C("#d8f6ff")), 2: (C("#6fc6ff"), C("#c8ecff")), 3: (C("#3f8cff"), C("#9fd8ff")),
    4: (C("#1c2f7a"), C("#3f5fbf")), 5: (C("#150c3a"), C("#3a1f6e")),
}


def target_icon(n):
    cv = icon_canvas()
    P = cv.P
    tier = 1 if n <= 4 else 2 if n <= 6 else 3 if n <= 8 else 4 if n <= 12 else 5
    cx, cy, R = 64, 62, 54
    top, bot = TIER_SKY[tier]
    ring = [C("#5fd35b"), C("#3fb0ff"), C("#4a8dff"), C("#7b5cff"), C("#b45cff")][tier - 1]
    disc = lambda Q: circle(Q, cx, cy, R)
    blob(cv, disc, WHITE, darker(ring, 0.45), 3, SH)
    cv.paint(cv.cov(disc(P) + 1.5), vgrad(P, cy - R, cy + R, lighter(ring, 0.3), ring))
    Lr = cv.layer()
    Lr.paint(np.ones_like(P[0]), vgrad(P, cy - R, cy + R, top, bot))
    if tier >= 4:
        starfield(Lr, 1.0, 22, 100 + n, cx - R, cy - R, cx + R, cy + R, 1.8)
    draw_target(Lr, n)
    inner = cv.cov(circle(P, cx, cy, R - 6))
    cv.merge(Lr, inner)
    cv.paint(cv.cov(circle(P, cx, cy, R - 6)) * smoothstep(-10, 0, circle(P, cx, cy, R - 6)), BLACK, 0.18)
    hl = inter(circle(P, cx, cy, R - 8), ellipse(P, cx, cy - R * 0.6, R * 0.7, R * 0.32))
    cv.paint(cv.cov(hl) * np.clip(1 - (P[1] - (cy - R)) / (R * 0.7), 0, 1), WHITE, 0.35)
    return cv


def ground(cv, y, col=None):
    P = cv.P
    col = C("#7fd65b") if col is None else col
    g = ellipse(P, 64, y + 60, 90, 62)
    cv.paint(cv.cov(g), vgrad(P, y - 5, y + 30, lighter(col, 0.25), darker(col, 0.15)))
    cv.paint(cv.cov(np.abs(g) - 1.2) * (P[1] < y + 12), lighter(col, 0.6), 0.8)


def draw_target(cv, n):
    P = cv.P
    O = C("#2b3350")
    if n == 1:
        ground(cv, 90)
        for (x, y, r) in ((44, 82, 18), (82, 80, 20), (63, 70, 24)):
            f = lambda Q, x=x, y=y, r=r: circle(Q, x, y, r)
            blob(cv, f, rad(P, x - r * 0.3, y - r * 0.5, r * 1.8, [(0, C("#9be86a")), (0.6, C("#4cb84a")), (1, C("#2f8a3c"))]),
                 C("#1f5e2a"), 2.5, dict(dx=0, dy=2, blur=2, op=0.25))
        for (x, y) in ((54, 62), (74, 70), (46, 80), (86, 84), (64, 86)):
            cv.paint(cv.cov(circle(P, x, y, 3.2)), C("#ff4d6a"))
            cv.paint(cv.cov(circle(P, x - 1, y - 1, 1.1)), WHITE, 0.8)
    elif n == 2:
        ground(cv, 92)
        blob(cv, lambda Q: box(Q, 40, 58, 88, 96, 3), vgrad(P, 58, 96, C("#fff6e0"), C("#f2d9a8")), O, 2.5, SH)
        blob(cv, lambda Q: box(Q, 76, 30, 86, 52, 2), C("#c0604a"), O, 2.5)
        roof = lambda Q: poly(Q, [(30, 62), (64, 30), (98, 62)]) - 3
        blob(cv, roof, vgrad(P, 28, 64, C("#ff7a6a"), C("#e0404a")), O, 2.5, SH)
        blob(cv, lambda Q: box(Q, 58, 74, 70, 96, 3), C("#9a5a30"), O, 2)
        blob(cv, lambda Q: box(Q, 44, 66, 54, 76, 2), C("#7fd0ff"), O, 2)
        blob(cv, lambda Q: box(Q, 74, 66, 84, 76, 2), C("#7fd0ff"), O, 2)
    elif n == 3:
        ground(cv, 96)
        blob(cv, lambda Q: box(Q, 58, 64, 70, 100, 3), vgrad(P, 64, 100, C("#b8744a"), C("#8a5030")), O, 2.5, SH)
        crown = lambda Q: union(circle(Q, 64, 40, 22), circle(Q, 46, 58, 18), circle(Q, 82, 58, 18), circle(Q, 64, 62, 18))
        blob(cv, crown, rad(P, 52, 30, 60, [(0, C("#a6ef72")), (0.6, C("#4cb84a")), (1, C("#2f8a3c"))]), C("#1f5e2a"), 2.5, SH)
        for (x, y) in ((52, 44), (76, 50), (62, 64)):
            cv.paint(cv.cov(circle(P, x, y, 3.5)), C("#ffcf3f"))
    elif n == 4:
        ground(cv, 102, C("#8fa0b8"))
        for (x0, x1, yt, col) in ((26, 46, 62, C("#8fb0e0")), (82, 102, 54, C("#a0b8e8")), (48, 80, 20, C("#6f8fd0"))):
            blob(cv, lambda Q, x0=x0, x1=x1, yt=yt: box(Q, x0, yt, x1, 110, 3), vgrad(P, yt, 110, lighter(col, 0.3), col), O,
                 2.5, SH)
            for yy in range(int(yt) + 6, 104, 9):
                for xx in np.arange(x0 + 4, x1 - 4, 7.0):
                    cv.paint(cv.cov(box(P, xx, yy, xx + 4, yy + 5, 1)), C("#fff6a0"), 0.9)
        blob(cv, lambda Q: box(Q, 62, 8, 66, 22, 1), C("#d0d8e8"), O, 2)
        cv.paint(cv.cov(circle(P, 64, 8, 2.5)), C("#ff4d5e"))
    elif n == 5:
        back = lambda Q: poly(Q, [(58, 110), (86, 44), (118, 110)]) - 2
        blob(cv, back, vgrad(P, 44, 110, C("#b6a6e8"), C("#7a68c0")), O, 2.5)
        front = lambda Q: poly(Q, [(8, 112), (52, 28), (100, 112)]) - 3
        blob(cv, front, lin(P, 20, 0, 100, 0, [(0, C("#8f9ad8")), (1, C("#5a62a8"))]), O, 2.5, SH)
        snow = inter(front(P), poly(P, [(30, 64), (40, 60), (48, 68), (56, 58), (64, 66), (74, 60), (52, 20)]))
        cv.paint(cv.cov(snow), WHITE)
        ground(cv, 106)
    elif n == 6:
        cloud(cv, 30, 96, 0.6)
        ball = lambda Q: smin(circle(Q, 64, 48, 30), poly(Q, [(44, 66), (84, 66), (70, 86), (58, 86)]), 8)
        d = blob(cv, ball, C("#ff5a5f"), O, 2.5, SH)
        m = cv.cov(d)
        stripes = (np.abs(((P[0] - 64) / (np.sqrt(np.maximum(900 - (P[1] - 48) ** 2, 60)) / 30.0)) % 24 - 12) < 6)
        cv.paint(m * stripes, C("#ffd23f"))
        cv.paint(m * np.clip(1 - (P[1] - 18) / 30.0, 0, 1) * cv.cov(circle(P, 54, 38, 14)), WHITE, 0.45)
        for xs in ((58, 56), (70, 72)):
            cv.paint(cv.cov(seg(P, xs[0], 86, xs[1], 96, 1.1)), O)
        blob(cv, lambda Q: box(Q, 54, 95, 74, 108, 3), vgrad(P, 95, 108, C("#d9a070"), C("#a0643a")), O, 2.5)
        cloud(cv, 98, 84, 0.5)
    elif n == 7:
        cloud(cv, 30, 92, 0.55)
        Q = tr(P, 64, 64, 12)
        trail = seg(Q, -60, 6, -26, 6, 5)
        cv.paint(cv.cov(trail) * np.clip((Q[0] + 60) / 34.0, 0, 1), WHITE, 0.8)
        body = lambda R: union(seg(tr(R, 64, 64, 12), -28, 0, 30, 0, 9),
                               poly(tr(R, 64, 64, 12), [(-6, 2), (10, 2), (-4, 30), (-14, 30)]),
                               poly(tr(R, 64, 64, 12), [(-6, -2), (10, -2), (-4, -24), (-14, -24)]),
                               poly(tr(R, 64, 64, 12), [(-36, -2), (-24, -2), (-30, -20), (-38, -20)]))
        blob(cv, body, vgrad(P, 40, 90, WHITE, C("#dfe6f2"), C("#b8c4d8")), O, 2.5, SH)
        for k in range(4):
            cv.paint(cv.cov(circle(Q, -8 + k * 8, -2, 2.6)), C("#3fa4ff"))
        cv.paint(cv.cov(poly(Q, [(-36, -2), (-24, -2), (-30, -20), (-38, -20)]) - 0), C("#ff5a5f"))
        cv.paint(cv.cov(seg(Q, 20, -3, 30, 0, 3)), C("#3fa4ff"))
    elif n == 8:
        cloud(cv, 64, 70, 1.05)
        cloud(cv, 36, 40, 0.5, op=0.9)
        cloud(cv, 96, 96, 0.45, op=0.9)
    elif n == 9:
        earth = circle(P, 64, 190, 96)
        cv.paint(cv.soft(earth, 6), C("#7fd0ff"), 0.6)
        cv.paint(cv.cov(earth), vgrad(P, 94, 130, C("#3fa4ff"), C("#1c5fc0")))
        cv.paint(cv.cov(inter(earth, ellipse(P, 40, 104, 22, 6))), C("#6fdc74"))
        Q = tr(P, 64, 56, -20)
        for sx in (-1, 1):
            pan = lambda R, sx=sx: box(tr(R, 64, 56, -20), sx * 14, -9, sx * 44, 9, 2)
            blob(cv, pan, vgrad(P, 40, 72, C("#5fa8ff"), C("#2a5fc0")), O, 2.5, SH)
            for k in range(1, 3):
                cv.paint(cv.cov(np.abs(Q[0] - sx * (14 + k * 10)) - 0.8) * cv.cov(pan(P)), WHITE, 0.6)
            cv.paint(cv.cov(np.abs(Q[1]) - 0.8) * cv.cov(pan(P)), WHITE, 0.6)
        bodyf = lambda R: box(tr(R, 64, 56, -20), -12, -13, 12, 13, 3)
        blob(cv, bodyf, vgrad(P, 42, 70, C("#ffe27a"), C("#e0a020")), O, 2.5, SH)
        dish = lambda R: ellipse(tr(R, 64, 56, -20), 0, -22, 10, 4)
        blob(cv, dish, C("#e8edf5"), O, 2)
        cv.paint(cv.cov(seg(Q, 0, -13, 0, -22, 1.2)), O)
    elif n == 10:
        m = lambda Q: circle(Q, 64, 62, 34)
        cv.paint(cv.soft(m(P), 14), C("#fff3c0"), 0.35)
        d = blob(cv, m, rad(P, 52, 50, 60, [(0, C("#fffbe8")), (0.6, C("#f2e6b8")), (1, C("#c8b888"))]), C("#6a5a3a"), 2.5)
        for (x, y, r) in ((52, 52, 7), (76, 70, 9), (62, 80, 4.5), (78, 46, 4)):
            cv.paint(cv.cov(circle(P, x, y, r)), C("#d8c898"))
            cv.paint(cv.cov(circle(P, x + 1, y + 1, r * 0.75)), C("#e8dab0"))
        sh = sub(m(P), circle(P, 50, 52, 38))
        cv.paint(cv.cov(sh), C("#3a3060"), 0.35)
    elif n == 11:
        Q = tr(P, 64, 64, 18)
        ringd = np.abs(ellipse(Q, 0, 0, 52, 13)) - 4
        back = ringd.copy()
        cv.paint(cv.cov(back) * (Q[1] < 0), C("#ffe0a0"))
        pl = lambda R: circle(R, 64, 64, 28)
        blob(cv, pl, lin(P, 0, 36, 0, 92, [(0, C("#ffcf7a")), (0.35, C("#ff9a5a")), (0.6, C("#ffc080")),
                                           (1, C("#d9604a"))]), O, 2.5)
        cv.paint(cv.cov(circle(P, 64, 64, 28)) * (np.abs(np.sin((P[1] - 40) * 0.35)) < 0.3), C("#e07050"), 0.4)
        cv.paint(cv.cov(np.abs(ellipse(Q, 0, 0, 52, 13)) - 5.5) * (Q[1] >= 0), O)
        cv.paint(cv.cov(ringd) * (Q[1] >= 0), vgrad(P, 50, 80, C("#fff0c0"), C("#ffc060")))
    elif n == 12:
        th = np.arctan2(P[1] - 64, P[0] - 64)
        rr = np.hypot(P[0] - 64, P[1] - 64)
        cv.paint(cv.soft(circle(P, 64, 64, 30), 26), C("#ffd060"), 0.7)
        rays = lambda Q: star(Q, 64, 64, 52, 32, 12, -90, round_=2)
        blob(cv, rays, vgrad(P, 12, 116, C("#ffe070"), C("#ff9a2a")), C("#b35a00"), 2.5)
        core = lambda Q: circle(Q, 64, 64, 28)
        blob(cv, core, rad(P, 56, 54, 44, [(0, C("#fffbe0")), (0.5, C("#ffe060")), (1, C("#ffa020"))]), C("#b35a00"), 2.5)
        del th, rr
    elif n == 13:
        Q = tr(P, 80, 46, -35)
        tail = poly(Q, [(0, -20), (0, 20), (-110, 3), (-110, -3)])
        cv.paint(cv.soft(tail, 5) * np.clip(1 + Q[0] / 110.0, 0, 1), C("#9fe8ff"), 0.9)
        tail2 = poly(Q, [(0, -11), (0, 11), (-90, 1), (-90, -1)])
        cv.paint(cv.cov(tail2) * np.clip(1 + Q[0] / 90.0, 0, 1), WHITE, 0.9)
        cv.paint(cv.soft(circle(P, 80, 46, 14), 18), C("#bff2ff"), 0.9)
        blob(cv, lambda R: circle(R, 80, 46, 16), rad(P, 75, 41, 22, [(0, WHITE), (1, C("#8fdcff"))]), C("#2a6f9a"), 2.5)
        cv.paint(cv.cov(ellipse(P, 75, 40, 6, 3.5)), WHITE, 0.9)
    elif n == 14:
        cv.paint(cv.soft(ellipse(P, 64, 64, 40, 28), 24), C("#a070ff"), 0.5)
        cv.paint(cv.soft(ellipse(P, 56, 70, 24, 20), 20), C("#ff8fd0"), 0.35)
        rng = np.random.default_rng(14)
        for _ in range(30):
            x, y = rng.normal(64, 16), rng.normal(64, 14)
            cv.paint(cv.cov(circle(P, x, y, rng.uniform(0.8, 1.8))), WHITE, 0.9)
        for (x, y, r, col) in ((54, 56, 13, C("#fff4a0")), (78, 72, 10, C("#bfe8ff")), (70, 44, 8, WHITE),
                               (44, 80, 7, C("#ffd0f0"))):
            sparkle(cv, x, y, r, col)
    elif n == 15:
        Xc, Yc = P[0] - 64, P[1] - 64
        Q = tr(P, 64, 64, 20)
        u, v = Q[0], Q[1] * 1.6
        r = np.hypot(u, v) + 1e-3
        th = np.arctan2(v, u)
        arms = 0.5 + 0.5 * np.cos(2 * (th - 2.0 * np.log(r / 8.0)))
        dens = arms ** 2.5 * np.exp(-r / 34.0) * smoothstep(60, 26, r)
        cv.paint(np.clip(dens * 1.2, 0, 1).astype(F), C("#b08cff"), 0.9)
        cv.paint(np.clip(dens * 2.2 - 0.6, 0, 1).astype(F), C("#d8f0ff"), 0.9)
        cv.paint(np.exp(-(r / 12.0) ** 2).astype(F), C("#fff6d0"), 1.0)
        del Xc, Yc
    elif n == 16:
        rng = np.random.default_rng(16)
        nodes = [(rng.uniform(14, 114), rng.uniform(14, 114)) for _ in range(14)]
        for i, a in enumerate(nodes):
            for b in nodes[i + 1:]:
                if math.hypot(a[0] - b[0], a[1] - b[1]) < 38:
                    cv.paint(cv.cov(seg(P, a[0], a[1], b[0], b[1], 0.7)), C("#b08cff"), 0.6)
            cv.paint(cv.soft(circle(P, a[0], a[1], 1.5), 2.5), C("#e0c8ff"), 0.9)
        Q = tr(P, 64, 64, -15)
        disk = np.abs(ellipse(Q, 0, 0, 40, 11)) - 4
        cv.paint(cv.soft(disk, 3) * (Q[1] < 0), C("#ffb04a"), 0.9)
        cv.paint(cv.soft(circle(P, 64, 64, 20), 6), C("#ff8a2a"), 0.9)
        cv.paint(cv.cov(circle(P, 64, 64, 17)), C("#05030f"))
        cv.paint(cv.cov(np.abs(circle(P, 64, 64, 18)) - 1.3), C("#ffe0a0"), 0.9)
        cv.paint(cv.soft(disk, 3) * (Q[1] >= 0), C("#ffc060"), 1.0)
        cv.paint(cv.cov(np.abs(ellipse(Q, 0, 0, 40, 11)) - 1.0) * (Q[1] >= 0), WHITE, 0.7)


def make_targets():
    for n in range(1, 17):
        save(target_icon(n), "图标/%d.png" % n)


# ----------------------------------------------------------------------------- hazard tips

DANGER = {
    1: ("#ffd43b", "#e8a200", "#8a5a00"),
    2: ("#ffa94d", "#ee6a10", "#8a3400"),
    3: ("#ff6b6b", "#d62839", "#7a1020"),
    4: ("#c48bff", "#7b2fd6", "#40107a"),
}


def make_danger():
    for r, (c0, c1, c2) in DANGER.items():
        cv = Canvas(240, 64)
        P = cv.P
        c0, c1, c2 = C(c0), C(c1), C(c2)
        f = lambda Q: box(Q, 4, 5, 236, 57, 26)
        drop_shadow(cv, f, 0, 3, 3, 0.3, grow=2)
        cv.paint(cv.cov(f(P) - 2.5), c2)
        cv.paint(cv.cov(f(P)), vgrad(P, 5, 57, c1, darker(c1, 0.15), darker(c1, 0.3)))
        # faint caution stripes across the text area
        stripe = (np.sin((P[0] + P[1]) * 0.28) > 0.55) * 1.0
        cv.paint(cv.cov(f(P) + 3) * stripe * (P[0] > 60), BLACK, 0.04)
        cv.paint(cv.cov(box(P, 14, 8, 226, 24, 10)) * np.clip(1 - (P[1] - 8) / 16.0, 0, 1), WHITE, 0.3)
        # glyph disc
        g = lambda Q: circle(Q, 31, 31, 22)
        blob(cv, g, vgrad(P, 9, 53, WHITE, C("#f1f3f8")), c2, 2.5, dict(dx=0, dy=2, blur=2, op=0.3))
        tri = lambda Q: poly(Q, [(31, 15), (47, 43), (15, 43)]) - 3
        blob(cv, tri, vgrad(P, 12, 46, c0, c1), c2, 2)
        cv.paint(cv.cov(seg(P, 31, 24, 31, 33, 2.6)), c2)
        cv.paint(cv.cov(circle(P, 31, 39.5, 2.5)), c2)
        if r == 4:
            for (x, y, rr) in ((222, 14, 6), (206, 50, 4)):
                sparkle(cv, x, y, rr)
        save(cv, "danger/%d.png" % r)


def make_panels():
    make_panel()
    make_panel_dark()
    make_panel_header()
    make_card()
    make_card_selected()
    make_row()
    make_tip_bg()
    make_input_bg()
    make_hud_bar()
    for b in BUTTONS:
        make_button(b)
    make_button_round()


GROUPS = [
    ("panels", lambda: make_panels()),
    ("icons", lambda: make_icons()),
    ("slider", lambda: make_slider()),
    ("help", lambda: make_help()),
    ("emblem", lambda: make_emblems()),
    ("curtain", lambda: make_curtain()),
    ("ad", lambda: make_ad_bg()),
    ("rewards", lambda: make_rewards()),
    ("targets", lambda: make_targets()),
    ("danger", lambda: make_danger()),
]


def main(argv):
    # naming groups on the command line redraws only those (handy while tuning one picture)
    pick = set(argv)
    for name, fn in GROUPS:
        if not pick or name in pick:
            fn()
    make_sheet(SHEET if not pick else SHEET.replace(".png", "_part.png"))
    print("wrote %d pictures under %s" % (len(MADE), os.path.relpath(OUT, ROOT)))


def make_sheet(path):
    pad = 12
    tiles = []
    for rel in MADE:
        img = Image.open(os.path.join(OUT, rel)).convert("RGBA")
        tiles.append((rel, img))
    # stretched samples prove the 9-slice borders
    for name in ("panel", "panel_header", "button_green", "row", "tip_bg"):
        src = os.path.join(OUT, name + ".png")
        if name + ".png" in MADE:
            img = Image.open(src).convert("RGBA")
            w, h = img.size
            tiles.append(("9s " + name, nine_slice(img, int(w * 1.7), int(h * 1.35), SLICES[name])))
    W = 1800
    x = y = pad
    rowh = 0
    placed = []
    for rel, img in tiles:
        w, h = img.size
        k = min(1.0, 300.0 / max(w, h))
        if k < 1:
            img = img.resize((int(w * k), int(h * k)), Image.LANCZOS)
            w, h = img.size
        if x + w + pad > W:
            x = pad
            y += rowh + pad
            rowh = 0
        placed.append((x, y, img))
        x += w + pad
        rowh = max(rowh, h)
    H = y + rowh + pad
    sheet = Image.new("RGBA", (W, H), (0, 0, 0, 255))
    yy, xx = np.mgrid[0:H, 0:W]
    chk = (((yy // 16) + (xx // 16)) % 2).astype(np.uint8)
    base = np.stack([np.where(chk, 92, 110)] * 3 + [np.full((H, W), 255)], -1).astype(np.uint8)
    sheet = Image.fromarray(base, "RGBA")
    for x, y, img in placed:
        sheet.alpha_composite(img, (x, y))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    sheet.convert("RGB").save(path)


if __name__ == "__main__":
    main(sys.argv[1:])
