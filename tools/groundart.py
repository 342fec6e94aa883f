"""Ground pictures for the generators: a smooth tiling noise and the grass, sand, asphalt and kerb tiles.
They are grey (or white) so that a material's colour tints them; each tile repeats seamlessly."""
import math
import random


def tiled_noise(seed, cells):
    """A smooth value noise in [0, 1] that repeats every `cells` cells: noise(u, v) for u, v in cells."""
    rng = random.Random(seed)
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(u, v):
        x0, y0 = int(math.floor(u)) % cells, int(math.floor(v)) % cells
        fx, fy = u - math.floor(u), v - math.floor(v)
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        a = grid[y0][x0] + (grid[y0][x1] - grid[y0][x0]) * fx
        b = grid[y1][x0] + (grid[y1][x1] - grid[y1][x0]) * fx
        return a + (b - a) * fy
    return at


def grey(v):
    g = max(0, min(255, int(v * 255)))
    return (g, g, g, 255)


_COARSE, _FINE = tiled_noise(21, 8), tiled_noise(22, 32)
_GRAIN = random.Random(23)
_SPECKS = [[_GRAIN.random() for _ in range(128)] for _ in range(128)]


def grass(x, y):
    """128 x 128: patches of lighter and darker grass with dark tufts."""
    return grey(0.62 + 0.26 * _COARSE(x / 16, y / 16) + 0.12 * _FINE(x / 4, y / 4) - (0.15 if _SPECKS[y][x] > 0.9 else 0))


def sand(x, y):
    """128 x 128: wind ripples over patches, with grains."""
    return grey(0.66 + 0.2 * math.sin(2 * math.pi * (y / 32 + 0.15 * math.sin(2 * math.pi * x / 128))) ** 2
                + 0.12 * _COARSE(x / 16, y / 16) - (0.1 if _SPECKS[x][y] > 0.9 else 0))


def asphalt(x, y):
    """64 x 64: grit."""
    return grey(0.78 + 0.12 * _FINE(x / 2, y / 2) + 0.1 * (_SPECKS[y][x] - 0.5))


def track_asphalt(width_m, line_from_edge_m, pixels=128):
    """A race track's surface across its width (u) with a white line near each edge; grit along it."""
    def pixel(x, y):
        u = (x + 0.5) / pixels * width_m
        edge = min(u, width_m - u)
        if line_from_edge_m <= edge <= line_from_edge_m + 0.2:
            return grey(0.92)
        return grey(0.2 + 0.05 * _FINE(x / 4, y / 4) + 0.04 * (_SPECKS[y % 128][x % 128] - 0.5))
    return pixel


def kerb(x, y, stripes=8, height=128):
    """16 x 128: red and white bands along the kerb (v), with a darker lip at the sides."""
    band = (y * stripes // height) % 2
    c = (235, 235, 235) if band else (215, 40, 30)
    if x in (0, 15):
        c = tuple(int(v * 0.7) for v in c)
    return c + (255,)
