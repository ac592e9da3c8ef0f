#!/usr/bin/env python3
"""Kills the app with SIGKILL at random moments of a picture's save and checks what is left.

A picture is painted headless and saved once (the "before" state), then painted further and
saved again (the "after" state). Each round starts a copy of the "before" data folder, runs
the second session, waits for the save to begin (its first temporary file) and kills the
process a random time into the save. Then:
  - every PNG, blinks.txt and save.json in the picture's folder must decode,
  - the store must pass PRAGMA integrity_check,
  - the picture is reopened (and saved on exit): every region image must be the one of the
    "before" or the "after" save, and the reopened palette's progress and filled flag of each
    colour must be those of the save its image comes from; no temporary file may be left.

Usage: crash_during_save.py PIMORA_EXE ASSETS_DIR [KILLS] [--seed N] [--jobs N]
Prints the figures: kills inside the save, inconsistent states, damaged files.
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

STORE = "pl.kestrune.pimora.storage"
PICTURE = "Sun01"


def png_pixels(path):
    """The decompressed image data of a PNG, after checking its chunks; raises when damaged."""
    raw = open(path, "rb").read()
    if raw[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    at, idat, header, ended = 8, [], None, False
    while at < len(raw):
        if at + 8 > len(raw):
            raise ValueError("cut inside a chunk header")
        length, kind = struct.unpack(">I4s", raw[at:at + 8])
        body = raw[at + 8:at + 8 + length]
        crc = raw[at + 8 + length:at + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise ValueError("cut inside chunk %r" % kind)
        if zlib.crc32(kind + body) & 0xFFFFFFFF != struct.unpack(">I", crc)[0]:
            raise ValueError("bad CRC in chunk %r" % kind)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            ended = True
            break
        at += 12 + length
    if not header or not ended:
        raise ValueError("no header or no end")
    width, height, depth, colour = header[:4]
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    data = zlib.decompress(b"".join(idat))
    if len(data) != height * (1 + (width * channels * depth + 7) // 8):
        raise ValueError("image data of the wrong length")
    return data


def blinks(path):
    raw = open(path, "rb").read()
    n = int.from_bytes(raw[:2], "big")
    if len(raw) < 2 + n:
        raise ValueError("blinks cut short")
    value = json.loads(raw[2:2 + n].decode("utf-8"))
    if not isinstance(value, list):
        raise ValueError("blinks are not a list")
    return value


def integrity(data):
    db = sqlite3.connect(os.path.join(data, STORE))
    try:
        return db.execute("PRAGMA integrity_check").fetchone()[0]
    finally:
        db.close()


def put(data, key, value):
    db = sqlite3.connect(os.path.join(data, STORE))
    db.execute("INSERT INTO entries (key, value) VALUES (?, ?) "
               "ON CONFLICT (key) DO UPDATE SET value = excluded.value", (key, json.dumps(value)))
    db.commit()
    db.close()


class Session:
    def __init__(self, exe, assets, work):
        self.exe, self.assets, self.work = exe, assets, work

    def command(self, data, script, seed=5):
        return [self.exe, "--headless", "--assets", self.assets, "--data-dir", data,
                "--seed", str(seed), "--open-picture", PICTURE, "--script", script]

    def run(self, data, script):
        done = subprocess.run(self.command(data, script), stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=120)
        if done.returncode != 0:
            raise RuntimeError("run failed: %s" % done.stderr.decode()[-400:])

    def script(self, name, lines):
        path = os.path.join(self.work, name)
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return path


def autofill_button(assets):
    """The autofill button's centre at 720x1280, from its art's size and drawing offset."""
    head = open(os.path.join(assets, "art", "ui", "AutoFillBtn.svg"), encoding="utf-8").read(2000)
    svg = re.search(r"<svg\b[^>]*>", head).group(0)
    w = float(re.search(r'\bwidth="([\d.]+)', svg).group(1))
    h = float(re.search(r'\bheight="([\d.]+)', svg).group(1))
    at = re.search(r"drawn at \((-?[\d.]+), (-?[\d.]+)\) from the origin", head)
    dx, dy = (float(at.group(1)), float(at.group(2))) if at else (0, 0)
    return int(720 - 130 - w + dx + w / 2), int(28 + dy + h / 2)


def region_images(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith("shape") and n.endswith(".png"))


def all_records(data):
    db = sqlite3.connect(os.path.join(data, STORE))
    try:
        rows = db.execute("SELECT key, value FROM entries").fetchall()
    finally:
        db.close()
    out = []
    for key, value in rows:
        try:
            v = json.loads(value)
        except ValueError:
            continue
        if isinstance(v, dict):
            out.append((key, v))
    return out


def picture_record(data):
    for key, value in all_records(data):
        if value.get("name") == PICTURE:
            return value
    return None


def check_files(data):
    """Damaged files in the picture's folder (names and reasons)."""
    folder = os.path.join(data, PICTURE)
    damaged = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if ".tmp-" in name:
            continue  # a temporary file of the cut save: never read, removed at the next start
        try:
            if name.endswith(".png"):
                png_pixels(path)
            elif name == "blinks.txt":
                blinks(path)
            elif name == "save.json":
                json.load(open(path))
        except Exception as error:  # noqa: BLE001 - any failure to decode is damage
            damaged.append("%s: %s" % (name, error))
    verdict = integrity(data)
    if verdict != "ok":
        damaged.append("store: %s" % verdict)
    return damaged


def one_round(session, before_dir, before, after, save_seconds, rng, index):
    """Runs one kill; returns (inside, inconsistencies, damaged)."""
    data = os.path.join(session.work, "round-%d" % index)
    shutil.rmtree(data, ignore_errors=True)
    shutil.copytree(before_dir, data)
    folder = os.path.join(data, PICTURE)
    process = subprocess.Popen(session.command(data, session.second_script),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started = False
    deadline = time.monotonic() + 120
    while process.poll() is None and time.monotonic() < deadline:
        if any(".tmp-" in n for n in os.listdir(folder)):
            started = True
            break
        time.sleep(0.0005)
    if started:
        time.sleep(rng.uniform(0, save_seconds))
    process.send_signal(signal.SIGKILL)
    process.wait()
    damaged = check_files(data)
    # Inside the save: it had begun, and its record (written last) was not yet in the store.
    left_record = picture_record(data) or {}
    inside = (started and process.returncode == -signal.SIGKILL and
              left_record.get("saveGeneration") != after[1].get("saveGeneration"))
    problems = []
    # What the kill left, image by image.
    left = {}
    for name in region_images(folder):
        try:
            left[name] = png_pixels(os.path.join(folder, name))
        except Exception:  # noqa: BLE001 - already counted as damaged
            left[name] = None
    session.run(data, session.reopen_script)
    stale = [n for n in os.listdir(folder) if ".tmp-" in n]
    if stale:
        problems.append("temporary files left after reopening: %s" % stale)
    reopened = picture_record(data)
    for c, colour in enumerate(reopened["colorPalette"], start=1):
        name = "shape%d.png" % c
        now = png_pixels(os.path.join(folder, name))
        if now != left.get(name):
            problems.append("%s changed on reopening" % name)
        sources = [s for s in (before, after) if s[0].get(name) == now]
        if not sources:
            problems.append("%s is of neither save" % name)
            continue
        expected = [(s[1]["colorPalette"][c - 1]["progress"], s[1]["colorPalette"][c - 1]["filled"])
                    for s in sources]
        got = (colour["progress"], colour["filled"])
        if not any(got[1] == f and abs(got[0] - p) <= 1 for p, f in expected):
            problems.append("colour %d shows %s over an image of a save with %s" %
                            (c, got, expected))
    shutil.rmtree(data, ignore_errors=True)
    return inside, problems, damaged


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("assets")
    parser.add_argument("kills", nargs="?", type=int,
                        default=int(os.environ.get("PIMORA_CRASH_KILLS", "20")))
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--jobs", type=int, default=min(2, os.cpu_count() or 1))
    args = parser.parse_args()
    exe, assets = os.path.realpath(args.exe), os.path.realpath(args.assets)
    if not os.path.exists(os.path.join(assets, "art", "pictures", PICTURE + ".svg")):
        print("SKIP: no %s art in the package" % PICTURE)
        return 0
    work = tempfile.mkdtemp(prefix="pimora-crash-")
    try:
        return run_all(exe, assets, work, args)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run_all(exe, assets, work, args):
    env_note = "seed %d, %d kills" % (args.seed, args.kills)
    session = Session(exe, assets, work)
    before_dir = os.path.join(work, "before")
    subprocess.run([exe, "--headless", "--seconds", "0.1", "--assets", assets, "--data-dir",
                    before_dir], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    put(before_dir, "isTutorialCompleted", True)
    # Before: one stroke on colour 1. After: colour 1 completed by the autofill button and
    # strokes all over the picture on colour 2, so that a record ahead of its images shows.
    first = session.script("first.txt", ["3000 drag 160 560 560 600 1000", "4200 exit"])
    auto_x, auto_y = autofill_button(assets)
    session.second_script = session.script(
        "second.txt", ["3500 click %d %d" % (auto_x, auto_y),
                       "4300 drag 120 420 600 700 800", "5200 drag 600 520 120 820 800",
                       "6200 exit"])
    # The picture's images are in about 1.6 s after start-up; the exit saves what was loaded.
    session.reopen_script = session.script("reopen.txt", ["2500 exit"])
    session.run(before_dir, first)
    before = state_of_picture(before_dir)
    after_dir = os.path.join(work, "after")
    shutil.copytree(before_dir, after_dir)
    folder = os.path.join(after_dir, PICTURE)
    # The full second session, timing its save from its first temporary file to its record.
    generation = (picture_record(before_dir) or {}).get("saveGeneration")
    process = subprocess.Popen(session.command(after_dir, session.second_script),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    t0 = t1 = None
    while process.poll() is None and t1 is None:
        if t0 is None and any(".tmp-" in n for n in os.listdir(folder)):
            t0 = time.monotonic()
        if t0 is not None:
            try:
                if (picture_record(after_dir) or {}).get("saveGeneration") != generation:
                    t1 = time.monotonic()
            except sqlite3.Error:
                pass  # busy while the app writes
        time.sleep(0.0005)
    process.wait()
    if process.returncode != 0 or t0 is None:
        print("FAIL: the reference session failed (status %d) or its save was not seen" %
              process.returncode)
        return 1
    save_seconds = max((t1 or time.monotonic()) - t0, 0.005) * 1.2
    after = state_of_picture(after_dir)
    colours = after[1]["colorPalette"]
    if not (colours[0]["filled"] and colours[1]["progress"] > 0 and after[0] != before[0]):
        print("FAIL: the second session did not complete colour 1 and paint colour 2: %s" %
              [(c["progress"], c["filled"]) for c in colours])
        return 1
    rng = random.Random(args.seed)
    seeds = [rng.random() for _ in range(args.kills)]
    results = [None] * args.kills
    lock = threading.Lock()
    next_index = [0]

    def worker():
        while True:
            with lock:
                i = next_index[0]
                next_index[0] += 1
            if i >= args.kills:
                return
            results[i] = one_round(session, before_dir, before, after, save_seconds,
                                   random.Random(seeds[i]), i)

    threads = [threading.Thread(target=worker) for _ in range(max(1, args.jobs))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    inside = sum(1 for r in results if r[0])
    inconsistent = [(i, r[1]) for i, r in enumerate(results) if r[1]]
    damaged = [(i, r[2]) for i, r in enumerate(results) if r[2]]
    print("crash during save (%s, save takes %.1f ms): %d kills, %d inside the save, "
          "%d inconsistent states, %d with damaged files" %
          (env_note, save_seconds * 1000, args.kills, inside, len(inconsistent), len(damaged)))
    for i, problems in inconsistent:
        print("  round %d inconsistent: %s" % (i, "; ".join(problems)))
    for i, problems in damaged:
        print("  round %d damaged: %s" % (i, "; ".join(problems)))
    if inconsistent or damaged:
        return 1
    if inside == 0:
        print("FAIL: no kill landed inside the save")
        return 1
    print("PASS")
    return 0


def state_of_picture(data):
    folder = os.path.join(data, PICTURE)
    images = {n: png_pixels(os.path.join(folder, n)) for n in region_images(folder)}
    return images, picture_record(data)


if __name__ == "__main__":
    sys.exit(main())
