#!/usr/bin/env python3
"""Writes the test track scene tests/fixtures/Scenes/TestTrack.json: a stadium-shaped closed circuit
(two straights joined by banked half circles, turning left), both track limits, a pit lane beside the
start straight that crosses the lap line with its entrance and exit triggers and eight pit boxes
("WaypointsPit"), four checkpoints, one crest marker, a sub-track that swings out beside the back
straight with its entrance trigger, and one car (on external vehicle physics: it has no drivetrain of
its own) on the last straight before the line. The track data are not processed ahead: the track
manager processes them when the scene starts; tools/process_track.cpp writes the processed copy
assets/Scenes/TestTrack.json. Run from the repository root: tools/make_test_track.py"""
import math
from pathlib import Path
from assetwriter import write_json

OUT = Path(__file__).resolve().parent.parent / "tests" / "fixtures" / "Scenes" / "TestTrack.json"

RADIUS = 40.0        # m, racing line in the curves
STRAIGHT = 120.0     # m, each straight
WIDTH = 12.0         # m between the limits
BANK = 8.0           # degrees, outside edge raised in the curves
SPACING = 4.0        # m between points, about
PIT_OFFSET = 10.0    # m from the racing line to the pit lane
CREST = (70, 50.0)   # racing-line point with a crest marker and its radius, m
PIT_SPANS = 9        # spans of the pit-box spline: boxes 1 .. PIT_SPANS - 1 along the lane


def r3(v):
    return [round(c, 4) for c in v]


def yaw(h):
    return round(math.degrees(math.atan2(h[0], h[1])), 4)


def stadium():
    """Points (x, z), headings and curve flags from the middle of the right straight, turning left."""
    pts = []

    def straight(x0, z0, x1, z1):
        n = max(1, round(math.hypot(x1 - x0, z1 - z0) / SPACING))
        h = ((x1 - x0) / math.hypot(x1 - x0, z1 - z0), (z1 - z0) / math.hypot(x1 - x0, z1 - z0))
        for k in range(n):
            t = k / n
            pts.append(((x0 + (x1 - x0) * t, z0 + (z1 - z0) * t), h, False))

    def arc(cz, a0):
        n = round(math.pi * RADIUS / SPACING)
        for k in range(n):
            a = a0 + math.pi * k / n
            pts.append(((RADIUS * math.cos(a), cz + RADIUS * math.sin(a)), (-math.sin(a), math.cos(a)), k > 0))

    half = STRAIGHT / 2
    straight(RADIUS, 0.0, RADIUS, half)
    arc(half, 0.0)
    straight(-RADIUS, half, -RADIUS, -half)
    arc(-half, math.pi)
    straight(RADIUS, -half, RADIUS, 0.0)
    return pts


def right_of(h):
    return (h[1], -h[0])


def point(name, pos, heading, tag=None, comps=None):
    o = {"name": name, "transform": {"position": r3(pos), "rotation": [0, yaw(heading), 0]}}
    if tag:
        o["tag"] = tag
    if comps:
        o["components"] = comps
    return o


def limits(line, side, bank_on):
    """Limit points beside racing-line points; in the curves the outside (right) edge is raised."""
    out = []
    for i, ((x, z), h, curve) in enumerate(line):
        rx, rz = right_of(h)
        s = WIDTH / 2 * side
        lift = s * math.tan(math.radians(BANK)) if (curve and bank_on) else 0.0
        out.append(point(f"{'R' if side > 0 else 'L'}{i}", (x + rx * s, lift, z + rz * s), h))
    return out


def pit_lane(line):
    """Beside the start straight, to its right: leaves the track 8 m before its end, rejoins 8 m into it."""
    half = STRAIGHT / 2
    xs = RADIUS
    path = []
    z = -half + 8.0
    while z <= half - 8.0 + 1e-6:
        d = min(z - (-half + 8.0), (half - 8.0) - z)
        off = PIT_OFFSET * min(1.0, d / 16.0)
        path.append((xs + off, z))
        z += SPACING
    pts = []
    for k, (x, z) in enumerate(path):
        nx, nz = path[min(k + 1, len(path) - 1)]
        px, pz = path[max(k - 1, 0)]
        h = (nx - px, nz - pz)
        n = math.hypot(*h)
        pts.append(point(f"P{k}", (x, 0.0, z), (h[0] / n, h[1] / n)))
    return pts, path


def nearest(line, x, z):
    return min(range(len(line)), key=lambda i: math.hypot(line[i][0][0] - x, line[i][0][1] - z))


def sub_track(line):
    """A swing out to the right of the back straight (heading -z at x = -RADIUS), 7 m wide at most."""
    half = STRAIGHT / 2
    start_z, end_z = half - 20.0, -half + 20.0
    entry, exit_ = nearest(line, -RADIUS, start_z), nearest(line, -RADIUS, end_z)
    n = 20
    pts, right, left = [], [], []
    for k in range(n + 1):
        t = k / n
        z = start_z + (end_z - start_z) * t
        x = -RADIUS - 7.0 * math.sin(math.pi * t)
        dx = -7.0 * math.pi * math.cos(math.pi * t) / (end_z - start_z)
        h = (dx, 1.0) if end_z > start_z else (-dx, -1.0)
        m = math.hypot(*h)
        h = (h[0] / m, h[1] / m)
        rx, rz = right_of(h)
        pts.append(point(f"S{k}", (x, 0.0, z), h, comps=[{"type": "ZUVOSpeedLimits"}]))
        right.append(point(f"SR{k}", (x + rx * 5, 0.0, z + rz * 5), h))
        left.append(point(f"SL{k}", (x - rx * 5, 0.0, z - rz * 5), h))
    return pts, right, left, entry, exit_


def main():
    line = stadium()
    n = len(line)
    racing = []
    for i, ((x, z), h, curve) in enumerate(line):
        comp = {"type": "ZUVOSpeedLimits"}
        if i == CREST[0]:
            comp["hillRadius"] = CREST[1]
        racing.append(point(f"WP{i}", (x, 0.0, z), h, "LFT" if curve else None, [comp]))
    pit, path = pit_lane(line)
    entrance = nearest(line, *path[0])
    exit_ = nearest(line, *path[-1])
    sub_pts, sub_r, sub_l, sub_in, sub_out = sub_track(line)

    # Pit boxes: the spline's control objects stand on the pit line, box k at pit point k * n / spans,
    # so that box k's first processed pit point is that point. The last object closes the list.
    npit = len(path)
    boxes = []
    for k in range(1, PIT_SPANS + 1):
        x, z = path[min(npit - 1, round(k * npit / PIT_SPANS))]
        boxes.append({"name": f"PitBox{k}", "transform": {"position": r3((x, 0.0, z))}})

    def trigger(name, tag, at, size, extra=None):
        x, z = at
        o = {"name": name, "transform": {"position": r3((x, 1.5, z))},
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": size}]}
        if tag:
            o["tag"] = tag
        if extra:
            o.update(extra)
        return o

    # Deep in the lane, where the pit line runs 10 m beside the racing line, clear of the track.
    pit_triggers = [trigger("PitEntrance", "PitEntrance", path[4], [4, 3, 1]),
                    trigger("PitExit", "PitExit", path[npit - 5], [4, 3, 1])]
    entrance_at = sub_pts[5]["transform"]["position"]
    sub_entrance = trigger("myEntrance", None, (entrance_at[0], entrance_at[2]), [3, 3, 1], {"id": "subEntrance"})

    checkpoints = []
    for c in range(4):
        i = (n * (2 * c + 1)) // 8
        (x, z), h, _ = line[i]
        checkpoints.append({
            "name": f"CheckPoint{c}", "id": f"cp{c}",
            "transform": {"position": r3((x, 1.5, z)), "rotation": [0, yaw(h), 0]},
            "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [WIDTH + 4, 3, 1]},
                {"type": "ZUVOCheckPoints", "myCheckPointNumber": c, "myCheckPointWaypoint": i,
                 "thisCollider": f"#cp{c}:BoxCollider"}]})

    scene = {
        "name": "TestTrack",
        "first": ["ZUVOWPManager", "ZUVOManager", "ZUVOStatistics"],
        "objects": [
            {"name": "Track", "id": "track", "components": [{
                "type": "ZUVOManager",
                "waypointsManager": "#manager:ZUVOWPManager",
                "mainManager": [{
                    "racingLine": "#subLine", "trackRightContainer": "#subRight",
                    "trackLeftContainer": "#subLeft", "trackCenter": "#sub",
                    "mainTrackInitialWaypoint": sub_in, "mainTrackEndWaypoint": sub_out,
                    "myMainTrackInitial": 0, "myMainTrackEnd": 0,
                    "myEntrance": "#subEntrance:BoxCollider", "myEntranceWP": 5, "copEntranceWP": sub_in + 5}]}],
             "children": [
                 {"name": "TrackManager", "id": "manager", "components": [{
                     "type": "ZUVOWPManager", "pitEntrance1": entrance, "pitExit1": exit_,
                     "pitMaxSpeed1": 16.0, "pitStopSector1": 3, "initalPitNumber_": 1, "finalPitNumber_": 6,
                     "manager": "#track:ZUVOManager", "checkPointsContainer": "#checkpoints"}]},
                 {"name": "RacingLine", "children": racing},
                 {"name": "trackLimitRight", "children": limits(line, 1, True)},
                 {"name": "trackLimitLeft", "children": limits(line, -1, True)},
                 {"name": "PitLine_Track", "children": pit},
                 {"name": "WaypointsPit", "children": boxes},
                 {"name": "PitTriggers", "children": pit_triggers},
                 {"name": "CheckPoints", "id": "checkpoints", "children": checkpoints},
                 {"name": "SubTrack_1", "id": "sub", "children": [
                     sub_entrance,
                     {"name": "SubRacingLine", "id": "subLine", "children": sub_pts},
                     {"name": "SubLimitRight", "id": "subRight", "children": sub_r},
                     {"name": "SubLimitLeft", "id": "subLeft", "children": sub_l}]}]},
            {"name": "Statistics", "components": [{"type": "ZUVOStatistics"}]},
            {"name": "Car", "transform": {"position": r3((RADIUS, 0.0, -48.0))}, "components": [
                {"type": "BoxCollider", "size": [2.0, 1.4, 4.5]},
                {"type": "Rigidbody", "mass": 1200, "useGravity": False},
                {"type": "ZUVOCarControllInput"},
                {"type": "ZUVOCarControllerAI", "driverName": "Tester", "isExternalCarPhysics": True},
                {"type": "ZUVONavigateTWaypoints"}]},
        ],
    }
    OUT.parent.mkdir(parents=True, exist_ok=True)
    write_json(OUT, scene, indent=1)
    print(f"{OUT}: {n} racing-line points, {len(pit)} pit points (entrance {entrance}, exit {exit_}), "
          f"sub-track {sub_in} -> {sub_out}")


if __name__ == "__main__":
    main()
