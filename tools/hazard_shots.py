#!/usr/bin/env python3
"""Headless runs that show each hazard at work: for every case a fixture assets folder (links to
the shipped assets, with every target's hazards replaced by the case's records) is made in a
temporary folder, the game plays itself in "Main" and the last frame is saved.

Usage: /usr/bin/python3 tools/hazard_shots.py BINARY OUTDIR [case ...]
Cases: wind cloud freeze sun meteor star hole lose all (default: every one).
Each run writes OUTDIR/<case>.png and OUTDIR/<case>.json (the run report).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# case: (hazard records, frames at 0.02 s, seed, backdrop)
CASES = {
    "wind": (["wind_5_3"], 900, 3, "scene_2"),
    "cloud": (["cloud_4"], 700, 5, "scene_2"),
    "freeze": (["freeze_3"], 900, 3, "scene_3"),
    "sun": (["rays_4"], 1200, 3, "scene_4"),
    "meteor": (["meteor_4"], 1500, 11, "scene_4"),
    "star": (["rays2_4"], 2600, 3, "scene_5"),
    "hole": (["black_hole_4"], 2600, 3, "scene_6"),
    "lose": (["lose_4"], 1200, 3, "scene_4"),
    "all": (["wind_4_3", "cloud_4", "freeze_2", "rays_2", "meteor_3", "rays2_2", "black_hole_2"], 2600, 3, "scene_5"),
}


def fixture(records, scene, tmp):
    assets = os.path.join(tmp, "assets")
    os.makedirs(assets)
    for entry in os.listdir(ROOT):
        if entry != "Json":
            os.symlink(os.path.abspath(os.path.join(ROOT, entry)), os.path.join(assets, entry))
    os.makedirs(os.path.join(assets, "Json"))
    for f in os.listdir(os.path.join(ROOT, "Json")):
        src = os.path.abspath(os.path.join(ROOT, "Json", f))
        if f != "03_targets.json":
            os.symlink(src, os.path.join(assets, "Json", f))
            continue
        with open(src, encoding="utf-8") as fh:
            doc = json.load(fh)
        for t in doc["TargetData"]:
            t["danger"] = {str(i + 1): r for i, r in enumerate(records)}
            # Out of reach, so the run stays with these hazards and no reward choice opens.
            t["Num"] = t["Num1"] = 100000
            t["scene"] = scene
        with open(os.path.join(assets, "Json", f), "w", encoding="utf-8") as fh:
            json.dump(doc, fh, ensure_ascii=False, indent=1)
    return assets


def run(binary, out, case):
    records, frames, seed, scene = CASES[case]
    tmp = tempfile.mkdtemp(prefix="hazard-shot-")
    try:
        assets = fixture(records, scene, tmp)
        common = [binary, "--headless", "--scene", "Main", "--dt", "0.02", "--seed", str(seed), "--assets", assets,
                  "--data-dir", os.path.join(tmp, "data"), "--lang", "en-US"]
        # A first short run leaves a save that has shown the help once, so it stays closed.
        subprocess.run(common + ["--frames", "3"], capture_output=True, timeout=120)
        cmd = common + ["--autoplay", "--frames", str(frames), "--screenshot", os.path.join(out, case + ".png"),
                        "--report", os.path.join(out, case + ".json")]
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
        if r.returncode != 0:
            print(case, "failed:", r.stderr[-2000:])
            return False
        with open(os.path.join(out, case + ".json"), encoding="utf-8") as fh:
            print(case, json.dumps(json.load(fh).get("hazards", {}), ensure_ascii=False))
        return True
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    binary, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    cases = sys.argv[3:] or list(CASES)
    ok = all([run(binary, out, c) for c in cases])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
