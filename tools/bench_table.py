#!/usr/bin/python3
"""Timed runs of the app and the performance table (used by scripts/bench.sh).

  bench_table.py start --app APP --out FILE [--runs N]      start-up times, headless and windowed
  bench_table.py cpu --app APP --out FILE [--seconds S]     CPU use at 60 fps, windowed
  bench_table.py table --dir DIR --out FILE                 the table from everything in DIR

Windowed runs use a private Xvfb server; without one those rows read n/a.
"""
import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# ----------------------------------------------------------------------------- X server


class Xvfb:
    """A private virtual X server for the windowed runs (None when Xvfb is missing)."""

    def __init__(self):
        self.proc = None
        self.display = None

    def __enter__(self):
        exe = shutil.which("Xvfb")
        if not exe:
            return self
        r, w = os.pipe()
        # -noreset: a desktop's X server lives on between programs; without it, Xvfb resets each time
        # its last client leaves, and the next start waits ~50 ms for the reset.
        self.proc = subprocess.Popen([exe, "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                      "-noreset"],
                                     pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            line = f.readline().strip()
        if line.isdigit():
            self.display = ":" + line
        else:
            self.__exit__()
        return self

    def __exit__(self, *exc):
        if self.proc:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
            self.proc = None

    def env(self):
        e = dict(os.environ)
        e["DISPLAY"] = self.display
        return e


# ----------------------------------------------------------------------------- start-up


def first_frame_ms(args, env):
    """Milliseconds from launching the app to its first frame of the scene it was told to wait for."""
    t0 = time.monotonic_ns()
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    ms = opened = None
    for line in p.stdout:
        if line.startswith("first-frame"):
            fields = dict(f.split("=", 1) for f in line.split()[1:] if "=" in f)
            if "monotonic_ns" in fields:
                ms = (int(fields["monotonic_ns"]) - t0) / 1e6
                opened = float(fields.get("renderer_ms", "nan"))
    p.wait()
    return ms, opened


def cmd_start(a):
    out = {}
    with tempfile.TemporaryDirectory(prefix="stratostack-start-") as data, Xvfb() as x:
        modes = [("headless", ["--headless"], None)]
        if x.display:
            modes.append(("window", [], x.env()))
        for mode, extra, env in modes:
            for scene in ("Splash", "Login"):
                args = [a.app, *extra, "--data-dir", data, "--scene", scene, "--exit-after-first-frame", scene]
                # The first start of a fresh data folder; the measured ones after it start as a returning
                # player does (a save, the warm-start list, files in the page cache).
                first, _ = first_frame_ms(args, env)
                runs = [r for r in (first_frame_ms(args, env) for _ in range(a.runs)) if r[0] is not None]
                out[f"{mode}/{scene}"] = {
                    "median_ms": statistics.median(r[0] for r in runs) if runs else None,
                    "runs_ms": [r[0] for r in runs],
                    "renderer_ms": statistics.median(r[1] for r in runs) if runs else None,
                    "first_ms": first,
                }
            # The normal way to the title: the splash shows for 2 s by design, then loads it.
            args = [a.app, *extra, "--frames", "100000", "--data-dir", data, "--exit-after-first-frame", "Login"]
            runs = [r[0] for r in (first_frame_ms(args, env) for _ in range(max(1, a.runs // 2))) if r[0] is not None]
            out[f"{mode}/Splash>Login"] = {"median_ms": statistics.median(runs) if runs else None, "runs_ms": runs}
    json.dump(out, open(a.out, "w"), indent=1)


# ----------------------------------------------------------------------------- CPU use


def cpu_seconds(pid):
    """User + system CPU seconds of a process so far (all its threads)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cmd_cpu(a):
    out = {}
    with tempfile.TemporaryDirectory(prefix="stratostack-cpu-") as data, Xvfb() as x:
        if not x.display:
            json.dump(out, open(a.out, "w"))
            return
        cases = {"title": ["--scene", "Login"], "play": ["--scene", "Main", "--autoplay", "--autoplay-runs", "0"]}
        for name, extra in cases.items():
            p = subprocess.Popen([a.app, "--data-dir", data, *extra], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, env=x.env())
            try:
                time.sleep(a.warmup)
                if p.poll() is not None:
                    continue
                t0, app0, x0 = time.monotonic(), cpu_seconds(p.pid), cpu_seconds(x.proc.pid)
                time.sleep(a.seconds)
                if p.poll() is not None:
                    continue
                t1, app1, x1 = time.monotonic(), cpu_seconds(p.pid), cpu_seconds(x.proc.pid)
                wall = t1 - t0
                out[name] = {"app": (app1 - app0) / wall, "xserver": (x1 - x0) / wall, "wall_s": wall}
            finally:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
    json.dump(out, open(a.out, "w"), indent=1)


# ----------------------------------------------------------------------------- table


def load(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def benches(doc):
    """name -> entry of a Google Benchmark JSON document (plain iterations only)."""
    if not doc:
        return {}
    return {b["name"]: b for b in doc.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"}


def in_ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


class Table:
    def __init__(self):
        self.rows = []

    def add(self, measure, value, goal="", ok=None):
        verdict = "" if ok is None else ("pass" if ok else "FAIL")
        if value is None:
            value, verdict = "n/a", ("n/a" if goal else "")
        self.rows.append((measure, value, goal, verdict))

    def text(self):
        head = ("measure", "value", "goal", "ok")
        widths = [max(len(r[i]) for r in [head, *self.rows]) for i in range(4)]
        fmt = lambda r: "  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip()
        lines = [fmt(head), "  ".join("-" * w for w in widths)]
        lines += [fmt(r) for r in self.rows]
        return "\n".join(lines) + "\n"


def ratio_row(t, label, b, goal):
    c = b or {}
    if b is None or not all(k in c for k in ("ratio", "bare_us")):
        t.add(label, None, f"<= {goal:.2f}")
        return
    game = c.get("game_us", c.get("hazards_us"))
    detail = f" (game {game:.1f} us, bare {c['bare_us']:.1f} us)" if game is not None else f" (bare {c['bare_us']:.1f} us)"
    t.add(label, f"{c['ratio']:.2f}{detail}", f"<= {goal:.2f}", c["ratio"] <= goal)


def line_rise(ys):
    """Rise of the least-squares line through ys from the first point to the last."""
    n = len(ys)
    if n < 2:
        return 0.0
    mx, my = (n - 1) / 2, sum(ys) / n
    den = sum((i - mx) ** 2 for i in range(n))
    return sum((i - mx) * (y - my) for i, y in enumerate(ys)) / den * (n - 1)


def cmd_table(a):
    d = a.dir
    t = Table()

    frame = benches(load(os.path.join(d, "frame.json")))
    found = []
    for name, b in frame.items():
        if not name.startswith("BM_FrameVsBare/"):
            continue
        m = re.search(r"blocks:(\d+)", name) or re.match(r"BM_FrameVsBare/(\d+)", name)
        live = re.search(r"live:(\d+)", name)
        if m:
            state = "" if not live else (", in play" if live.group(1) != "0" else ", settled")
            found.append(((live.group(1) if live else "", int(m.group(1))), f"{m.group(1)} blocks{state}", b))
    for _, what, b in sorted(found, key=lambda f: f[0]):
        ratio_row(t, f"frame / bare Box2D step, {what}", b, 1.25)
    if not found:
        for n in (50, 200, 1000):
            ratio_row(t, f"frame / bare Box2D step, {n} blocks", None, 1.25)
    hz = benches(load(os.path.join(d, "hazards.json")))
    every = [b for name, b in hz.items() if name.startswith("BM_TowerFrameWithHazards") and "hazards:127" in name]
    if not every and len(hz) == 1:
        every = list(hz.values())
    ratio_row(t, "frame / bare step, 200 blocks, every hazard", every[0] if every else None, 2.0)

    render = benches(load(os.path.join(d, "render.json")))
    r = next((b for n, b in render.items() if n.startswith("BM_RenderTowerWithHazards")), None)
    if r:
        t.add("software frame 540x960, 200 blocks + hazards", f"{in_ms(r):.1f} ms (drawing {r.get('draw_ms', 0):.1f} ms)")
        for key, what in (("text_pct", "text"), ("sprite_pct", "sprites"), ("particle_pct", "particles"),
                          ("shape_pct", "lines and rects")):
            if key in r:
                t.add(f"  share of drawing: {what}", f"{r[key]:.1f} %")
    else:
        t.add("software frame 540x960, 200 blocks + hazards", None)
    idle = next((b for n, b in render.items() if n.startswith("BM_RenderIdleTitle")), None)
    if idle:
        t.add("software frame 540x960, idle title", f"{in_ms(idle):.1f} ms (text {idle.get('text_pct', 0):.0f} %, "
              f"sprites {idle.get('sprite_pct', 0):.0f} %)")

    start = load(os.path.join(d, "start.json")) or {}
    for mode in ("headless", "window"):
        for scene, what in (("Splash", "first frame (Splash)"), ("Login", "title straight (--scene Login)")):
            s = start.get(f"{mode}/{scene}") or {}
            ms = s.get("median_ms")
            detail = f"{ms:.0f} ms (median of {len(s['runs_ms'])}" if ms is not None else None
            if detail and s.get("renderer_ms") is not None and mode == "window":
                detail += f"; window + GL {s['renderer_ms']:.0f}"
            if detail and s.get("first_ms") is not None:
                detail += f"; fresh data folder {s['first_ms']:.0f}"
            t.add(f"cold start -> {what}, {mode}", detail and detail + ")", "<= 150 ms", None if ms is None else ms <= 150)

    for mode in ("headless", "window"):
        s = start.get(f"{mode}/Splash>Login") or {}
        ms = s.get("median_ms")
        t.add(f"  normal start -> title after the 2 s splash, {mode}",
              None if ms is None else f"{ms:.0f} ms (median of {len(s['runs_ms'])})")

    data = benches(load(os.path.join(d, "data.json")))
    lr, parse = data.get("BM_LoadResources"), data.get("BM_ParseConfigJsonOnly")
    t.add("configuration load", None if not lr else
          f"{in_ms(lr):.2f} ms" + (f" (bare JSON parse {in_ms(parse):.2f} ms)" if parse else ""))
    for name, what in (("BM_SaveFile1000Blocks", "save, 1000-block snapshot"), ("BM_LoadFile1000Blocks", "load, 1000-block snapshot")):
        b = data.get(name)
        t.add(what, None if not b else f"{in_ms(b):.1f} ms", "<= 5 ms", None if not b else in_ms(b) <= 5)

    soak = load(os.path.join(d, "soak.json")) or {}
    mem = soak.get("memory") or {}
    samples, every_frames = mem.get("rssKib") or [], mem.get("everyFrames") or 0
    minutes = soak.get("seconds", 0) / 60
    label = f"autoplay {minutes:.0f} min game time"
    if samples:
        peak = mem.get("peakKib", max(samples)) / 1024
        t.add(f"peak resident memory, {label}", f"{peak:.1f} MiB", "<= 100 MiB", peak <= 100)
        # Compared like with like: resident memory soon after each start of a run (the same scene,
        # the last run gone), in the second half of the session; else every periodic sample.
        frames = soak.get("frames", 0)
        entries = [e for e in mem.get("sceneEntries") or [] if e.get("frame", 0) >= frames / 2]
        scenes = [e["scene"] for e in entries]
        common = max(set(scenes), key=scenes.count) if scenes else None
        points = [e["rssKib"] / 1024 for e in entries if e["scene"] == common]
        basis = f"{len(points)} starts of {common}"
        if len(points) < 2:
            points, basis = [x / 1024 for x in samples[len(samples) // 2:]], f"{len(samples) - len(samples) // 2} samples"
        grow = line_rise(points)
        t.add("resident growth over its second half",
              f"{grow:+.1f} MiB (line fit over {basis}; {points[0]:.1f} -> {points[-1]:.1f} MiB)", "<= +2 MiB", grow <= 2)
    else:
        t.add(f"peak resident memory, {label}", None, "<= 100 MiB")
        t.add("resident growth over its second half", None, "<= +2 MiB")

    cpu = load(os.path.join(d, "cpu.json")) or {}
    for key, what in (("title", "idle title"), ("play", "autoplay")):
        c = cpu.get(key)
        t.add(f"CPU s per s, {what} at 60 fps, window", None if not c else
              f"{c['app']:.2f} (+ X server {c['xserver']:.2f})")

    text = t.text()
    with open(a.out, "w") as f:
        f.write(text)
    sys.stdout.write(text)


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="cmd", required=True)
    s = sub.add_parser("start")
    s.add_argument("--app", required=True)
    s.add_argument("--out", required=True)
    s.add_argument("--runs", type=int, default=5)
    c = sub.add_parser("cpu")
    c.add_argument("--app", required=True)
    c.add_argument("--out", required=True)
    c.add_argument("--seconds", type=float, default=10)
    c.add_argument("--warmup", type=float, default=3)
    tb = sub.add_parser("table")
    tb.add_argument("--dir", required=True)
    tb.add_argument("--out", required=True)
    a = ap.parse_args()
    {"start": cmd_start, "cpu": cmd_cpu, "table": cmd_table}[a.cmd](a)


if __name__ == "__main__":
    main()
