#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into tests/fuzz/corpus/TARGET/seed-*.

Seeds are small, valid (or nearly valid) inputs the fuzzer starts from: stored preference strings,
scene and asset JSON, drive scripts, and save files (first byte 0: a file alone; 1: a file and its
write-ahead log, in halves). Inputs the fuzzer found crashing are kept beside them as crash-* files;
this tool leaves those alone. It also writes tests/fixtures/Broken/damaged-save.db, a save cut in half,
for the test of --dump-prefs on a damaged file.
"""
import base64
import os
import shutil
import sqlite3
import struct
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus")
FIXTURES = os.path.join(ROOT, "tests", "fixtures")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def utf16_units(s):
    return len(s.encode("utf-16-le")) // 2


def string_array(values):
    header = bytes([3] + [utf16_units(v) for v in values])
    return base64.b64encode(header).decode() + "|" + "".join(values)


def colour(r, g, b, a):
    return base64.b64encode(bytes([0]) + struct.pack("<4f", r, g, b, a)).decode()


def save_codec():
    write("save_codec", "names", string_array(["abc", "", "de"]))
    write("save_codec", "unicode", string_array(["Zoë", "\U0001F697 car", "a|b"]))
    write("save_codec", "empty-list", string_array([]))
    write("save_codec", "colour", colour(1.0, 0.5, 0.25, 1.0))
    write("save_codec", "split-character", base64.b64encode(bytes([3, 1, 1])).decode().encode() + b"|\xc3\xa9")
    write("save_codec", "zero-separated", b"first\0second\0\xf0\x9f\x9a\x97\0")


def scene_json():
    for name in ("Probe", "Other", "BadData", "CanvasHud"):
        with open(os.path.join(FIXTURES, "Scenes", name + ".json"), "rb") as f:
            write("scene_json", "scene-" + name, f.read())
    with open(os.path.join(FIXTURES, "Prefabs", "Probe.json"), "rb") as f:
        write("scene_json", "prefab-Probe", f.read())
    write("scene_json", "material", '{"kind": "material", "color": [1, 0, 0, 1], "renderQueue": 2000}')
    write("scene_json", "mesh", '{"kind": "mesh", "vertices": [0,0,0, 1,0,0, 0,1,0], "subMeshes": [[0,1,2]]}')
    write("scene_json", "huge-number",
          '{"objects": [{"name": "A", "layer": 1e30, "components": [{"type": "LifecycleProbe", "awakeCount": 1e30}]}]}')


def drive_script():
    with open(os.path.join(ROOT, "tests", "scripts", "engine", "lifecycle.ks"), "rb") as f:
        write("drive_script", "lifecycle", f.read())
    write("drive_script", "prefs", "set-pref int A 3\nexpect-pref A 3\nset-pref string B \"x y\"\ndump-prefs\nquit\n")
    write("drive_script", "static-member", "expect-field Time noSuchField 1\n")
    write("drive_script", "calls", "load-scene Other\nexpect-call OtherProbe:LifecycleProbe BuddyName => none\n"
          "set-field OtherProbe:LifecycleProbe awakeCount 1e30\n")
    write("drive_script", "gui", "type \"h\u00e9llo\"\ntap 10 10\nexpect-text * hello\nframes 2\n")


def save_files(work):
    def make(name, fill, page_size=512, keep_log=False):
        path = os.path.join(work, name + ".db")
        db = sqlite3.connect(path, isolation_level=None)
        db.execute("PRAGMA page_size=%d" % page_size)
        db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)")
        db.execute("PRAGMA user_version=4242")
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
        fill(db)
        log = b""
        if keep_log:
            with open(path, "rb") as f:
                main = f.read()
            with open(path + "-wal", "rb") as f:
                log = f.read()
            db.close()
        else:
            db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
            db.close()
            with open(path, "rb") as f:
                main = f.read()
        if keep_log:
            # Halves: pad the shorter part so that the split falls between them.
            size = max(len(main), len(log))
            main = main.ljust(size, b"\0") if len(main) < size else main
            log = log.ljust(size, b"\0") if len(log) < size else log
            write("save_file", name, b"\x01" + main + log)
        else:
            write("save_file", name, b"\x00" + main)

    def rows(db):
        db.execute("INSERT INTO prefs VALUES('Cash', 'int', 2500), ('Nick', 'string', 'Zoe Q'), "
                   "('Volume', 'float', 0.1), ('Nan', 'float', x'0000c07f'), ('Odd', 'bool', 1)")

    def more_rows(db):
        for i in range(30):
            db.execute("INSERT INTO prefs VALUES(?, 'string', ?)", ("Car%d" % i, "paint %d" % i))

    make("small", rows)
    make("pages", more_rows)
    make("empty", lambda db: None)

    def logged(db):
        rows(db)
        db.execute("UPDATE prefs SET value = 3000 WHERE key = 'Cash'")
    make("with-log", logged, keep_log=True)
    write("save_file", "not-a-database", b"\x00" + b"garbage" * 100)


def damaged_save(work):
    path = os.path.join(work, "damaged.db")
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)")
    for i in range(200):
        db.execute("INSERT INTO prefs VALUES(?, 'string', ?)", ("Car%d" % i, "paint %d" % i))
    db.close()
    with open(path, "rb") as f:
        data = f.read()
    with open(os.path.join(FIXTURES, "Broken", "damaged-save.db"), "wb") as f:
        f.write(data[: len(data) // 2])


def main():
    for target in ("save_codec", "scene_json", "drive_script", "save_file"):
        folder = os.path.join(CORPUS, target)
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                if name.startswith("seed-"):
                    os.remove(os.path.join(folder, name))
    save_codec()
    scene_json()
    drive_script()
    work = tempfile.mkdtemp()
    try:
        save_files(work)
        damaged_save(work)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
