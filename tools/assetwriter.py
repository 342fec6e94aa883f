"""Writers shared by the content generators: JSON in the assets' layout, PNG images and 16-bit mono WAV
sounds. A path is relative to assets/ and has no extension; a full pathlib.Path is written as it is."""
import json
import struct
import zlib
from pathlib import Path

ASSETS = Path(__file__).resolve().parent.parent / "assets"


def _target(path, extension, root):
    file = path if isinstance(path, Path) else root / (path + extension)
    file.parent.mkdir(parents=True, exist_ok=True)
    return file


def dump(value, indent=0):
    """JSON with short arrays and objects on one line."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= 110 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + dump(v, indent + 2) for v in value) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dump(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write_json(path, value, root=ASSETS, indent=None):
    """Compact layout by default; indent=N writes one value a line, N spaces a level."""
    text = dump(value) if indent is None else json.dumps(value, indent=indent)
    _target(path, ".json", root).write_text(text + "\n")


def write_json_compact(path, value, root=ASSETS):
    """The whole value on one line with no spaces: for long number lists such as mesh data."""
    _target(path, ".json", root).write_text(json.dumps(value, separators=(",", ":")) + "\n")


def png(path, width, height, pixel, root=ASSETS):
    """An RGBA image; pixel(x, y) gives the four bytes of each pixel, top row first."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    _target(path, ".png", root).write_bytes(data)


def write_pcm(path, values, rate, root=ASSETS):
    """A mono 16-bit sound of whole sample values."""
    body = b"".join(struct.pack("<h", v) for v in values)
    header = b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    _target(path, ".wav", root).write_bytes(header + b"data" + struct.pack("<I", len(body)) + body)


def write_samples(path, samples, rate, root=ASSETS):
    """A mono sound of samples in [-1, 1] (clipped)."""
    write_pcm(path, (max(-32767, min(32767, int(v * 32767))) for v in samples), rate, root)


def wav(path, seconds, rate, sample, root=ASSETS):
    """A mono sound of sample(t) over the given seconds, t in seconds."""
    write_samples(path, (sample(i / rate) for i in range(int(seconds * rate))), rate, root)
