#!/usr/bin/env python3
"""Writes the demo scene's generated assets: a checker texture, a soft blob texture and two synthesised
sounds. Run from the repository root: tools/make_demo_assets.py"""
import math
from pathlib import Path
from assetwriter import png, wav

ROOT = Path(__file__).resolve().parent.parent / "assets" / "Demo"


def main():
    (ROOT / "Textures").mkdir(parents=True, exist_ok=True)
    (ROOT / "Sounds").mkdir(parents=True, exist_ok=True)
    # Orange and white checks, 8 by 8.
    png(ROOT / "Textures" / "Checker.png", 64, 64,
        lambda x, y: (255, 140, 0, 255) if ((x // 8) + (y // 8)) % 2 == 0 else (250, 250, 250, 255))

    def blob(x, y):
        d = math.hypot(x - 31.5, y - 31.5) / 32.0
        a = max(0.0, 1.0 - d) ** 1.5
        return (0, 0, 0, int(a * 200))

    png(ROOT / "Textures" / "Blob.png", 64, 64, blob)
    # A soft engine-like hum that loops cleanly (whole periods of 55 Hz and 110 Hz in 1 s).
    wav(ROOT / "Sounds" / "Hum.wav", 1.0, 22050,
        lambda t: 0.25 * math.sin(2 * math.pi * 55 * t) + 0.15 * math.sin(2 * math.pi * 110 * t))
    # A short falling beep.
    wav(ROOT / "Sounds" / "Beep.wav", 0.25, 22050,
        lambda t: 0.5 * math.sin(2 * math.pi * (880 - 800 * t) * t) * (1 - t / 0.25))


if __name__ == "__main__":
    main()
