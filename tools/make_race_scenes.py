#!/usr/bin/env python3
"""Writes the race scenes and what they race with:

- assets/Scenes/RaceCircuit.json: a closed circuit of about 2.1 km (two long straights joined by a
  tight and a wide bend, with an S on the back straight), a pit lane with 35 boxes beside the start
  straight, a standing grid of 36 slots behind the line (12 in two columns, then rows of four), 8 checkpoints (checkpoint and speed-trap races)
  and the flag of capture-the-flag races; every race mode runs here.
- assets/Scenes/RaceSprint.json: an open track of about 1.6 km from a start grid to a finish, without
  pits, with 6 checkpoints (sprint, checkpoint and speed-trap races).
- assets/Racing/RaceCars/*: the AI race cars (the framework's test car with an AI driver, a navigator
  and three camera views), assets/Racing/PlayerCars/RaceCar: the player's car of the same build,
  assets/Racing/CopCars/CopCar: the cop car (the same build in white with a light bar and a siren), and
  assets/Racing/Race/*: the flag and the road, ground and kerb materials.

Each scene carries the race settings of assets/Racing/Race/RaceSettings (7 AI drivers, 3 laps of Circuit;
on the open track the placer makes it a sprint), the race camera with its trackside points, the
statistics with its count-down sounds, the car placer, the replay with its buttons and a player car. Each scene is stored processed:
after writing it the generator runs the track processor (build/kestrel_process_track, or the program
named by KESTREL_PROCESS_TRACK) over it, so a race starts without processing its track.

The cars are built from tools/make_racing_assets.py's test car: run that first, and build the project
(scripts/build) for the processor. Run from anywhere: tools/make_race_scenes.py (it rewrites the files it
owns); tools/make_race_scenes.py --unprocessed leaves the track data to be processed at scene start."""
import copy
import json
import math
import os
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_racing_assets as racing  # noqa: E402  (the test car's pieces)
import groundart  # noqa: E402
import hudart  # noqa: E402
import pixelfont  # noqa: E402
from assetwriter import ASSETS, dump, png, wav as write_wav, write_json as write  # noqa: E402
OWNED = ["Racing/RaceCars", "Racing/PlayerCars", "Racing/CopCars", "Racing/Race"]

SPACING = 4.0        # m between racing-line points, about
WIDTH = 14.0         # m between the track limits
GRID_SLOTS = 36      # the first 12 in two columns, then rows of four to the end of the start straight
PIT_BOXES = 35       # one a car of a full grid
FIRST_BOX = 7        # pit boxes FIRST_BOX .. FIRST_BOX + PIT_BOXES - 1 of the box spline: the flat of the lane
BOX_SPANS = 48       # control objects of the box spline; box k starts at pit point k * points / BOX_SPANS
PIT_EXIT = 90        # racing-line point where the pit lane rejoins, 360 m past the line
PIT_RAMP = 14.4      # pit points (about 58 m) over which the lane leaves the track and comes back
DRIVERS = ["Alba Reyes", "Bruno Kask", "Chiara Volta", "Dmitri Oren", "Esme Larkin", "Femi Adeyo", "Greta Holm",
           "Hiro Tanabe", "Ines Varga", "Jonas Brel", "Kai Moreau",
           # enough for a full grid
           "Lena Sorel", "Marco Duval", "Nadia Petrov", "Oskar Lind", "Paula Serra", "Quentin Ash", "Rosa Kell",
           "Sven Ahlgren", "Tara Quinn", "Umar Haddad", "Vera Novak", "Wim Decker", "Xenia Lutz", "Yann Corbel",
           "Zoe Hartley", "Anton Meyer", "Bea Lorca", "Carl Fenner", "Dora Vlahos", "Emil Stark", "Freya Moss",
           "Gino Ferri", "Hanna Roos", "Igor Salo"]
COLOURS = [[0.1, 0.35, 0.85, 1], [0.95, 0.75, 0.1, 1], [0.1, 0.7, 0.3, 1], [0.9, 0.45, 0.1, 1],
           [0.55, 0.15, 0.7, 1], [0.9, 0.9, 0.92, 1], [0.15, 0.15, 0.17, 1], [0.0, 0.65, 0.7, 1],
           [0.85, 0.2, 0.5, 1], [0.5, 0.5, 0.55, 1], [0.6, 0.35, 0.2, 1]]  # also the set-up menu's palette
CAR_NAMES = ["RaceCarA", "RaceCarB", "RaceCarC"]


def r3(v):
    return [round(float(c), 4) for c in v]


def yaw(h):
    return round(math.degrees(math.atan2(h[0], h[1])), 4)


def right_of(h):
    return (h[1], -h[0])


# ---------------------------------------------------------------------------------------------------
# Centre lines


class Path2D:
    """A polyline built from straights and arcs, heading given as a unit (x, z)."""

    def __init__(self, x, z, heading_deg):
        self.pts = [(x, z)]
        self.heading = math.radians(heading_deg)

    def straight(self, length):
        x, z = self.pts[-1]
        n = max(1, round(length / SPACING))
        for k in range(1, n + 1):
            t = length * k / n
            self.pts.append((x + math.sin(self.heading) * t, z + math.cos(self.heading) * t))

    def arc(self, radius, degrees):
        """Positive degrees turn right (clockwise seen from above)."""
        x, z = self.pts[-1]
        sign = 1.0 if degrees > 0 else -1.0
        h0 = self.heading
        cx = x + math.cos(h0) * radius * sign
        cz = z - math.sin(h0) * radius * sign
        total = math.radians(abs(degrees))
        n = max(2, round(total * radius / SPACING))
        for k in range(1, n + 1):
            h = h0 + sign * total * k / n
            self.pts.append((cx - math.cos(h) * radius * sign, cz + math.sin(h) * radius * sign))
        self.heading = h0 + sign * total


def headings(pts, closed):
    out = []
    n = len(pts)
    for i in range(n):
        a = pts[(i - 1) % n] if closed or i > 0 else pts[i]
        b = pts[(i + 1) % n] if closed or i < n - 1 else pts[i]
        dx, dz = b[0] - a[0], b[1] - a[1]
        m = math.hypot(dx, dz) or 1.0
        out.append((dx / m, dz / m))
    return out


def length_of(pts, closed):
    total = sum(math.hypot(pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1]) for i in range(len(pts) - 1))
    if closed:
        total += math.hypot(pts[0][0] - pts[-1][0], pts[0][1] - pts[-1][1])
    return total


def circuit_line():
    """Clockwise: the start straight heading +z, a hairpin of two right bends, the back straight with an
    S, and a wide bend home. Point 0 is 130 m into the start straight so that the grid fits behind it."""
    return hairpin_loop(-300.0, 700.0, 70.0, 60.0, 150.0, 90.0, 40.0)


def hairpin_loop(start_z, straight, bend_radius, gap, back, s_radius, s_degrees):
    """A closed loop clockwise from (0, start_z): the start straight heading +z, two right bends of
    `bend_radius` with `gap` m between them, `back` m of back straight, an S of two `s_degrees` bends, a
    straight back level with the start and a half circle home. Point 0 lies 130 m into the start straight."""
    p = Path2D(0.0, start_z, 0.0)
    p.straight(straight)
    p.arc(bend_radius, 90.0)
    p.straight(gap)
    p.arc(bend_radius, 90.0)  # heading -z now
    p.straight(back)
    p.arc(s_radius, -s_degrees)  # the S
    p.arc(s_radius, s_degrees)
    x, z = p.pts[-1]
    p.straight(z - start_z)
    x, z = p.pts[-1]
    p.arc(x / 2.0, 180.0)  # home, onto the start of the start straight
    pts = p.pts
    if math.hypot(pts[0][0] - pts[-1][0], pts[0][1] - pts[-1][1]) < 1.0:
        pts.pop()
    start = round(130.0 / SPACING)
    return pts[start:] + pts[:start]


def sprint_line():
    """A run of about 1.6 km through five bends, from a start straight to a finish straight."""
    p = Path2D(0.0, 0.0, 0.0)
    p.straight(260.0)
    p.arc(120.0, 70.0)
    p.straight(160.0)
    p.arc(90.0, -100.0)
    p.straight(180.0)
    p.arc(150.0, 60.0)
    p.straight(120.0)
    p.arc(80.0, -60.0)
    p.straight(220.0)
    return p.pts


# ---------------------------------------------------------------------------------------------------
# Scene pieces


def point(name, pos, heading, comps=None, tag=None):
    o = {"name": name, "transform": {"position": r3(pos), "rotation": [0, yaw(heading), 0]}}
    if tag:
        o["tag"] = tag
    if comps:
        o["components"] = comps
    return o


def curvature_flags(pts, hs):
    flags = []
    n = len(pts)
    for i in range(n):
        a, b = hs[(i - 1) % n], hs[(i + 1) % n]
        flags.append(abs(a[0] * b[1] - a[1] * b[0]) > 0.01)
    return flags


def limits(pts, hs, side):
    out = []
    for i, ((x, z), h) in enumerate(zip(pts, hs)):
        rx, rz = right_of(h)
        s = WIDTH / 2 * side
        out.append(point(f"{'R' if side > 0 else 'L'}{i}", (x + rx * s, 0.0, z + rz * s), h))
    return out


def road_pieces(pts, hs, closed, material):
    """Flat boxes along the centre line, a little wider than the track."""
    out = []
    n = len(pts)
    step = 4  # points a piece: few objects, and chords short enough for the tightest bend
    for i in range(0, n if closed else n - 1, step):
        a, b = pts[i], pts[(i + step) % n] if closed else pts[min(i + step, n - 1)]
        mx, mz = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
        h = (b[0] - a[0], b[1] - a[1])
        length = math.hypot(*h)
        out.append({"name": f"Road{i}", "transform": {"position": r3((mx, 0.01, mz)), "rotation": [0, yaw(h), 0],
                                                       "scale": r3((WIDTH + 2.0, 0.02, length + 0.3))},
                    "components": racing.mesh("box", material)})
    return out


def kerbs(pts, hs, flags, material):
    out = []
    for i, ((x, z), h, curve) in enumerate(zip(pts, hs, flags)):
        if not curve or i % 4:
            continue
        rx, rz = right_of(h)
        for side in (1, -1):
            s = (WIDTH / 2 + 0.6) * side
            out.append({"name": f"Kerb{i}{'R' if side > 0 else 'L'}",
                        "transform": {"position": r3((x + rx * s, 0.04, z + rz * s)), "rotation": [0, yaw(h), 0],
                                      "scale": [1.0, 0.06, 8.0]},
                        "components": racing.mesh("box", material)})
    return out


def grid(pts, hs, closed):
    """Slots behind point 0 (behind the start of an open track: before its first point), two columns."""
    (x, z), h = pts[0], hs[0]
    rx, rz = right_of(h)
    slots = []
    for k in range(GRID_SLOTS):
        if k < 12:
            back = 8.0 + 7.0 * k
            side = -2.8 if k % 2 == 0 else 2.8
        else:  # rows of four, 6.5 m apart, behind the first twelve
            back = 92.0 + 6.5 * ((k - 12) // 4)
            side = (-5.1, -1.7, 1.7, 5.1)[(k - 12) % 4]
        slots.append({"name": f"Slot{k}", "transform": {
            "position": r3((x - h[0] * back + rx * side, 0.35, z - h[1] * back + rz * side)), "rotation": [0, yaw(h), 0]}})
    return {"name": "GridPositions", "id": "grid", "children": slots}


def pit_lane(pts, hs):
    """Beside the start straight, to its right, across the line: leaves 120 m before point 0 and rejoins
    PIT_EXIT points after it, 18 m out, with the boxes along its middle."""
    n = len(pts)
    enter, leave = n - 30, PIT_EXIT
    path = []
    count = 30 + PIT_EXIT + 1
    for k in range(count):
        i = (enter + k) % n
        (x, z), h = pts[i], hs[i]
        off = 18.0 * min(1.0, min(k, count - 1 - k) / PIT_RAMP)
        rx, rz = right_of(h)
        path.append(((x + rx * off, z + rz * off), h))
    return [point(f"P{k}", (x, 0.0, z), h) for k, ((x, z), h) in enumerate(path)], enter % n, leave, path


def pit_boxes(path):
    """The box spline ("WaypointsPit"): its control objects stand on the pit line, the k-th at pit point
    k * points / BOX_SPANS, so that box k's first pit point is that point; the last object closes the list.
    The lane's entrance and exit triggers sit where it runs well clear of the track."""
    n = len(path)
    boxes = []
    for k in range(1, BOX_SPANS + 1):
        (x, z), h = path[min(n - 1, round(k * n / BOX_SPANS))]
        boxes.append(point(f"PitBox{k}", (x, 0.0, z), h))

    def trigger(name, at):
        (x, z), h = path[at]
        o = point(name, (x, 1.5, z), h, [{"type": "BoxCollider", "isTrigger": True, "size": [4, 3, 1]}], name)
        return o
    return ({"name": "WaypointsPit", "children": boxes},
            {"name": "PitTriggers", "children": [trigger("PitEntrance", 12), trigger("PitExit", n - 13)]})


def pit_road(path, material):
    out = []
    for k in range(len(path) - 1):
        (a, _), (b, _) = path[k], path[k + 1]
        h = (b[0] - a[0], b[1] - a[1])
        out.append({"name": f"PitRoad{k}", "transform": {"position": r3(((a[0] + b[0]) / 2, 0.012, (a[1] + b[1]) / 2)),
                                                          "rotation": [0, yaw(h), 0],
                                                          "scale": r3((8.0, 0.02, math.hypot(*h) + 0.3))},
                    "components": racing.mesh("box", material)})
    return out


def checkpoints(pts, hs, count, closed):
    n = len(pts)
    out = []
    for c in range(count):
        i = (n * (2 * c + 1)) // (2 * count) if closed else min(n - 2, (n * (c + 1)) // (count + 1))
        (x, z), h = pts[i], hs[i]
        out.append({"name": f"CheckPoint{c}", "id": f"cp{c}",
                    "transform": {"position": r3((x, 1.5, z)), "rotation": [0, yaw(h), 0]},
                    "components": [
                        {"type": "BoxCollider", "isTrigger": True, "size": [WIDTH + 4, 3, 1]},
                        {"type": "ZUVOCheckPoints", "myCheckPointNumber": c, "myCheckPointWaypoint": i,
                         "checkPointExtraTime": 20.0, "thisCollider": f"#cp{c}:BoxCollider"}]})
    return out


def road_cameras(pts, hs, every):
    out = []
    for i in range(0, len(pts), every):
        (x, z), h = pts[i], hs[i]
        rx, rz = right_of(h)
        out.append({"name": f"RoadCam{i}", "transform": {"position": r3((x + rx * (WIDTH / 2 + 12), 6.0, z + rz * (WIDTH / 2 + 12)))}})
    return out


def settings(mode, laps, ai):
    """The race settings a race scene starts with; the front end and the race runner start from them too."""
    return {"type": "ZUVOLevelLoadVariables",
            "driversNames": DRIVERS, "numberOfAiCars": ai, "laps": laps, "raceModes": mode,
            "carsFolders": ["Racing/RaceCars"], "carShader": ["Kestrel/CarPaint"], "carAiColors": COLOURS,
            # cops race when a course (or --cops) asks for them; capture the flag's chasers are the AI's cars
            "copCarsFolders": ["Racing/CopCars"], "numberOfCops": 2,
            "driverSettings": [driver_level(1.45, 1.55), driver_level(1.5, 1.6), driver_level(1.55, 1.65)],
            "levelOfAICarsMin": 0, "levelOfAICarsMax": 2, "carNumberMin": 1, "carNumberMax": 99,
            "flag": "Racing/Race/Flag", "flagInitialWaypoint": 30, "initialPreviewOnRace": True,
            "firstPlayerSettings": {"playerName": "Player", "selectedCar": "RaceCar", "carNumber": "1", "controlDigital": True,
                                    "automaticGearShifting": True},
            "lapCounterWidth": 50.0}


def driver_level(corner_min, corner_max):
    return {"CorneringSpeedFactorMin": corner_min, "CorneringSpeedFactorMax": corner_max,
            "humanErrorMin": 0.0, "humanErrorMax": 0.02}


# ---------------------------------------------------------------------------------------------------
# Race HUD and on-screen controls


def ui(name, anchor, size, pos, comps=(), children=(), pivot=None, oid=None, active=True, anchor_max=None):
    """A canvas element: anchored at `anchor` (both corners, or up to `anchor_max`), `size` canvas pixels
    (beyond the anchors' span), at `pos` from it."""
    rect = {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor_max or anchor, "sizeDelta": size,
            "anchoredPosition": pos}
    if pivot:
        rect["pivot"] = pivot
    o = {"name": name, "components": [rect] + list(comps)}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


def text(value, size, align="MiddleCenter", colour=(1, 1, 1, 1), outline=True):
    out = [{"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": list(colour),
            "raycastTarget": False, "horizontalOverflow": "Overflow"}]
    if outline:
        out.append({"type": "Outline", "effectColor": [0, 0, 0, 0.9]})
    return out


def image(colour, **values):
    return dict({"type": "Image", "color": list(colour)}, **values)


def readout(name, anchor, pos, caption, component, initial, size=(220, 64), font=40, align="MiddleRight", pivot=None):
    """A caption over a number: the number's object carries the HUD component."""
    return ui(name + "Box", anchor, list(size), pos, pivot=pivot, children=[
        ui("Caption", [0.5, 1], [size[0], 22], [0, -11], text(caption, 16, align, (0.85, 0.9, 1, 1))),
        ui(name, [0.5, 0], [size[0], size[1] - 22], [0, (size[1] - 22) / 2],
           text(initial, font, align) + [component])])


def hud_canvas(order):
    """A screen canvas laid out on a 1280 x 720 reference that always fits whole: on a wider or taller
    screen the canvas grows along that side and the corner elements move out to the edges."""
    return {"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
            "screenMatchMode": "Expand", "sortingOrder": order}


def standings_panel(name, end_table, columns, row_height=26):
    """A standings list: the parent box, the panel with the list and one row template."""
    widths = {"Position": 40, "DriverName": 170, "TotalTime": 110, "BestTime": 110, "Laps": 40, "LapTime": 110}
    cells, x = [], 0
    for col in columns:
        w = widths[col]
        cells.append(ui(col, [0, 0.5], [w, row_height], [x + w / 2, 0],
                        text("-", 18, "MiddleLeft" if col == "DriverName" else "MiddleCenter")))
        x += w + 6
    row = ui("Row", [0, 1], [x, row_height], [0, 0], [image((0, 0, 0, 0.35))], cells, pivot=[0, 1])
    panel = {"type": "ZUVOUIStandings", "isEndRaceStanding": end_table, "showOnlyIfRaceEnded": end_table,
             "showTimesOnlyEndedCars": end_table, "standingsSwitchSpeed": 15.0, "spacing": 2.0,
             "standingsHighlightColor": [1, 0.85, 0.1, 1]}
    if end_table:
        # A championship race ends on the championship's own results window instead.
        panel["dontShowIfChampionShipPresent"] = True
        title = ui("Title", [0.5, 1], [x, 40], [0, 24], text("RESULTS", 30))
        return ui(name, [0.5, 0.5], [x, 12 * (row_height + 2)], [0, 0], [image((0.05, 0.06, 0.08, 0.9))], [
            title, ui("Panel", [0, 1], [x, 10], [x / 2, -5], [panel], [row])])
    # Below the times, above the steering controls of the on-screen layouts.
    return ui(name, [0, 1], [x, 8 * (row_height + 2)], [20 + x / 2, -337], [], [
        ui("Panel", [0, 1], [x, 10], [x / 2, -5], [panel], [row])])


def gauge_cluster():
    """Bottom centre, between the on-screen layouts' controls: the speed as a number, the gear, the
    engine-speed needle on its dial and the four tyres."""
    needle = ui("Needle", [0.5, 0.5], [6, 70], [0, 0], [image((1, 0.3, 0.2, 1)),
                {"type": "ZUVOUIRPM", "uiType": "Gauge", "maxRPM": 8000, "angleMin": 120, "angleMax": -120}],
                pivot=[0.5, 0.1])
    dial = ui("RpmDial", [0.5, 0], [170, 170], [160, 100], [image((1, 1, 1, 0.92), sprite="Racing/Race/HUD/RpmDial")], [
        ui("RpmCaption", [0.5, 0], [160, 20], [0, 22], text("RPM x1000", 14, outline=False)), needle])
    speed = readout("Speed", [0.5, 0], [-20, 150], "KM/H", {"type": "ZUVOUISpeedo", "uiType": "Text", "unitType": "KPH"},
                    "0", size=(180, 90), font=60, align="MiddleCenter")
    gear = readout("Gear", [0.5, 0], [-20, 50], "GEAR", {"type": "ZUVOUIGears"}, "N", size=(90, 70), font=44,
                   align="MiddleCenter")
    tyres = []
    for i, (x, y) in enumerate([(-14, 22), (14, 22), (-14, -22), (14, -22)]):
        tyres.append(ui(f"Tyre{i}", [0.5, 0.5], [20, 36], [x, y], [image((0, 0, 1, 1))], oid=f"tyre{i}"))
    tyre_box = ui("Tyres", [0.5, 0], [70, 100], [-180, 80], [image((0, 0, 0, 0.3)),
                  {"type": "ZUVOUITires", "tireImage": [f"#tyre{i}:Image" for i in range(4)]}], tyres)
    return [dial, speed, gear, tyre_box]


def race_hud(minimap_panel):
    """The race HUD canvas, hidden until the count-down begins, with the minimap's panel."""
    # The count-down and the wrong-way warning share the middle, under the car HUD's strip: the warning
    # shows only while the car races, the count-down only before the go.
    counter = ui("CountDown", [0.5, 0.5], [400, 150], [0, 20],
                 text("", 120, colour=(1, 0.85, 0.1, 1)) + [{"type": "ZUVOUIInitialCounter", "initialCounterMode": "Reverse"}])
    wrong = ui("WrongWay", [0.5, 0.5], [420, 70], [0, 20],
               [image((0.8, 0.05, 0.05, 0.85))] + text("WRONG WAY", 44)[:1] + [{"type": "ZUVOUIWrongWay", "fadeTime": 0.3}])
    # The race mode's own readout: its box shows only in the modes it has a figure for.
    mode = readout("ModeTime", [0.5, 1], [0, -50], "", {"type": "ZUVOUIMiscTimes", "showKnockoutTime": True,
                   "showCheckPointTime": True, "showSpeedForSpeedTrap": True}, "", size=(240, 60))
    mode["components"].append({"type": "ZUVOUIModeReadout", "readout": "#modetime:ZUVOUIMiscTimes",
                               "caption": "#modecaption:Text"})
    mode["children"][0]["id"] = "modecaption"
    mode["children"][1]["id"] = "modetime"
    hud = [
        readout("Position", [1, 1], [-130, -50], "POS", {"type": "ZUVOUIPosition"}, "-/-", font=52),
        readout("Lap", [1, 1], [-130, -120], "LAP", {"type": "ZUVOUILap"}, "-/-"),
        readout("LapTime", [0, 1], [130, -50], "LAP TIME", {"type": "ZUVOUILapTime"}, "00.00.00", align="MiddleLeft"),
        readout("TotalTime", [0, 1], [130, -120], "TOTAL", {"type": "ZUVOUITotalTime"}, "00.00.00", align="MiddleLeft"),
        readout("BestTime", [0, 1], [130, -190], "BEST", {"type": "ZUVOUIBestTime"}, "--", size=(220, 50), font=28,
                align="MiddleLeft"),
        readout("LastLapTime", [0, 1], [360, -190], "LAST", {"type": "ZUVOUILastLapTime"}, "--", size=(220, 50),
                font=28, align="MiddleLeft"),
        mode,
        standings_panel("Standings", False, ["Position", "DriverName", "TotalTime"]),
        standings_panel("Results", True, ["Position", "DriverName", "TotalTime", "BestTime"]),
        counter, wrong,
    ] + gauge_cluster() + [minimap_panel]
    # Once the current car's race is over the running displays make room for the results.
    running = ["LapTimeBox", "TotalTimeBox", "BestTimeBox", "LastLapTimeBox", "ModeTimeBox", "Standings", "WrongWay",
               "RpmDial", "SpeedBox", "GearBox", "Tyres"]
    for o in hud:
        if o["name"] in running:
            o["id"] = "running" + o["name"].lower()
    switch = {"type": "ZUVOUIRaceEndSwitch", "hideOnRaceEnd": ["#running" + n.lower() for n in running] + ["#carhud"]}
    return {"name": "RaceHUD", "id": "hud", "components": [
        hud_canvas(1), {"type": "ZUVOStatsGUI", "mainUICanvas": "#hud:Canvas"}, switch], "children": hud}


PEDAL_ICONS = {"GAS": "Gas", "BRAKE": "Brake", "HAND": "Hand", "UP": "Up", "DOWN": "Down", "<": "Left", ">": "Right"}


def pedal(name, oid, pos, size, label, colour=(1, 1, 1, 0.35)):
    picture = "Racing/Race/HUD/Pedal%s%s" % (PEDAL_ICONS[label], "" if size[1] >= 120 else "Flat")
    return ui(name, [1, 0] if pos[0] < 0 else [0, 0], size, pos, [image(colour, sprite=picture)],
              [ui("Label", [0.5, 0.5], size, [0, 0], text(label, 22))], oid=oid)


def mobile_layout(name, kind, steering):
    """One on-screen layout: pedals and paddles on the right and left edges, plus its steering."""
    k = name.lower()
    # The right column stops under the minimap.
    widgets = [pedal("Throttle", k + "accel", [-90, 110], [130, 170], "GAS"),
               pedal("Brake", k + "brake", [-240, 90], [130, 130], "BRAKE"),
               pedal("Handbrake", k + "hand", [-240, 210], [130, 70], "HAND"),
               pedal("ShiftUp", k + "up", [-90, 240], [130, 60], "UP"),
               pedal("ShiftDown", k + "down", [-90, 310], [130, 60], "DOWN")]
    layout = {"layoutName": name, "layoutObject": "#" + k, "mobileType": kind, "accelAlpha": 0.35, "accelAlphaDown": 0.8,
              "brakeAlpha": 0.35, "brakeAlphaDown": 0.8, "handBrakeAlpha": 0.35, "handBrakeAlphaDown": 0.8,
              "shiftUpAlpha": 0.35, "shiftUpAlphaDown": 0.8, "shiftDownAlpha": 0.35, "shiftDownAlphaDown": 0.8,
              "gt_accel": f"#{k}accel:Image", "gt_brake": f"#{k}brake:Image", "gt_handBrake": f"#{k}hand:Image",
              "gt_shiftUp": f"#{k}up:Image", "gt_shiftDwn": f"#{k}down:Image"}
    if kind == "ButtonsSteering":
        widgets += [pedal("Left", k + "left", [90, 110], [140, 140], "<"), pedal("Right", k + "right", [250, 110], [140, 140], ">")]
        layout.update({"gt_lbuttonSteering": f"#{k}left:Image", "gt_rbuttonSteering": f"#{k}right:Image",
                       "lbuttonSteeringAlphaDown": 0.8, "rbuttonSteeringAlphaDown": 0.8})
    elif kind == "TouchSteering":
        wheel = ui("Wheel", [0.5, 0.5], [150, 150], [0, 0], [image((1, 1, 1, 0.35), sprite="Racing/Race/HUD/SteeringWheel")],
                   [ui("Top", [0.5, 1], [16, 40], [0, -20], [image((1, 0.3, 0.2, 0.9), raycastTarget=False)])], oid=k + "wheel")
        widgets.append(ui("Sector", [0, 0], [300, 220], [170, 130], [image((1, 1, 1, 0.08)),
                          {"type": "ZUVOUITouchSectorEventHandler"}], [wheel], oid=k + "sector"))
        layout.update({"touchSteeringType": steering, "touchSteeringSpaceType": "LocalSpace", "touchSteeringLength": 90,
                       "touchSteeringMaxAngle": 90, "touchSteeringAlphaDown": 0.8, "gt_touchSteering": f"#{k}wheel:Image",
                       "rTouchStrSector": f"#{k}sector:RectTransform"})
    else:
        widgets.append(ui("TiltHint", [0, 0], [300, 40], [170, 40], text("TILT TO STEER", 22)))
        layout.update({"accelerometerDeadZone": 0.01, "steerSensitivity": 1.5})
    return ui(name, [0, 0], [0, 0], [0, 0], [], widgets, oid=k, anchor_max=[1, 1]), layout


def mobile_controls():
    """The on-screen layouts (all hidden until a car uses one): steering buttons, a steering wheel and
    tilt steering. N switches the current car to the next one."""
    objects, layouts = [], []
    for name, kind, steering in [("Buttons", "ButtonsSteering", None), ("Wheel", "TouchSteering", "Static"),
                                 ("Tilt", "AccelerometerX", None)]:
        o, layout = mobile_layout(name, kind, steering)
        objects.append(o)
        layouts.append(layout)
    return {"name": "MobileControls", "components": [
        hud_canvas(2), {"type": "ZUVOUIMobileControls", "mobileControlsLayouts": layouts}, {"type": "ChangeMobileInput"}],
        "children": objects}


def minimap(pts):
    """Top right: the whole track as a fixed map of dots, with an icon per car. The map is drawn around the
    track's centre, turned half round as the fixed layout places the cars."""
    xs, zs = [q[0] for q in pts], [q[1] for q in pts]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    extent = max(max(xs) - min(xs), max(zs) - min(zs)) + 80.0
    zoom = round(165.0 / extent, 4)  # map pixels per metre
    dots = [ui(f"Dot{i}", [0.5, 0.5], [14, 14], [round(cx - x, 2), round(cz - z, 2)], [image((1, 1, 1, 0.7), raycastTarget=False)])
            for i, (x, z) in enumerate(pts) if i % 6 == 0]
    icon = lambda name, colour: ui(name, [0.5, 0.5], [2, 2], [0, 0], [image(colour, raycastTarget=False)], oid=name.lower())
    panel = {"type": "ZUVOUIMinimap", "minimapType": "Static", "zoomLevel": zoom, "minScale": 5, "currentScale": 7,
             "mapTarget": "#minimapcentre", "mapImage": "#minimapimage:RectTransform",
             "playerIcon": "#playericon:RectTransform", "opponentIcon": "#opponenticon:RectTransform"}
    return ({"name": "MinimapCentre", "id": "minimapcentre", "transform": {"position": r3((cx, 0.0, cz))}},
            ui("Minimap", [1, 1], [180, 180], [-110, -255], [image((0, 0, 0, 0.35)), panel], [
                ui("Map", [0.5, 0.5], [1, 1], [0, 0], [], dots, oid="minimapimage"),
                icon("OpponentIcon", (0.2, 0.8, 1, 1)), icon("PlayerIcon", (1, 0.85, 0.1, 1))]))


def hud_textures():
    """The car HUD's pictures and the touch pedals' pictures."""
    png("Racing/Race/HUD/Dial", 256, 256, hudart.dial(256, 260, 10, 20, 40, red_from=220))
    png("Racing/Race/HUD/RpmDial", 256, 256, hudart.dial(256, 8000, 250, 1000, 1000, 1000, red_from=6500))
    png("Racing/Race/HUD/SteeringWheel", 256, 256, hudart.steering_wheel(256))
    # The on-screen layouts' plates, white (the layout sets their opacity) with a dark rim: tall ones
    # carry their icon over the caption, flat ones only the plate.
    for label, icon in PEDAL_ICONS.items():
        png("Racing/Race/HUD/Pedal%s" % icon, 128, 160, hudart.plate(128, 160, icon.lower(), fill=(255, 255, 255),
                                                                    fill_alpha=1.0, tint=(70, 72, 80),
                                                                    icon_box=(0.25, 0.08, 0.75, 0.42)))
        png("Racing/Race/HUD/Pedal%sFlat" % icon, 128, 64, hudart.plate(128, 64, None, fill=(255, 255, 255),
                                                                       fill_alpha=1.0, tint=(70, 72, 80)))
    png("Racing/Race/HUD/Needle", 8, 64, lambda x, y: (255, 70, 40, 255) if y < 40 else (0, 0, 0, 0))
    png("Racing/Race/HUD/Bar", 8, 8, lambda x, y: (60, 210, 255, 255))
    png("Racing/Race/HUD/BarBack", 8, 8, lambda x, y: (15, 15, 20, 170))
    png("Racing/Race/HUD/Tyre", 12, 20, lambda x, y: (255, 255, 255, 255) if 1 <= x <= 10 and 1 <= y <= 18 else (0, 0, 0, 0))
    png("Textures/AccelPedal", 128, 128, hudart.plate(128, 128, "gas", fill=(60, 200, 90), fill_alpha=0.8,
                                                      icon_box=(0.2, 0.1, 0.8, 0.9)))
    png("Textures/BrakePedal", 128, 128, hudart.plate(128, 128, "brake", fill=(220, 60, 50), fill_alpha=0.8,
                                                      icon_box=(0.15, 0.1, 0.85, 0.9)))
    png("Textures/ShiftPaddleUp", 64, 64, lambda x, y: (230, 230, 235, 200) if abs(x - 32) < y / 2 else (0, 0, 0, 0))
    png("Textures/ShiftPaddleDwn", 64, 64, lambda x, y: (230, 230, 235, 200) if abs(x - 32) < (63 - y) / 2 else (0, 0, 0, 0))


def car_hud():
    """The screen-overlay car HUD: a strip across the top centre under the in-race menu, clear of the
    count-down: the speedometer needle on its dial, the engine-speed bar and the fuel bar (the tyres
    show in the gauge cluster). Its places are shares of the room the screen leaves around each
    element, and its sizes follow the screen width; here they put the elements at these pixels of a
    1280 x 720 screen, and keep them between the menu and the count-down at the other shapes."""
    p = 1280 / 1500

    def at(x, top, w, h):  # left edge and top edge in pixels of 1280 x 720, size in layout units
        return [round(x / (1280 - w * p), 4), round(1 - top / (720 - h * p), 4)]
    dial, bar, fuel = (100, 100), (220, 12), (12, 80)
    left = 640 - (dial[0] + 12 + bar[0] * 1.1 + 12 + fuel[0]) * p / 2
    top = 0.235 * (720 - dial[1] * p)
    bar_x = left + (dial[0] + 12) * p
    fuel_x = bar_x + (bar[0] * 1.1 + 12) * p
    layout = {"analogSpeed": True, "dialSpeedoPos": at(left, top, *dial), "dialSpeedoWidth": dial[0], "dialSpeedoHeight": dial[1],
              "dialSpeedoTexture": "Racing/Race/HUD/Dial", "needleSpeedoTex": "Racing/Race/HUD/Needle",
              "needleSpeedoWidth": 6, "needleSpeedoHeight": 48, "needleCenterSpeedo": [2, 1.6],
              "stopSpeedoAngle": -120, "topSpeedoAngle": 120, "topSpeed": 260,
              "analogTachoBar": True, "dialPos": at(bar_x, top + (dial[1] - bar[1]) * p / 2, *bar),
              "dialRpmWidth": bar[0], "dialRpmHeight": bar[1],
              "tachoBarTexture": "Racing/Race/HUD/Bar", "tachoBGTexture": "Racing/Race/HUD/BarBack",
              "analogBarFuel": True, "dialFuelPos": at(fuel_x, top + (dial[1] - fuel[1]) * p / 2, *fuel),
              "dialFuelWidth": fuel[0], "dialFuelHeight": fuel[1],
              "fuelBarTexture": "Racing/Race/HUD/Bar", "fuelBGTexture": "Racing/Race/HUD/BarBack",
              "tireGui": False, "tireTexture": "Racing/Race/HUD/Tyre", "tirePos": [0.5, 0.5], "tireSize": 1.6}
    return {"name": "CarHUD", "id": "carhud", "components": [{"type": "ZUVOCarGUI", "originalHUDSettings": layout}]}


def name_labels(settings_component):
    """Driver names over the cars, with their places."""
    settings_component.update({"addDriverNamesOnTopOfCars": True, "driverNameslabel": "Racing/Race/NameLabel",
                               "labelOffset": [0, 0.6, 0]})
    # The letters keep to 1.4 % .. 3 % of the screen height at any distance, and fade to a trace where
    # the HUD lies over them (the blended material lets them fade).
    write("Racing/Race/NameLabelText", {"kind": "material", "shader": "Kestrel/Decal", "color": [1, 1, 1, 1]})
    write("Racing/Race/NameLabel", racing.obj("NameLabel", components=[
        {"type": "TextMesh", "text": "", "characterSize": 0.06, "fontSize": 0, "color": [1, 1, 1, 1]},
        {"type": "MeshRenderer", "materials": ["Racing/Race/NameLabelText"], "castShadows": False},
        {"type": "ZUVOObjectLabel", "addCarPos": True, "minScreenHeight": 0.014, "maxScreenHeight": 0.03,
         "hudAlpha": 0.12, "fadeTime": 0.25}]))
    return settings_component


def replay_buttons():
    """The replay's buttons along the bottom centre, between the on-screen layouts' steering and pedals
    and under the results, shown once the current car has finished (the gauges have made room by then):
    rewind, play, play backwards, stop, and drive on from the replayed moment."""
    buttons = []
    for k, (caption, method, args) in enumerate([("REWIND", "Rewind", []), ("PLAY", "Play", []),
                                                 ("BACKWARDS", "PlayBackwards", []), ("STOP", "Stop", []),
                                                 ("DRIVE ON", "GiveControlBack", [True])]):
        call = {"target": "#replay:ZUVOReplaySystem", "method": method}
        if args:
            call["args"] = args
        buttons.append(ui(caption.title().replace(" ", ""), [0.5, 0], [110, 40], [(k - 2) * 118, 36],
                          [image((0.1, 0.12, 0.16, 0.9)), {"type": "Button", "onClick": [call]}],
                          children=[ui("Caption", [0.5, 0.5], [110, 40], [0, 0], text(caption, 17))]))
    return {"name": "ReplayButtons", "id": "replaybuttons", "active": False, "components": [hud_canvas(3)],
            "children": buttons}


def in_race_menu():
    """The in-race menu under the mode readout: restart on the grid, the next camera view, and back to the
    front end's main menu (leaving a championship)."""
    buttons = []
    for k, (caption, method) in enumerate([("RESTART", "RestartRace"), ("VIEW", "CycleCameraCarView"),
                                           ("MENU", "ReturnToMainMenu")]):
        buttons.append(ui(caption.title(), [0.5, 1], [120, 40], [(k - 1) * 130, -112],
                          [image((0.1, 0.12, 0.16, 0.7)),
                           {"type": "Button", "onClick": [{"target": "#race:InGameUIManager", "method": method}]}],
                          children=[ui("Caption", [0.5, 0.5], [120, 40], [0, 0], text(caption, 18))]))
    return {"name": "InRaceMenu", "components": [hud_canvas(3)], "children": buttons}


def race_scene(name, pts, closed, pits):
    hs = headings(pts, closed)
    flags = curvature_flags(pts, hs)
    racing_line = []
    for i, ((x, z), h) in enumerate(zip(pts, hs)):
        racing_line.append(point(f"WP{i}", (x, 0.0, z), h, [{"type": "ZUVOSpeedLimits"}], "LFT" if flags[i] else None))
    track_children = [
        {"name": "RacingLine", "children": racing_line},
        {"name": "trackLimitRight", "children": limits(pts, hs, 1)},
        {"name": "trackLimitLeft", "children": limits(pts, hs, -1)},
        {"name": "CheckPoints", "id": "checkpoints", "children": checkpoints(pts, hs, 8 if closed else 6, closed)},
    ]
    manager = {"type": "ZUVOWPManager", "AutoClose": closed, "pitsActive": pits, "manager": "#track:ZUVOManager",
               "checkPointsContainer": "#checkpoints"}
    scenery = [{"name": "Road", "children": road_pieces(pts, hs, closed, "Racing/Race/Road")},
               {"name": "Kerbs", "children": kerbs(pts, hs, flags, "Racing/Race/Kerb")}]
    if pits:
        pit, entrance, exit_, path = pit_lane(pts, hs)
        track_children.append({"name": "PitLine_Track", "children": pit})
        track_children.extend(pit_boxes(path))
        manager.update({"pitEntrance1": entrance, "pitExit1": exit_, "pitMaxSpeed1": 16.0, "pitStopSector1": 3,
                        "initalPitNumber_": FIRST_BOX, "finalPitNumber_": FIRST_BOX + PIT_BOXES - 1})
        scenery.append({"name": "PitRoad", "children": pit_road(path, "Racing/Race/PitRoad")})
    track_children.insert(0, {"name": "TrackManager", "id": "manager", "components": [manager]})
    xs = [p[0] for p in pts]
    zs = [p[1] for p in pts]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    size = max(max(xs) - min(xs), max(zs) - min(zs)) + 300.0
    player_slot = grid(pts, hs, closed)["children"][0]["transform"]
    scene = {
        "name": name,
        "first": ["ZUVOLevelLoadVariables", "ZUVOWPManager", "ZUVOManager", "ZUVOStatistics", "PlayerCarFromSettings"],
        "objects": [
            {"name": "Sun", "transform": {"rotation": [50, 30, 0]}, "components": [
                {"type": "Light", "lightType": "Directional", "color": [1, 0.96, 0.88, 1], "intensity": 1.1,
                 "shadows": "Soft"}]},
            {"name": "Ground", "transform": {"position": r3((cx, -0.5, cz))}, "components": [
                {"type": "BoxCollider", "size": r3((size, 1.0, size))}],
             "children": [{"name": "Grass", "transform": {"scale": r3((size, 1.0, size))},
                           "components": racing.mesh("box", "Racing/Race/Grass")}]},
            {"name": "Scenery", "children": scenery},
            {"name": "RaceSettings", "prefab": "Racing/Race/RaceSettings"},
            {"name": "Track", "id": "track", "components": [{"type": "ZUVOManager", "waypointsManager": "#manager:ZUVOWPManager"}],
             "children": track_children},
            {"name": "RoadCamera_Pos", "children": road_cameras(pts, hs, 45)},
            {"name": "Statistics", "components": [{"type": "ZUVOStatistics", "StartRace": "Racing/Race/StartBeep",
                                                   "StartRace2": "Racing/Race/StartGo"}]},
            {"name": "RaceCamera", "tag": "MainCamera", "transform": {"position": r3((player_slot["position"][0], 4, player_slot["position"][2] - 10))},
             "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1500,
                             "clearFlags": "Skybox"},
                            {"type": "AudioListener"}, {"type": "ZUVOCarCamera"}, {"type": "CameraControll"}]},
            {"name": "PlayerCar", "id": "playercar", "prefab": "Racing/PlayerCars/RaceCar", "transform": player_slot},
            {"name": "Replay", "id": "replay", "components": [
                {"type": "ZUVOReplaySystem", "mainButtonPanels": "#replaybuttons"}]},  # R, T, U, Y, I, G
            {"name": "Race", "id": "race", "components": [{"type": "PlayerCarFromSettings", "standingCar": "#playercar",
                                                                   "standingCarName": "RaceCar"},
                                             {"type": "InGameUIManager", "mainMenuScene": "RacingMainMenu"},
                                             {"type": "ZUVOPlaceCars", "gridPositionsCars": "#grid"},
                                             {"type": "RestartRace"}, {"type": "KeyPressFlipCurrentCar", "key": 102}],  # F flips
             "children": [grid(pts, hs, closed)]},
            minimap(pts)[0],
            race_hud(minimap(pts)[1]),
            car_hud(),
            mobile_controls(),
            replay_buttons(),
            in_race_menu(),
        ],
    }
    out = ASSETS / "Scenes" / (name + ".json")
    out.write_text(dump(scene) + "\n")
    return length_of(pts, closed), len(pts)


def process(name):
    """Stores the scene processed: the processor reads it and writes the copy that replaces it."""
    tool = os.environ.get("KESTREL_PROCESS_TRACK") or str(ASSETS.parent / "build" / "kestrel_process_track")
    if not Path(tool).exists():
        sys.exit(f"{tool} is missing: build the project first (scripts/build), or pass --unprocessed")
    scene = ASSETS / "Scenes" / (name + ".json")
    processed = scene.with_suffix(".processed")
    if subprocess.run([tool, str(scene), str(processed)]).returncode != 0:
        processed.unlink(missing_ok=True)
        sys.exit(f"processing {name} failed")
    os.replace(processed, scene)


# ---------------------------------------------------------------------------------------------------
# Cars and props


def camera_views():
    def view(name, pos, **values):
        return {"name": name, "transform": {"position": pos}, "components": [dict({"type": "ZUVOCameraPosition"}, **values)]}
    return [view("ExteriorViewFar", [0, 2.6, 0], height=2.6, distance=7.5, heightDamping=3, rotationDamping=3,
                 fieldOfView=60, minFieldOfView=58, maxFieldOfView=70),
            view("ExteriorViewNear", [0, 1.9, 0], height=1.9, distance=5.0, heightDamping=4, rotationDamping=4,
                 fieldOfView=60, minFieldOfView=56, maxFieldOfView=68),
            view("Bumper", [0, 0.7, 2.3], fieldOfView=65)]


def race_car(test_car, name, player):
    car = copy.deepcopy(test_car)
    car["name"] = name
    ai = {"type": "ZUVOCarControllerAI", "driverName": "Player" if player else name, "isPlayer": player,
          "pitsAutopilot": True}
    car["components"].extend([ai, {"type": "ZUVONavigateTWaypoints"}])
    for c in car["components"]:
        if c["type"] == "ZUVOCarControllInput":
            c["carPilot"] = player
            if player:
                c["controllerInputDigital"] = True  # keys, as the race settings give a player's car
    car["children"].extend(camera_views())
    return car


def cop_livery():
    """The cop's pictures: a navy door band with white lettering and a chequered edge (256 x 32)."""
    letters = pixelfont.ink("POLICE", 128 - pixelfont.text_width("POLICE", 3) // 2, 8, 3)

    def pixel(x, y):
        if y < 4 or y > 27:  # a chequer of white and navy along both edges
            return (240, 240, 244, 255) if ((x // 4) + (y // 4)) % 2 else (20, 32, 90, 255)
        return (245, 245, 250, 255) if (x, y) in letters else (20, 32, 90, 255)
    png("Racing/CopCars/Textures/Livery", 256, 32, pixel)
    write("Racing/CopCars/LiveryBand", {"kind": "material", "shader": "Kestrel/Lit", "color": [1, 1, 1, 1],
                                        "mainTexture": "Racing/CopCars/Textures/Livery"})


def cop_car(test_car):
    """The race car as a cop: white paint that the field's colours leave alone, navy door bands reading
    POLICE, a black push bar, a light bar whose red and blue lamps flash in turn with the siren, and a
    siren."""
    car = race_car(test_car, "CopCar", False)
    for child in car["children"]:
        for c in child.get("components", []):
            if c["type"] == "MeshRenderer" and c.get("materials", [None])[0] == "Racing/Materials/Body":
                c["materials"] = ["Racing/CopCars/CopPaint"] + c["materials"][1:]
    for c in car["components"]:
        if c["type"] == "ZUVOSoundController":
            c["policeSiren"] = "Racing/CopCars/Siren"
    trim = "Racing/Materials/Trim"

    def part(name, pos, scale, material, id=None):
        return racing.obj(name, pos=pos, scale=scale, components=racing.mesh("box", material), id=id)
    # Livery pieces sit on the body's skin (body at 0.8 m; its sides stand at 0.9 m between the arches).
    y = racing.BODY_Y
    car["children"].append(racing.obj("Livery", children=[
        part("BandL", [-0.9, y + 0.03, 0.0], [0.03, 0.24, 1.66], "Racing/CopCars/LiveryBand"),
        part("BandR", [0.9, y + 0.03, 0.0], [0.03, 0.24, 1.66], "Racing/CopCars/LiveryBand"),
        part("PushBar", [0, y - 0.08, 2.2], [1.1, 0.08, 0.06], trim),
        part("PushBarL", [-0.42, y - 0.02, 2.18], [0.06, 0.3, 0.06], trim),
        part("PushBarR", [0.42, y - 0.02, 2.18], [0.06, 0.3, 0.06], trim)]))
    car["children"].append(racing.obj("LightBar", pos=[0, 1.56, -0.2], children=[
        part("Base", [0, 0, 0], [1.2, 0.05, 0.3], trim),
        part("Red", [-0.3, 0.06, 0], [0.5, 0.09, 0.24], "Racing/CopCars/LightRed", id="lampRed"),
        part("Middle", [0, 0.05, 0], [0.1, 0.07, 0.2], "Racing/Materials/HeadLight"),
        part("Blue", [0.3, 0.06, 0], [0.5, 0.09, 0.24], "Racing/CopCars/LightBlue", id="lampBlue")]))
    # The lamps flash red and blue in turn while the siren is on (on the game clock).
    car["components"].append({"type": "ZUVOPoliceLights", "redLamp": "#lampRed:MeshRenderer",
                              "blueLamp": "#lampBlue:MeshRenderer", "period": 0.6})
    write("Racing/CopCars/CopPaint", {"kind": "material", "shader": "Kestrel/CarPaint", "color": [0.94, 0.94, 0.96, 1],
                                      "floats": {"_Glossiness": 0.7, "_Metallic": 0.2}})
    write("Racing/CopCars/LightRed", {"kind": "material", "shader": "Kestrel/Emissive", "color": [0.95, 0.1, 0.1, 1],
                                      "colors": {"_EmissionColor": [0.9, 0.05, 0.05, 1]}})
    write("Racing/CopCars/LightBlue", {"kind": "material", "shader": "Kestrel/Emissive", "color": [0.1, 0.3, 0.95, 1],
                                       "colors": {"_EmissionColor": [0.05, 0.25, 0.95, 1]}})
    cop_livery()
    # two tones, 0.45 s each
    write_wav("Racing/CopCars/Siren", 0.9, 22050,
              lambda t: 0.5 * math.sin(2 * math.pi * (720 if t < 0.45 else 960) * t))
    return car


def props():
    # The track: asphalt with a white line inside each edge, red and white kerbs, textured grass.
    png("Racing/Race/Textures/Track", 128, 64, groundart.track_asphalt(WIDTH + 2.0, 1.6))
    png("Racing/Race/Textures/Kerb", 16, 128, groundart.kerb)
    png("Racing/Race/Textures/Grass", 128, 128, groundart.grass)
    write("Racing/Race/Road", {"kind": "material", "shader": "Kestrel/Lit", "color": [1, 1, 1, 1],
                               "mainTexture": "Racing/Race/Textures/Track", "mainTextureScale": [1, 4]})
    write("Racing/Race/PitRoad", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.3, 0.3, 0.32, 1]})
    write("Racing/Race/Grass", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.3, 0.55, 0.26, 1],
                                "mainTexture": "Racing/Race/Textures/Grass", "mainTextureScale": [120, 120]})
    write("Racing/Race/Kerb", {"kind": "material", "shader": "Kestrel/Lit", "color": [1, 1, 1, 1],
                               "mainTexture": "Racing/Race/Textures/Kerb"})
    write("Racing/Race/FlagCloth", {"kind": "material", "shader": "Kestrel/Lit", "color": [1.0, 0.85, 0.1, 1]})
    def beep(freq, seconds):
        return lambda t: math.sin(2 * math.pi * freq * t) * 0.7 * max(0.0, 1 - t / seconds)
    write_wav("Racing/Race/StartBeep", 0.3, 22050, beep(660, 0.3))
    write_wav("Racing/Race/StartGo", 0.8, 22050, beep(990, 0.8))
    write("Racing/Race/Flag", racing.obj("Flag", components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [2.0, 3.0, 2.0]}], children=[
        racing.obj("Pole", pos=[0, 1.5, 0], scale=[0.08, 3.0, 0.08], components=racing.mesh("cylinder", "Racing/Materials/Rim")),
        racing.obj("Cloth", pos=[0.45, 2.6, 0], scale=[0.9, 0.6, 0.03], components=racing.mesh("box", "Racing/Race/FlagCloth"))]))


def main():
    for folder in OWNED:
        shutil.rmtree(ASSETS / folder, ignore_errors=True)
    test_car = json.loads((ASSETS / "Racing" / "Cars" / "TestCar.json").read_text())
    for name in CAR_NAMES:
        write("Racing/RaceCars/" + name, race_car(test_car, name, False))
    write("Racing/PlayerCars/RaceCar", race_car(test_car, "RaceCar", True))
    write("Racing/CopCars/CopCar", cop_car(test_car))
    props()
    hud_textures()
    write("Racing/Race/RaceSettings", racing.obj("RaceSettings", components=[name_labels(settings("Circuit", 3, 7))]))
    circuit = race_scene("RaceCircuit", circuit_line(), True, True)
    sprint = race_scene("RaceSprint", sprint_line(), False, False)
    if "--unprocessed" not in sys.argv[1:]:
        for name in ("RaceCircuit", "RaceSprint"):
            process(name)
    print(f"RaceCircuit: {circuit[0]:.0f} m, {circuit[1]} points; RaceSprint: {sprint[0]:.0f} m, {sprint[1]} points")


if __name__ == "__main__":
    main()
