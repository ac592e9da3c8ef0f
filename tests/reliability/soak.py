#!/usr/bin/env python3
"""Soak: one headless run of many cycles through the gallery and the board, sampling the
app's resident memory at the end of every cycle; fails when memory keeps growing after the
warm-up.

Usage: soak.py PIMORA_EXE ASSETS_DIR [--cycles N] [--bound-mb MB] [--keep DIR]

Each cycle opens one of the first four pictures from the gallery, paints a stroke, zooms in,
pans, zooms out, autofills the selected colour, goes back (saving the work) and waits for the
gallery. The end of a cycle is marked by a screenshot, whose file the sampler watches for; the
resident set size (VmRSS) of the app is read at that moment. After the warm-up (a third of
the cycles, at least 5) the rest is split in two halves: the later half's median may not
exceed the earlier half's by more than the bound. Medians let a passing peak (a picture's
rasters drawn on a worker, a save) through; a leak raises every later sample.
"""
import argparse
import os
import re
import shutil
import statistics
import sqlite3
import subprocess
import sys
import tempfile
import time

# Places at 720 x 1280: the first four thumbnails, the board's back and autofill buttons.
THUMBS = [(180, 250), (540, 250), (180, 570), (540, 570)]
BACK = (84, 72)
CYCLE_MS = 16000


def autofill_place(assets):
    """The autofill button's centre, from its art's size (it sits 130 px from the right)."""
    head = open(os.path.join(assets, "art/ui/AutoFillBtn.svg"), encoding="utf-8").read(2000)
    svg = re.search(r"<svg\b[^>]*>", head).group(0)
    w = float(re.search(r'\bwidth="([\d.]+)', svg).group(1))
    h = float(re.search(r'\bheight="([\d.]+)', svg).group(1))
    at = re.search(r"drawn at \((-?[\d.]+), (-?[\d.]+)\) from the origin", head)
    dx, dy = (float(at.group(1)), float(at.group(2))) if at else (0.0, 0.0)
    return int(720 - 130 - w + dx + w / 2), int(28 + dy + h / 2)


def cycle_script(cycles, autofill, marks):
    lines = []
    t = 1500
    for n in range(cycles):
        tx, ty = THUMBS[n % len(THUMBS)]
        lines += [
            f"{t} click {tx} {ty}",
            f"{t + 4000} drag 200 600 520 700 1200",
            f"{t + 5400} zoom 1.6 360 640",
            f"{t + 5600} pan 40 -30",
            f"{t + 5800} drag 300 640 420 600 600",
            f"{t + 6600} zoom 0.6 360 640",
            f"{t + 7000} click {autofill[0]} {autofill[1]}",
            f"{t + 10500} click {BACK[0]} {BACK[1]}",
            f"{t + CYCLE_MS - 500} screenshot {os.path.join(marks, f'cycle-{n:05d}.png')}",
        ]
        t += CYCLE_MS
    lines.append(f"{t} exit")
    return "\n".join(lines) + "\n"


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("assets")
    parser.add_argument("--cycles", type=int, default=int(os.environ.get("SOAK_CYCLES", 30)))
    parser.add_argument("--bound-mb", type=float, default=8.0)
    parser.add_argument("--keep", help="keep the data folder and the log here")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="pimora-soak-")
    try:
        data, marks = os.path.join(work, "data"), os.path.join(work, "marks")
        os.makedirs(marks)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        base = [args.exe, "--headless", "--assets", args.assets, "--data-dir", data]
        subprocess.run(base + ["--seconds", "0.1"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The tutorial is done and the rating prompt has been answered, as for a regular user.
        store = sqlite3.connect(os.path.join(data, "pl.kestrune.pimora.storage"))
        for key, value in (("isTutorialCompleted", "true"), ("showRateNo", "1000")):
            store.execute("INSERT INTO entries (key, value) VALUES (?, ?) ON CONFLICT (key) "
                          "DO UPDATE SET value = excluded.value", (key, value))
        store.commit()
        store.close()

        script = os.path.join(work, "soak.txt")
        with open(script, "w", encoding="ascii") as out:
            out.write(cycle_script(args.cycles, autofill_place(args.assets), marks))
        log = open(os.path.join(work, "app.log"), "wb")
        started = time.monotonic()
        app = subprocess.Popen(base + ["--seed", "11", "--script", script], env=env,
                               stdout=log, stderr=log)
        samples = []
        while True:
            done = app.poll() is not None
            # A screenshot is written to a temporary name and renamed: count only finished ones.
            for name in sorted(n for n in os.listdir(marks) if n.endswith(".png")):
                size = rss_kb(app.pid)
                try:
                    os.remove(os.path.join(marks, name))
                except FileNotFoundError:
                    continue
                if size is not None:
                    samples.append(size)
            if done:
                break
            time.sleep(0.02)
        log.close()
        wall = time.monotonic() - started
        if app.returncode != 0:
            sys.stdout.write(open(os.path.join(work, "app.log"), encoding="utf-8",
                                  errors="replace").read()[-4000:])
            print(f"soak: FAIL: the app exited with status {app.returncode}")
            return 1
        if len(samples) < args.cycles * 0.8:
            print(f"soak: FAIL: only {len(samples)} of {args.cycles} cycles were sampled")
            return 1

        warm = max(5, len(samples) // 3)
        rest = samples[warm:]
        half = max(1, len(rest) // 2)
        earlier = statistics.median(rest[:half])
        later = statistics.median(rest[half:] or rest[-1:])
        growth_mb = (later - earlier) / 1024
        step = max(1, len(samples) // 12)
        shown = ", ".join(f"{i + 1}: {samples[i] / 1024:.1f}" for i in range(0, len(samples), step))
        print(f"soak: {len(samples)} cycles in {wall:.0f} s; resident MB by cycle: {shown}")
        print(f"soak: after the warm-up ({warm} cycles) median {earlier / 1024:.1f} MB, then "
              f"{later / 1024:.1f} MB; peak {max(samples) / 1024:.1f} MB, last "
              f"{samples[-1] / 1024:.1f} MB")
        if growth_mb > args.bound_mb:
            print(f"soak: FAIL: memory grew {growth_mb:.1f} MB after the warm-up "
                  f"(bound {args.bound_mb:.0f} MB)")
            return 1
        print("soak: PASS")
        return 0
    finally:
        if args.keep:
            shutil.copytree(work, args.keep, dirs_exist_ok=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
