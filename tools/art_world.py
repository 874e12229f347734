#!/usr/bin/python3
"""Draws the world art (block tiles, irregular blocks, backdrops, platforms, effects).

Run from the repository root:  /usr/bin/python3 tools/art_world.py [group ...]
Groups: tiles poly bg fx sheet (default: all).  Output goes to assets/Images/.
Everything is drawn at 4x and box-filtered down; every random draw is seeded.
"""
import json
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMG = os.path.join(ROOT, "assets", "Images")
OUT = os.path.join(ROOT, "tools", "out")
S = 4  # supersampling factor

# --------------------------------------------------------------------------------------
# small maths helpers


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def mix(a, b, t):
    """Blend colours a -> b; a 2-D weight map is broadcast over the colour channels."""
    t = np.asarray(t, np.float32)
    if t.ndim == 2:
        t = t[..., None]
    return a + (b - a) * t


def rgb(c):
    return np.array(c[:3], dtype=np.float32) / 255.0


def edt(mask, cap):
    """Euclidean distance (pixels) from each True pixel to the nearest False pixel, capped.
    Exact up to `cap`; outside the array the border pixels repeat."""
    H, W = mask.shape
    inf = float(cap + 1)
    bg = ~mask
    g = np.where(mask, inf, 0.0).astype(np.float32)
    bp = np.pad(bg, ((cap, cap), (0, 0)), mode="edge")
    for k in range(1, cap + 1):
        hit = bp[cap + k:cap + k + H] | bp[cap - k:cap - k + H]
        g = np.where(hit & (g > k), np.float32(k), g)
    g2 = g * g
    gp = np.pad(g2, ((0, 0), (cap, cap)), mode="edge")
    d2 = g2.copy()
    for k in range(1, cap + 1):
        kk = np.float32(k * k)
        d2 = np.minimum(d2, np.minimum(gp[:, cap + k:cap + k + W], gp[:, cap - k:cap - k + W]) + kk)
    return np.minimum(np.sqrt(d2), inf)


def blur(a, sigma):
    """Separable gaussian blur of a 2-D (or HxWxC) float array, edges repeat."""
    if sigma <= 0:
        return a
    r = int(math.ceil(sigma * 3))
    k = np.exp(-0.5 * (np.arange(-r, r + 1) / sigma) ** 2)
    k /= k.sum()
    out = a.astype(np.float32)
    for axis in (0, 1):
        pad = [(0, 0)] * out.ndim
        pad[axis] = (r, r)
        p = np.pad(out, pad, mode="edge")
        acc = np.zeros_like(out)
        n = out.shape[axis]
        for i, w in enumerate(k):
            sl = [slice(None)] * out.ndim
            sl[axis] = slice(i, i + n)
            acc += w * p[tuple(sl)]
        out = acc
    return out


def box_down(a, f):
    """Average f x f blocks (array HxW or HxWxC)."""
    H, W = a.shape[:2]
    sh = (H // f, f, W // f, f) + a.shape[2:]
    return a.reshape(sh).mean(axis=(1, 3))


def finish(rgba4, f=S):
    """Premultiplied downsample of a 4x RGBA float image -> uint8 PIL image."""
    a = rgba4[..., 3:4]
    pm = np.concatenate([rgba4[..., :3] * a, a], axis=2)
    d = box_down(pm, f)
    al = d[..., 3:4]
    col = np.where(al > 1e-6, d[..., :3] / np.maximum(al, 1e-6), 0.0)
    out = np.concatenate([col, al], axis=2)
    return Image.fromarray((np.clip(out, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")


def finish_rgb(rgb4, f=S):
    d = box_down(rgb4, f)
    return Image.fromarray((np.clip(d, 0, 1) * 255 + 0.5).astype(np.uint8), "RGB")


def over(dst, src):
    """Straight-alpha 'over' of float RGBA arrays."""
    sa = src[..., 3:4]
    da = dst[..., 3:4]
    oa = sa + da * (1 - sa)
    oc = (src[..., :3] * sa + dst[..., :3] * da * (1 - sa)) / np.maximum(oa, 1e-6)
    return np.concatenate([oc, oa], axis=2)


def layer(col, alpha):
    """Solid colour layer with the given alpha map."""
    h, w = alpha.shape
    out = np.empty((h, w, 4), np.float32)
    out[..., :3] = rgb(col) if np.ndim(col) == 1 or len(np.shape(col)) == 1 else col
    out[..., 3] = alpha
    return out


def noise(w, h, rng, scales=((4, 1.0), (8, 0.5), (16, 0.25), (32, 0.125)), periodic=False):
    """Fractal value noise in about [-1, 1], made by bicubic upscaling of random grids."""
    acc = np.zeros((h, w), np.float32)
    tot = 0.0
    for cells, amp in scales:
        gw = max(2, int(round(cells * w / max(w, h))))
        gh = max(2, int(round(cells * h / max(w, h))))
        g = rng.uniform(-1, 1, (gh, gw)).astype(np.float32)
        if periodic:
            g = np.pad(g, ((2, 2), (2, 2)), mode="wrap")
            big = np.asarray(Image.fromarray(g, "F").resize(((gw + 4) * 64, (gh + 4) * 64), Image.BICUBIC))
            big = big[2 * 64:(gh + 2) * 64, 2 * 64:(gw + 2) * 64]
            img = np.asarray(Image.fromarray(np.ascontiguousarray(big), "F").resize((w, h), Image.BILINEAR))
        else:
            img = np.asarray(Image.fromarray(g, "F").resize((w, h), Image.BICUBIC))
        acc += amp * img
        tot += amp
    return acc / tot


def save(img, rel):
    path = os.path.join(IMG, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)
    return path


def grid(w, h, x0=0.0, y0=0.0, f=S):
    """Supersampled pixel-centre coordinates in 1x pixel units."""
    xs = x0 + (np.arange(w * f, dtype=np.float32) + 0.5) / f
    ys = y0 + (np.arange(h * f, dtype=np.float32) + 0.5) / f
    return np.meshgrid(xs, ys)


# --------------------------------------------------------------------------------------
# lit, bevelled material


LIGHT = np.array([-0.55, -0.8, 1.0], np.float32)
LIGHT /= np.linalg.norm(LIGHT)
HALF = LIGHT + np.array([0, 0, 1], np.float32)
HALF /= np.linalg.norm(HALF)


class Mat:
    def __init__(self, base, light, dark, line, **kw):
        self.base, self.light, self.dark, self.line = rgb(base), rgb(light), rgb(dark), rgb(line)
        self.bevel = kw.get("bevel", 7.5)        # bevel width, 1x px
        self.height = kw.get("height", 0.9)      # bevel height / width
        self.specular = kw.get("specular", 0.55)
        self.shine = kw.get("shine", 40.0)
        self.outline = kw.get("outline", 1.3)    # outline width, 1x px
        self.kd = kw.get("kd", 1.5)
        self.kl = kw.get("kl", 1.6)
        self.alpha = kw.get("alpha", 1.0)        # face alpha (translucent materials)
        self.rim_alpha = kw.get("rim_alpha", 1.0)
        self.gloss = kw.get("gloss", 0.8)
        self.kind = kw.get("kind", "candy")
        self.groove_line = kw.get("groove_line", 0.3)


def shape_sdf(mask, cap=48):
    """Inside distance, outside distance and coverage (4x pixels) of a 4x mask."""
    din = edt(mask, cap)
    dout = edt(~mask, cap)
    sdf = np.where(mask, din - 0.5, -(dout - 0.5))
    return din, dout, sdf


def open_close(mask, r_open, r_close, cap=64):
    if r_close > 0:
        dil = mask | (edt(~mask, cap) <= r_close)
        mask = dil & (edt(dil, cap) > r_close)
    if r_open > 0:
        ero = edt(mask, cap) > r_open
        mask = ero | (edt(~ero, cap) <= r_open)
    return mask


def light_surface(h, mat, face, din, groove=None):
    """Shade a height field (1x px units, 4x samples). face: HxWx3 base colour per pixel.
    Returns RGB float array."""
    hy, hx = np.gradient(h, 1.0 / S)
    nz = np.ones_like(h)
    n = np.stack([-hx, -hy, nz], axis=-1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    diff = (n @ LIGHT) / LIGHT[2]
    specular = np.clip(n @ HALF, 0, 1) ** mat.shine
    dark = face * (mat.dark / np.maximum(mat.base, 1e-3))
    light = face + (mat.light - mat.base)
    s = diff - 1.0
    col = np.where((s < 0)[..., None], mix(face, np.clip(dark, 0, 1), np.clip(-s * mat.kd, 0, 1)),
                   mix(face, np.clip(light, 0, 1), np.clip(s * mat.kl, 0, 1)))
    col = col + mat.specular * specular[..., None]
    return np.clip(col, 0, 1), n


def bevel_height(din_px, mat):
    t = np.clip(din_px / mat.bevel, 0, 1)
    return mat.bevel * mat.height * np.sqrt(1 - (1 - t) ** 2)


def render_body(mask, mat, face=None, groove_d=None, extra_h=None, rounding=(0, 0)):
    """Generic bevelled body. mask: 4x bool. Returns (rgba float 4x, info dict)."""
    if rounding != (0, 0):
        mask = open_close(mask, int(rounding[0] * S), int(rounding[1] * S))
    cap = int(max(mat.bevel, 4) * S) + 8
    din, dout, sdf = shape_sdf(mask, cap)
    din_px = np.maximum(din - 0.5, 0) / S
    cov = np.clip(sdf + 0.5, 0, 1)
    h = bevel_height(din_px, mat)
    if groove_d is not None:
        gw = 4.2
        gdepth = 0.62
        g = 1.0 - gdepth * (1.0 - smoothstep(0.0, gw, groove_d))
        h = h * g
    if extra_h is not None:
        h = h + extra_h
    h = blur(h, 0.35 * S)
    if face is None:
        face = np.broadcast_to(mat.base, mask.shape + (3,)).copy()
    col, n = light_surface(h, mat, face, din_px)
    # thin dark outline on the silhouette
    ol = smoothstep(mat.outline + 0.7, mat.outline - 0.3, din_px)
    col = mix(col, mat.line, ol * 0.92)
    if groove_d is not None:
        gl = smoothstep(1.1, 0.2, groove_d) * smoothstep(mat.outline, mat.outline + 2.5, din_px)
        col = mix(col, mix(mat.dark, mat.line, 0.5), gl * mat.groove_line)
    alpha = cov.copy()
    if mat.alpha < 1:
        rim = smoothstep(mat.bevel * 1.1, 0.0, din_px)
        alpha = cov * (mat.alpha + (mat.rim_alpha - mat.alpha) * rim)
        alpha = np.maximum(alpha, cov * ol)
    out = np.concatenate([col, alpha[..., None]], axis=2)
    return out, dict(mask=mask, din=din_px, n=n, h=h, cov=cov)


# --------------------------------------------------------------------------------------
# corner tiles

COLOURS = {
    "红": Mat((238, 56, 74), (255, 160, 160), (160, 18, 58), (92, 8, 34)),
    "橙": Mat((255, 138, 28), (255, 214, 130), (200, 62, 12), (112, 34, 6)),
    "黄": Mat((255, 220, 44), (255, 250, 190), (226, 150, 10), (130, 82, 4), kl=1.2),
    "绿": Mat((86, 206, 72), (196, 252, 150), (26, 132, 60), (12, 72, 34)),
    "青": Mat((36, 204, 222), (176, 252, 255), (12, 126, 176), (6, 66, 102)),
    "蓝": Mat((58, 122, 246), (156, 204, 255), (34, 54, 186), (16, 26, 104)),
    "紫": Mat((168, 88, 238), (226, 182, 255), (98, 36, 176), (52, 16, 98)),
}
GOLD = Mat((244, 172, 30), (255, 244, 160), (150, 74, 4), (86, 40, 2), specular=0.9, shine=26, kd=1.8, kl=1.5,
           kind="gold", groove_line=0.2)
JELLY = Mat((255, 84, 172), (255, 200, 234), (190, 24, 120), (130, 14, 86), alpha=0.7, rim_alpha=0.95,
            specular=1.1, shine=70, kind="jelly", groove_line=0.2)
ICE = Mat((172, 226, 252), (250, 255, 255), (128, 190, 232), (104, 164, 214), alpha=0.8, rim_alpha=0.97,
          specular=0.8, shine=50, kd=1.0, kl=1.0, kind="ice", groove_line=0.12)

TILE = 64
PAD = 32          # extra 1x pixels on each side: the four cells around the corner
CAN = TILE + 2 * PAD


def quarters(mask_bits, U, V):
    ul = (mask_bits & 1) and True
    ur = (mask_bits & 2) and True
    dl = (mask_bits & 4) and True
    dr = (mask_bits & 8) and True
    m = np.zeros(U.shape, bool)
    if ul:
        m |= (U < 0) & (V < 0)
    if ur:
        m |= (U >= 0) & (V < 0)
    if dl:
        m |= (U < 0) & (V >= 0)
    if dr:
        m |= (U >= 0) & (V >= 0)
    return m


def seam_dist(mask_bits, U, V):
    """Distance (1x px) to the cell edges through the corner that separate two filled cells."""
    b = [(mask_bits >> i) & 1 for i in range(4)]
    d = np.full(U.shape, 1e3, np.float32)
    rays = []
    if b[0] and b[1]:
        rays.append((0, -1))
    if b[2] and b[3]:
        rays.append((0, 1))
    if b[0] and b[2]:
        rays.append((-1, 0))
    if b[1] and b[3]:
        rays.append((1, 0))
    for dx, dy in rays:
        along = U * dx + V * dy
        perp = np.abs(U * dy - V * dx)
        d = np.minimum(d, np.where(along > 0, perp, np.hypot(U, V)))
    return d


_tile_cache = {}


def tile_geometry(mask_bits):
    if mask_bits in _tile_cache:
        return _tile_cache[mask_bits]
    U, V = grid(CAN, CAN, -CAN / 2, -CAN / 2)
    m = quarters(mask_bits, U, V)
    m = open_close(m, int(9 * S), int(3 * S))
    g = seam_dist(mask_bits, U, V)
    _tile_cache[mask_bits] = (U, V, m, g)
    return _tile_cache[mask_bits]


def crop_tile(a):
    o = PAD * S
    return a[o:o + TILE * S, o:o + TILE * S]


def cell_local(U, V):
    return np.mod(U, 64.0), np.mod(V, 64.0)


def face_candy(mat, U, V, din):
    cu, cv = cell_local(U, V)
    f = 1.06 - 0.13 * (cv / 64.0) - 0.03 * (cu / 64.0)
    face = np.clip(mat.base[None, None, :] * f[..., None], 0, 1)
    return face


def gloss_layer(mat, U, V, din, strength):
    """Soft white sheen on the upper part of every cell plus a bright spot at the top-left."""
    cu, cv = cell_local(U, V)
    # rounded-rectangle sheen
    qx = np.abs(cu - 32.0) - 19.0
    qy = np.abs(cv - 17.5) - 6.0
    rr = 7.0
    d = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - rr
    sheen = smoothstep(1.5, -2.5, d) * (0.62 - 0.5 * smoothstep(10, 27, cv))
    spot = np.exp(-(((cu - 15.0) / 4.2) ** 2 + ((cv - 13.0) / 3.0) ** 2))
    a = np.clip(sheen * strength + spot * 0.7 * strength, 0, 1)
    a *= smoothstep(mat.bevel * 0.6, mat.bevel + 1.0, din)
    return a


def sparkle(cu, cv, x, y, r, thick=1.0):
    dx, dy = cu - x, cv - y
    ax, ay = np.abs(dx), np.abs(dy)
    star = np.exp(-(ay / (0.08 * r * thick + 0.35)) ** 2) * np.clip(1 - ax / r, 0, 1) ** 2
    star += np.exp(-(ax / (0.08 * r * thick + 0.35)) ** 2) * np.clip(1 - ay / r, 0, 1) ** 2
    u, v = (dx + dy) / 1.414, (dx - dy) / 1.414
    au, av = np.abs(u), np.abs(v)
    star += 0.5 * np.exp(-(av / 0.45) ** 2) * np.clip(1 - au / (0.5 * r), 0, 1) ** 2
    star += 0.5 * np.exp(-(au / 0.45) ** 2) * np.clip(1 - av / (0.5 * r), 0, 1) ** 2
    star += np.exp(-(dx * dx + dy * dy) / (0.06 * r * r + 0.5))
    return np.clip(star, 0, 1)


def cell_texture(kind, seed):
    """Per-cell detail (4x, 256x256, cell-local) for ice streaks and jelly bubbles."""
    rng = np.random.default_rng(seed)
    n = 64 * S
    img = Image.new("L", (n, n), 0)
    d = ImageDraw.Draw(img)
    if kind == "ice":
        for _ in range(3):
            x = rng.uniform(8, 56) * S
            y = rng.uniform(8, 56) * S
            L = rng.uniform(10, 26) * S
            ang = math.radians(rng.choice([-52, -38, 40, 128]) + rng.uniform(-8, 8))
            w = rng.uniform(0.6, 1.4) * S
            pts = [(x - math.cos(ang) * L / 2, y - math.sin(ang) * L / 2), (x + math.cos(ang) * L / 2, y + math.sin(ang) * L / 2)]
            d.line(pts, fill=int(rng.uniform(150, 255)), width=int(w))
            # short side branch
            t = rng.uniform(0.3, 0.7)
            bx, by = pts[0][0] + (pts[1][0] - pts[0][0]) * t, pts[0][1] + (pts[1][1] - pts[0][1]) * t
            a2 = ang + rng.choice([-1, 1]) * math.radians(60)
            L2 = L * rng.uniform(0.25, 0.45)
            d.line([(bx, by), (bx + math.cos(a2) * L2, by + math.sin(a2) * L2)], fill=170, width=max(1, int(w * 0.7)))
    elif kind == "jelly":
        for (x, y, r) in [(44, 44, 3.2), (50, 36, 1.8), (22, 46, 2.2), (38, 52, 1.4)]:
            d.ellipse([(x - r) * S, (y - r) * S, (x + r) * S, (y + r) * S], outline=255, width=int(0.9 * S))
    a = np.asarray(img, np.float32) / 255.0
    return blur(a, 0.3 * S)


def ice_facets(seed):
    """Voronoi shards of one cell: per-shard brightness in [-1, 1] and soft shard borders."""
    rng = np.random.default_rng(seed)
    X, Y = grid(64, 64)
    pts = rng.uniform(4, 60, (7, 2))
    d = np.stack([np.hypot(X - px, Y - py) for px, py in pts])
    order = np.sort(d, axis=0)
    idx = np.argmin(d, axis=0)
    vals = rng.uniform(-1, 1, len(pts))
    fac = vals[idx].astype(np.float32)
    edges = smoothstep(1.2, 0.0, order[1] - order[0]).astype(np.float32)
    return blur(fac, 0.6 * S), edges


def render_tile(mask_bits, mat):
    U, V, m, g = tile_geometry(mask_bits)
    cu, cv = cell_local(U, V)
    if mat.kind == "gold":
        # metallic: diagonal reflection bands across every cell
        t = (cu + cv) / 128.0
        band = 0.5 + 0.5 * np.cos((t - 0.32) * 2 * math.pi * 1.5)
        f = 0.86 + 0.26 * band - 0.1 * (cv / 64.0)
        face = np.clip(mat.base[None, None, :] * f[..., None], 0, 1)
        face = mix(face, rgb((255, 236, 140)), 0.35 * smoothstep(0.75, 1.0, band))
    elif mat.kind == "ice":
        fac, edges = ice_facets(23)
        fac = np.tile(fac, (CAN // 64, CAN // 64))
        face = np.clip(mat.base[None, None, :] * (1.0 + 0.07 * fac[..., None]) - 0.04 * (cv / 64.0)[..., None], 0, 1)
    else:
        face = face_candy(mat, U, V, None)
    extra = None
    if mat.kind == "gold":
        # ingot look: a raised inner plate on every cell
        qx = np.abs(cu - 32.0) - 15.5
        qy = np.abs(cv - 32.0) - 15.5
        inset = -(np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - 4.0)
        extra = 2.2 * smoothstep(-1.0, 1.5, inset)
    body, info = render_body(m, mat, face=face, groove_d=g, extra_h=extra)
    din = info["din"]
    col, alpha = body[..., :3], body[..., 3]
    inside = info["cov"]
    if mat.kind in ("candy", "jelly"):
        ga = gloss_layer(mat, U, V, din, mat.gloss if mat.kind == "candy" else 0.8)
        col = mix(col, np.ones(3, np.float32), ga)
        if mat.kind == "jelly":
            alpha = np.maximum(alpha, inside * (mat.alpha + 0.25 * ga))
            tex = np.tile(cell_texture("jelly", 7), (CAN // 64, CAN // 64))
            tex *= smoothstep(mat.bevel, mat.bevel + 2, din)
            col = mix(col, np.ones(3, np.float32), tex * 0.55)
            alpha = np.maximum(alpha, inside * (mat.alpha + 0.2 * tex))
            # deeper colour inside the body, the way light pools in jelly
            core = smoothstep(mat.bevel, mat.bevel + 10, din) * (1 - ga)
            col = mix(col, mat.dark, core * 0.12)
            caustic = np.exp(-(((cu - 43.0) / 9.0) ** 2 + ((cv - 46.0) / 6.5) ** 2))
            caustic *= smoothstep(mat.bevel * 0.5, mat.bevel + 2, din)
            col = mix(col, rgb((255, 214, 238)), caustic * 0.45)
    elif mat.kind == "gold":
        ga = gloss_layer(mat, U, V, din, 0.4)
        col = mix(col, rgb((255, 252, 220)), ga)
        sp = sparkle(cu, cv, 23, 22, 10.0) + sparkle(cu, cv, 43, 42, 6.0) * 0.85 + sparkle(cu, cv, 52, 12, 3.5) * 0.7
        sp *= smoothstep(1.0, 3.0, din)
        col = mix(col, np.ones(3, np.float32), np.clip(sp, 0, 1))
    elif mat.kind == "ice":
        tex = np.tile(np.maximum(cell_texture("ice", 11), ice_facets(23)[1] * 0.6), (CAN // 64, CAN // 64))
        tex *= smoothstep(mat.outline + 0.5, mat.outline + 3, din)
        col = mix(col, np.ones(3, np.float32), tex * 0.85)
        alpha = np.maximum(alpha, inside * np.clip(mat.alpha + 0.15 * tex, 0, 1))
        # frosty speckle
        # frosty speckle, repeating per cell so neighbouring tiles agree
        rng = np.random.default_rng(5)
        sp = (rng.random((64 * S, 64 * S)) > 0.985).astype(np.float32)
        sp = np.tile(sp, (CAN // 64, CAN // 64))
        sp = blur(sp, 0.5 * S) * 6
        col = mix(col, np.ones(3, np.float32), np.clip(sp, 0, 0.6))
        frost = smoothstep(mat.bevel + 3, 0.5, din)
        col = mix(col, np.ones(3, np.float32), frost * 0.35)
    out = np.concatenate([col, alpha[..., None]], axis=2)
    return crop_tile(out), crop_tile(info["mask"]), crop_tile(din)


# ---- cracks


def crack_paths(rng, start, ang, length, depth, width):
    """Zig-zag crack as (polyline, width) pieces that taper towards the tip, 1x px coordinates."""
    pieces = []
    x, y = start
    step = 4.6
    n = max(2, int(length / step))
    side = 1
    for i in range(n):
        side = -side
        a = ang + side * rng.uniform(0.15, 0.55)
        nx, ny = x + math.cos(a) * step, y + math.sin(a) * step
        w = width * (1.0 - 0.65 * i / n)
        pieces.append(([(x, y), (nx, ny)], w))
        x, y = nx, ny
        if depth > 0 and 1 <= i < n - 1 and rng.random() < 0.28:
            b = ang + rng.choice([-1, 1]) * rng.uniform(0.7, 1.1)
            pieces += crack_paths(rng, (x, y), b, (n - i) * step * rng.uniform(0.45, 0.7), depth - 1, w * 0.75)
    return pieces


def draw_cracks(pieces, size, origin, chips=(), seed=0):
    """Rasterise crack pieces (1x coords relative to origin) into dark and light-edge masks (4x)."""
    rng = np.random.default_rng(seed)
    n = size * S
    dark = Image.new("L", (n, n), 0)
    lite = Image.new("L", (n, n), 0)
    dd, dl = ImageDraw.Draw(dark), ImageDraw.Draw(lite)
    ox, oy = origin

    def seg(drw, p, w, off):
        (x0, y0), (x1, y1) = [((x + ox + off) * S, (y + oy + off) * S) for x, y in p]
        r = w * S / 2
        drw.line([(x0, y0), (x1, y1)], fill=255, width=max(1, int(round(w * S))))
        drw.ellipse([x1 - r, y1 - r, x1 + r, y1 + r], fill=255)
        drw.ellipse([x0 - r, y0 - r, x0 + r, y0 + r], fill=255)

    for p, w in pieces:
        seg(dl, p, w * 0.9, 1.0)
    for p, w in pieces:
        seg(dd, p, w, 0.0)
    for x, y, r in chips:
        pts = []
        for i in range(6):
            a = i * 2 * math.pi / 6 + rng.uniform(-0.35, 0.35)
            rr = r * rng.uniform(0.6, 1.2)
            pts.append(((x + ox + math.cos(a) * rr) * S, (y + oy + math.sin(a) * rr) * S))
        dl.polygon([(px + 1.0 * S, py + 1.0 * S) for px, py in pts], fill=255)
        dd.polygon(pts, fill=255)
    da = np.asarray(dark, np.float32) / 255.0
    la = np.asarray(lite, np.float32) / 255.0
    return da, la


# crack layout of one cell (cell-local 1x px): impact point, branch angles (degrees), lengths
CELL_CRACKS = {
    1: ((37, 28), [(205, 22), (15, 18)]),
    2: ((37, 28), [(205, 26), (15, 24), (105, 20), (295, 16)]),
    3: ((36, 29), [(205, 30), (15, 28), (105, 24), (295, 22), (250, 20), (60, 20), (160, 16)]),
}


def cell_crack_masks(level):
    rng = np.random.default_rng(77 + level)
    (ix, iy), branches = CELL_CRACKS[level]
    width = {1: 1.9, 2: 2.2, 3: 2.5}[level]
    pieces = []
    for ang, L in branches:
        pieces += crack_paths(rng, (ix, iy), math.radians(ang), L, 1 if level > 1 else 0, width)
    chips = [(ix, iy, 2.0 + 0.6 * level)] if level > 1 else []
    if level == 3:
        chips += [(16, 47, 2.2), (51, 12, 1.8)]
    da, la = draw_cracks(pieces, 64, (0, 0), chips, seed=level)
    cu, cv = cell_local(*grid(64, 64))
    edge = np.minimum(np.minimum(cu, 64 - cu), np.minimum(cv, 64 - cv))
    keep = smoothstep(2.5, 5.0, edge)
    return da * keep, la * keep


def render_cracks(mask_bits, level):
    """level 1..3: one crack figure per cell, plus (from level 2) small cracks at the cell corners."""
    U, V, m, g = tile_geometry(mask_bits)
    rng = np.random.default_rng(1000 * level + mask_bits)
    cda, cla = cell_crack_masks(level)
    reps = CAN // 64
    da, la = np.tile(cda, (reps, reps)), np.tile(cla, (reps, reps))
    filled = [i for i in range(4) if (mask_bits >> i) & 1]
    qdir = {0: (-1, -1), 1: (1, -1), 2: (-1, 1), 3: (1, 1)}
    n_extra = {1: 0, 2: 1, 3: 2}[level]
    pieces = []
    order = list(rng.permutation(filled))
    for k in range(n_extra):
        q = order[k % len(order)]
        sx, sy = qdir[q]
        t = rng.uniform(3, 12)
        start = (sx * 0.5, sy * t) if rng.random() < 0.5 else (sx * t, sy * 0.5)
        ang = math.atan2(sy, sx) + rng.uniform(-0.4, 0.4)
        pieces += crack_paths(rng, start, ang, rng.uniform(10, 15), 0, 1.5)
    if pieces:
        eda, ela = draw_cracks(pieces, CAN, (CAN / 2, CAN / 2))
        border = smoothstep(30.0, 26.0, np.maximum(np.abs(U), np.abs(V)))
        da = np.maximum(da, eda * border)
        la = np.maximum(la, ela * border)
    da = blur(da, 0.25 * S)
    la = blur(la, 0.25 * S)
    # keep cracks inside the block's outline
    din = edt(m, 24) / S
    keep = smoothstep(1.6, 3.2, din)
    da *= keep
    la *= keep * (1 - da)
    col = np.zeros(U.shape + (3,), np.float32)
    col[:] = rgb((46, 20, 28))
    col = mix(col, np.ones(3, np.float32), np.clip(la / np.maximum(la + da, 1e-4), 0, 1))
    alpha = np.clip(da * 0.86 + la * 0.4, 0, 1)
    out = np.concatenate([col, alpha[..., None]], axis=2)
    return crop_tile(out)


def make_tiles():
    mats = dict(COLOURS)
    mats["金"] = GOLD
    mats["果冻"] = JELLY
    mats["冰"] = ICE
    files = []
    for name, mat in mats.items():
        for mb in range(1, 16):
            t, _, _ = render_tile(mb, mat)
            files.append(save(finish(t), f"{name}/{mb}.png"))
    for lv, name in ((1, "少"), (2, "中"), (3, "多")):
        for mb in range(1, 16):
            files.append(save(finish(render_cracks(mb, lv)), f"{name}/{mb}.png"))
    return files


# ---- preview


def poly_masks(cells):
    cs = set(cells)
    corners = {}
    for (i, j) in cells:
        for a, b in ((i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1)):
            if (a, b) in corners:
                continue
            m = 0
            if (a - 1, b - 1) in cs:
                m |= 1
            if (a, b - 1) in cs:
                m |= 2
            if (a - 1, b) in cs:
                m |= 4
            if (a, b) in cs:
                m |= 8
            corners[(a, b)] = m
    return corners


def compose(canvas, folder, cells, ox, oy):
    for (a, b), m in poly_masks(cells).items():
        t = Image.open(os.path.join(IMG, folder, f"{m}.png"))
        canvas.alpha_composite(t, (ox + a * 64 - 32, oy + b * 64 - 32))


SHAPES = {
    "single": [(0, 0)],
    "square": [(0, 0), (1, 0), (0, 1), (1, 1)],
    "L": [(0, 0), (0, 1), (0, 2), (1, 2)],
    "T": [(0, 0), (1, 0), (2, 0), (1, 1)],
    "S": [(1, 0), (2, 0), (0, 1), (1, 1)],
    "C": [(0, 0), (1, 0), (2, 0), (0, 1), (0, 2), (1, 2), (2, 1)],
}


def sky_bg(w, h):
    y = np.linspace(0, 1, h)[:, None]
    top, bot = rgb((120, 180, 240)), rgb((214, 236, 252))
    c = top + (bot - top) * y[..., None]
    c = np.broadcast_to(c, (h, w, 3))
    im = Image.fromarray((c * 255).astype(np.uint8), "RGB").convert("RGBA")
    return im


def tiles_preview():
    folders = list(COLOURS) + ["金", "果冻"]
    layouts = [("single", 0, 0), ("square", 2, 0), ("L", 5, 0), ("T", 7, 0), ("S", 11, 0), ("C", 15, 0)]
    W = 19 * 64 + 64
    rows = len(folders) + 3
    H = rows * 4 * 64 + 64
    im = sky_bg(W, H)
    for r, f in enumerate(folders + ["ice", "crack", "crackice"]):
        oy = 48 + r * 256
        for name, cx, _ in layouts:
            ox = 48 + cx * 64
            cells = SHAPES[name]
            if f == "ice":
                compose(im, ["红", "绿", "蓝"][(cx // 3) % 3], cells, ox, oy)
                compose(im, "冰", cells, ox, oy)
            elif f == "crack":
                compose(im, "红", cells, ox, oy)
                lvl = ["少", "中", "多"][(cx // 2) % 3]
                compose(im, lvl, cells, ox, oy)
            elif f == "crackice":
                compose(im, "绿", cells, ox, oy)
                lvl = ["少", "中", "多"][(cx // 3 + 2) % 3]
                compose(im, lvl, cells, ox, oy)
            else:
                compose(im, f, cells, ox, oy)
    os.makedirs(OUT, exist_ok=True)
    im.save(os.path.join(OUT, "tiles_preview.png"))


# --------------------------------------------------------------------------------------
# irregular blocks

PPU = 100  # pixels per world unit for world sprites


def in_convex(X, Y, poly):
    """X, Y world coordinates; poly counter-clockwise."""
    m = np.ones(X.shape, bool)
    n = len(poly)
    for i in range(n):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % n]
        m &= (x1 - x0) * (Y - y0) - (y1 - y0) * (X - x0) >= 0
    return m


def circle_poly(cx, cy, r, n=8, rot=0.0):
    return [(cx + r * math.cos(rot + 2 * math.pi * i / n), cy + r * math.sin(rot + 2 * math.pi * i / n)) for i in range(n)]


def check_piece(p):
    n = len(p)
    assert 3 <= n <= 8, p
    area = 0.0
    for i in range(n):
        x0, y0 = p[i]
        x1, y1 = p[(i + 1) % n]
        x2, y2 = p[(i + 2) % n]
        area += x0 * y1 - x1 * y0
        assert (x1 - x0) * (y2 - y1) - (y1 - y0) * (x2 - x1) >= -1e-9, ("not convex", p)
    assert area > 0, ("not counter-clockwise", p)


def shape_rock():
    outline = [(-0.80, -0.30), (-0.52, -0.62), (0.12, -0.68), (0.70, -0.46), (0.82, 0.06),
               (0.52, 0.56), (-0.16, 0.66), (-0.70, 0.34)]
    return (lambda X, Y: in_convex(X, Y, outline)), [outline], 0.16


def shape_crescent():
    R, (ix, iy, r) = 0.86, (0.42, 0.26, 0.70)

    def inside(X, Y):
        return (X * X + Y * Y <= R * R) & ((X - ix) ** 2 + (Y - iy) ** 2 >= r * r)
    # the two circles meet at the horns; sweep the body from one horn to the other
    d = math.hypot(ix, iy)
    a = (R * R - r * r + d * d) / (2 * d)
    h = math.sqrt(R * R - a * a)
    base = math.atan2(iy, ix)
    ex, ey = a * math.cos(base), a * math.sin(base)
    t1 = (ex - h * math.sin(base), ey + h * math.cos(base))
    t2 = (ex + h * math.sin(base), ey - h * math.cos(base))
    a1 = math.atan2(t1[1], t1[0])
    a2 = math.atan2(t2[1], t2[0])
    if a2 < a1:
        a2 += 2 * math.pi
    # outer arc runs from t1 counter-clockwise round the far side to t2
    ia1 = math.atan2(t1[1] - iy, t1[0] - ix)
    ia2 = math.atan2(t2[1] - iy, t2[0] - ix)
    if ia2 < ia1:
        ia2 += 2 * math.pi
    k = 5
    pieces = []
    for j in range(k):
        s0, s1 = j / k, (j + 1) / k
        outer = [(R * math.cos(a1 + (a2 - a1) * (s0 + (s1 - s0) * q / 3)),
                  R * math.sin(a1 + (a2 - a1) * (s0 + (s1 - s0) * q / 3))) for q in range(4)]
        inner = [(ix + r * math.cos(ia1 + (ia2 - ia1) * s), iy + r * math.sin(ia1 + (ia2 - ia1) * s)) for s in (s1, s0)]
        p = outer + inner
        # drop repeated horn points
        q = []
        for v in p:
            if not q or math.hypot(v[0] - q[-1][0], v[1] - q[-1][1]) > 1e-3:
                q.append(v)
        if math.hypot(q[0][0] - q[-1][0], q[0][1] - q[-1][1]) < 1e-3:
            q.pop()
        pieces.append(q)
    return inside, pieces, 0.08


def shape_trapezoid():
    p = [(-0.90, -0.44), (0.90, -0.44), (0.50, 0.44), (-0.50, 0.44)]
    return (lambda X, Y: in_convex(X, Y, p)), [p], 0.1


def shape_star():
    ro, ri = 0.88, 0.47
    pts = []
    for i in range(10):
        ang = math.pi / 2 + i * math.pi / 5
        rr = ro if i % 2 == 0 else ri
        pts.append((rr * math.cos(ang), rr * math.sin(ang) - 0.06))
    cx, cy = 0.0, -0.06
    kites = []
    for i in range(5):
        tip = pts[2 * i]
        left = pts[(2 * i + 1) % 10]
        right = pts[(2 * i - 1) % 10]
        kites.append([(cx, cy), right, tip, left])

    def inside(X, Y):
        m = np.zeros(X.shape, bool)
        for k in kites:
            m |= in_convex(X, Y, k)
        return m
    return inside, kites, 0.12


def shape_bone():
    hx, hy, kr = 0.62, 0.17, 0.22
    shaft = [(-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy)]
    knobs = [(-0.76, 0.17), (-0.76, -0.17), (0.76, 0.17), (0.76, -0.17)]

    def inside(X, Y):
        m = in_convex(X, Y, shaft)
        for cx, cy in knobs:
            m |= (X - cx) ** 2 + (Y - cy) ** 2 <= kr * kr
        return m
    pieces = [shaft] + [circle_poly(cx, cy, kr * 1.02, 8, math.pi / 8) for cx, cy in knobs]
    return inside, pieces, 0.0


POLY_STYLE = {
    1: ("rock", shape_rock, Mat((150, 136, 170), (222, 212, 236), (82, 70, 108), (46, 38, 66), specular=0.3, shine=18)),
    2: ("crescent", shape_crescent, Mat((255, 200, 52), (255, 246, 178), (224, 120, 14), (122, 62, 6))),
    3: ("trapezoid", shape_trapezoid, Mat((40, 196, 178), (170, 250, 232), (10, 120, 124), (6, 62, 70))),
    4: ("star", shape_star, Mat((255, 96, 148), (255, 196, 214), (196, 30, 96), (112, 14, 56))),
    5: ("bone", shape_bone, Mat((246, 236, 214), (255, 255, 250), (186, 160, 128), (100, 80, 60), kd=1.3)),
}


def edge_gloss(mask, din, mat, off=(-5.0, -7.0), strength=0.55):
    """Highlight band just inside the upper-left rim: inside, but a step up-left leaves the shape."""
    dx, dy = int(off[0] * S), int(off[1] * S)
    sh = np.zeros_like(mask)
    H, W = mask.shape
    ys, yd = (slice(0, H + dy), slice(-dy, H)) if dy < 0 else (slice(dy, H), slice(0, H - dy))
    xs, xd = (slice(0, W + dx), slice(-dx, W)) if dx < 0 else (slice(dx, W), slice(0, W - dx))
    sh[yd, xd] = mask[ys, xs]
    band = (mask & ~sh).astype(np.float32)
    band *= smoothstep(mat.bevel * 0.7, mat.bevel + 1.5, din)
    return blur(band, 1.6 * S) * strength


def fit_pieces(pieces, mask, w, h):
    """Cut off piece corners that stick out of the drawn (rounded) outline, so the collision
    outline follows the picture."""
    dout = edt(~mask, 64) / S

    def outside(x, y):
        ix = int(np.clip((x * PPU + w / 2) * S, 0, w * S - 1))
        iy = int(np.clip((h / 2 - y * PPU) * S, 0, h * S - 1))
        return dout[iy, ix]

    def enter(a, b):
        for i in range(1, 201):
            t = i / 200
            x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            if outside(x, y) <= 0.6:
                return (x, y)
        return b

    res = []
    for p in pieces:
        q = list(p)
        changed = True
        while changed:
            changed = False
            for i, v in enumerate(q):
                if outside(*v) > 1.5 and len(q) < 8:
                    a = enter(v, q[i - 1])
                    b = enter(v, q[(i + 1) % len(q)])
                    q = q[:i] + [a, b] + q[i + 1:]
                    changed = True
                    break
        res.append([(round(x, 4), round(y, 4)) for x, y in q])
    return res


def render_poly(n):
    name, fn, mat = POLY_STYLE[n]
    inside, pieces, rounding = fn()
    for p in pieces:
        check_piece(p)
    xs = [x for p in pieces for x, _ in p]
    ys = [y for p in pieces for _, y in p]
    # generous margin: the rounding and the bevel must not see the picture border
    w = int(math.ceil((max(max(xs), -min(xs)) * 2) * PPU)) + 20
    h = int(math.ceil((max(max(ys), -min(ys)) * 2) * PPU)) + 20
    w += w % 2
    h += h % 2
    X, Y = grid(w, h)
    WX = (X - w / 2) / PPU
    WY = (h / 2 - Y) / PPU
    m = inside(WX, WY)
    m = open_close(m, int(rounding * PPU * S), int(0.06 * PPU * S), cap=96)
    rng = np.random.default_rng(300 + n)
    face = np.broadcast_to(mat.base, m.shape + (3,)).copy()
    extra = None
    if name == "rock":
        nz = noise(w * S, h * S, rng, ((6, 1.0), (14, 0.6), (30, 0.3)))
        face = np.clip(face * (1 + 0.13 * nz[..., None]), 0, 1)
        extra = 1.2 * nz
        spots = blur((rng.random(m.shape) > 0.9985).astype(np.float32), 1.2 * S) * 40
        face = mix(face, mat.dark, np.clip(spots, 0, 0.55))
    # vertical shading: lighter towards the top of the picture
    face = np.clip(face * (1.08 - 0.16 * (Y / h))[..., None], 0, 1)
    body, info = render_body(m, mat, face=face, extra_h=extra)
    din = info["din"]
    col, alpha = body[..., :3], body[..., 3]
    g = edge_gloss(info["mask"], din, mat, strength=0.6 if name != "rock" else 0.35)
    col = mix(col, np.ones(3, np.float32), g)
    # broad soft sheen on the upper-left
    cx, cy = np.mean(X[info["mask"]]), np.mean(Y[info["mask"]])
    sheen = np.exp(-(((X - cx + w * 0.14) / (w * 0.22)) ** 2 + ((Y - cy + h * 0.16) / (h * 0.16)) ** 2))
    sheen *= smoothstep(mat.bevel, mat.bevel + 4, din)
    col = mix(col, np.ones(3, np.float32), sheen * (0.22 if name != "rock" else 0.1))
    if name == "crescent":
        for (px, py, r) in [(-0.35, -0.3, 0.1), (-0.55, 0.12, 0.07), (0.05, -0.6, 0.075), (-0.2, -0.58, 0.045)]:
            d = np.hypot(WX - px, WY - py) / r
            crater = smoothstep(1.0, 0.75, d)
            col = mix(col, mat.dark * 1.05, crater * 0.35)
            ring = np.exp(-((d - 1.0) / 0.16) ** 2) * np.clip(((WX - px) * 0.7 - (WY - py) * 0.7) / r + 0.3, 0, 1)
            col = mix(col, mat.light, ring * 0.6)
    if name == "star":
        for (px, py, r) in [(-0.18, 0.26, 6.0)]:
            sp = sparkle((WX - px) * PPU, (WY - py) * -PPU, 0, 0, r * 1.6)
            col = mix(col, np.ones(3, np.float32), np.clip(sp, 0, 1) * smoothstep(2, 4, din))
    if name == "trapezoid":
        # two soft horizontal grooves to read as a stacked slab
        for gy in (-0.15, 0.15):
            d = np.abs(WY - gy) * PPU
            col = mix(col, mat.dark, smoothstep(1.6, 0.3, d) * 0.5 * smoothstep(mat.bevel, mat.bevel + 3, din))
            col = mix(col, mat.light, smoothstep(3.0, 1.2, d) * (WY < gy - 0.005) * 0.35 *
                      smoothstep(mat.bevel, mat.bevel + 3, din))
    out = np.concatenate([col, alpha[..., None]], axis=2)
    pieces = fit_pieces(pieces, info["mask"], w, h)
    for p in pieces:
        check_piece(p)
    size = [w / PPU, h / PPU]
    rp = [[[x, y] for x, y in p] for p in pieces]
    return finish(out), size, rp


def make_poly():
    shapes = {}
    files = []
    for n in range(1, 6):
        img, size, pieces = render_poly(n)
        files.append(save(img, f"多边形/{n}.png"))
        shapes[str(n)] = {"size": [round(size[0], 2), round(size[1], 2)], "pieces": pieces}
    path = os.path.join(IMG, "多边形", "shapes.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(shapes, f, ensure_ascii=False, indent=1)
        f.write("\n")
    files.append(path)
    poly_preview(shapes)
    return files


def poly_preview(shapes):
    W, H = 5 * 230 + 20, 260
    im = sky_bg(W, H)
    d = ImageDraw.Draw(im)
    for i in range(5):
        t = Image.open(os.path.join(IMG, "多边形", f"{i + 1}.png"))
        cx, cy = 125 + i * 230, 130
        im.alpha_composite(t, (cx - t.width // 2, cy - t.height // 2))
        for p in shapes[str(i + 1)]["pieces"]:
            pts = [(cx + x * PPU, cy - y * PPU) for x, y in p]
            d.line(pts + [pts[0]], fill=(0, 60, 255, 255), width=1)
    im.save(os.path.join(OUT, "poly_preview.png"))


# --------------------------------------------------------------------------------------
# backdrops (50 px per world unit; the scene prefab scales them 2x)

BG_W = 800


def vgrad(w, h, stops):
    """Vertical gradient; stops: [(pos 0..1 from the top, colour), ...]."""
    y = (np.arange(h, dtype=np.float32) + 0.5) / h
    ps = [p for p, _ in stops]
    cs = np.array([rgb(c) for _, c in stops])
    col = np.stack([np.interp(y, ps, cs[:, k]) for k in range(3)], axis=-1)
    return np.broadcast_to(col[:, None, :], (h, w, 3)).copy()


def composite(base, src, x=0, y=0):
    """Paste float RGBA `src` over float RGB `base` at (x, y), clipped."""
    H, W = base.shape[:2]
    h, w = src.shape[:2]
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(W, x + w), min(H, y + h)
    if x1 <= x0 or y1 <= y0:
        return base
    s = src[y0 - y:y1 - y, x0 - x:x1 - x]
    a = s[..., 3:4]
    base[y0:y1, x0:x1] = base[y0:y1, x0:x1] * (1 - a) + s[..., :3] * a
    return base


def add_light(base, glow, col, x=0, y=0):
    """Additive glow (float HxW weights) tinted `col`."""
    H, W = base.shape[:2]
    h, w = glow.shape
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(W, x + w), min(H, y + h)
    if x1 <= x0 or y1 <= y0:
        return base
    g = glow[y0 - y:y1 - y, x0 - x:x1 - x, None]
    base[y0:y1, x0:x1] = 1 - (1 - base[y0:y1, x0:x1]) * (1 - np.clip(g * rgb(col), 0, 1))
    return base


def pil_to_float(img):
    """4x PIL RGBA drawing -> float RGBA at 1x (premultiplied box filter)."""
    pm = img.convert("RGBa").reduce(S).convert("RGBA")
    return np.asarray(pm, np.float32) / 255.0


def cloud_rgba(w, h, rng, lit=(255, 255, 255), shade=(178, 198, 228), rim=None, puffs=7, soft=1.2,
               flat=0.8):
    """Cartoon cloud: a row of round puffs (each its own lit dome) on a flat, soft base."""
    X, Y = np.meshgrid(np.arange(w, dtype=np.float32) + 0.5, np.arange(h, dtype=np.float32) + 0.5)
    yb = flat * h
    circles = []
    for i in range(puffs):
        t = (i + 0.5) / puffs
        x = w * (0.1 + 0.8 * t) + rng.uniform(-0.03, 0.03) * w
        r = h * (0.16 + 0.2 * math.sin(math.pi * t)) * rng.uniform(0.85, 1.15)
        r = min(r, w * 0.16)
        circles.append((x, yb - r * rng.uniform(0.35, 0.6), r))
    for j in range(max(1, puffs // 3)):
        x = w * rng.uniform(0.32, 0.68)
        r = min(h * rng.uniform(0.24, 0.3), w * 0.2)
        circles.append((x, yb - h * 0.3 - r * 0.35, r))
    top_limit = min(cy - r for _, cy, r in circles)
    if top_limit < 2:
        sh = 2 - top_limit
        circles = [(x, cy + sh, r) for x, cy, r in circles]
        yb += sh
    dist = np.full(X.shape, -1e4, np.float32)
    hgt = np.zeros(X.shape, np.float32)
    for x, cy, r in circles:
        d = np.hypot(X - x, Y - cy)
        dist = np.maximum(dist, r - d)
        hgt = np.maximum(hgt, np.sqrt(np.clip(r * r - d * d, 0, None)))
    dist = np.minimum(dist, yb - Y)
    wob = noise(w, h, rng, ((6, 1.0), (14, 0.5)))
    alpha = smoothstep(-soft, soft, dist + 1.2 * wob)
    hb = blur(hgt, max(2.0, h / 60.0))  # soft creases between the puffs
    gy, gx = np.gradient(hb)
    n = np.stack([-gx, -gy, np.ones_like(gx) * 1.0], axis=-1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    L = np.array([-0.4, -0.8, 0.55])
    L /= np.linalg.norm(L)
    t = np.clip(0.35 + 0.85 * (n @ L), 0, 1)
    t *= 0.7 + 0.3 * smoothstep(yb, yb - h * 0.45, Y)
    col = mix(rgb(shade), rgb(lit), t)
    # creases between puffs and the underside a touch deeper
    if rim is not None:
        edge = smoothstep(5.0, 0.0, dist) * smoothstep(yb - h * 0.1, yb - h * 0.5, Y)
        col = mix(col, rgb(rim), edge * 0.7)
    return np.concatenate([col, alpha[..., None]], axis=2).astype(np.float32)


def star_field(w, h, rng, count, bright=1.0, tint=None, size=1.0):
    """Points of light with soft glows; returns float HxW intensity."""
    f = 2
    acc = np.zeros((h * f, w * f), np.float32)
    xs = rng.integers(0, w * f, count)
    ys = rng.integers(0, h * f, count)
    vals = rng.power(3.0, count) * bright
    np.add.at(acc, (ys, xs), vals * 4.0)
    core = blur(acc, 0.7 * size)
    glow = blur(acc, 2.6 * size) * 1.6
    out = box_down(core + glow, f)
    return np.clip(out, 0, 1.5)


def flare_stars(base, rng, n, rmin, rmax, col=(255, 255, 255), area=None):
    H, W = base.shape[:2]
    for _ in range(n):
        r = rng.uniform(rmin, rmax)
        size = int(r * 6) | 1
        x0 = rng.integers(0, W) if area is None else rng.integers(area[0], area[2])
        y0 = rng.integers(0, H) if area is None else rng.integers(area[1], area[3])
        X, Y = np.meshgrid(np.arange(size) - size // 2, np.arange(size) - size // 2)
        g = sparkle(X.astype(np.float32), Y.astype(np.float32), 0, 0, r * 2.6, 0.7)
        g += 0.6 * np.exp(-(X ** 2 + Y ** 2) / (r * r * 1.5))
        add_light(base, g, col, x0 - size // 2, y0 - size // 2)


def hill_layer(w, h, rng, y0, amp, col, top_col=None, waves=3, rough=0.0):
    X = np.arange(w, dtype=np.float32)
    ph = rng.uniform(0, 6.28, 3)
    line = y0 - amp * (0.55 * np.sin(X / w * math.pi * waves + ph[0]) + 0.3 * np.sin(X / w * math.pi * waves * 2.3 + ph[1])
                       + 0.15 * np.sin(X / w * math.pi * waves * 5.1 + ph[2]))
    if rough:
        line += rough * noise(w, 1, rng, ((40, 1.0), (90, 0.5)))[0]
    Y = np.arange(h, dtype=np.float32)[:, None]
    a = np.clip(Y - line[None, :] + 0.5, 0, 1)
    c = np.broadcast_to(rgb(col), (h, w, 3)).copy()
    if top_col is not None:
        t = smoothstep(0, 26, Y - line[None, :])
        c = mix(rgb(top_col), rgb(col), t)
    return np.concatenate([c, a[..., None]], axis=2)


def skyline(w, h, rng, ground, far):
    """City skyline drawn at 4x; returns float RGBA (1x)."""
    img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if far:
        cols = [(150, 184, 222), (140, 176, 218), (160, 192, 228)]
        x = -10
        while x < w:
            bw = rng.integers(28, 60)
            bh = rng.integers(60, 170)
            c = cols[rng.integers(0, 3)]
            d.rectangle([x * S, (ground - bh) * S, (x + bw) * S, ground * S], fill=c + (255,))
            if rng.random() < 0.3:
                d.rectangle([(x + bw // 2 - 1) * S, (ground - bh - 18) * S, (x + bw // 2 + 1) * S, (ground - bh) * S],
                            fill=c + (255,))
            x += bw + rng.integers(-6, 4)
        return pil_to_float(img)
    palette = [((96, 126, 188), (124, 156, 214)), ((112, 104, 176), (140, 132, 206)), ((78, 142, 182), (108, 172, 208)),
               ((134, 118, 180), (162, 148, 210)), ((86, 112, 166), (116, 142, 198))]
    x = -6
    while x < w:
        bw = int(rng.integers(44, 92))
        bh = int(rng.integers(80, 230))
        dark, lite = palette[rng.integers(0, len(palette))]
        top = ground - bh
        r = 4 * S
        d.rounded_rectangle([x * S, top * S, (x + bw) * S, (ground + 4) * S], radius=r, fill=dark + (255,))
        # lit left face
        d.rounded_rectangle([x * S, top * S, (x + int(bw * 0.38)) * S, (ground + 4) * S], radius=r, fill=lite + (255,))
        roof = rng.integers(0, 4)
        if roof == 0:
            d.rectangle([(x + bw * 0.3) * S, (top - 14) * S, (x + bw * 0.7) * S, top * S], fill=dark + (255,))
        elif roof == 1:
            d.line([((x + bw * 0.5) * S, (top - 30) * S), ((x + bw * 0.5) * S, top * S)], fill=dark + (255,), width=2 * S)
            d.ellipse([(x + bw * 0.5 - 2.5) * S, (top - 33) * S, (x + bw * 0.5 + 2.5) * S, (top - 28) * S],
                      fill=(255, 110, 110, 255))
        elif roof == 2:
            d.polygon([(x * S, top * S), ((x + bw) * S, top * S), ((x + bw * 0.5) * S, (top - bw * 0.35) * S)],
                      fill=dark + (255,))
        # windows
        win_on = (255, 236, 160, 255)
        win_off = tuple(int(c * 0.78) for c in dark) + (255,)
        wx0, wy = x + 7, top + 12
        cols_n = max(1, (bw - 10) // 13)
        while wy < ground - 14:
            for i in range(cols_n):
                wx = wx0 + i * 13
                c = win_on if rng.random() < 0.35 else win_off
                d.rounded_rectangle([wx * S, wy * S, (wx + 7) * S, (wy + 9) * S], radius=S, fill=c)
            wy += 16
        x += bw + int(rng.integers(2, 10))
    return pil_to_float(img)


def trees(w, h, rng, ground):
    img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    x = -10
    while x < w + 10:
        r = rng.uniform(14, 26)
        cy = ground - r * 0.6
        base_c = [(58, 168, 74), (72, 184, 84), (50, 150, 70)][rng.integers(0, 3)]
        d.ellipse([(x - r) * S, (cy - r) * S, (x + r) * S, (cy + r) * S], fill=base_c + (255,))
        rr = r * 0.55
        d.ellipse([(x - r * 0.55 - rr * 0.5) * S, (cy - r * 0.6 - rr * 0.5) * S, (x - r * 0.55 + rr) * S,
                   (cy - r * 0.6 + rr) * S], fill=(126, 214, 110, 255))
        x += r * rng.uniform(1.1, 1.7)
    f = pil_to_float(img)
    return f


def bg_scene1():
    w, h = BG_W, 1700
    rng = np.random.default_rng(101)
    img = vgrad(w, h, [(0.0, (84, 156, 232)), (0.45, (120, 190, 244)), (0.78, (178, 224, 252)), (0.86, (214, 240, 255)),
                       (1.0, (230, 246, 255))])
    # clouds at a few heights
    for (cx, cy, cw) in [(140, 180, 300), (600, 420, 340), (260, 700, 280), (650, 930, 260), (120, 1120, 240),
                         (560, 1230, 200)]:
        ch = int(cw * 0.55)
        c = cloud_rgba(cw, ch, rng, shade=(190, 212, 238))
        c[..., 3] *= 0.92
        composite(img, c, cx - cw // 2, cy - ch // 2)
    ground = 1555
    # far hills and skyline with haze
    composite(img, hill_layer(w, h, rng, ground - 40, 30, (170, 214, 206), waves=2.5))
    sk = skyline(w, h, rng, ground - 8, far=True)
    composite(img, sk)
    sk2 = skyline(w, h, rng, ground + 2, far=False)
    composite(img, sk2)
    composite(img, trees(w, h, rng, ground + 6))
    # grass
    g = hill_layer(w, h, rng, ground + 6, 5, (80, 176, 66), top_col=(146, 222, 96), waves=4)
    composite(img, g)
    Y = np.arange(h, dtype=np.float32)[:, None]
    X = np.arange(w, dtype=np.float32)[None, :]
    stripes = (np.sin((X * 0.35 + Y * 0.9) / 11.0) > 0.6) & (Y > ground + 30)
    img[stripes] = img[stripes] * 0.95
    nz = noise(w, h, rng, ((30, 1.0), (80, 0.5)))
    gmask = (Y > ground + 14)[..., None]
    img = np.where(gmask, img * (1 + 0.04 * nz[..., None]), img)
    return img


def bg_scene2():
    w, h = BG_W, 1200
    rng = np.random.default_rng(102)
    img = vgrad(w, h, [(0.0, (46, 112, 214)), (0.5, (86, 158, 236)), (1.0, (168, 214, 250))])
    for (cx, cy, cw, a) in [(120, 140, 260, 0.75), (690, 330, 300, 0.8), (200, 620, 340, 0.85), (620, 900, 360, 0.9),
                            (160, 1100, 320, 0.95)]:
        ch = int(cw * 0.52)
        c = cloud_rgba(cw, ch, rng, shade=(180, 206, 238))
        c[..., 3] *= a
        composite(img, c, cx - cw // 2, cy - ch // 2)
    im = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    # birds
    for (bx, by, bs) in [(250, 260, 15), (288, 244, 11), (316, 272, 12), (560, 520, 16), (596, 500, 11), (470, 760, 13),
                         (180, 840, 10), (206, 858, 8)]:
        for side in (-1, 1):
            pts = []
            for i in range(9):
                t = i / 8
                x = bx + side * t * bs
                y = by - math.sin(t * math.pi) * bs * 0.35 + t * t * bs * 0.15
                pts.append((x * S, y * S))
            d.line(pts, fill=(48, 70, 118, 235), width=int(2.6 * S), joint="curve")
    img = composite(img, pil_to_float(im))
    for (bx, by, r, pal) in [(560, 200, 34, [(255, 92, 92), (255, 214, 64)]),
                             (170, 470, 24, [(80, 196, 255), (255, 255, 255)]),
                             (660, 700, 18, [(160, 110, 255), (120, 230, 150)])]:
        b = balloon(r, pal)
        composite(img, b, bx - b.shape[1] // 2, by - b.shape[0] // 2)
    return img


def balloon(r, pal):
    w, h = int(r * 2.4), int(r * 3.6)
    X, Y = grid(w, h)
    cx, cy = w / 2, r * 1.1
    yy = (Y - cy) / r
    prof = np.where(yy < 0.25, np.sqrt(np.clip(1 - yy * yy, 0, 1)),
                    np.clip(np.sqrt(max(1 - 0.25 ** 2, 0)) * np.clip(1 - (yy - 0.25) / 1.05, 0, 1) ** 1.2, 0.16, 1))
    prof = np.where(yy > 1.3, 0, prof)
    u = (X - cx) / (r * np.maximum(prof, 1e-3))
    env = (np.abs(u) <= 1) & (yy > -1) & (yy < 1.3)
    gore = np.floor((np.arcsin(np.clip(u, -1, 1)) / math.pi + 0.5) * 6).astype(int) % 2
    col = np.where((gore == 0)[..., None], rgb(pal[0]), rgb(pal[1]))
    shade = 0.72 + 0.38 * np.clip(1 - (u + 0.45) ** 2 * 0.7, 0, 1) * (1 - 0.25 * np.clip(yy, 0, 1))
    col = np.clip(col * shade[..., None], 0, 1)
    spot = np.exp(-(((u + 0.45) / 0.25) ** 2 + ((yy + 0.45) / 0.3) ** 2))
    col = mix(col, np.ones(3, np.float32), spot * 0.5)
    a = env.astype(np.float32)
    out = np.concatenate([col, a[..., None]], axis=2)
    # basket and ropes
    im = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    by0 = cy + 1.3 * r
    bx = cx
    bw = r * 0.34
    d.line([((bx - r * 0.2) * S, by0 * S), ((bx - bw * 0.5) * S, (by0 + r * 0.42) * S)], fill=(90, 70, 60, 255), width=S)
    d.line([((bx + r * 0.2) * S, by0 * S), ((bx + bw * 0.5) * S, (by0 + r * 0.42) * S)], fill=(90, 70, 60, 255), width=S)
    d.rounded_rectangle([(bx - bw * 0.5) * S, (by0 + r * 0.42) * S, (bx + bw * 0.5) * S, (by0 + r * 0.72) * S],
                        radius=S * 1.5, fill=(168, 108, 58, 255))
    extra = np.asarray(im, np.float32) / 255.0
    out = over(out, extra)
    return pil_like_finish(out)


def pil_like_finish(rgba4):
    a = rgba4[..., 3:4]
    pm = np.concatenate([rgba4[..., :3] * a, a], axis=2)
    d = box_down(pm, S)
    al = d[..., 3:4]
    col = np.where(al > 1e-6, d[..., :3] / np.maximum(al, 1e-6), 0.0)
    return np.concatenate([col, al], axis=2).astype(np.float32)


def bg_scene3():
    w, h = BG_W, 1200
    rng = np.random.default_rng(103)
    img = vgrad(w, h, [(0.0, (92, 70, 160)), (0.3, (196, 102, 170)), (0.55, (255, 146, 132)), (0.75, (255, 190, 120)),
                       (1.0, (255, 214, 150))])
    # low sun glow
    X, Y = np.meshgrid(np.arange(w, dtype=np.float32), np.arange(h, dtype=np.float32))
    glow = np.exp(-((X - 520) ** 2 + (Y - 820) ** 2) / (2 * 190.0 ** 2)) * 0.55
    glow += np.exp(-((X - 520) ** 2 + (Y - 820) ** 2) / (2 * 48.0 ** 2)) * 0.9
    add_light(img, glow, (255, 236, 190))
    # cloud banks from far (small, pink) to near (big, warm lit)
    banks = [(230, 0.55, 170, (255, 190, 200), (200, 130, 170), 0.6),
             (460, 0.7, 230, (255, 206, 190), (214, 128, 150), 0.85),
             (700, 0.85, 280, (255, 226, 200), (222, 132, 138), 0.95),
             (980, 1.0, 340, (255, 238, 214), (224, 140, 130), 1.0)]
    for (cy, sc, cw, lit, shade, a) in banks:
        x = -rng.integers(40, 160)
        while x < w:
            cwi = int(cw * rng.uniform(0.6, 1.5))
            ch = int(cwi * rng.uniform(0.45, 0.62))
            c = cloud_rgba(cwi, ch, rng, lit=lit, shade=shade, rim=(255, 246, 220), puffs=int(rng.integers(5, 9)))
            c[..., 3] *= a
            composite(img, c, int(x), int(cy - ch * 0.7 + rng.uniform(-55, 55)))
            x += cwi * rng.uniform(0.5, 1.05)
    # bottom sea of clouds
    c = cloud_rgba(w + 200, 360, rng, lit=(255, 240, 226), shade=(230, 150, 140), puffs=11, flat=1.2)
    composite(img, c, -100, h - 300)
    return img


def bg_scene4():
    w, h = BG_W, 1200
    rng = np.random.default_rng(104)
    img = vgrad(w, h, [(0.0, (4, 6, 18)), (0.45, (10, 18, 52)), (0.75, (22, 44, 110)), (0.88, (40, 88, 170)),
                       (1.0, (70, 140, 210))])
    st = star_field(w, h, rng, 1000, 1.2)
    st *= np.linspace(1.0, 0.2, h)[:, None]
    add_light(img, st, (255, 255, 255))
    flare_stars(img, rng, 6, 1.6, 3.0, area=(40, 40, w - 40, 700))
    # the earth's curve, its map foreshortened towards the limb
    R = 1500.0
    top = h - 230
    cx, cy = w * 0.5, top + R
    X, Y = np.meshgrid(np.arange(w, dtype=np.float32) + 0.5, np.arange(h, dtype=np.float32) + 0.5)
    d = np.hypot(X - cx, Y - cy)
    inside = np.clip(R - d + 0.5, 0, 1)
    depth = np.clip(R - d, 0, None)
    tx = np.arctan2(X - cx, cy - Y) * R + 600
    ty = np.sqrt(depth / 240.0) * 260
    land_t = noise(1200, 300, rng, ((6, 1.0), (13, 0.55), (28, 0.3), (60, 0.15)))
    cloud_t = noise(600, 300, rng, ((5, 1.0), (12, 0.6), (26, 0.35), (55, 0.2)))
    cloud_t = np.asarray(Image.fromarray(cloud_t, "F").resize((1200, 300), Image.BICUBIC))
    land = smoothstep(0.16, 0.22, sample(land_t, tx, ty))
    ocean = mix(rgb((18, 86, 186)), rgb((44, 150, 226)), smoothstep(260, 0, ty))
    ground = mix(rgb((82, 160, 86)), rgb((176, 156, 98)), smoothstep(0.25, 0.6, sample(land_t, tx * 1.7 + 300, ty * 1.7)))
    surf = mix(ocean, ground, land)
    cl = smoothstep(0.08, 0.42, sample(cloud_t, tx, ty))
    surf = mix(surf, rgb((248, 252, 255)), cl * 0.9)
    surf = surf * (1.0 - 0.3 * smoothstep(0, 260, ty))[..., None]
    surf = mix(surf, rgb((150, 210, 255)), smoothstep(14, 0, depth) * 0.6)
    img = mix(img, surf, inside)
    out_d = np.clip(d - R, 0, None)
    add_light(img, np.exp(-out_d / 16.0) * (d > R - 1) * 0.95, (120, 200, 255))
    add_light(img, np.exp(-out_d / 80.0) * (d > R - 1) * 0.35, (50, 120, 255))
    add_light(img, np.exp(-((R - d) / 3.0) ** 2) * 0.9, (220, 245, 255))
    # sunlight catching the limb on the right
    add_light(img, np.exp(-((X - 650) / 150.0) ** 2) * np.exp(-((d - R) / 6.0) ** 2) * 0.8, (255, 250, 235))
    return img


def sample(tex, x, y):
    """Bilinear look-up of a 2-D texture at float pixel coordinates (wrapping in x, clamped in y)."""
    H, W = tex.shape
    x = np.mod(x, W - 1)
    y = np.clip(y, 0, H - 1.001)
    x0, y0 = np.floor(x).astype(int), np.floor(y).astype(int)
    fx, fy = x - x0, y - y0
    x1, y1 = np.minimum(x0 + 1, W - 1), y0 + 1
    return (tex[y0, x0] * (1 - fx) * (1 - fy) + tex[y0, x1] * fx * (1 - fy) + tex[y1, x0] * (1 - fx) * fy
            + tex[y1, x1] * fx * fy)


def nebula(w, h, rng, cols, strength=1.0):
    n1 = noise(w, h, rng, ((3, 1.0), (7, 0.6), (15, 0.35), (32, 0.2), (64, 0.1)))
    n2 = noise(w, h, rng, ((4, 1.0), (9, 0.6), (20, 0.35), (45, 0.2)))
    n3 = noise(w, h, rng, ((6, 1.0), (14, 0.5), (30, 0.25)))
    ridge = 1 - np.abs(noise(w, h, rng, ((5, 1.0), (11, 0.5), (24, 0.3), (50, 0.15))))
    a1 = smoothstep(-0.05, 0.55, n1) * (0.55 + 0.7 * ridge ** 3) * strength
    a2 = smoothstep(0.0, 0.6, n2) * (0.6 + 0.6 * ridge ** 2) * strength
    dust = smoothstep(0.15, 0.55, n3)
    return a1, a2, dust


def bg_scene5():
    w, h = BG_W, 1200
    rng = np.random.default_rng(105)
    img = vgrad(w, h, [(0.0, (6, 4, 20)), (0.5, (12, 10, 36)), (1.0, (8, 14, 40))])
    a1, a2, dust = nebula(w, h, rng, None)
    band = np.exp(-(((np.arange(h)[:, None] - 0.45 * h) - (np.arange(w)[None, :] - w / 2) * 0.6) / 420.0) ** 2)
    add_light(img, a1 * band * 0.95, (214, 64, 170))
    add_light(img, a2 * band * 0.8, (64, 110, 255))
    add_light(img, a1 * a2 * band * 1.1, (255, 170, 220))
    X, Y = np.meshgrid(np.arange(w, dtype=np.float32), np.arange(h, dtype=np.float32))
    core = np.exp(-(((X - 470) / 170.0) ** 2 + ((Y - 500) / 120.0) ** 2))
    add_light(img, core * (0.35 + 0.6 * a1) * 0.8, (255, 150, 210))
    add_light(img, np.exp(-(((X - 470) / 40.0) ** 2 + ((Y - 500) / 34.0) ** 2)) * 0.8, (255, 235, 245))
    img = img * (1 - 0.55 * dust * band)[..., None]
    st = star_field(w, h, rng, 1500, 1.0)
    add_light(img, st, (235, 240, 255))
    st2 = star_field(w, h, rng, 200, 1.0, size=1.4)
    add_light(img, st2, (255, 210, 180))
    flare_stars(img, rng, 9, 1.8, 3.6, col=(230, 236, 255))
    return img


def galaxy(size, rng, arm_col, core_col, tilt=0.5, rot=0.0, arms=2):
    X, Y = np.meshgrid(np.arange(size, dtype=np.float32) - size / 2, np.arange(size, dtype=np.float32) - size / 2)
    c, s = math.cos(rot), math.sin(rot)
    x = X * c + Y * s
    y = (-X * s + Y * c) / tilt
    r = np.hypot(x, y) / (size / 2)
    th = np.arctan2(y, x)
    spiral = 0.5 + 0.5 * np.cos(arms * (th - 3.2 * np.log(r + 0.05)))
    nz = noise(size, size, rng, ((8, 1.0), (20, 0.5)))
    disc = np.exp(-r / 0.28) * (spiral ** 2.0) * (0.8 + 0.4 * nz)
    disc *= smoothstep(1.0, 0.6, r)
    core = np.exp(-(r / 0.09) ** 2) * 1.2 + np.exp(-(r / 0.22) ** 2) * 0.35
    return disc, core


def bg_scene6():
    w, h = BG_W, 1200
    rng = np.random.default_rng(106)
    img = vgrad(w, h, [(0.0, (22, 8, 46)), (0.5, (34, 14, 70)), (1.0, (10, 30, 62))])
    a1, a2, dust = nebula(w, h, rng, None)
    add_light(img, a1 * 0.7, (150, 60, 230))
    add_light(img, a2 * 0.6, (20, 200, 200))
    add_light(img, a1 * a2 * 0.6, (200, 255, 250))
    img = img * (1 - 0.35 * dust)[..., None]
    st = star_field(w, h, rng, 1300, 1.0)
    add_light(img, st, (240, 236, 255))
    for (gx, gy, gs, tilt, rot, ac, cc) in [(260, 310, 460, 0.45, 0.5, (120, 230, 255), (255, 240, 220)),
                                            (570, 780, 380, 0.6, -0.7, (220, 140, 255), (255, 230, 250)),
                                            (640, 150, 170, 0.4, 1.2, (140, 255, 220), (255, 255, 240)),
                                            (170, 1020, 220, 0.5, 2.0, (255, 170, 230), (255, 240, 240))]:
        disc, core = galaxy(gs, rng, ac, cc, tilt, rot)
        add_light(img, disc * 1.6, ac, gx - gs // 2, gy - gs // 2)
        add_light(img, core, cc, gx - gs // 2, gy - gs // 2)
    flare_stars(img, rng, 8, 1.8, 3.6, col=(240, 230, 255))
    return img


def dither(img, rng):
    """Tiny noise so the long gradients do not band at 8 bits."""
    return img + rng.uniform(-0.5, 0.5, img.shape[:2])[..., None].astype(np.float32) / 255.0


def save_rgb(arr, rel, rng):
    arr = dither(np.clip(arr, 0, 1), rng)
    im = Image.fromarray((np.clip(arr, 0, 1) * 255 + 0.5).astype(np.uint8), "RGB")
    return save(im, rel)


def make_bg():
    files = []
    rng = np.random.default_rng(9)
    for n, fn in enumerate([bg_scene1, bg_scene2, bg_scene3, bg_scene4, bg_scene5, bg_scene6], start=1):
        files.append(save_rgb(fn(), f"bg/scene_{n}/bg.png", rng))
        for k, wpx in ((1, 256), (2, 320)):
            files.append(save(platform(n, wpx, 50, k), f"bg/scene_{n}/p{k}.png"))
    return files


# ---- platforms (world sprites, 100 px per unit)


def rrect_sdf(X, Y, x0, y0, x1, y1, r):
    """Signed distance, positive inside, of a rounded rectangle (1x px)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = np.abs(X - cx) - hx, np.abs(Y - cy) - hy
    out = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0)
    return r - out


def rivets(col, X, Y, din, pts, r, mat):
    for (px, py) in pts:
        d = np.hypot(X - px, Y - py)
        m = smoothstep(r + 0.5, r - 0.5, d)
        shade = np.clip(0.5 + ((px - X) + (py - Y)) / (r * 2.0), 0, 1)
        c = mix(mat.dark, mat.light, shade[..., None] * np.ones(3))
        col = mix(col, c, m)
        col = mix(col, mat.line, smoothstep(r + 0.9, r + 0.1, d) * (1 - m) * 0.6)
    return col


def platform(scene, w, h, k):
    rng = np.random.default_rng(500 + scene * 10 + k)
    X, Y = grid(w, h)
    face = None
    extra = None
    if scene == 1:
        mat = Mat((198, 134, 76), (246, 204, 150), (128, 74, 38), (72, 38, 18), bevel=6, specular=0.25, shine=20)
        m = rrect_sdf(X, Y, 1, 3, w - 1, h - 2, 9) > 0
        nz = np.asarray(Image.fromarray(noise(max(2, w * S // 10), h * S, rng, ((3, 1.0), (9, 0.5), (20, 0.3))), "F")
                        .resize((w * S, h * S), Image.BICUBIC))
        grain = 0.5 + 0.5 * np.sin((Y + 5.0 * nz) * 1.3)
        face = mix(mat.base, mat.dark, (grain ** 3 * 0.35)[..., None] * np.ones(3))
        face = mix(face, mat.light, (0.18 * smoothstep(0.4, 1.0, nz))[..., None] * np.ones(3))
        # plank seams
        seams = [w * 0.5] if k == 1 else [w / 3, 2 * w / 3]
        extra = np.zeros_like(X)
        for sx in seams:
            extra -= 3.0 * smoothstep(1.6, 0.0, np.abs(X - sx))
    elif scene == 2:
        mat = Mat((150, 172, 204), (236, 244, 252), (78, 94, 130), (38, 48, 76), bevel=5, specular=0.8, shine=30)
        m = rrect_sdf(X, Y, 1, 3, w - 1, h - 2, 6) > 0
        nz = np.asarray(Image.fromarray(noise(max(2, w * S // 24), h * S, rng, ((4, 1.0), (40, 0.5))), "F")
                        .resize((w * S, h * S), Image.BICUBIC))
        face = np.clip(mat.base * (1 + 0.06 * nz)[..., None] * (1.1 - 0.25 * (Y / h))[..., None], 0, 1)
        band = (np.abs(Y - h * 0.52) < 6.5).astype(np.float32)
        face = mix(face, rgb((86, 186, 246)), band[..., None] * 0.85 * np.ones(3))
        extra = -2.0 * blur(band, 0.8 * S)
    elif scene == 3:
        mat = Mat((255, 238, 244), (255, 255, 255), (214, 160, 196), (178, 120, 160), bevel=11, specular=0.25, shine=12,
                  outline=0.9, kd=1.6, kl=0.8, height=1.2)
        m = rrect_sdf(X, Y, 6, 12, w - 6, h - 8, 14) > 0
        n = int(w / 28)
        for i in range(n + 1):
            cx = 20 + i * (w - 40) / n + rng.uniform(-3, 3)
            r = rng.uniform(12, 15.5)
            m |= np.hypot(X - cx, Y - (r + 2)) < r
        for cx in (16, w - 16):
            m |= np.hypot(X - cx, Y - h * 0.55) < 15
        face = mix(mat.base, rgb((255, 214, 226)), smoothstep(10, 44, Y)[..., None] * np.ones(3) * 0.6)
    elif scene == 4:
        mat = Mat((204, 212, 224), (250, 252, 255), (112, 122, 146), (48, 54, 74), bevel=4, specular=0.9, shine=36)
        m = rrect_sdf(X, Y, 1, 3, w - 1, h - 2, 5) > 0
        face = np.broadcast_to(mat.base, m.shape + (3,)).copy()
        # truss band with triangular openings
        band = (Y > 12) & (Y < h - 11) & (X > 16) & (X < w - 16)
        cell = 34.0
        u = np.mod(X - 16, cell) / cell
        v = (Y - 12) / (h - 23)
        strut = np.abs((v - (1 - np.abs(u - 0.5) * 2))) * cell < 2.5
        recess = band & ~strut
        face = mix(face, rgb((34, 42, 66)), recess.astype(np.float32)[..., None] * np.ones(3))
        extra = -3.0 * blur(recess.astype(np.float32), 0.7 * S)
        caps = (X < 14) | (X > w - 14)
        face = mix(face, rgb((255, 150, 40)), caps.astype(np.float32)[..., None] * np.ones(3))
    elif scene == 5:
        mat = Mat((136, 118, 110), (210, 196, 186), (72, 60, 58), (38, 30, 30), bevel=7, specular=0.2, shine=14)
        edge = noise(w * S, 2, rng, ((18, 1.0), (40, 0.5)))
        top = 4 + 2.5 * (1 + edge[0])
        bot = h - 3 - 2.0 * (1 + edge[1])
        m = (rrect_sdf(X, Y, 2, 2, w - 2, h - 2, 14) > 0) & (Y > top[None, :]) & (Y < bot[None, :])
        nz = noise(w * S, h * S, rng, ((10, 1.0), (24, 0.6), (60, 0.3)))
        face = np.clip(mat.base * (1 + 0.16 * nz)[..., None], 0, 1)
        extra = 1.5 * nz
        for _ in range(5 if k == 1 else 7):
            cx, cy, r = rng.uniform(20, w - 20), rng.uniform(14, h - 14), rng.uniform(4, 8)
            d = np.hypot(X - cx, Y - cy) / r
            extra = extra - 3.0 * smoothstep(1.0, 0.3, d)
    else:
        mat = Mat((132, 84, 232), (226, 200, 255), (62, 30, 150), (34, 14, 84), bevel=5, specular=1.0, shine=50)
        m = rrect_sdf(X, Y, 1, 3, w - 1, h - 2, 6) > 0
        # faceted crystal: a row of bevelled diamonds
        pts = []
        for i in range(int(w / 30) + 2):
            pts.append((i * 30 + rng.uniform(-6, 6), rng.uniform(6, 22)))
            pts.append((i * 30 + 15 + rng.uniform(-6, 6), rng.uniform(28, 44)))
        pts = np.array(pts)
        # slanted metric: long shards leaning to the right
        d = np.stack([np.hypot((X - px) - 0.6 * (Y - py), (Y - py) * 1.6) for px, py in pts])
        idx = np.argmin(d, axis=0)
        srt = np.sort(d, axis=0)
        vals = rng.uniform(-1, 1, len(pts))
        fac = vals[idx]
        face = mix(mat.base, rgb((70, 226, 226)), (smoothstep(0.35, 1.0, fac) * 0.7)[..., None] * np.ones(3))
        face = mix(face, rgb((236, 120, 255)), (smoothstep(-0.4, -1.0, fac) * 0.5)[..., None] * np.ones(3))
        face = np.clip(face * (1 + 0.22 * fac - 0.18 * (Y / h))[..., None], 0, 1)
        face = mix(face, rgb((240, 230, 255)), smoothstep(1.2, 0.0, srt[1] - srt[0])[..., None] * np.ones(3) * 0.7)
    body, info = render_body(m, mat, face=face, extra_h=extra)
    col, alpha = body[..., :3], body[..., 3]
    din = info["din"]
    if scene == 1:
        for sx in ([10, w - 10] + ([w * 0.5 - 8, w * 0.5 + 8] if k == 1 else [w / 3 - 8, w / 3 + 8, 2 * w / 3 - 8, 2 * w / 3 + 8])):
            col = rivets(col, X, Y, din, [(sx, 14), (sx, h - 13)], 2.3, Mat((150, 150, 160), (240, 240, 245), (70, 70, 80), (40, 30, 20)))
    if scene == 2:
        pts = [(x, y) for x in np.arange(12, w - 6, 22) for y in (10, h - 9)]
        col = rivets(col, X, Y, din, pts, 2.2, mat)
    if scene == 4:
        for (lx, c) in ((7, (255, 70, 70)), (w - 7, (80, 255, 120))):
            d = np.hypot(X - lx, Y - h / 2)
            col = mix(col, rgb(c), smoothstep(3.2, 2.2, d))
            col = np.clip(col + rgb(c) * (np.exp(-(d / 5) ** 2) * 0.5)[..., None], 0, 1)
    g = edge_gloss(info["mask"], din, mat, off=(-3, -5), strength=0.45 if scene != 5 else 0.2)
    col = mix(col, np.ones(3, np.float32), g)
    if scene == 6:
        sp = sparkle(X, Y, w * 0.3, 14, 7) + sparkle(X, Y, w * 0.75, 30, 5)
        col = mix(col, np.ones(3, np.float32), np.clip(sp, 0, 1) * smoothstep(1, 3, din))
    out = np.concatenate([col, alpha[..., None]], axis=2)
    return finish(out)


# --------------------------------------------------------------------------------------
# effects


def rgba_img(col, alpha):
    """Float colour (HxWx3 or 3) and alpha -> PIL RGBA."""
    h, w = alpha.shape
    c = np.broadcast_to(col, (h, w, 3)) if np.ndim(col) == 1 else col
    out = np.concatenate([c, alpha[..., None]], axis=2)
    return Image.fromarray((np.clip(out, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")


def centred(w, h, f=S):
    X, Y = grid(w, h, f=f)
    return X - w / 2, Y - h / 2


def fx_cloud(i):
    rng = np.random.default_rng(700 + i)
    w, h = 400, 220
    c = cloud_rgba(w, h, rng, shade=(184, 204, 234), puffs=[5, 4, 6][i - 1], flat=[0.86, 0.84, 0.88][i - 1])
    c[..., 3] *= 0.94
    return rgba_img(c[..., :3], c[..., 3])


def fx_sun():
    n = 256
    X, Y = centred(n, n)
    r = np.hypot(X, Y) / (n / 2)
    ang = np.arctan2(Y, X)
    core = smoothstep(0.42, 0.40, r)
    glow = np.exp(-((r - 0.3) / 0.28) ** 2) * (r > 0.3) + (r <= 0.3)
    corona = np.clip(1 - r, 0, 1) ** 2 * (0.7 + 0.3 * np.cos(ang * 12) ** 2)
    alpha = np.clip(np.maximum(core, glow * 0.75 + corona * 0.5), 0, 1) * smoothstep(1.0, 0.9, r)
    col = mix(rgb((255, 176, 40)), rgb((255, 236, 120)), smoothstep(0.7, 0.42, r))
    face = smoothstep(0.42, 0.0, r)
    col = mix(col, rgb((255, 252, 220)), face * core)
    # a soft highlight on the upper left of the disc
    hl = np.exp(-(((X / (n / 2) + 0.15) / 0.14) ** 2 + ((Y / (n / 2) + 0.16) / 0.1) ** 2))
    col = mix(col, np.ones(3, np.float32), hl * 0.7)
    rim = np.exp(-((r - 0.41) / 0.012) ** 2)
    col = mix(col, rgb((255, 160, 30)), rim * 0.6)
    return finish(np.concatenate([col, alpha[..., None]], axis=2))


def fx_sunray():
    n = 256
    X, Y = centred(n, n)
    r = np.hypot(X, Y) / (n / 2)
    ang = np.arctan2(Y, X)
    rays = 0.5 + 0.5 * np.cos(ang * 14)
    rays2 = 0.5 + 0.5 * np.cos(ang * 9 + 1.3)
    fan = np.maximum(smoothstep(0.55, 1.0, rays), 0.6 * smoothstep(0.7, 1.0, rays2))
    alpha = fan * np.clip(1 - r, 0, 1) ** 1.5 * smoothstep(0.05, 0.2, r) * 0.75
    alpha += np.exp(-(r / 0.25) ** 2) * 0.5
    col = mix(rgb((255, 250, 210)), rgb((255, 200, 80)), np.clip(r * 1.3, 0, 1))
    return finish(np.concatenate([col, np.clip(alpha, 0, 1)[..., None]], axis=2))


def fx_beam():
    w, h = 16, 64
    X, Y = centred(w, h)
    x = np.abs(X) / (w / 2)
    core = np.exp(-(x / 0.22) ** 2)
    glow = np.exp(-(x / 0.6) ** 2)
    alpha = np.clip(core + 0.6 * glow, 0, 1) * smoothstep(1.0, 0.85, x)
    col = mix(rgb((255, 214, 90)), rgb((255, 255, 240)), core)
    return finish(np.concatenate([col, alpha[..., None]], axis=2))


def fx_ray():
    n = 256
    X, Y = centred(n, n)
    r = np.hypot(X, Y) / (n / 2)
    alpha = np.zeros_like(r)
    for k, (width, length, amp) in enumerate([(0.012, 1.0, 1.0), (0.008, 0.6, 0.7)]):
        for j in range(4):
            a = j * math.pi / 2 + k * math.pi / 4
            along = X * math.cos(a) + Y * math.sin(a)
            perp = np.abs(-X * math.sin(a) + Y * math.cos(a)) / (n / 2)
            t = np.clip(along / (n / 2) / length, 0, 1)
            spike = np.exp(-(perp / (width * (1 - t) + 0.002)) ** 2) * (1 - t) ** 1.5 * (along > 0)
            alpha = np.maximum(alpha, spike * amp)
    alpha = np.maximum(alpha, np.exp(-(r / 0.12) ** 2))
    alpha += np.exp(-(r / 0.4) ** 2) * 0.35
    alpha = np.clip(alpha, 0, 1) * smoothstep(1.0, 0.95, r)
    col = mix(rgb((150, 210, 255)), np.ones(3, np.float32), np.clip(np.exp(-(r / 0.2) ** 2) + alpha * 0.5, 0, 1))
    return finish(np.concatenate([col, alpha[..., None]], axis=2))


def fx_stone():
    n = 96
    rng = np.random.default_rng(801)
    X, Y = grid(n, n)
    cx = cy = n / 2
    ang = np.arctan2(Y - cy, X - cx)
    rr = 36 + 3.5 * np.sin(ang * 3 + 0.5) + 2.0 * np.sin(ang * 5 + 2.0) + 1.2 * np.sin(ang * 9)
    m = np.hypot(X - cx, Y - cy) < rr
    mat = Mat((128, 104, 92), (214, 190, 170), (62, 46, 44), (34, 22, 22), bevel=9, specular=0.25, shine=16)
    nz = noise(n * S, n * S, rng, ((5, 1.0), (12, 0.6), (28, 0.3)))
    face = np.clip(mat.base * (1 + 0.15 * nz)[..., None], 0, 1)
    extra = 1.8 * nz
    for (px, py, r) in [(40, 38, 7), (58, 56, 5.5), (34, 60, 4.5), (60, 32, 4)]:
        d = np.hypot(X - px, Y - py) / r
        extra = extra - 4.0 * smoothstep(1.0, 0.2, d)
    body, info = render_body(m, mat, face=face, extra_h=extra)
    col, alpha = body[..., :3], body[..., 3]
    # glowing seams of molten rock
    cr = 1 - np.abs(noise(n * S, n * S, rng, ((6, 1.0), (13, 0.5))))
    seam = smoothstep(0.93, 0.985, cr) * smoothstep(4, 8, info["din"])
    col = mix(col, rgb((255, 140, 40)), seam)
    col = np.clip(col + rgb((255, 200, 90)) * (blur(seam, 2 * S) * 0.6)[..., None], 0, 1)
    g = edge_gloss(info["mask"], info["din"], mat, off=(-4, -5), strength=0.3)
    col = mix(col, np.ones(3, np.float32), g)
    return finish(np.concatenate([col, alpha[..., None]], axis=2))


def fx_soft(n, col, power=1.6, core=0.0):
    X, Y = centred(n, n)
    r = np.hypot(X, Y) / (n / 2)
    alpha = np.clip(1 - r, 0, 1) ** power
    if core:
        alpha = np.clip(alpha + core * np.exp(-(r / 0.25) ** 2), 0, 1)
    return finish(np.concatenate([np.broadcast_to(rgb(col), r.shape + (3,)), alpha[..., None]], axis=2))


def fx_trail():
    n = 32
    X, Y = centred(n, n)
    r = np.hypot(X, Y) / (n / 2)
    alpha = np.clip(1 - r, 0, 1) ** 1.8
    col = mix(rgb((255, 120, 30)), rgb((255, 236, 150)), np.exp(-(r / 0.35) ** 2))
    return finish(np.concatenate([col, alpha[..., None]], axis=2))


def star_points(cx, cy, ro, ri, n=5, rot=-math.pi / 2):
    return [(cx + (ro if i % 2 == 0 else ri) * math.cos(rot + i * math.pi / n),
             cy + (ro if i % 2 == 0 else ri) * math.sin(rot + i * math.pi / n)) for i in range(2 * n)]


def fx_star():
    n = 128
    X, Y = grid(n, n)
    img = Image.new("L", (n * S, n * S), 0)
    ImageDraw.Draw(img).polygon([(x * S, y * S) for x, y in star_points(n / 2, n / 2 + 3, 40, 19)], fill=255)
    m = np.asarray(img) > 127
    m = open_close(m, int(4 * S), int(2 * S))
    mat = Mat((255, 204, 40), (255, 248, 180), (226, 120, 10), (150, 70, 6), bevel=9, specular=0.8, shine=30)
    face = np.broadcast_to(mat.base, m.shape + (3,)).copy()
    body, info = render_body(m, mat, face=face)
    col, alpha = body[..., :3], body[..., 3]
    g = edge_gloss(info["mask"], info["din"], mat, off=(-4, -6), strength=0.6)
    col = mix(col, np.ones(3, np.float32), g)
    sp = sparkle(X, Y, 52, 50, 7)
    col = mix(col, np.ones(3, np.float32), np.clip(sp, 0, 1) * smoothstep(2, 4, info["din"]))
    # outer glow behind the star
    r = np.hypot(X - n / 2, Y - n / 2 - 3) / (n / 2)
    glow = np.clip(1 - r, 0, 1) ** 2 * 0.8
    glow_l = np.concatenate([np.broadcast_to(rgb((255, 230, 120)), r.shape + (3,)), glow[..., None]], axis=2)
    out = over(glow_l, np.concatenate([col, alpha[..., None]], axis=2))
    return finish(out)


def fx_blackhole():
    n = 256
    rng = np.random.default_rng(802)
    X, Y = centred(n, n)
    x, y = X / (n / 2), Y / (n / 2) / 0.62   # tilted disc
    r = np.hypot(x, y)
    th = np.arctan2(y, x)
    swirl = 0.5 + 0.5 * np.cos(3 * (th + 4.5 * np.log(r + 0.08)))
    nz = noise(n * S, n * S, rng, ((6, 1.0), (14, 0.5), (30, 0.25)))
    disc = smoothstep(0.26, 0.36, r) * smoothstep(1.0, 0.55, r) * (0.45 + 0.55 * swirl) * (0.85 + 0.3 * nz)
    # hotter on the approaching side
    disc *= 0.75 + 0.35 * np.cos(th - 0.6)
    rr = np.hypot(X, Y) / (n / 2)
    col = mix(rgb((130, 40, 200)), rgb((255, 140, 50)), smoothstep(0.9, 0.4, r))
    col = mix(col, rgb((255, 240, 200)), smoothstep(0.5, 0.34, r) * smoothstep(0.26, 0.34, r))
    ring = np.exp(-((rr - 0.26) / 0.022) ** 2)
    alpha = np.clip(disc, 0, 1)
    col = mix(col, rgb((255, 236, 210)), ring)
    alpha = np.maximum(alpha, ring)
    hole = smoothstep(0.25, 0.22, rr)
    col = mix(col, rgb((6, 2, 14)), hole)
    alpha = np.maximum(alpha, hole)
    halo = np.exp(-((rr - 0.3) / 0.25) ** 2) * 0.35 * (1 - hole)
    col = mix(col, rgb((160, 80, 255)), halo * (1 - alpha))
    alpha = np.clip(alpha + halo * (1 - alpha), 0, 1) * smoothstep(1.0, 0.9, rr)
    return finish(np.concatenate([col, alpha[..., None]], axis=2))


def fx_wind(i):
    w, h = 512, 128
    rng = np.random.default_rng(900 + i)
    img = Image.new("L", (w * S, h * S), 0)
    d = ImageDraw.Draw(img)
    def stroke(pts, wmax, bright=255):
        n = len(pts)
        for j in range(n - 1):
            t = j / (n - 1)
            ww = (0.35 + wmax * math.sin(math.pi * t) ** 0.8) * S
            d.line([(pts[j][0] * S, pts[j][1] * S), (pts[j + 1][0] * S, pts[j + 1][1] * S)],
                   fill=int(bright * (0.45 + 0.55 * math.sin(math.pi * t))), width=max(1, int(ww)))

    if i == 1:
        # long straight streaks of varying length
        for k in range(9):
            y = 12 + k * (h - 24) / 8 + rng.uniform(-4, 4)
            x0 = rng.uniform(0, w * 0.45)
            x1 = min(w - 4, x0 + rng.uniform(w * 0.3, w * 0.55))
            stroke([(x, y) for x in np.linspace(x0, x1, 40)], rng.uniform(1.4, 3.0))
    elif i == 2:
        # swooshes that end in a curl
        for k, (y0, cx, R0) in enumerate([(44, 330, 20), (84, 410, 15), (110, 250, 11)]):
            x0 = rng.uniform(10, 60)
            pts = [(x, y0) for x in np.linspace(x0, cx, 60)]
            for s_ in np.linspace(0, 1.45 * 2 * math.pi, 90)[1:]:
                R = R0 * (1 - 0.7 * s_ / (1.45 * 2 * math.pi))
                th = math.pi / 2 - s_
                pts.append((cx + R * math.cos(th), y0 - R0 + R * math.sin(th)))
            stroke(pts, 2.6)
            # a thin companion streak
            stroke([(x, y0 + 9) for x in np.linspace(x0 + 40, cx - 30, 30)], 1.2, 200)
    else:
        # bundle of wavy parallel lines
        for k in range(5):
            y0 = 24 + k * 19
            ph = rng.uniform(0, 6.28)
            x0 = rng.uniform(0, 60)
            x1 = w - rng.uniform(0, 60)
            stroke([(x, y0 + 6 * math.sin(x / 60.0 + ph)) for x in np.linspace(x0, x1, 100)], 1.9)
    a = np.asarray(img, np.float32) / 255.0
    glow = blur(box_down(a, S), 2.5)
    a1 = box_down(a, S)
    alpha = np.clip(a1 * 0.8 + glow * 0.5, 0, 1)
    return rgba_img(np.ones(3, np.float32), alpha)


def fx_smoke():
    n = 64
    rng = np.random.default_rng(803)
    X, Y = centred(n, n, f=1)
    r = np.hypot(X, Y) / (n / 2)
    nz = noise(n, n, rng, ((3, 1.0), (6, 0.6), (12, 0.3)))
    f = 1 - r + 0.22 * nz
    alpha = smoothstep(0.0, 0.6, f) * 0.9
    shade = np.clip(0.82 + 0.25 * (-(X + Y) / n) + 0.1 * nz, 0, 1)
    col = np.stack([shade] * 3, axis=-1)
    return rgba_img(col, alpha)


def fx_debris():
    n = 16
    X, Y = grid(n, n)
    m = rrect_sdf(X, Y, 2.5, 2.5, 13.5, 13.5, 2.0) > 0
    mat = Mat((236, 236, 236), (255, 255, 255), (150, 150, 150), (110, 110, 110), bevel=3, specular=0.4, outline=0.8)
    body, info = render_body(m, mat)
    return finish(body)


def fx_ice_overlay():
    n = 96
    rng = np.random.default_rng(804)
    X, Y = grid(n, n)
    nz = noise(n * S, n * S, rng, ((4, 1.0), (9, 0.6), (20, 0.35), (44, 0.2)))
    fine = noise(n * S, n * S, rng, ((30, 1.0), (60, 0.5)))
    # a frost crust with a ragged edge: a rounded square, eaten away at its rim
    sd = rrect_sdf(X, Y, 5, 8, n - 5, n - 5, 14) + 4.0 * nz
    body = smoothstep(0.0, 1.5, sd)
    rimf = smoothstep(12.0, 1.0, sd) * body
    alpha = body * (0.42 + 0.3 * smoothstep(-0.2, 0.6, nz)) + rimf * 0.35
    # snow cap on the top edge
    cap = smoothstep(0.0, 1.5, sd) * smoothstep(24, 10, Y + 6 * nz)
    alpha = np.maximum(alpha, cap * 0.9)
    # crystalline flakes
    img = Image.new("L", (n * S, n * S), 0)
    d = ImageDraw.Draw(img)
    for _ in range(7):
        cx, cy, r = rng.uniform(20, 76), rng.uniform(26, 76), rng.uniform(4, 7.5)
        for k in range(3):
            a = k * math.pi / 3 + rng.uniform(-0.1, 0.1)
            d.line([((cx - r * math.cos(a)) * S, (cy - r * math.sin(a)) * S), ((cx + r * math.cos(a)) * S,
                    (cy + r * math.sin(a)) * S)], fill=255, width=int(1.0 * S))
    flakes = blur(np.asarray(img, np.float32) / 255.0, 0.3 * S) * body
    # icicles hanging from the lower edge
    ic = np.zeros_like(X)
    for cx in np.arange(14, 86, 12.0):
        L = rng.uniform(6, 12)
        wdt = rng.uniform(2.2, 3.4)
        cxj = cx + rng.uniform(-2, 2)
        t = (Y - (n - 9)) / L
        ic = np.maximum(ic, smoothstep(0.4, -0.4, np.abs(X - cxj) - wdt * (1 - t)) * (t > 0) * (t < 1))
    alpha = np.clip(np.maximum(alpha, flakes * 0.95), 0, 1)
    alpha = np.maximum(alpha, ic * 0.85)
    col = mix(rgb((176, 226, 252)), rgb((248, 253, 255)), np.clip(rimf + flakes + cap + 0.3 * fine, 0, 1))
    col = mix(col, rgb((206, 238, 255)), ic)
    return finish(np.concatenate([col, alpha[..., None]], axis=2))


def fx_flash():
    n = 128
    X, Y = centred(n, n)
    r = np.hypot(X, Y) / (n / 2)
    alpha = np.clip(np.exp(-(r / 0.2) ** 2) + np.clip(1 - r, 0, 1) ** 2.2 * 0.7, 0, 1)
    return finish(np.concatenate([np.ones(r.shape + (3,), np.float32), alpha[..., None]], axis=2))


def fx_guide():
    w, h = 64, 256
    X, Y = grid(w, h)
    x = np.abs(X - w / 2) / (w / 2)
    up = (Y / h) ** 1.3                      # fades towards the top
    body = 0.22 + 0.5 * smoothstep(0.6, 1.0, x) * smoothstep(1.0, 0.92, x)
    alpha = body * smoothstep(1.0, 0.93, x) * up
    alpha += np.exp(-((1 - x - 0.06) / 0.03) ** 2) * 0.55 * up
    return finish(np.concatenate([np.ones(x.shape + (3,), np.float32), np.clip(alpha, 0, 1)[..., None]], axis=2))


def fx_target_line():
    w, h = 64, 16
    X, Y = grid(w, h)
    y = np.abs(Y - h / 2)
    # dash from x=6 to x=42 of each 64 px period, rounded ends; repeats seamlessly
    dx = np.maximum(np.maximum(6 - X, X - 42), 0)
    dist = np.hypot(dx, np.maximum(y - 1.5, 0))
    core = smoothstep(1.2, 0.2, dist)
    glow = np.exp(-(dist / 3.2) ** 2) * 0.65
    alpha = np.clip(core + glow, 0, 1)
    col = mix(rgb((255, 226, 120)), np.ones(3, np.float32), core)
    return finish(np.concatenate([col, alpha[..., None]], axis=2))


def fx_birth():
    n = 64
    X, Y = centred(n, n)
    r = np.hypot(X, Y) / (n / 2)
    ring = np.exp(-((r - 0.72) / 0.07) ** 2)
    glow = np.exp(-((r - 0.72) / 0.22) ** 2) * 0.4
    inner = smoothstep(0.75, 0.0, r) * 0.12
    alpha = np.clip(ring + glow + inner, 0, 1) * smoothstep(1.0, 0.95, r)
    return finish(np.concatenate([np.ones(r.shape + (3,), np.float32), alpha[..., None]], axis=2))


def make_fx():
    files = []
    for i in (1, 2, 3):
        files.append(save(fx_cloud(i), f"fx/cloud{i}.png"))
        files.append(save(fx_wind(i), f"fx/wind{i}.png"))
    items = {
        "sun": fx_sun, "sunray": fx_sunray, "beam": fx_beam, "ray": fx_ray, "stone": fx_stone,
        "trail": fx_trail, "star": fx_star, "blackhole": fx_blackhole,
        "spark": lambda: fx_soft(32, (255, 255, 255), 1.4, 0.6), "smoke": fx_smoke, "debris": fx_debris,
        "ice_overlay": fx_ice_overlay, "flash": fx_flash, "guide": fx_guide, "target_line": fx_target_line,
        "birth": fx_birth,
    }
    for name, fn in items.items():
        files.append(save(fn(), f"fx/{name}.png"))
    return files


# --------------------------------------------------------------------------------------
# contact sheet


def _font(size):
    for p in ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",):
        if os.path.exists(p):
            return ImageFont.truetype(p, size)
    return ImageFont.load_default()


def checker(w, h, a=(58, 62, 78), b=(70, 74, 92), step=8):
    X, Y = np.meshgrid(np.arange(w), np.arange(h))
    m = ((X // step + Y // step) % 2 == 0)[..., None]
    c = np.where(m, np.array(a), np.array(b)).astype(np.uint8)
    return Image.fromarray(c, "RGB").convert("RGBA")


def make_sheet():
    font = _font(14)
    W = 2000
    parts = []
    # 1: the tiles preview
    tp = Image.open(os.path.join(OUT, "tiles_preview.png"))
    tp = tp.resize((tp.width * 3 // 4, tp.height * 3 // 4), Image.LANCZOS)
    parts.append(("corner tiles: 7 colours, gold, jelly, ice over colour, cracks light/medium/heavy", tp))
    # 2: the raw tiles of one colour and the overlays, mask 1..15
    row = Image.new("RGBA", (15 * 72 + 8, 5 * 72 + 8), (0, 0, 0, 0))
    bgc = checker(row.width, row.height)
    row = bgc
    for r, folder in enumerate(["蓝", "金", "果冻", "冰", "多"]):
        for m in range(1, 16):
            t = Image.open(os.path.join(IMG, folder, f"{m}.png"))
            row.alpha_composite(t, (8 + (m - 1) * 72, 8 + r * 72))
    parts.append(("tiles by mask 1-15 (blue, gold, jelly, ice, heavy cracks)", row))
    pp = Image.open(os.path.join(OUT, "poly_preview.png"))
    parts.append(("irregular blocks 1-5 with collision pieces", pp))
    # backdrops
    bgs = [Image.open(os.path.join(IMG, "bg", f"scene_{i}", "bg.png")) for i in range(1, 7)]
    sc = 0.3
    bw = sum(int(b.width * sc) + 10 for b in bgs)
    strip = Image.new("RGBA", (bw, int(1700 * sc)), (255, 255, 255, 0))
    x = 0
    for b in bgs:
        r = b.resize((int(b.width * sc), int(b.height * sc)), Image.LANCZOS)
        strip.paste(r, (x, 0))
        x += r.width + 10
    parts.append(("backdrops scene_1..6 (30%)", strip))
    pl = checker(2 * 340, 6 * 60 + 10, (110, 140, 180), (124, 154, 194))
    for i in range(1, 7):
        pl.alpha_composite(Image.open(os.path.join(IMG, "bg", f"scene_{i}", "p1.png")), (10, 5 + (i - 1) * 60))
        pl.alpha_composite(Image.open(os.path.join(IMG, "bg", f"scene_{i}", "p2.png")), (290 + 40, 5 + (i - 1) * 60))
    parts.append(("platforms p1/p2 per scene", pl))
    fxs = sorted(os.listdir(os.path.join(IMG, "fx")))
    cell = 270
    cols = W // cell
    rows = (len(fxs) + cols - 1) // cols
    fx = checker(cols * cell, rows * (cell + 20))
    d = ImageDraw.Draw(fx)
    for i, f in enumerate(fxs):
        t = Image.open(os.path.join(IMG, "fx", f))
        if t.width > 256 or t.height > 256:
            k = 256 / max(t.width, t.height)
            t = t.resize((int(t.width * k), int(t.height * k)), Image.LANCZOS)
        cx, cy = (i % cols) * cell, (i // cols) * (cell + 20)
        fx.alpha_composite(t, (cx + (cell - t.width) // 2, cy + (cell - t.height) // 2))
        d.text((cx + 6, cy + cell), f, fill=(255, 255, 255, 255), font=font)
    parts.append(("effects fx/", fx))
    H = sum(p.height + 30 for _, p in parts) + 10
    sheet = Image.new("RGBA", (W, H), (34, 36, 46, 255))
    d = ImageDraw.Draw(sheet)
    y = 6
    for title, p in parts:
        d.text((10, y), title, fill=(255, 255, 255, 255), font=_font(18))
        y += 24
        sheet.alpha_composite(p.convert("RGBA"), (10, y))
        y += p.height + 6
    sheet.convert("RGB").save(os.path.join(OUT, "world_sheet.png"))


# --------------------------------------------------------------------------------------

def main(argv):
    groups = argv or ["tiles", "poly", "bg", "fx", "sheet"]
    os.makedirs(OUT, exist_ok=True)
    for g in groups:
        if g == "preview":
            tiles_preview()
            continue
        fn = globals().get("make_" + g)
        if fn is None:
            print("unknown group", g)
            continue
        fn()
        if g == "tiles":
            tiles_preview()


if __name__ == "__main__":
    main(sys.argv[1:])
