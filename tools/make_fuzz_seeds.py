#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into tests/fuzz/corpus/TARGET/seed-*.

Seeds are small, valid (or nearly valid) inputs the fuzzer starts from: stored preference strings,
scene and asset JSON, drive scripts, save files (first byte 0: a file alone; 1: a file and its
write-ahead log, in halves), and the files assets are decoded from: fonts, pictures, sounds, meshes. Inputs the fuzzer found crashing are kept beside them as crash-* files;
this tool leaves those alone. It also writes tests/fixtures/Broken/damaged-save.db, a save cut in half,
for the test of --dump-prefs on a damaged file, and salvageable-save.db, a save with one table page
zeroed, for the test of what the game tells of a salvaged save.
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


def tiny_font(cmap_format=4, with_gpos=False):
    """A TrueType font of four glyphs: .notdef (a box), "A" (a curved triangle), "B" (a composite of "A"
    moved and scaled) and the space; "AB" kerned by a kern table, or by GPOS pair positioning."""
    def u16(v):
        return struct.pack(">H", v & 0xFFFF)

    def s16(v):
        return struct.pack(">h", v)

    def u32(v):
        return struct.pack(">I", v)

    def simple(contours, points):
        # points: (x, y, on_curve); contours: the last point index of each contour.
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        data = s16(len(contours)) + s16(min(xs)) + s16(min(ys)) + s16(max(xs)) + s16(max(ys))
        data += b"".join(u16(e) for e in contours) + u16(0)
        data += bytes(1 if p[2] else 0 for p in points)
        last = 0
        for x in xs:
            data += s16(x - last)
            last = x
        last = 0
        for y in ys:
            data += s16(y - last)
            last = y
        return data + b"\0" * (len(data) % 2)

    notdef = simple([3, 7], [(50, 0, 1), (450, 0, 1), (450, 700, 1), (50, 700, 1),
                             (100, 50, 1), (100, 650, 1), (400, 650, 1), (400, 50, 1)])
    glyph_a = simple([3], [(0, 0, 1), (300, 700, 0), (600, 0, 1), (300, 200, 0)])
    # Part 1 ("A") at (100, 50), scaled by 0.75 (ARGS_ARE_XY_VALUES | ARG_1_AND_2_ARE_WORDS | WE_HAVE_A_SCALE).
    glyph_b = s16(-1) + s16(100) + s16(50) + s16(550) + s16(575) + u16(0x0001 | 0x0002 | 0x0008) + u16(1) + \
        s16(100) + s16(50) + s16(int(0.75 * 16384))
    glyphs = [notdef, glyph_a, glyph_b, b""]
    glyf = b"".join(glyphs)
    offsets = [0]
    for g in glyphs:
        offsets.append(offsets[-1] + len(g))
    loca = b"".join(u32(o) for o in offsets)
    head = u32(0x00010000) + u32(0x00010000) + u32(0) + u32(0x5F0F3CF5) + u16(0) + u16(1000) + \
        b"\0" * 16 + s16(0) + s16(0) + s16(600) + s16(700) + u16(0) + u16(8) + s16(2) + s16(1) + s16(0)
    hhea = u32(0x00010000) + s16(800) + s16(-200) + s16(0) + u16(700) + s16(0) + s16(0) + s16(600) + \
        s16(1) + s16(0) + s16(0) + b"\0" * 8 + s16(0) + u16(4)
    hmtx = u16(500) + s16(50) + u16(650) + s16(0) + u16(650) + s16(100) + u16(300) + s16(0)
    maxp = u32(0x00005000) + u16(len(glyphs))
    if cmap_format == 4:
        ends, starts, deltas = [0x20, 0x42, 0xFFFF], [0x20, 0x41, 0xFFFF], [(3 - 0x20), (1 - 0x41), 1]
        seg = len(ends)
        sub = u16(4) + u16(16 + 8 * seg) + u16(0) + u16(2 * seg) + u16(4) + u16(1) + u16(2)
        sub += b"".join(u16(e) for e in ends) + u16(0) + b"".join(u16(v) for v in starts)
        sub += b"".join(u16(d) for d in deltas) + b"".join(u16(0) for _ in ends)
        cmap = u16(0) + u16(1) + u16(3) + u16(1) + u32(12) + sub
    else:
        groups = [(0x20, 0x20, 3), (0x41, 0x42, 1)]
        sub = u16(12) + u16(0) + u32(16 + 12 * len(groups)) + u32(0) + u32(len(groups))
        sub += b"".join(u32(a) + u32(b) + u32(g) for a, b, g in groups)
        cmap = u16(0) + u16(1) + u16(3) + u16(10) + u32(12) + sub
    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"loca": loca,
              b"maxp": maxp}
    if with_gpos:
        coverage = u16(1) + u16(1) + u16(1)
        pair_set = u16(1) + u16(2) + s16(-80)
        pair_pos = u16(1) + u16(12) + u16(4) + u16(0) + u16(1) + u16(12 + len(coverage)) + coverage + pair_set
        lookup = u16(2) + u16(0) + u16(1) + u16(8) + pair_pos
        lookups = u16(1) + u16(4) + lookup
        tables[b"GPOS"] = u32(0x00010000) + u16(0) + u16(0) + u16(10) + lookups
    else:
        tables[b"kern"] = u16(0) + u16(1) + u16(0) + u16(6 + 8 + 6) + u16(1) + u16(1) + u16(6) + u16(0) + \
            u16(0) + u16(1) + u16(2) + s16(-80)
    tags = sorted(tables)
    out = u32(0x00010000) + u16(len(tags)) + u16(64) + u16(2) + u16(len(tags) * 16 - 64)
    offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += tag + u32(0) + u32(offset + len(body)) + u32(len(data))
        body += data + b"\0" * ((4 - len(data) % 4) % 4)
    return out + body


def font_files():
    write("font_file", "kern-cmap4", tiny_font(4))
    write("font_file", "gpos-cmap12", tiny_font(12, with_gpos=True))
    write("font_file", "not-a-font", b"\x00\x01\x00\x00\x00\x03" + b"\0" * 40)


def image_files():
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    width, height = 3, 2
    rows = b"".join(b"\0" + b"".join(bytes([60 * x, 100 * y, 200, 255]) for x in range(width)) for y in range(height))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
    write("image_file", "png", png)
    # A 24-bit BMP, rows bottom first and padded to four bytes.
    row = b"".join(bytes([200, 100 * (x % 2), 50]) for x in range(width))
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    bmp = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    bmp += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0) + pixels
    write("image_file", "bmp", bmp)
    tga = bytes([0, 0, 2]) + b"\0" * 9 + struct.pack("<HHBB", width, height, 32, 8)
    tga += b"".join(bytes([255, 128, 0, 255]) for _ in range(width * height))
    write("image_file", "tga", tga)
    # The header of a picture far larger than the limit: refused before decoding.
    write("image_file", "huge-bmp-header", b"BM" + struct.pack("<IHHI", 58, 0, 0, 54) +
          struct.pack("<IiiHHIIiiII", 40, 60000, 60000, 1, 24, 0, 0, 0, 0, 0, 0) + b"\0" * 4)


def sound_files(work):
    import wave
    path = os.path.join(work, "tone.wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(8000)
        w.writeframes(b"".join(struct.pack("<h", (i * 1500) % 20000 - 10000) for i in range(200)))
    with open(path, "rb") as f:
        write("sound_file", "mono16", f.read())
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(1)
        w.setframerate(22050)
        w.writeframes(bytes((i * 7) % 256 for i in range(400)))
    with open(path, "rb") as f:
        write("sound_file", "stereo8", f.read())


def mesh_files():
    write("mesh_file", "quad", "# a quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
          "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1\n")
    write("mesh_file", "negative-indices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\nusemtl b\nf 1 2 3\n")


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
    # The same save with its first table page after the list of tables zeroed: the rest is salvaged.
    page = 4096
    pages = [p for p in range(2, len(data) // page + 1) if data[(p - 1) * page] == 0x0D]
    torn = bytearray(data)
    torn[(pages[0] - 1) * page: pages[0] * page] = bytes(page)
    with open(os.path.join(FIXTURES, "Broken", "salvageable-save.db"), "wb") as f:
        f.write(bytes(torn))


def main():
    for target in ("save_codec", "scene_json", "drive_script", "save_file", "font_file", "image_file",
                   "sound_file", "mesh_file"):
        folder = os.path.join(CORPUS, target)
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                if name.startswith("seed-"):
                    os.remove(os.path.join(folder, name))
    save_codec()
    scene_json()
    drive_script()
    font_files()
    image_files()
    mesh_files()
    work = tempfile.mkdtemp()
    try:
        save_files(work)
        sound_files(work)
        damaged_save(work)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
