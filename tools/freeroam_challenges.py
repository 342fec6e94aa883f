"""The challenges of the free-roam map, written by make_freeroam_assets.py: every league's challenge set
(time trials, parkours, SMASH-X, DRIFT-X and the speed cameras), the challenge layouts, the checkpoint
markers, the challenge clock, the challenge icons and the countdown sounds, and the widget trees of the
challenge screens (prompt, bet screen, dashboards, countdown, results, failure and promotion) with the
references the in-game controller takes from them.

From NOVICE to LEGEND every league places the same eighteen challenges on the same spots of the open
roads (five time trials, four parkours, four SMASH-X, five DRIFT-X) and the three speed cameras; the
leagues differ in rewards, clocks and goals, and a player who wins every one of them has the cups of the
next league with two wins to spare. Level 0 (the test-car career's) has one challenge of each kind, each
paying 5,000 cash and 3 cups, and no speed camera: any two wins pay for the cheapest model in the car
shop (9,000), as the map's first message promises, with a little over for the tuning shop."""
import math

from assetwriter import wav as write_wav
from assetwriter import write_json as write
from make_car_assets import obj, r
from widgetdock import dock

MAT = "Freeroam/Materials/"
EVENT_MAT = "Events/Materials/"
CUP_REWARDS = [3, 7, 11, 21, 52, 55, 80, 105, 125, 150, 300]


def mesh(primitive, material):
    return [{"type": "MeshFilter", "primitive": primitive}, {"type": "MeshRenderer", "materials": [material]}]


def trigger(name, pos, size, tag, extra=None, children=None, id=None, rot=None):
    return obj(name, [{"type": "BoxCollider", "isTrigger": True, "size": r(size)}] + (extra or []), children,
               pos=pos, rot=rot, tag=tag, id=id)


def solid(name, pos, size, material, rot=None):
    return obj(name, mesh("box", material) + [{"type": "BoxCollider"}], pos=pos, rot=rot, scale=size)


# ---------------------------------------------------------------------------------------------------
# Materials, sounds, markers, clock, icons.

def write_materials():
    for name, color, shader in [("Marker", [0, 1, 1, 0.2], "Kestrel/Transparent"),
                                ("Ring", [1, 0.8, 0.1, 0.6], "Kestrel/Transparent"),
                                ("PointBox", [0.2, 0.85, 0.3, 1], "Kestrel/Lit"),
                                ("AntiBox", [0.9, 0.2, 0.2, 1], "Kestrel/Lit"),
                                ("Platform", [0.55, 0.5, 0.62, 1], "Kestrel/Lit"),
                                ("Cone", [1, 0.5, 0.1, 1], "Kestrel/Lit"),
                                ("TimeTrial", [0.1, 0.8, 0.9, 1], "Kestrel/Unlit"),
                                ("Parkour", [0.45, 0.2, 1, 1], "Kestrel/Unlit"),
                                ("StreetShow", [1, 0.35, 0.2, 1], "Kestrel/Unlit"),
                                ("DriftExtreme", [0.2, 1, 0.3, 1], "Kestrel/Unlit")]:
        write(EVENT_MAT + name, {"kind": "material", "shader": shader, "color": color})


def write_sounds():
    def beep(freq, seconds):
        return lambda t: math.sin(2 * math.pi * freq * t) * 0.7 * max(0.0, 1 - t / seconds)
    for name, freq, seconds in [("Three", 660, 0.25), ("Two", 660, 0.25), ("One", 660, 0.25), ("Go", 990, 0.6)]:
        write_wav("Audios/" + name, seconds, 22050, beep(freq, seconds))


def write_markers():
    """One marker object at a time carries the "checkpoint" trigger; its graphic shows the state by colour
    and pulses when a checkpoint is reached."""
    for name in ["CheckpointCollider", "CheckpointColliderParkour", "DriftCheckpoint"]:
        write("Events/" + name, trigger(name, [0, 0, 0], [10, 8, 10], "checkpoint", [
            {"type": "CheckpointRotator", "mainSprite": "#markerGraphic", "panelObject": "#markerPulse"}],
            children=[obj("Pulse", [{"type": "TweenScale", "from": [1.25, 1.25, 1.25], "to": [1, 1, 1],
                                     "duration": 0.4, "ignoreTimeScale": False, "enabled": False}],
                          id="markerPulse", children=[
                obj("Graphic", mesh("box", EVENT_MAT + "Marker"), pos=[0, 3, 0], scale=[9, 6, 0.25],
                    id="markerGraphic"),
                obj("Post", mesh("box", EVENT_MAT + "Marker"), pos=[0, 6.4, 0], scale=[0.6, 0.6, 0.6])])]))
    write("TimerObject", obj("TimerObject", [{"type": "TimerObject"}]))


def write_icons():
    for kind in ["TimeTrial", "Parkour", "StreetShow", "DriftExtreme"]:
        write("Events/Icons/" + kind, obj(kind + "Icon", [{"type": "EventIconRotator"}], children=[
            obj("Badge", mesh("box", EVENT_MAT + kind), pos=[0, 4, 0], scale=[2.2, 2.2, 0.3]),
            obj("Ring", mesh("cylinder", EVENT_MAT + "Ring"), pos=[0, -0.5, 0], scale=[8, 0.05, 8])]))



# ---------------------------------------------------------------------------------------------------
# Layouts. Positions are world positions (a parkour's layout is placed at the origin, the others keep
# the position of their root, which is the origin too). Each layout's root carries the course.

def course(points):
    """Checkpoint objects at (x, z, yaw) or (x, z, yaw, y) and the keeper that lists them in driving
    order. A checkpoint stands on the ground (y 0.5) unless it is given a height (a parkour's deck)."""
    cps = [obj("Checkpoint%d" % n, pos=[p[0], p[3] if len(p) > 3 else 0.5, p[1]], rot=[0, p[2], 0], id="cp%d" % n)
           for n, p in enumerate(points)]
    return cps, {"type": "CheckPointKeeper", "checkpoints": ["#cp%d" % n for n in range(len(points))]}


def layout(name, points, props=()):
    cps, keeper = course(points)
    return obj(name, [keeper], list(cps) + list(props))


def along(start, heading, s):
    """The point s metres from start (x, z) in the direction of the heading (0 north, 90 east)."""
    a = math.radians(heading)
    return start[0] + s * math.sin(a), start[1] + s * math.cos(a)


def polyline_point(points, s):
    """The point and the heading s metres along a polyline of (x, z) points."""
    for (x0, z0), (x1, z1) in zip(points, points[1:]):
        length = math.hypot(x1 - x0, z1 - z0)
        if s <= length or (x1, z1) == points[-1]:
            t = min(1.0, s / length)
            return (x0 + (x1 - x0) * t, z0 + (z1 - z0) * t), math.degrees(math.atan2(x1 - x0, z1 - z0))
        s -= length
    return points[-1], 0.0


def polyline_length(points):
    return sum(math.hypot(x1 - x0, z1 - z0) for (x0, z0), (x1, z1) in zip(points, points[1:]))


# ---------------------------------------------------------------------------------------------------
# The challenges. Every league from NOVICE (1) to LEGEND (10) places the same eighteen challenges on
# the same spots, all on the roads of the open map (no locked area, no stunt ramp in a course); the
# leagues differ in clocks, goals and rewards. UNRANKED (0), the test car's league, has one of each
# kind: the time trial and the parkour that the first messages send a new player to, and a SMASH-X and
# a DRIFT-X beside them. Counted by tests/freeroam/ChallengeContentTest.cpp: whoever wins every
# challenge a league offers reaches the next league with at least two wins to spare.

PLATFORM = EVENT_MAT + "Platform"
DECK_TOP = 3.0  # m: the top of a parkour's first deck

# Where each challenge's trigger sits, and the heading the car starts in.
SPOTS = {
    ("TimeTrial", "010"): (-120, -175, 0),
    ("TimeTrial", "020"): (30, 0, 90),
    ("TimeTrial", "030"): (120, 182, 180),
    ("TimeTrial", "040"): (172, 0, -90),
    ("TimeTrial", "050"): (-60, -120, 90),
    ("Parkour", "010"): (-175, -120, 90),
    ("Parkour", "020"): (120, -186, 0),
    ("Parkour", "030"): (-172, 0, 90),
    ("Parkour", "040"): (-120, 186, 180),
    ("StreetShow", "010"): (52, -120, 90),
    ("StreetShow", "020"): (0, -184, 0),
    ("StreetShow", "030"): (-96, 120, 90),
    ("StreetShow", "040"): (-120, -95, 0),
    ("DriftExtreme", "010"): (-165, 120, 90),
    ("DriftExtreme", "020"): (178, 125, -90),
    ("DriftExtreme", "030"): (120, -94, -90),
    ("DriftExtreme", "040"): (0, 184, 180),
    ("DriftExtreme", "050"): (94, 120, 180),
}

# Time trials: checkpoints (x, z, yaw), laps, and the clock at NOVICE and at LEGEND (seconds; the
# leagues between are interpolated, UNRANKED has NOVICE's). The first car bought ("010", 9,000) drives
# each course well inside LEGEND's clock (tests/freeroam/ChallengeDrivingTest.cpp).
TIME_TRIALS = {
    # A straight run north along the west road.
    "010": ([(-120, -110, 0), (-120, -70, 0), (-120, -30, 0)], 0, 49, 40),
    # Two laps clockwise round the south-east block: east, south, west along the south road, north over
    # the boost strip, and east again.
    "020": ([(90, 0, 90), (120, -60, 180), (60, -120, -90), (0, -60, 0), (0, -6, 0)], 2, 150, 110),
    # South down the whole east road.
    "030": ([(120, 110, 180), (120, 40, 180), (120, -30, 180), (120, -100, 180)], 0, 45, 25),
    # West along the whole middle road, from the east edge to the west edge.
    "040": ([(110, 0, -90), (40, 0, -90), (-40, 0, -90), (-110, 0, -90), (-176, 0, -90)], 0, 50, 28),
    # Two laps anticlockwise round the south-west block and the main building.
    "050": ([(0, -120, 90), (0, -60, 0), (0, 0, 0), (-60, 0, -90), (-120, 0, -90), (-120, -60, 180),
             (-120, -120, 180), (-60, -120, 90)], 2, 160, 115),
}


def clock(first, last, level):
    """A value at NOVICE (and UNRANKED) and at LEGEND, and the leagues between on the straight line."""
    level = max(level, 1)
    return round(first + (last - first) * (level - 1) / 9.0)


def parkour010_layout():
    """The test car's parkour: up a ramp onto two raised decks with a gap between them, and down again,
    along the south road."""
    props = [
        solid("RampUp", [-145, 1.0, -120], [14, 1, 8], PLATFORM, rot=[0, 0, 12.4]),
        solid("DeckA", [-122, 2.5, -120], [32, 1, 8], PLATFORM),
        solid("DeckB", [-92, 2.5, -120], [20, 1, 8], PLATFORM),
        solid("RampDown", [-75, 1.0, -120], [14, 1, 8], PLATFORM, rot=[0, 0, -12.4]),
    ]
    return layout("Parkour010", [(-125, -120, 90, DECK_TOP + 0.5), (-92, -120, 90, DECK_TOP + 0.5),
                                 (-50, -120, 90)], props)


# The other parkours run straight along a road from their trigger: a run-up, a ramp, decks with gaps
# between them (a deck's top height, its start and end in metres from the trigger), each deck a little
# lower than the one before so that a car that clears a gap lands instead of meeting an edge, and a
# ramp down.
# Checkpoints stand on the decks named, and the last one on the road after the ramp down.
PARKOURS = {
    # East along the south road's west end (the test car's parkour, with its second deck lower).
    "010": {"run": 22.5, "decks": [(3.0, 37, 69), (2.6, 73, 93)], "width": 8, "finish": 125},
    # North up the east road's south end, over the south road's crossing.
    "020": {"run": 20, "decks": [(3.0, 33.5, 58), (2.6, 61, 76), (2.2, 79, 98)], "width": 8, "finish": 124},
    # East along the middle road's west end, with longer drops between the decks.
    "030": {"run": 20, "decks": [(3.0, 33.5, 54), (2.4, 57.5, 74), (1.8, 77.5, 92)], "width": 8, "finish": 112},
    # South down the west road's north end, on narrower decks.
    "040": {"run": 20, "decks": [(3.0, 33.5, 52), (2.6, 55.5, 70), (2.2, 73.5, 86)], "width": 7, "finish": 104},
}
RAMP_LENGTH = 14.0  # m, the length of a ramp's box


def ramp(name, start, heading, s0, top, width, up):
    """A ramp whose foot is s0 metres along the heading and whose high end is at the given top height;
    returns the box and where its high end is."""
    angle = math.degrees(math.asin(top / RAMP_LENGTH))
    reach = RAMP_LENGTH * math.cos(math.radians(angle))
    centre_s = s0 + reach / 2 if up else s0 - reach / 2
    x, z = along(start, heading, centre_s)
    centre_y = top / 2 - 0.5 * math.cos(math.radians(angle))
    box = solid(name, [x, centre_y, z], [width, 1, RAMP_LENGTH], PLATFORM, rot=[-angle if up else angle, heading, 0])
    return box, s0 + reach if up else s0 - reach


def parkour_layout(number, level):
    if number == "010" and level == 0:
        return parkour010_layout()
    spec = PARKOURS[number]
    x0, z0, heading = SPOTS[("Parkour", number)]
    start, width, decks = (x0, z0), spec["width"], spec["decks"]
    up, _ = ramp("RampUp", start, heading, spec["run"], decks[0][0], width, True)
    props, points = [up], []
    for n, (top, s0, s1) in enumerate(decks):
        x, z = along(start, heading, (s0 + s1) / 2)
        props.append(solid("Deck%s" % "ABCDE"[n], [x, top - 0.5, z], [width, 1, s1 - s0], PLATFORM,
                           rot=[0, heading, 0]))
        points.append((round(x, 2), round(z, 2), heading, top + 0.5))
    last_top, _, last_end = decks[-1]
    down, _ = ramp("RampDown", start, heading, last_end + RAMP_LENGTH * math.cos(math.asin(last_top / RAMP_LENGTH)),
                   last_top, width, False)
    props.append(down)
    x, z = along(start, heading, spec["finish"])
    points.append((round(x, 2), round(z, 2), heading))
    return layout("Parkour" + number, points, props)


# SMASH-X: the start (x, z, yaw) and the road the boxes line, as a polyline from the start on.
STREET_SHOWS = {
    # East along the south road, then north up the east road.
    "010": ((60, -120, 90), [(60, -120), (120, -120), (120, -10)]),
    # North up the middle road's south end, then east along the south road.
    "020": ((0, -176, 0), [(0, -176), (0, -120), (110, -120)]),
    # East along the north road, then north to the map's edge.
    "030": ((-88, 120, 90), [(-88, 120), (0, 120), (0, 170)]),
    # North up the west road, then east along the middle road.
    "040": ((-120, -88, 0), [(-120, -88), (-120, 0), (-8, 0)]),
}


def street_show_required(level):
    return 1000 + 200 * level


def street_show_layout(number, level):
    """Point boxes (+200) along the road, left and right of its middle in turn, and an anti-box (-200)
    beside every third one; four more point boxes than the goal needs. The start is checkpoint 0."""
    start, path = STREET_SHOWS[number]
    required = street_show_required(level)
    count = required // 200 + 4
    first = 12.0
    spacing = min(12.0, (polyline_length(path) - first - 4) / count)
    # The turns of the road, in metres from the start: no anti-box stands in a turn.
    corners = [polyline_length(path[:n + 1]) for n in range(1, len(path) - 1)]
    boxes, k = [], 0
    for n in range(count):
        s = first + n * spacing
        (x, z), heading = polyline_point(path, s)
        side = 2.0 if n % 2 else -2.0
        a = math.radians(heading)
        boxes.append(trigger("PointBox%d" % n, [x + side * math.cos(a), 0.75, z - side * math.sin(a)],
                             [1.5, 1.5, 1.5], "pointbox",
                             children=[obj("Box", mesh("box", EVENT_MAT + "PointBox"), scale=[1.5, 1.5, 1.5])]))
        if n % 3 == 1 and all(abs(s + 1.5 - c) > 8 for c in corners):
            # Just past the box, nearer the road's edge: a car that swings wide for the box meets it.
            (x, z), heading = polyline_point(path, s + 1.5)
            a = math.radians(heading)
            out = 2.25 * side
            x, z = x + out * math.cos(a), z - out * math.sin(a)
            boxes.append(trigger("AntiBox%d" % k, [x, 0.75, z], [1.5, 1.5, 1.5], "antibox",
                                 children=[obj("Box", mesh("box", EVENT_MAT + "AntiBox"), scale=[1.5, 1.5, 1.5])]))
            k += 1
    return layout("StreetShow" + number, [start], boxes)


# DRIFT-X. Timed: the start (x, z, yaw) on the road, and the ring of cones on the open ground beside it
# that the car drifts round. Checkpoint variant ("free mode"): the checkpoints along the roads.
DRIFT_TIMED = {
    "010": ((-150, 120, 90), (-150, 144)),
    "030": ((116, -94, -90), (94, -94)),
    "050": ((94, 116, 180), (94, 94)),
}
DRIFT_CHECKPOINTS = {
    "020": [(140, 120, -90), (100, 120, -90), (60, 120, -90), (30, 120, -90)],
    "040": [(0, 150, 180), (0, 124, 180), (-30, 120, -90), (-64, 120, -90)],
}


def drift_timed_goal(level):
    """Points and seconds of a timed DRIFT-X: about 42 points a second at every league."""
    level = max(level, 1)
    return 2500 + 200 * (level - 1), 60 + 5 * (level - 1)


def drift_checkpoint_goal(level):
    return 1500 + 300 * level


def drift_timed_layout(number):
    start, (cx, cz) = DRIFT_TIMED[number]
    cones = [solid("Cone%d" % n, [cx + 12 * math.cos(n * math.pi / 4), 0.4, cz + 12 * math.sin(n * math.pi / 4)],
                   [0.5, 0.8, 0.5], EVENT_MAT + "Cone") for n in range(8)]
    return layout("DriftExtreme" + number, [start], cones)


def drift_checkpoint_layout(number):
    return layout("DriftExtreme" + number, DRIFT_CHECKPOINTS[number])


# ---------------------------------------------------------------------------------------------------
# Challenge sets.

def challenge(kind, number, level, cash_reward, **fields):
    x, z, yaw = SPOTS[(kind, number)]
    props = {"type": "EventProperties", "eventType": kind, "eventNo": number, "eventName": kind + number,
             "cashReward": cash_reward, "cupReward": CUP_REWARDS[level], "time": 0, "lap": 0}
    props.update(fields)
    ident = "%s%s" % (kind[0].lower() + kind[1:], number)
    return ident, trigger("%s%s" % (kind, number), [x, 1.0, z], [8, 3, 8], "event", [props], id=ident,
                          rot=[0, yaw, 0], children=[
        obj("Icon", [{"type": "EventIconSpawner", "iconNameToSpawn": kind}], pos=[0, -1.0, 0])])


def bet(level):
    """The bet in the set asset (the bet pricing replaces it for a career with a bought car). Every
    challenge of the test car's league pays 5,000 at no stake: any two of them buy the first car."""
    if level == 0:
        return {"winCash": 5000, "loseCash": 0}
    win = 200 * level * level
    return {"winCash": win, "loseCash": win // 5}


# The challenges of the leagues from NOVICE on: kind, number, cash value at NOVICE (times the league).
LEAGUE_CHALLENGES = [
    ("TimeTrial", "010", 1000), ("TimeTrial", "020", 1250), ("TimeTrial", "030", 1100),
    ("TimeTrial", "040", 1150), ("TimeTrial", "050", 1300),
    ("Parkour", "010", 1100), ("Parkour", "020", 1200), ("Parkour", "030", 1150), ("Parkour", "040", 1250),
    ("StreetShow", "010", 1500), ("StreetShow", "020", 1400), ("StreetShow", "030", 1450),
    ("StreetShow", "040", 1550),
    ("DriftExtreme", "010", 1400), ("DriftExtreme", "020", 1600), ("DriftExtreme", "030", 1350),
    ("DriftExtreme", "040", 1650), ("DriftExtreme", "050", 1450),
]
# The test car's league: one of each kind.
FIRST_CHALLENGES = [("TimeTrial", "010", 500), ("Parkour", "010", 500), ("StreetShow", "010", 500),
                    ("DriftExtreme", "010", 500)]
GROUPS = {"TimeTrial": "timeTrials", "Parkour": "parkours", "StreetShow": "streetShows",
          "DriftExtreme": "driftExtremes"}


def challenge_fields(kind, number, level):
    """The clock, goal and laps of a challenge at a league."""
    if kind == "TimeTrial":
        _, laps, first, last = TIME_TRIALS[number]
        return {"time": clock(first, last, level), "lap": laps}
    if kind == "StreetShow":
        return {"time": 60, "requiredPointsToComplete": street_show_required(level)}
    if kind == "DriftExtreme" and number in DRIFT_TIMED:
        points, seconds = drift_timed_goal(level)
        return {"time": seconds, "requiredPointsToComplete": points}
    if kind == "DriftExtreme":
        return {"driftCheckpointMode": True, "requiredPointsToComplete": drift_checkpoint_goal(level),
                "freeMode": True}
    return {}


def challenge_layout(kind, number, level):
    if kind == "TimeTrial":
        return layout("TimeTrial" + number, TIME_TRIALS[number][0])
    if kind == "Parkour":
        return parkour_layout(number, level)
    if kind == "StreetShow":
        return street_show_layout(number, level)
    if number in DRIFT_TIMED:
        return drift_timed_layout(number)
    return drift_checkpoint_layout(number)


def challenges_of(level):
    return FIRST_CHALLENGES if level == 0 else LEAGUE_CHALLENGES


def write_challenge_sets(speed_cameras):
    """Every league's set: its challenges and, from level 1 on, the speed cameras that
    speed_cameras(level) returns as (children, references); and the layouts of its challenges."""
    for level in range(11):
        groups = {"timeTrials": [], "parkours": [], "streetShows": [], "driftExtremes": []}
        children = []
        base = "Events/%d/" % level
        for kind, number, cash in challenges_of(level):
            fields = dict(bet(level), **challenge_fields(kind, number, level))
            ident, o = challenge(kind, number, level, cash * max(level, 1), **fields)
            groups[GROUPS[kind]].append("#" + ident)
            children.append(o)
            folder = GROUPS[kind][0].upper() + GROUPS[kind][1:]
            write(base + "%s/%s_%s" % (folder, number, kind), challenge_layout(kind, number, level))
        cameras, camera_refs = speed_cameras(level) if level > 0 else ([], [])
        keeper = dict({"type": "EventKeeper", "eventLevel": level, "speedCameras": camera_refs}, **groups)
        write("Events/%d_EventsParent" % level, obj("EventsParent%d" % level, [keeper],
                                                    children=children + cameras))


def write_content(speed_cameras):
    write_materials()
    write_sounds()
    write_markers()
    write_icons()
    write_challenge_sets(speed_cameras)

# ---------------------------------------------------------------------------------------------------
# Widgets of the challenge screens, built with the free-roam generator's widget helpers (passed in as
# w: label, sprite, button, panel, call, tween_alpha, tween_position).

GREEN = [0.15, 0.5, 0.2, 1]  # white reads on it at 4.5:1
RED = [0.7, 0.2, 0.2, 1]
GOLD = [1, 0.85, 0.3, 1]
DARK = [0.05, 0.06, 0.09, 0.9]


def tween_scale(frm, to, duration, enabled=False):
    t = {"type": "TweenScale", "from": frm, "to": to, "duration": duration}
    if not enabled:
        t["enabled"] = False
    return t


def prompt_and_bet_screen(w):
    """The challenge's entry prompt (title and BET) and the bet screen under the controller's
    eventTriggerParent."""
    first = w.panel("First", [obj("TitlePivot", [w.tween_position([0, -40, 0], [0, 0, 0], 0.3, enabled=False),
                                                {"type": "WidgetPanel", "depth": 30}], id="firstTitlePivot",
                                  children=[
        w.sprite("Back", [0, 0, 0], 440, 130, DARK, depth=30),
        w.label("Title", "", [0, 30, 0], 420, 44, 36, color=GOLD, id="eventTitle", depth=31),
        w.button("Bet", "BET", [0, -30, 0], 180, 50, GREEN, [w.call("ActivateAcceptBetParent")], id="betButton",
                 depth=31)])], id="firstParent", depth=30, pos=[0, -140, 0])
    loser = w.sprite("LoseBackground", [150, 20, 0], 260, 70, [0.55, 0.1, 0.1, 0.9], id="loseBackground", depth=41,
                     extra=[{"type": "TweenColor", "from": [0.55, 0.1, 0.1, 0.9], "to": [0.15, 0.5, 0.2, 0.9],
                             "duration": 0.8, "enabled": False}])
    # It rises to stand below the message band under the top bar (the band ends 228 pixels down).
    pivot = obj("Pivot", [w.tween_position([0, -150, 0], [0, -90, 0], 0.3, enabled=False),
                          {"type": "WidgetPanel", "depth": 40}], id="acceptBetPivot", pos=[0, -90, 0], children=[
        w.sprite("Back", [0, 0, 0], 720, 440, DARK, depth=40),
        w.label("Heading", "PLACE YOUR BET", [0, 180, 0], 600, 50, 40, depth=41),
        w.label("WinTitle", "WIN", [-150, 80, 0], 260, 36, 26, depth=41),
        w.sprite("WinBackground", [-150, 20, 0], 260, 70, [0.1, 0.4, 0.15, 0.9], depth=41),
        w.label("Win", "0", [-150, 20, 0], 250, 60, 44, color=[0.6, 1, 0.6, 1], id="acceptWinCash", depth=42),
        w.label("LoseTitle", "YOUR BET", [150, 80, 0], 260, 36, 26, depth=41),
        loser,
        w.label("Lose", "0", [150, 20, 0], 250, 60, 44, id="acceptLoseCash", depth=42),
        w.label("Tip", "", [0, -45, 0], 680, 36, 24, color=GOLD, id="acceptBetTip", depth=41),
        # A clear gap below the video offer, so that the two are not taken for one control.
        w.button("Accept", "ACCEPT", [-130, -162, 0], 220, 64, GREEN, [w.call("StartEvent")], id="acceptButton",
                 depth=41, size=28),
        w.button("Cancel", "CANCEL", [130, -162, 0], 220, 64, RED, [w.call("DisableAcceptBetParent")],
                 id="cancelBetButton", depth=41, size=28),
        w.sprite("Video", [0, -93, 0], 300, 42, [0.8, 0.6, 0.1, 1], id="rewardedVideoButtonBet", depth=41,
                 touchable=True, extra=[{"type": "WidgetButton", "defaultColor": [0.8, 0.6, 0.1, 1],
                                         "onClick": [w.call("ShowRewardedVideoBet")]}],
                 children=[w.label("Caption", "ONCE PER GAME DAY OFFER", [0, 0, 0], 290, 36, 20, depth=42,
                                   id="rewardedVideoBetLabel")]),
        w.panel("VideoAdvisor", [w.label("Text", "WATCH A VIDEO", [250, -93, 0], 160, 36, 20, color=GOLD, depth=42)],
                id="betRewardedVideoAdvisor", depth=42, active=False, extra=[w.tween_alpha(0, 1, 0.4)])])
    bet_panel = w.panel("AcceptBet", [pivot], id="acceptBetParent", depth=40, active=False,
                        extra=[w.tween_alpha(0, 1, 0.3)])
    return [first, bet_panel]


def dashboards(w):
    """The running challenge's HUD: its title and leave control, the four dashboards, the boosts, the
    countdown and the small panels."""
    white = [1, 1, 1, 1]

    def boost(name, ident, method, pos, time_label=None):
        """A boost bought with diamonds, beside the NOS gauge: its name, its price and (for extra time) the
        seconds it adds, all inside the button."""
        rows = 3 if time_label else 2
        top = 12 * (rows - 1)
        children = [w.label("Caption", name, [0, top, 0], 150, 26, 20, depth=12),
                    w.label("Diamonds", "1", [0, top - 24, 0], 150, 24, 18, color=[0.5, 0.9, 1, 1], depth=12,
                            id=ident + "Diamond")]
        if time_label:
            children.append(w.label("Time", "", [0, top - 48, 0], 150, 24, 18, color=GOLD, depth=12, id=time_label))
        return dock(w.sprite(name.title().replace(" ", ""), pos, 160, 12 + 24 * rows, [0.15, 0.35, 0.7, 0.9],
                             id=ident, depth=11, touchable=True, active=False, children=children,
                             extra=[{"type": "WidgetButton", "defaultColor": [0.15, 0.35, 0.7, 0.9],
                                     "onClick": [w.call(method)]}]))

    def slider(ident, pos):
        return obj("Bar", [{"type": "WidgetSprite", "width": 320, "height": 18, "color": [0.2, 0.2, 0.25, 0.9],
                            "depth": 11},
                           {"type": "WidgetSlider", "foregroundWidget": "#" + ident + "Fill", "value": 0}],
                   pos=pos, id=ident, children=[
            obj("Fill", [{"type": "WidgetSprite", "width": 320, "height": 18, "color": [0.95, 0.7, 0.1, 1],
                          "depth": 12, "pivot": "Left"}], pos=[-160, 0, 0], id=ident + "Fill")])

    header = obj("ChallengeBar", [], id="leaveEventButton", active=False, children=[
        w.button("Leave", "LEAVE", [-330, 320, 0], 110, 50, RED, [w.call("LeaveButton")], id="leaveButton", depth=8),
        # Between LEAVE and the HUD's SHOP button; a long title shrinks to fit.
        w.label("Title", "", [-172, 320, 0], 190, 44, 30, color=GOLD, id="dashboardTitle", depth=8)])
    time_trial = w.panel("TimeTrialDashboard", [
        w.label("Timer", "00:00:00", [0, 250, 0], 260, 56, 46, id="timeTrialTimer", depth=11),
        w.label("CheckpointsTitle", "CHECKPOINTS", [-230, 262, 0], 160, 24, 18, depth=11),
        w.label("Completed", "0", [-260, 232, 0], 60, 36, 30, id="completedCheckpoint", depth=11),
        w.label("Slash", "/", [-230, 232, 0], 20, 36, 30, depth=11),
        w.label("Total", "0", [-200, 232, 0], 60, 36, 30, id="totalCheckpoint", depth=11),
        obj("Laps", [], id="timeTrialLapParent", active=False, children=[
            w.label("LapTitle", "LAP", [230, 262, 0], 100, 24, 18, depth=11),
            w.label("Lap", "0", [200, 232, 0], 60, 36, 30, id="currentLap", depth=11),
            w.label("Slash", "/", [230, 232, 0], 20, 36, 30, depth=11),
            w.label("Laps", "0", [260, 232, 0], 60, 36, 30, id="totalLap", depth=11)]),
        obj("NoLap", [], id="timeTrialNoLapParent", active=False, children=[
            w.label("Text", "ONE RUN", [230, 240, 0], 140, 30, 22, depth=11)]),
        boost("EXTRA TIME", "extraTimeTrialButton", "ExtraTime", [420, 150, 0], time_label="extraTimeTime")],
        id="timeTrialDashboard", depth=10, active=False)
    parkour = w.panel("ParkourDashboard", [
        w.label("Title", "CHECKPOINTS", [0, 262, 0], 200, 24, 18, depth=11),
        w.label("Completed", "0", [-30, 232, 0], 60, 36, 30, id="parkourCompleted", depth=11),
        w.label("Slash", "/", [0, 232, 0], 20, 36, 30, depth=11),
        w.label("Total", "0", [30, 232, 0], 60, 36, 30, id="parkourTotal", depth=11),
        # In the top row, in the place of the RESET it stands for during a parkour (clear of the NOS gauge).
        dock(w.sprite("Return", [380, 320, 0], 110, 60, [0.6, 0.3, 0.8, 0.9], id="returnParkourButton", depth=11,
                      touchable=True, active=False,
                      extra=[{"type": "WidgetButton", "defaultColor": [0.6, 0.3, 0.8, 0.9],
                              "onClick": [w.call("ReturnParkour")]}, tween_scale([1.2, 1.2, 1], [1, 1, 1], 0.5)],
                      children=[w.label("Caption", "RETURN", [0, 0, 0], 100, 40, 22, depth=12)])),
        dock(w.label("ReturnAdvisor", "Fell off? Tap RETURN!", [380, 262, 0], 260, 30, 20, color=GOLD,
                     id="returnParkourAdvisor", active=False, depth=11)),
        boost("NEXT CHECKPOINT", "nextCheckpointParkourButton", "NextParkourCheckpoint", [420, 150, 0])],
        id="parkourDashboard", depth=10, active=False)
    street_show = w.panel("StreetShowDashboard", [
        w.label("Timer", "00:00:00", [0, 250, 0], 260, 56, 46, id="streetShowTimer", depth=11),
        slider("streetShowSlider", [0, 205, 0]),
        w.label("Points", "0", [-60, 175, 0], 120, 30, 24, color=[0, 1, 0, 1], id="streetShowCurrentPoints",
                depth=11),
        w.label("Required", "0", [60, 175, 0], 120, 30, 24, id="streetShowRequiredPoints", depth=11),
        boost("EXTRA TIME", "extraTimeSmashButton", "ExtraTimeSmash", [420, 150, 0], time_label="extraTimeSmash"),
        w.label("Finish", "SMASHED!", [0, 120, 0], 400, 50, 40, color=GOLD, id="streetShowFinish", active=False,
                depth=11),
        w.panel("SmashPopup", [w.label("Text", "", [0, 0, 0], 400, 50, 38, id="smashPointLabel", depth=13)],
                id="smashPointParent", depth=13, active=False, pos=[0, 120, 0])],
        id="streetShowDashboard", depth=10, active=False)
    drift = w.panel("DriftExtremeDashboard", [
        slider("driftExtremeSlider", [0, 205, 0]),
        w.label("Points", "0", [-60, 175, 0], 120, 30, 24, color=[0, 1, 0, 1], id="driftExtremeCurrentPoints",
                depth=11),
        w.label("Required", "0", [60, 175, 0], 120, 30, 24, id="driftExtremeRequiredPoints", depth=11),
        obj("Time", [], id="driftExtremeTimeParent", active=False, children=[
            w.label("Timer", "00:00:00", [0, 250, 0], 260, 56, 46, id="driftExtremeTimer", depth=11)]),
        obj("Checkpoints", [], id="driftExtremeCheckpointParent", active=False, children=[
            w.label("Title", "CHECKPOINTS", [0, 274, 0], 200, 24, 18, depth=11),
            w.label("Current", "0", [-30, 242, 0], 60, 40, 32, id="driftCurrentCheckpoint", depth=11),
            w.label("Slash", "/", [0, 242, 0], 20, 40, 32, depth=11),
            w.label("Total", "0", [30, 242, 0], 60, 40, 32, id="driftTotalCheckpoints", depth=11)]),
        boost("DOUBLE DRIFT", "doubleDriftButton", "DoubleDrift", [420, 150, 0]),
        dock(obj("DoubleDriftRunning", [], id="doubleDriftParent", active=False, children=[
            w.label("Text", "x2 DRIFT", [420, 170, 0], 160, 30, 22, color=GOLD, depth=11),
            obj("Bar", [{"type": "WidgetSprite", "width": 160, "height": 12, "color": [0.2, 0.2, 0.25, 0.9],
                         "depth": 11},
                        {"type": "WidgetSlider", "foregroundWidget": "#doubleDriftFill", "value": 1},
                        {"type": "SliderDecreaseValueOverTime", "time": 10, "slider": "#doubleDriftSlider"}],
                pos=[420, 145, 0], id="doubleDriftSlider", children=[
                obj("Fill", [{"type": "WidgetSprite", "width": 160, "height": 12, "color": [0.3, 0.9, 0.4, 1],
                              "depth": 12, "pivot": "Left"}], pos=[-80, 0, 0], id="doubleDriftFill")])])),
        w.panel("DriftFinished", [
            obj("Completed", [], id="driftCompletedParent", children=[
                w.label("Text", "DRIFT COMPLETED!", [0, 0, 0], 500, 50, 40, color=GOLD, depth=12)]),
            obj("NotCompleted", [], id="driftNotCompletedParent", children=[
                w.label("Text", "NOT ENOUGH POINTS! DRIFT MORE AND COME BACK", [0, 0, 0], 900, 50, 34,
                        color=[1, 0.4, 0.3, 1], depth=12)])],
            id="driftFinishedParent", depth=12, active=False, pos=[0, 100, 0],
            extra=[w.tween_alpha(0, 1, 0.3), tween_scale([1.3, 1.3, 1], [1, 1, 1], 0.3)]),
        w.label("WrongWay", "WRONG WAY!", [0, 60, 0], 500, 70, 60, color=[1, 0.2, 0.2, 1], id="wrongWayParent",
                active=False, depth=12)],
        id="driftExtremeDashboard", depth=10, active=False)
    countdown = w.panel("Countdown", [
        w.label("Text", "", [0, 0, 0], 400, 140, 120, color=white, id="starterWaitLabel", depth=50,
                extra=[w.tween_alpha(0, 1, 0.3, enabled=False), tween_scale([2, 2, 1], [1, 1, 1], 0.3)])],
        id="starterWaitParent", depth=50, active=False, pos=[0, 60, 0],
        extra=[w.tween_alpha(0, 1, 0.2, enabled=False), tween_scale([1.1, 1.1, 1], [1, 1, 1], 0.2)])
    # Under the dashboard's figures and over the drift's score popup, between the minimap and the boost; it
    # stays whole for 3 s, then fades.
    free_mode = w.panel("FreeMode", [
        w.label("Title", "FREE MODE", [0, 15, 0], 300, 34, 28, color=GOLD, depth=50),
        w.label("Text", "Drift anywhere, then pass the checkpoints!", [0, -12, 0], 560, 26, 20, depth=50)],
        id="freeModeStart", active=False, depth=50, pos=[0, 128, 0],
        extra=[w.tween_alpha(1, 0, 0.8, delay=3.2, finished="DisableFreeModeParent")])
    loading = w.label("EventLoading", "GET READY...", [0, -60, 0], 400, 40, 30, id="eventLoadingParent",
                      active=False, depth=50)
    time_up = w.label("TimeIsUp", "TIME IS UP!", [0, 60, 0], 500, 70, 60, color=[1, 0.3, 0.2, 1],
                      id="timeisupParent", active=False, depth=50)
    return [header, time_trial, parkour, street_show, drift, countdown, free_mode, loading, time_up]


def rays(o):
    """The sprite object drawn as the hub's celebration sunburst (the same picture, from its atlas)."""
    o["components"][0].update({"atlas": "MenuObjects/Celebration", "spriteName": "Rays"})
    return o


def results(w):
    """The results root: the completed panel, the counting rows, the cups, the promotion and the
    failure screen."""
    def row(name, title, ident, y, color=(1, 1, 1, 1)):
        return obj(name, [w.tween_position([0, -1000, 0], [0, y, 0], 0.3, enabled=False),
                          {"type": "WidgetPanel", "depth": 52}], id=ident + "Row", pos=[0, -1000, 0], children=[
            w.label("Title", title, [-130, 0, 0], 260, 40, 28, depth=53, align="MiddleRight"),
            w.label("Value", "0", [130, 0, 0], 240, 40, 32, color=list(color), depth=53, id=ident + "Label",
                    align="MiddleLeft")])

    cash = w.panel("Cash", [
        row("TotalBet", "TOTAL BET", "eventFinishedTotalBet", 90),
        row("YourBet", "YOUR BET", "eventFinishedYourBet", 40),
        row("Bonus", "BONUS", "eventFinishedBonus", -10),
        row("YouWin", "YOU WIN", "eventFinishedYouWin", -70, color=[0.6, 1, 0.6, 1])],
        id="eventFinishedCashParent", depth=52, active=False)
    cups = w.panel("Cups", [row("Cups", "COLLECTED CUPS", "eventFinishedCup", 20, color=GOLD)],
                   id="eventFinishedCupParent", depth=52, active=False)
    promotion = w.panel("NextLevel", [
        w.label("Title", "PROMOTED!", [0, 150, 0], 500, 60, 50, color=GOLD, depth=53),
        # A translucent glow behind the league's icon; turning, it stays clear of the title and the name.
        rays(w.sprite("Vortex", [0, 30, 0], 170, 170, [1, 0.85, 0.3, 0.35], id="nextLeaguePivot", depth=29,
                      extra=[w.tween_alpha(0, 0.35, 0.6, enabled=False), tween_scale([0.3, 0.3, 1], [1, 1, 1], 0.6),
                             {"type": "TweenRotation", "to": [0, 0, 180], "duration": 3, "enabled": False}])),
        obj("IconPosition", [], pos=[0, 30, 0], id="nextLeagueIconPosition"),
        # Sparks thrown up from the league's icon as the promotion shows, under the texts.
        obj("Sparks", [{"type": "WidgetParticles", "width": 10, "height": 10, "depth": 52, "count": 60, "seed": 5,
                        "lifetime": 2.6, "speed": 800, "speedSpread": 0.6, "angle": 90, "arc": 160, "drag": 1.6,
                        "gravity": 480, "pieceWidth": 12, "pieceHeight": 6,
                        "colors": [[1, 0.85, 0.2, 1], [1, 0.95, 0.6, 1], [1, 0.6, 0.15, 1], [1, 1, 1, 1]]}],
            pos=[0, 30, 0]),
        w.label("League", "", [0, -80, 0], 500, 50, 44, id="nextLevelLabel", depth=53),
        w.button("Continue", "CONTINUE", [0, -170, 0], 240, 64, GREEN, [w.call("FinishedContinue")],
                 id="nextLeagueContinueButton", depth=54, size=28, active=False,
                 extra=[w.tween_alpha(0, 1, 0.4)])],
        id="nextLevelParent", depth=52, active=False)
    failed = w.panel("Failed", [
        w.label("Title", "CHALLENGE FAILED", [0, 120, 0], 700, 70, 56, color=[1, 0.35, 0.3, 1], depth=53),
        w.label("Text", "Your stake is lost. Try again?", [0, 50, 0], 700, 40, 28, depth=53),
        w.panel("Buttons", [
            w.button("Retry", "RETRY", [-130, -80, 0], 220, 64, GREEN, [w.call("RetryButton")], id="retryButton",
                     depth=54, size=28),
            w.button("Leave", "LEAVE", [130, -80, 0], 220, 64, RED, [w.call("LeaveButton")], id="failedLeaveButton",
                     depth=54, size=28)],
            id="eventFailedButtonsParent", depth=54, active=False, extra=[w.tween_alpha(0, 1, 0.4)])],
        id="eventFailedParent", depth=52, active=False)
    pivot = obj("ScalePivot", [tween_scale([1.08, 1.08, 1], [1, 1, 1], 0.25), {"type": "WidgetPanel", "depth": 51}],
                id="eventFinishedScalePivot", children=[
        w.sprite("Back", [0, 0, 0], 820, 460, DARK, depth=51),
        w.panel("Completed", [w.label("Title", "CHALLENGE COMPLETED!", [0, 20, 0], 800, 80, 60, color=GOLD,
                                      depth=53)], id="eventFinishedCompletedParent", depth=52, active=False),
        cash, cups, promotion, failed,
        w.button("Continue", "CONTINUE", [0, -170, 0], 240, 64, GREEN, [w.call("FinishedContinue")],
                 id="eventFinishedContinueButton", depth=54, size=28, active=False,
                 extra=[w.tween_alpha(0, 1, 0.4)])])
    flash = w.cover(w.sprite("FlashEvent", [0, 0, 0], 1280, 720, [1, 1, 1, 1], id="flashEvent", depth=58,
                             active=False, extra=[w.tween_alpha(1, 0, 0.4)]))
    return w.panel("Results", [pivot, flash], id="finishedParent", depth=50, active=False, pos=[0, -20, 0])


def pause_challenge_page(w):
    return w.panel("ChallengePage", [
        w.label("Text", "A challenge is running.", [0, -140, 0], 600, 36, 24, color=GOLD, depth=12),
        w.button("Leave", "LEAVE CHALLENGE", [0, -190, 0], 260, 50, RED, [w.call("PlayGame"), w.call("LeaveButton")],
                 depth=12)], id="pauseChallangeParent", depth=11, active=False)


def flash_continue(w):
    return w.sprite("FlashContinue", [0, 0, 0], 1280, 720, [1, 1, 1, 1], id="flashEventContinue", depth=72,
                    active=False, extra=[w.tween_alpha(1, 0, 0.6, finished="DisableFaderPanel")])


# The controller's references to the challenge widgets above.
MENU_REFS = {
    "eventTitleLabel": "#eventTitle", "firstParent": "#firstParent", "firstTitlePivot": "#firstTitlePivot",
    "acceptBetParent": "#acceptBetParent", "acceptBetPivot": "#acceptBetPivot",
    "acceptWinCashLabel": "#acceptWinCash", "acceptLoseCashLabel": "#acceptLoseCash",
    "acceptBetTipLabel": "#acceptBetTip", "acceptButton": "#acceptButton", "cancelBetButton": "#cancelBetButton",
    "betRewardedVideoAdvisorParent": "#betRewardedVideoAdvisor", "rewardedVideoButtonBet": "#rewardedVideoButtonBet",
    "rewardedVideoBetLabel": "#rewardedVideoBetLabel", "loseBackground": "#loseBackground",
    "loseBackgroundColor": [0.55, 0.1, 0.1, 0.9],
    "leaveEventButton": "#leaveEventButton", "currentDashboardTitleLabel": "#dashboardTitle",
    "timeTrialDashboardParent": "#timeTrialDashboard", "parkourDashboardParent": "#parkourDashboard",
    "streetShowDashboardParent": "#streetShowDashboard", "driftExtremeDashboardParent": "#driftExtremeDashboard",
    "timeTrialTimerLabel": "#timeTrialTimer", "streetShowTimerLabel": "#streetShowTimer",
    "driftExtremeTimerLabel": "#driftExtremeTimer", "completedCheckpointLabel": "#completedCheckpoint",
    "totalCheckpointLabel": "#totalCheckpoint", "timeTrialLapParent": "#timeTrialLapParent",
    "timeTrialNoLapParent": "#timeTrialNoLapParent", "currentLapLabel": "#currentLap", "totalLapLabel": "#totalLap",
    "parkourCompleted": "#parkourCompleted", "parkourTotal": "#parkourTotal",
    "returnParkourButton": "#returnParkourButton", "returnParkourAdvisorParent": "#returnParkourAdvisor",
    "streetShowSlider": "#streetShowSlider", "streetShowCurrentPointsLabel": "#streetShowCurrentPoints",
    "streetShowRequiredPointsLabel": "#streetShowRequiredPoints", "streetShowFinishParent": "#streetShowFinish",
    "smashPointParent": "#smashPointParent", "smashPointLabel": "#smashPointLabel",
    "driftExtremeSlider": "#driftExtremeSlider", "driftExtremeCurrentPointsLabel": "#driftExtremeCurrentPoints",
    "driftExtremeRequiredPointsLabel": "#driftExtremeRequiredPoints",
    "driftExtremeTimeParent": "#driftExtremeTimeParent", "driftExtremeCheckpointParent": "#driftExtremeCheckpointParent",
    "driftCurrentCheckpointLabel": "#driftCurrentCheckpoint", "driftTotalCheckpointsLabel": "#driftTotalCheckpoints",
    "driftFinishedParent": "#driftFinishedParent", "driftCompletedParent": "#driftCompletedParent",
    "driftNotCompletedParent": "#driftNotCompletedParent", "wrongWayParent": "#wrongWayParent",
    "doubleDriftButton": "#doubleDriftButton", "doubleDriftParent": "#doubleDriftParent",
    "doubleDriftSlider": "#doubleDriftSlider", "doubleDriftSliderDecrease": "#doubleDriftSlider",
    "doubleDriftDiamondLabel": "#doubleDriftButtonDiamond",
    "extraTimeTrialButton": "#extraTimeTrialButton", "extraTimeTrialDiamondLabel": "#extraTimeTrialButtonDiamond",
    "extraTimeTimeLabel": "#extraTimeTime", "extraTimeSmashButton": "#extraTimeSmashButton",
    "extraTimeSmashDiamondLabel": "#extraTimeSmashButtonDiamond", "extraTimeSmashLabel": "#extraTimeSmash",
    "nextCheckpointParkourButton": "#nextCheckpointParkourButton",
    "nextCheckpointDiamondLabel": "#nextCheckpointParkourButtonDiamond",
    "starterWaitParent": "#starterWaitParent", "starterWaitLabel": "#starterWaitLabel",
    "freeModeStart": "#freeModeStart", "eventLoadingParent": "#eventLoadingParent", "timeisupParent": "#timeisupParent",
    "finishedParent": "#finishedParent", "flashEvent": "#flashEvent", "eventFinishedScalePivot": "#eventFinishedScalePivot",
    "eventFinishedCompletedParent": "#eventFinishedCompletedParent", "eventFinishedCashParent": "#eventFinishedCashParent",
    "eventFinishedCupParent": "#eventFinishedCupParent",
    "eventFinishedTotalBetRow": "#eventFinishedTotalBetRow", "eventFinishedYourBetRow": "#eventFinishedYourBetRow",
    "eventFinishedBonusRow": "#eventFinishedBonusRow", "eventFinishedYouWinRow": "#eventFinishedYouWinRow",
    "eventFinishedCupRow": "#eventFinishedCupRow", "eventFinishedTotalBetLabel": "#eventFinishedTotalBetLabel",
    "eventFinishedYourBetLabel": "#eventFinishedYourBetLabel", "eventFinishedBonusLabel": "#eventFinishedBonusLabel",
    "eventFinishedYouWinLabel": "#eventFinishedYouWinLabel", "eventFinishedCupLabel": "#eventFinishedCupLabel",
    "eventFinishedContinueButton": "#eventFinishedContinueButton", "nextLeagueContinueButton": "#nextLeagueContinueButton",
    "nextLevelParent": "#nextLevelParent", "nextLevelLabel": "#nextLevelLabel", "nextLeaguePivot": "#nextLeaguePivot",
    "nextLeagueIconPosition": "#nextLeagueIconPosition", "eventFailedParent": "#eventFailedParent",
    "eventFailedButtonsParent": "#eventFailedButtonsParent", "flashEventContinue": "#flashEventContinue",
    "pauseChallangeParent": "#pauseChallangeParent", "pauseFreeroamParent": "#pauseFreeroamParent",
    "allGamePlayButtons": ["#pauseButton", "#cameraButton", "#resetButton"], "restartCarButton": "#resetButton",
}
