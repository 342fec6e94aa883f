#!/usr/bin/env python3
"""Writes the free-roam content of the game: the scene "Freeroam" (a small open map of primitives with
its roads, ramps, buildings, spawn points, restart zones, shop entrances, pickups and zones, and the
HUD, pause menu and popups as widget trees), the layouts it places (24 cash-pickup layouts, 6
parked-car layouts, the first-car barriers and arrows), the speed cameras of every league's challenge
set, the small assets the driving loop instantiates (navigation arrow, league icons, booster, debris,
effects) and its sounds and textures.

The map is laid out on the x-z plane around the origin, +z north; roads are visual strips on the flat
ground, so the car meets no edges. Widgets use a 1280 x 720 virtual screen with (0, 0) at its centre.

Run from anywhere: tools/make_freeroam_assets.py (it rewrites the files and folders it owns)."""
import math
import random
import shutil

import types

import freeroam_challenges as challenges
import freeroam_map
from freeroam_map import luminance
from assetwriter import ASSETS, png, write_json as write
from assetwriter import wav as write_wav, write_samples
import groundart
import hudart
import leaguebadge
import meshkit
import musicsynth
from make_car_assets import obj, r
from widgetdock import cover, dock

# Sounds are written one by one over the old ones: other generators keep theirs under "Audios" too.
OWNED = ["Freeroam", "CashParents", "Misc/CarParents", "Misc/LeagueIcons", "Audios/CrashHuman", "Audios/Music", "Events",
         "Traffic"]
OWNED_FILES = ["Misc/FirstMapLocked", "Misc/CarShopFirstArrows", "Misc/TuningShopFirstArrows", "Misc/NavArrow",
               "Misc/SpeedBooster", "Misc/TntEffect", "Misc/PointBoxRigidbody", "Misc/AntiBoxRigidbody",
               "Misc/GravitySound", "Misc/BrokenCone", "Scenes/Freeroam", "TimerObject"] + [
    "MenuObjects/%sCursor" % kind for kind, _, _ in freeroam_map.CURSOR_KINDS]

LEAGUES = leaguebadge.LEAGUES

# ---------------------------------------------------------------------------------------------------
# Output helpers: the car generator's (JSON, PNG and WAV writers, the object builder).


def mesh(primitive, material):
    return [{"type": "MeshFilter", "primitive": primitive}, {"type": "MeshRenderer", "materials": [material]}]


def box(name, pos, size, material, collider=True, rot=None, tag=None, id=None, extra=None, children=None):
    components = mesh("box", material)
    if collider:
        components.append({"type": "BoxCollider"})
    return obj(name, components + (extra or []), children, pos=pos, rot=rot, scale=size, tag=tag, id=id)


def trigger(name, pos, size, tag, extra=None, children=None, id=None, rot=None):
    """An invisible trigger volume of the given size (its children are not scaled with it)."""
    return obj(name, [{"type": "BoxCollider", "isTrigger": True, "size": r(size)}] + (extra or []), children,
               pos=pos, rot=rot, tag=tag, id=id)


MAT = "Freeroam/Materials/"


def write_materials():
    lit = {"Grass": [0.3, 0.46, 0.25, 1], "Asphalt": [0.16, 0.16, 0.18, 1], "Line": [0.9, 0.9, 0.85, 1],
           "Concrete": [0.62, 0.62, 0.6, 1], "Ramp": [0.85, 0.45, 0.12, 1], "BuildingA": [0.55, 0.5, 0.46, 1],
           "BuildingB": [0.42, 0.47, 0.55, 1], "BuildingC": [0.7, 0.66, 0.55, 1], "Glass": [0.25, 0.35, 0.45, 1],
           "Cash": [0.15, 0.75, 0.25, 1], "Diamond": [0.4, 0.85, 1.0, 1], "Item": [1.0, 0.8, 0.1, 1],
           "Camera": [0.2, 0.2, 0.22, 1], "Barrier": [0.85, 0.15, 0.12, 1], "Cone": [1.0, 0.45, 0.05, 1],
           "Arrow": [1.0, 0.85, 0.1, 1], "ParkedCar": [0.3, 0.32, 0.6, 1], "Lamp": [0.25, 0.25, 0.25, 1],
           "Sand": [0.76, 0.68, 0.48, 1], "Water": [0.15, 0.3, 0.5, 1], "Shop": [0.8, 0.2, 0.2, 1],
           "Tuning": [0.2, 0.5, 0.85, 1], "Bark": [0.36, 0.26, 0.18, 1]}
    # The ground, the roads and the buildings are textured (a tile repeated over the face); the
    # pictures are grey so that each material keeps its colour (which the map picture shows).
    textured = {"Grass": ("Freeroam/Textures/Grass", [80, 80]), "Sand": ("Freeroam/Textures/Sand", [60, 60]),
                "Asphalt": ("Freeroam/Textures/Asphalt", [1, 38]),
                "BuildingA": ("Freeroam/Textures/Facade", [5, 6]), "BuildingB": ("Freeroam/Textures/Facade", [4, 8]),
                "BuildingC": ("Freeroam/Textures/Facade", [6, 5])}
    lit["AsphaltEW"] = lit["Asphalt"]
    textured["AsphaltEW"] = ("Freeroam/Textures/Asphalt", [38, 1])
    for name, color in lit.items():
        m = {"kind": "material", "shader": "Kestrel/Lit", "color": color}
        if name in textured:
            m["mainTexture"], m["mainTextureScale"] = textured[name]
        write(MAT + name, m)
    write_ground_textures()
    write_hud_atlas()
    # Heavy materials get the cheap shader at graphics level 0; the main building's texture follows the
    # time of day.
    write(MAT + "Foliage", {"kind": "material", "shader": "Legacy Shaders/Diffuse", "color": [0.2, 0.5, 0.2, 1]})
    write(MAT + "MainBuilding", {"kind": "material", "shader": "Mobile/DiffuseCustom",
                                 "mainTexture": "Misc/MainBuildingAtlasDay"})
    write(MAT + "LampGlass", {"kind": "material", "shader": "Kestrel/Emissive", "color": [1, 0.92, 0.75, 1],
                              "colors": {"_EmissionColor": [0.9, 0.8, 0.55, 1]}})
    write(MAT + "Glow", {"kind": "material", "shader": "Mobile/Particles/Additive", "color": [1, 0.9, 0.6, 1]})

    def atlas(night):
        def pixel(x, y):
            window = (x % 8) in (2, 3, 4, 5) and (y % 8) in (2, 3, 4, 5)
            if window:
                lit_window = night and ((x // 8) * 7 + (y // 8) * 3) % 5 != 0
                return (255, 220, 140, 255) if lit_window else (40, 60, 80, 255)
            return (60, 58, 64, 255) if night else (170, 160, 150, 255)
        return pixel

    png("Misc/MainBuildingAtlasDay", 64, 64, atlas(False))
    png("Misc/MainBuildingAtlasNight", 64, 64, atlas(True))


# The driving HUD's pictures: name, place in the atlas (x, y, width, height) and painter.
HUD_ATLAS_SIZE = (512, 256)


def hud_atlas_cells():
    return [("GasPedal", (0, 0, 96, 144), hudart.icon(96, 144, "gas")),
            ("BrakePedal", (96, 0, 96, 128), hudart.icon(96, 128, "brake")),
            ("Lever", (192, 0, 32, 128), hudart.plate(32, 128, None, fill=(255, 255, 255), fill_alpha=1.0,
                                                      tint=(150, 150, 158))),
            ("NosButton", (224, 0, 96, 96), hudart.plate(96, 96, "nitro", fill=(215, 215, 222), fill_alpha=1.0,
                                                         icon_box=(0.32, 0.04, 0.68, 0.34))),
            ("Badge", (320, 0, 128, 48), hudart.pill(128, 48)),
            ("SteeringWheel", (320, 48, 192, 192), hudart.steering_wheel(192)),
            ("RpmDial", (96, 144, 112, 112), hudart.dial(112, 10000, 500, 2000, 4000, 1000, red_from=7000,
                                                         angle_min=0, angle_max=50, sector=True)),
            ("ArrowLeft", (0, 144, 96, 96), hudart.icon(96, 96, "left")),
            ("ArrowRight", (208, 128, 96, 96), hudart.icon(96, 96, "right"))]


def write_hud_atlas():
    cells = hud_atlas_cells()
    png("Freeroam/HUD/ControlsAtlas", HUD_ATLAS_SIZE[0], HUD_ATLAS_SIZE[1], hudart.atlas(cells))
    write("Freeroam/HUD/Controls", hudart.atlas_data("Freeroam/HUD/ControlsAtlas", HUD_ATLAS_SIZE, cells))


def write_ground_textures():
    """Grass with darker tufts, sand with ripples and grains, asphalt with grit, and a facade of windows;
    every tile repeats seamlessly."""
    png("Freeroam/Textures/Grass", 128, 128, groundart.grass)
    png("Freeroam/Textures/Sand", 128, 128, groundart.sand)
    png("Freeroam/Textures/Asphalt", 64, 64, groundart.asphalt)
    grey, fine = groundart.grey, groundart.tiled_noise(22, 32)

    def facade(x, y):
        # Two storeys of two windows a tile: frames, glass with a sky sheen, a sill.
        cx, cy = x % 32, y % 32
        if 5 <= cx <= 26 and 6 <= cy <= 24:
            if cx in (5, 26) or cy in (6, 24) or cx == 16:
                return grey(0.55)
            sheen = 0.28 + 0.25 * max(0.0, 1 - abs((cx - cy) - 4) / 8)
            return (int(70 * sheen + 40), int(95 * sheen + 50), int(130 * sheen + 70), 255)
        if 25 <= cy <= 26 and 4 <= cx <= 27:
            return grey(0.95)
        return grey(0.88 + 0.08 * fine(x / 4, y / 4))
    png("Freeroam/Textures/Facade", 64, 64, facade)


def wav(path, seconds, sample):
    write_wav(path, seconds, 22050, sample)


def write_sounds():
    def tone(freq, decay, noise=0.0, rng=random.Random(7)):
        return lambda t: (math.sin(2 * math.pi * freq * t) * (1 - noise) + (rng.random() * 2 - 1) * noise) * \
            math.exp(-t * decay)

    write_samples("Audios/GeneralClick", musicsynth.click(22050, pitch=1.15), 22050)
    wav("Audios/SpeedCaptured", 0.5, lambda t: math.sin(2 * math.pi * (900 + 600 * (t > 0.12)) * t) * math.exp(-t * 5))
    wav("Audios/GravityLoopUp", 0.9, lambda t: math.sin(2 * math.pi * (200 + 500 * t) * t) * 0.6 * (1 - t / 0.9))
    wav("Audios/GravityDown", 0.7, lambda t: math.sin(2 * math.pi * (700 - 600 * t) * t) * 0.6 * (1 - t / 0.7))
    wav("Audios/GravityLoop", 1.0, lambda t: 0.35 * math.sin(2 * math.pi * 110 * t) * (0.7 + 0.3 * math.sin(6 * t)))
    wav("Audios/BoxImpact", 0.3, tone(120, 14, 0.6))
    for n, freq in enumerate([180, 240, 300], start=1):
        wav("Audios/CrashHuman/Crash%d" % n, 0.4, tone(freq, 9, 0.5))
    write_music()


MUSIC_RATE = 16000  # Hz: the loop is long, and what it plays stays well under half of this


def write_music():
    """The map's music: a one-bar intro (the chords with a drum fill) into a 16-bar loop of about 31 s
    with a lead, chords, bass and drums; every note ends inside the loop, so that it joins cleanly."""
    progression = [[0, 4, 7], [9, 12, 16], [5, 9, 12], [7, 11, 14]]  # D Bm G A in D
    loop = musicsynth.Song(MUSIC_RATE, 124, 16, seed=3)
    loop.chords(progression, gain=0.08, octave=62)
    loop.bass(progression, gain=0.22, octave=38)
    loop.drums(fill_every=4)
    loop.melody(progression, musicsynth.SCALE_MAJOR, gain=0.13, octave=74)
    write_samples("Audios/Music/FreeroamLoop", loop.samples(0.75), MUSIC_RATE)
    intro = musicsynth.Song(MUSIC_RATE, 124, 2, seed=4)
    intro.chords(progression[:1] + progression[3:], gain=0.08, octave=62)
    intro.bass(progression[:1] + progression[3:], gain=0.2, octave=38)
    intro.drums(fill_every=2, from_bar=1)
    write_samples("Audios/Music/FreeroamIntro", intro.samples(0.6), MUSIC_RATE)


# ---------------------------------------------------------------------------------------------------
# The map. Roads run along x = -120, 0, 120 (north-south) and z = -120, 0, 120 (east-west).

ROAD_LINES = [-120, 0, 120]
HALF = 200  # the ground is 400 m a side


def roads():
    out = []
    for x in ROAD_LINES:
        out.append(obj("RoadNS%d" % x, mesh("box", MAT + "Asphalt"), pos=[x, 0.01, 0], scale=[12, 0.02, 2 * HALF - 20]))
    for z in ROAD_LINES:
        out.append(obj("RoadEW%d" % z, mesh("box", MAT + "AsphaltEW"), pos=[0, 0.015, z], scale=[2 * HALF - 20, 0.02, 12]))
    for x in ROAD_LINES:
        for k in range(-8, 9):
            out.append(obj("LineNS%d_%d" % (x, k), mesh("box", MAT + "Line"), pos=[x, 0.03, k * 20 + 10],
                           scale=[0.25, 0.01, 5]))
    # Lane markings (drawn only, no colliders): solid edge lines on every road, broken centre lines on
    # the east-west roads, stopping short of the crossings.
    marks = []
    for line in ROAD_LINES:
        for side in (-1, 1):
            for n, (a, b) in enumerate(((-190, -127), (-113, -7), (7, 113), (127, 190))):
                mid, length = (a + b) / 2, b - a
                marks.append(obj("EdgeNS%d_%d_%d" % (line, side, n), mesh("box", MAT + "Line"),
                                 pos=[line + side * 5.5, 0.028, mid], scale=[0.18, 0.01, length]))
                marks.append(obj("EdgeEW%d_%d_%d" % (line, side, n), mesh("box", MAT + "Line"),
                                 pos=[mid, 0.033, line + side * 5.5], scale=[length, 0.01, 0.18]))
        for k in range(-9, 9):
            x = k * 20 + 10
            if min(abs(x - c) for c in ROAD_LINES) > 9:
                marks.append(obj("LineEW%d_%d" % (line, k), mesh("box", MAT + "Line"), pos=[x, 0.035, line],
                                 scale=[5, 0.01, 0.25]))
    return [obj("Roads", children=out + [obj("LaneMarkings", children=marks)])]


def ramps():
    """Kickers for jumps: a slope rising to the north, a gap, and a landing slope."""
    out = []
    for n, (x, z, angle) in enumerate([(60, 30, 14), (-60, -60, 18), (0, 60, 12)]):
        length = 14.0
        rise = length * math.sin(math.radians(angle))
        out.append(box("Ramp%d" % n, [x, rise / 2 - 0.3, z], [8, 1, length], MAT + "Ramp", rot=[-angle, 0, 0]))
        out.append(box("Landing%d" % n, [x, rise / 2 - 0.3, z + 36], [10, 1, length + 6], MAT + "Ramp",
                       rot=[angle * 0.6, 0, 0]))
    return [obj("Ramps", children=out)]


def buildings():
    out = []
    rng = random.Random(11)
    spots = [(-60, 60), (60, -60), (-60, -150), (150, 60), (-150, 60), (60, 150), (-150, -60), (150, -150),
             (-60, 150), (170, 170)]
    for n, (x, z) in enumerate(spots):
        w, d, h = rng.uniform(16, 30), rng.uniform(16, 30), rng.uniform(10, 40)
        material = MAT + ["BuildingA", "BuildingB", "BuildingC"][n % 3]
        out.append(box("Building%d" % n, [x, h / 2, z], [w, h, d], material))
    # The main building, whose windows light up at night.
    out.append(box("MainBuilding", [-30, 22, -30], [24, 44, 24], MAT + "MainBuilding", id="mainBuilding"))
    return [obj("Buildings", children=out)]


def shops():
    """The tuning shop and the car shop with their entrance triggers (named after the shops' scenes)."""
    def shop(name, x, z, material, trigger_id):
        # The entrance faces the road between the hall and the middle of the map, where the shop's arrows
        # lead and its spawn point stands.
        front = -1 if z > 0 else 1
        return obj(name + "Building", children=[
            box("Hall", [x, 6, z], [28, 12, 20], material),
            box("Sign", [x, 13, z + front * 10.2], [14, 2, 0.3], MAT + "Line", collider=False),
            trigger(name, [x, 2, z + front * 16], [14, 4, 8], "ShopTrigger", id=trigger_id)])
    return [shop("TuningShop", 30, -150, MAT + "Tuning", "tuningShopTrigger"),
            shop("CarShop", -30, 150, MAT + "Shop", "carShopTrigger")]


def spawn_points():
    return [obj("CarStartPositionMain", pos=[0, 0.3, -20], id="spawnMain"),
            obj("CarStartPositionTuning", pos=[30, 0.3, -125], rot=[0, 0, 0], id="spawnTuning"),
            obj("CarStartPositionCarShop", pos=[-30, 0.3, 125], rot=[0, 180, 0], id="spawnCarShop")]


def restart_zones():
    """The lake and the void under the map put the car back on the nearest road."""
    def points(prefix, spots):
        return [obj("%s%d" % (prefix, n), pos=[x, 0, z], rot=[0, yaw, 0], id="%s%d" % (prefix, n))
                for n, (x, z, yaw) in enumerate(spots)]
    lake_points = points("LakeRestart", [(120, 90, 0), (90, 120, 90)])
    void_points = points("VoidRestart", [(0, -20, 0), (120, 0, 0), (-120, 0, 0), (0, 120, 180)])
    lake = trigger("Lake", [160, -1, 100], [40, 4, 30], "restartZone",
                   [{"type": "RestartCarPositions", "restartPositions": ["#LakeRestart0", "#LakeRestart1"]}],
                   children=[obj("Water", mesh("box", MAT + "Water"), pos=[0, 1.02, 0], scale=[40, 0.02, 30])])
    void = trigger("OutOfMap", [0, -30, 0], [2000, 10, 2000], "restartZone",
                   [{"type": "RestartCarPositions", "restartPositions": ["#VoidRestart%d" % n for n in range(4)]}])
    return [obj("RestartZones", children=[lake, void] + lake_points + void_points)]


def world_pickups():
    """Diamonds and collectibles kept for the career once taken (cash comes from the placed layouts)."""
    out = []
    for n, (x, z) in enumerate([(120, -60), (-120, 90), (60, 120), (-90, -120)]):
        out.append(trigger("Diamond%d" % n, [x, 1.2, z], [2, 2, 2], "diamond",
                           [{"type": "DiamondProperties", "diamondID": "%03d" % (n + 1)}],
                           children=[obj("Gem", mesh("sphere", MAT + "Diamond"), scale=[0.9, 1.3, 0.9]),
                                     ]))
    out.append(trigger("MapPiecePort", [-120, 1.2, -150], [2, 2, 2], "item",
                       [{"type": "ItemProperties", "itemType": "CollectibleMap", "itemID": "PORT"}],
                       children=[obj("Piece", mesh("box", MAT + "Item"), scale=[1.2, 1.2, 0.2])]))
    out.append(trigger("Trophy", [0, 1.2, 150], [2, 2, 2], "item",
                       [{"type": "ItemProperties", "itemType": "Trophy", "itemID": "001"}],
                       children=[obj("Cup", mesh("cylinder", MAT + "Item"), scale=[0.6, 0.8, 0.6])]))
    return [obj("Pickups", children=out)]


def zones():
    out = []
    # A strip that pushes the car on (its own booster lives while the car is on it).
    out.append(trigger("SpeedBoost", [0, 1, -80], [10, 2, 16], "speedBoost",
                       children=[obj("Strip", mesh("box", MAT + "Arrow"), pos=[0, -0.97, 0], scale=[10, 0.02, 16])]))
    # A floating zone above the west road.
    out.append(trigger("NoGravityZone", [-120, 5, 60], [16, 10, 30], "interactiveTrigger",
                       [{"type": "InteractiveTrigger", "voidEnterName": "EnterNoGravityZone",
                         "voidExitName": "ExitNoGravityZone"}]))
    # The city centre: its props, the reverb of the streets and the street lights' pull on the night.
    out.append(trigger("CityCentre", [0, 5, 0], [100, 10, 100], "interactiveTrigger",
                       [{"type": "InteractiveTrigger", "voidEnterName": "EnableLightingPoints",
                         "voidExitName": "DisableLightingPoints"}]))
    out.append(trigger("Streets", [0, 5, 120], [100, 10, 30], "interactiveTrigger",
                       [{"type": "InteractiveTrigger", "voidEnterName": "AudioReverbZoneEnter",
                         "voidExitName": "AudioReverbZoneExit"}]))
    # A detail area: its benches and bins show only while the car is near.
    out.append(trigger("ParkDetailArea", [60, 5, 60], [50, 10, 50], "detailArea", id="detailArea0", children=[
        obj("Detail", children=[box("Bench%d" % n, [n * 4 - 6, 0.4 - 5, 0], [2, 0.8, 0.6], MAT + "Concrete")
                                for n in range(4)])]))
    # Cones to knock over.
    for n in range(4):
        out.append(trigger("Cone%d" % n, [8 + n * 3, 0.5, 40], [0.6, 1, 0.6], "destructibleProp",
                           [{"type": "DestructibleProp", "objectToInstantiate": "Misc/BrokenCone"}],
                           children=[obj("Body", mesh("cylinder", MAT + "Cone"), scale=[0.4, 0.5, 0.4])]))
    return [obj("Zones", children=out)]


def street_lights():
    """Lamp posts: their lights are night objects (tag "no"); their heads are the lighting points. A car
    that leaves the road hits the pole."""
    posts, points = [], []
    for n, (x, z) in enumerate([(8, -30), (-8, 30), (8, 30), (-8, -30), (8, 90), (-8, -90)]):
        points.append("#lampPoint%d" % n)
        posts.append(obj("LampPost%d" % n, children=[
            box("Pole", [x, 3, z], [0.2, 6, 0.2], MAT + "Lamp"),
            box("Arm", [x - math.copysign(0.7, x), 6.05, z], [1.4, 0.1, 0.1], MAT + "Lamp", collider=False),
            box("Lantern", [x - math.copysign(1.3, x), 5.95, z], [0.55, 0.14, 0.3], MAT + "LampGlass", collider=False),
            obj("Head", pos=[x, 6.2, z], id="lampPoint%d" % n),
            obj("Light", [{"type": "Light", "lightType": "Point", "color": [1, 0.85, 0.6, 1], "intensity": 1.5,
                           "range": 14}], pos=[x, 6, z], tag="no")]))
    return posts, points


def roadside_props():
    """Trees along the outer sides of the west and east roads and concrete barriers closing the roads'
    ends; each stands clear of the roads (at least 3 m beyond an edge, away from the driving lines) and
    has a collider where a car would hit it."""
    crown = meshkit.Mesh()
    # A lumpy crown: four rings of seven corners, each ring turned half a step from the last, capped.
    secs = []
    for y, rad in ((-0.75, 0.62), (-0.2, 1.0), (0.4, 0.9), (0.85, 0.45)):
        secs.append([(rad * math.cos(2 * math.pi * (k + 0.5 * (y > 0)) / 7), y, rad * math.sin(2 * math.pi * (k + 0.5 * (y > 0)) / 7))
                     for k in range(7)])
    crown.loft(secs)
    meshkit.write("Freeroam/Meshes/Crown", crown.fit())
    barrier = meshkit.Mesh()
    profile = [(-0.3, -0.5), (0.3, -0.5), (0.3, -0.35), (0.12, -0.1), (0.09, 0.5), (-0.09, 0.5), (-0.12, -0.1),
               (-0.3, -0.35)]
    barrier.loft([[(-0.5, y, x) for x, y in profile], [(0.5, y, x) for x, y in profile]])
    meshkit.write("Freeroam/Meshes/Barrier", barrier.fit())
    trees, barriers = [], []
    k = 0
    for x in (-120, 120):
        for n, z in enumerate((-100, -75, -50, -25, 25, 50, 75, 100)):
            tx = x + (13 if x > 0 else -13)  # on the map's outer side of the road
            trees.append(obj("Tree%d" % k, [{"type": "BoxCollider", "center": [0, 1.5, 0], "size": [0.5, 3, 0.5]}],
                             pos=[tx, 0, z], rot=[0, (k * 47) % 360, 0], children=[
                obj("Trunk", mesh("cylinder", MAT + "Bark"), pos=[0, 1.5, 0], scale=[0.4, 1.5, 0.4]),
                obj("Crown", [{"type": "MeshFilter", "mesh": "Freeroam/Meshes/Crown"},
                              {"type": "MeshRenderer", "materials": [MAT + "Foliage"]}], pos=[0, 4.2, 0],
                    scale=[3.4, 2.6, 3.4])]))
            k += 1
    k = 0
    for line in ROAD_LINES:
        for end in (-1, 1):
            for piece in (-1, 0, 1):
                for name, pos, yaw in (("BarrierNS", [line + piece * 4, 0.45, end * 193], 0),
                                       ("BarrierEW", [end * 193, 0.45, line + piece * 4], 90)):
                    barriers.append(obj("%s%d" % (name, k), [{"type": "MeshFilter", "mesh": "Freeroam/Meshes/Barrier"},
                                                            {"type": "MeshRenderer", "materials": [MAT + "Concrete"]},
                                                            {"type": "BoxCollider"}],
                                        pos=pos, rot=[0, yaw, 0], scale=[4, 0.9, 0.6]))
                    k += 1
    return [obj("RoadsideProps", children=trees + barriers)]


def parked_car(name, x, z, yaw):
    return box(name, [x, 0.75, z], [1.8, 1.5, 4.2], MAT + "ParkedCar", rot=[0, yaw, 0])


def write_layouts():
    # Cash bundles: 24 layouts of eight bundles along the roads.
    for n in range(24):
        rng = random.Random(100 + n)
        bundles = []
        for k in range(8):
            along = rng.uniform(-170, 170)
            line = rng.choice(ROAD_LINES)
            x, z = (line + rng.uniform(-3, 3), along) if rng.random() < 0.5 else (along, line + rng.uniform(-3, 3))
            bundles.append(trigger("Cash%d" % k, [x, 1, z], [2, 2, 2], "cash",
                                   children=[obj("Bills", mesh("box", MAT + "Cash"), scale=[1.2, 0.5, 0.7])]))
        write("CashParents/%d" % n, obj("CashParent%d" % n, children=bundles))
    # Parked cars: 6 layouts beside the roads.
    for n in range(6):
        rng = random.Random(300 + n)
        cars = []
        for k in range(6):
            line = rng.choice(ROAD_LINES)
            along = rng.uniform(-160, 160)
            if rng.random() < 0.5:
                cars.append(parked_car("ParkedCar%d" % k, line + 8.5, along, 0))
            else:
                cars.append(parked_car("ParkedCar%d" % k, along, line + 8.5, 90))
        write("Misc/CarParents/%d" % n, obj("CarParent%d" % n, children=cars))
    # Closed areas until the first car, and the arrows that lead to the shops.
    write("Misc/FirstMapLocked", obj("FirstMapLocked", children=[
        box("BarrierEast", [185, 1, 0], [1, 2, 380], MAT + "Barrier"),
        trigger("LockedEast", [175, 3, 0], [16, 6, 380], "lockedMap", [{"type": "LockedMapKeeper", "mapName": "BUY A CAR"}])]))

    def arrows(name, points):
        return obj(name, children=[obj("Arrow%d" % k, mesh("box", MAT + "Arrow"), pos=[x, 0.05, z], rot=[0, yaw, 0],
                                       scale=[1.5, 0.05, 4]) for k, (x, z, yaw) in enumerate(points)])
    write("Misc/CarShopFirstArrows", arrows("CarShopFirstArrows", [(0, 40, 0), (0, 80, 0), (-10, 120, -90),
                                                                   (-25, 125, 0)]))
    write("Misc/TuningShopFirstArrows", arrows("TuningShopFirstArrows", [(0, -60, 180), (0, -100, 180),
                                                                         (15, -120, 90), (28, -128, 180)]))


def write_small_assets():
    write("Misc/NavArrow", obj("NavArrow", [{"type": "NavArrow", "above": [0, 2.4, 0]}], children=[
        obj("Shaft", mesh("box", MAT + "Arrow"), scale=[0.25, 0.12, 1.2]),
        obj("Tip", mesh("box", MAT + "Arrow"), pos=[0, 0, 0.7], rot=[0, 45, 0], scale=[0.6, 0.12, 0.6])]))
    write("Misc/SpeedBooster", obj("SpeedBooster", [{"type": "SpeedBooster"}]))
    burst = {"type": "ParticleSystem", "autodestruct": True,
             "main": {"duration": 0.5, "loop": False, "startLifetime": 0.8, "startSpeed": 12, "startSize": 1.2,
                      "startColor": [1, 0.6, 0.2, 1], "maxParticles": 80, "worldSpace": True},
             "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 60}]},
             "shape": {"shape": "Sphere", "radius": 0.5}}
    write("Misc/TntEffect", obj("TntEffect", [burst, {"type": "TimedDestroyer", "time": 2}]))
    for name, color in [("PointBoxRigidbody", [0.2, 0.9, 0.3, 1]), ("AntiBoxRigidbody", [0.9, 0.2, 0.2, 1])]:
        debris = dict(burst)
        debris["main"] = dict(burst["main"], startColor=color, startSpeed=4, startSize=0.3, gravityModifier=1)
        # Debris rises at 1 m/s, scaled by the car's speed when a box is hit.
        debris["velocityOverLifetime"] = {"enabled": True, "velocity": [0, 1, 0], "yMultiplier": 1}
        del debris["autodestruct"]
        write("Misc/" + name, obj(name, [{"type": "TimedDestroyer", "time": 3}], children=[
            obj("Debris", [debris])]))
    write("Misc/BrokenCone", obj("BrokenCone", [{"type": "TimedDestroyer", "time": 6}], children=[
        obj("Piece%d" % k, mesh("box", MAT + "Cone") + [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 2}],
            pos=[k * 0.2 - 0.2, 0.2 + k * 0.15, 0], rot=[k * 25, k * 40, 0], scale=[0.3, 0.25, 0.3]) for k in range(3)]))
    write("Misc/GravitySound", obj("GravitySound", [{"type": "AudioSource", "clip": "Audios/GravityLoop",
                                                      "loop": True, "volume": 0.6}]))
    # League icons: a badge in the league's colour with its name, a widget tree under the top bar.
    for level in range(len(LEAGUES)):
        write("Misc/LeagueIcons/%d" % level, leaguebadge.league_badge(level))


def speed_cameras(level):
    """The speed cameras of a league's challenge set, and the set's references to them. Each camera: a
    trigger tagged "speedCamera" across the road, its icon post, and an info trigger 40 m before it."""
    cameras = [(0, -60, 0), (120, 40, 0), (-40, 0, 90)]  # x, z, heading the car drives through it
    children, refs = [], []
    for n, (x, z, heading) in enumerate(cameras):
        number = "%03d" % ((n + 1) * 10)
        required = 60 + 5 * level + 10 * n
        cam_id = "camera%d" % n
        refs.append("#" + cam_id)
        children.append(trigger("SpeedCamera" + number, [x, 2, z], [12, 4, 2], "speedCamera", [
            {"type": "EventProperties", "eventType": "SpeedCamera", "eventNo": number, "eventName": "SpeedCamera",
             "cashReward": 150 * (level + 1) + 50 * n, "cupReward": 0, "winCash": 100 * (level + 1),
             "loseCash": 50 * (level + 1)},
            {"type": "SpeedCameraKeeper", "requiredSpeed": required}], id=cam_id, rot=[0, heading, 0], children=[
            obj("Post", mesh("box", MAT + "Camera"), pos=[7, 1, 0], scale=[0.3, 6, 0.3]),
            obj("Icon", [{"type": "EventIconRotator"}] + mesh("box", MAT + "Camera"), pos=[7, 4.5, 0],
                scale=[0.8, 0.6, 1.0]),
            trigger("InfoTrigger", [0, 0, -40], [12, 4, 2], "eventInfoTrigger")]))
    return children, refs


# ---------------------------------------------------------------------------------------------------
# Widgets. Positions are virtual pixels from the screen's centre (y up); depths order widgets within
# the one root.

WHITE = [1, 1, 1, 1]
DARK = [0.05, 0.06, 0.09, 0.85]
MENU = "#menu"


def call(method, args=None, target=MENU, component="MenuController"):
    d = {"target": target, "method": method}
    if component:
        d["component"] = component
    if args is not None:
        d["args"] = args
    return d


def tween_alpha(frm, to, duration, enabled=True, finished=None, delay=0.0):
    t = {"type": "TweenAlpha", "from": frm, "to": to, "duration": duration}
    if not enabled:
        t["enabled"] = False
    if delay:
        t["startDelay"] = delay
    if finished:
        t["onFinished"] = [call(finished)]
    return t


def tween_position(frm, to, duration, enabled=True):
    t = {"type": "TweenPosition", "from": frm, "to": to, "duration": duration}
    if not enabled:
        t["enabled"] = False
    return t


def label(name, text, pos, w=220, h=40, size=24, color=WHITE, id=None, depth=5, extra=None, active=None,
          align=None, outline=True):
    """A text; outlined in black, so that it reads over the pale sand and the sky as over a panel."""
    c = {"type": "WidgetLabel", "text": text, "width": w, "height": h, "fontSize": size, "color": color,
         "depth": depth}
    if outline:
        c.update({"effect": "Outline", "effectColor": [0, 0, 0, 1], "effectDistance": [1.5, 1.5]})
    if align:
        c["alignment"] = align
    return obj(name, [c] + (extra or []), pos=pos, id=id, active=active)


def HUD_PICTURE(name):
    """The widget-sprite fields that draw a picture of the driving HUD's atlas."""
    return {"atlas": "Freeroam/HUD/Controls", "spriteName": name}


def sprite(name, pos, w, h, color, id=None, depth=0, touchable=False, extra=None, children=None, active=None,
           fill=None, picture=None):
    c = {"type": "WidgetSprite", "width": w, "height": h, "color": color, "depth": depth}
    if picture:
        c.update(HUD_PICTURE(picture))
    if touchable:
        c["touchable"] = True
    if fill is not None:
        c["fillAmount"] = fill
    return obj(name, [c] + (extra or []), children, pos=pos, id=id, active=active)


def button(name, caption, pos, w, h, color, on_click, id=None, extra=None, size=22, depth=2, active=None):
    return sprite(name, pos, w, h, color, id=id, depth=depth, touchable=True, active=active,
                  extra=[{"type": "WidgetButton", "defaultColor": color, "onClick": on_click}] + (extra or []),
                  children=[label("Caption", caption, [0, 0, 0], w - 8, h - 6, size, depth=depth + 1,
                                  color=[0.08, 0.09, 0.12, 1] if luminance(color) > 0.18 else WHITE,
                                  outline=luminance(color) <= 0.18)])


def panel(name, children, id=None, depth=0, alpha=1.0, active=None, extra=None, pos=None):
    c = {"type": "WidgetPanel", "depth": depth}
    if alpha != 1.0:
        c["alpha"] = alpha
    return obj(name, [c] + (extra or []), children, pos=pos, id=id, active=active)


def slider(name, caption, pos, id, on_change):
    return obj(name, [{"type": "WidgetSprite", "width": 300, "height": 26, "color": [0.25, 0.25, 0.3, 1],
                       "depth": 12, "touchable": True},
                      {"type": "WidgetSlider", "foregroundWidget": "#" + id + "Fill", "value": 0.5,
                       "onChange": [call(on_change)]}], pos=pos, id=id, children=[
        obj("Fill", [{"type": "WidgetSprite", "width": 300, "height": 26, "color": [0.95, 0.7, 0.1, 1],
                      "depth": 13, "pivot": "Left"}], pos=[-150, 0, 0], id=id + "Fill"),
        label("Caption", caption, [-260, 0, 0], 200, 30, 20, depth=13)])


def widget_kit():
    return types.SimpleNamespace(label=label, sprite=sprite, button=button, panel=panel, call=call,
                                 tween_alpha=tween_alpha, tween_position=tween_position, cover=cover)


def hud():
    """The driving HUD: speed, gear, distances, score popup, nitrous, the pedals and steering."""
    grey = [0.2, 0.22, 0.28, 0.85]
    # The steering arrows' icons stand inset on their plates, so each plate's own colour shows round them.
    arrow = [0.92, 0.93, 0.96, 1]
    controls = [
        obj("GasPedal", [{"type": "WidgetSprite", "width": 140, "height": 200, "color": [0.2, 0.6, 0.25, 0.9],
                          "depth": 10, "touchable": True}, {"type": "GasButton", "gasSpritePivot": "#gasPivot"}],
            pos=[560, -230, 0], id="gasButton", children=[
                sprite("Pedal", [0, 0, 0], 120, 170, [0.3, 0.8, 0.35, 1], id="gasPivot", depth=11, picture="GasPedal")]),
        obj("BrakePedal", [{"type": "WidgetSprite", "width": 120, "height": 160, "color": [0.7, 0.2, 0.2, 0.9],
                            "depth": 10, "touchable": True}, {"type": "BrakeButton", "brakeSpritePivot": "#brakePivot"}],
            pos=[400, -250, 0], children=[sprite("Pedal", [0, 0, 0], 100, 130, [0.85, 0.3, 0.3, 1],
                                                 id="brakePivot", depth=11, picture="BrakePedal")]),
        obj("HandBrake", [{"type": "WidgetSprite", "width": 100, "height": 120, "color": grey, "depth": 10,
                           "touchable": True}, {"type": "HandBrakeButton", "handBrakeSpritePivot": "#handBrakePivot"}],
            pos=[250, -270, 0], id="handBrakeButton", children=[
                sprite("Lever", [0, 0, 0], 30, 100, [0.8, 0.8, 0.85, 1], id="handBrakePivot", depth=11, picture="Lever")]),
        obj("NosParent", [], pos=[0, 0, 0], id="nosParent", children=[obj("NosPivot", [], id="nosPivot", children=[
            obj("NosButton", [{"type": "WidgetSprite", "width": 110, "height": 110, "color": [0.2, 0.4, 0.9, 0.9],
                              "depth": 10, "touchable": True, **HUD_PICTURE("NosButton")}, {"type": "NOSButton"}],
                pos=[560, -40, 0], children=[
                label("Caption", "NOS", [0, 0, 0], 100, 40, 26, depth=11)]),
            sprite("NosBar1", [430, 20, 0], 120, 14, [0.3, 0.6, 1, 1], id="nosBar1", depth=10, fill=1),
            sprite("NosBar2", [430, 40, 0], 120, 14, [0.3, 0.6, 1, 1], id="nosBar2", depth=10, fill=0),
            sprite("NosBar3", [430, 60, 0], 120, 14, [0.3, 0.6, 1, 1], id="nosBar3", depth=10, fill=0)])]),
        obj("Arrows", [], id="arrowsParent", children=[
            obj("Left", [{"type": "WidgetSprite", "width": 160, "height": 160, "color": grey, "depth": 10,
                          "touchable": True}, {"type": "ArrowsControlButton", "left": True}], pos=[-540, -250, 0],
                id="leftArrow", children=[sprite("Icon", [0, 0, 0], 104, 104, arrow, depth=11, picture="ArrowLeft")]),
            obj("Right", [{"type": "WidgetSprite", "width": 160, "height": 160, "color": grey, "depth": 10,
                           "touchable": True}, {"type": "ArrowsControlButton", "right": True}], pos=[-340, -250, 0],
                id="rightArrow", children=[sprite("Icon", [0, 0, 0], 104, 104, arrow, depth=11, picture="ArrowRight")])]),
        obj("Wheel", [], id="steeringParent", active=False, children=[
            obj("SteeringWheel", [{"type": "WidgetSprite", "width": 260, "height": 260, "color": [0.75, 0.77, 0.82, 0.9],
                                   "depth": 10, "touchable": True, **HUD_PICTURE("SteeringWheel")},
                                  {"type": "SteeringWheel"}], pos=[-440, -200, 0],
                id="steeringWheel", children=[sprite("Spoke", [0, 0, 0], 240, 24, [0.8, 0.8, 0.85, 1], depth=11),
                                              sprite("Top", [0, 110, 0], 24, 40, [0.95, 0.6, 0.1, 1], depth=11)])]),
        obj("Tilt", [{"type": "AccelerometerInputSetter"}], id="tiltParent", active=False),
        obj("ManualGears", [], id="manualGears", active=False, children=[
            button("GearUp", "+", [420, -60, 0], 70, 60, grey, [call("GearUp")]),
            button("GearDown", "-", [420, -140, 0], 70, 60, grey, [call("GearDown")])]),
    ]
    buttons = [
        button("Pause", "II", [590, 320, 0], 80, 60, grey, [call("PauseGame")], id="pauseButton"),
        button("Camera", "CAM", [490, 320, 0], 90, 60, grey, [call("ChangeCamera")], id="cameraButton"),
        button("Reset", "RESET", [380, 320, 0], 110, 60, grey, [call("ResetCar")], id="resetButton"),
        sprite("Repair", [260, 320, 0], 110, 60, grey, depth=2, touchable=True, extra=[
            {"type": "WidgetButton", "defaultColor": grey}, {"type": "RepairButton"}],
            children=[label("Caption", "REPAIR", [0, 0, 0], 100, 50, 22, depth=3)]),
        button("RewardedVideo", "FREE CASH", [120, 320, 0], 150, 60, [0.8, 0.6, 0.1, 0.9], [call("ShowRewardedAdGameplay")],
               id="rewardedGameplay"),
    ] + freeroam_map.hud_buttons(grey)
    dash = [
        # The speedometer stands above the steering arrows, clear of the car and its number plate.
        label("Speed", "0", [-470, -100, 0], 200, 70, 64, id="speedLabel"),
        label("Unit", "KPH", [-470, -150, 0], 120, 30, 22, id="kmhLabel"),
        label("Gear", "1", [-360, -100, 0], 60, 60, 44, color=[1, 0.8, 0.2, 1], id="gearLabel"),
        # The rev gauge's face under the needle (which turns 5 degrees a 1,000 rpm from straight up).
        obj("RpmDial", [{"type": "WidgetSprite", "width": 170, "height": 170, "color": [1, 1, 1, 0.9], "depth": 5,
                         **HUD_PICTURE("RpmDial")}], pos=[-590, -140, 0]),
        obj("RpmNeedle", [{"type": "WidgetSprite", "width": 6, "height": 70, "color": [1, 0.3, 0.2, 1],
                           "depth": 6, "pivot": "Bottom"}], pos=[-590, -140, 0], id="rpmNeedle"),
        label("DriveKM", "0.0", [-560, 320, 0], 140, 36, 26, id="driveKMLabel"),
        label("DriveUnit", "KM", [-470, 320, 0], 60, 36, 22, id="kmLabel"),
        label("Score", "0", [-560, 280, 0], 140, 36, 26, color=[1, 0.8, 0.2, 1], id="bountyLabel"),
        label("ExtraNos", "+0", [560, 70, 0], 120, 40, 28, color=[0.4, 0.7, 1, 1], id="extraNosLabel", active=False,
              extra=[tween_alpha(1, 0, 1.2, enabled=False, finished="DisableExtraNosLabel"),
                     tween_position([560, 70, 0], [560, 120, 0], 1.2, enabled=False)]),
        freeroam_map.minimap(),
        # Beside the minimap it points to; part of the HUD, so that it goes with it under the pause panel.
        label("ClickMapAdvisor", "Tap the map to see the whole city!", [-420, 60, 0], 360, 40, 22,
              id="clickMapAdvisor", active=False, depth=8),
    ]
    popup = panel("ScorePopup", [
        label("Type", "JUMP", [0, 30, 0], 500, 50, 40, id="scoreTypeLabel"),
        label("Score", "0 m", [0, -20, 0], 400, 50, 44, id="scoreLabel")],
        id="scorePopup", depth=0, active=False, pos=[0, 50, 0],  # under the message band, above the car
        extra=[tween_alpha(1, 0, 0.6, enabled=False, finished="DisableScorePopup")])
    # On a screen wider than 16:9 the controls and readouts keep to its sides.
    for o in controls + buttons + dash:
        dock(o)
    return panel("HUD", controls + buttons + dash + [popup] + challenges.dashboards(widget_kit()), id="hud", depth=0)


def top_bar():
    # The bar spans a wide screen; the name keeps to its left end, the league badge and "+500" to its right
    # end, the figures stay together in the middle.
    return dock(panel("TopBar", [
        sprite("Back", [0, 320, 0], 1280, 70, DARK, depth=20),
        label("Player", "", [-470, 320, 0], 300, 40, 26, id="playerNameLabel", depth=21),
        label("CashTitle", "CASH", [-230, 320, 0], 80, 30, 18, depth=21),
        label("Cash", "0", [-130, 320, 0], 160, 40, 28, color=[0.5, 1, 0.5, 1], id="cashLabel", depth=21),
        label("DiamondTitle", "DIAMONDS", [30, 320, 0], 110, 30, 18, depth=21),
        label("Diamond", "0", [130, 320, 0], 100, 40, 28, color=[0.5, 0.9, 1, 1], id="diamondLabel", depth=21),
        label("CupTitle", "CUPS", [250, 320, 0], 80, 30, 18, depth=21),
        label("Cup", "0", [330, 320, 0], 100, 40, 28, color=[1, 0.85, 0.3, 1], id="cupLabel", depth=21),
        obj("LeagueIconPosition", [], pos=[520, 320, 0], id="leagueIconPosition"),
        freeroam_map.top_bar_video_button()],
        id="topBar", depth=20, active=False, extra=[tween_alpha(0, 1, 0.3)]), reach=400)


def pause_menu():
    grey = [0.25, 0.27, 0.33, 1]
    general = panel("General", [
        label("DriveTitle", "DRIVEN", [-200, 120, 0], 200, 40, 26, depth=12),
        label("Drive", "0.00", [0, 120, 0], 200, 40, 30, id="pauseDriveLabel", depth=12),
        label("DriftTitle", "DRIFTED", [-200, 70, 0], 200, 40, 26, depth=12),
        label("Drift", "0.00", [0, 70, 0], 200, 40, 30, id="pauseDriftLabel", depth=12),
        label("JumpTitle", "JUMPED", [-200, 20, 0], 200, 40, 26, depth=12),
        label("Jump", "0.00", [0, 20, 0], 200, 40, 30, id="pauseJumpLabel", depth=12),
        button("HeadLights", "LIGHTS", [-300, -80, 0], 140, 56, WHITE, [call("HeadLightsButton")], id="headLightButton",
               depth=12),
        button("ABS", "ABS", [-140, -80, 0], 120, 56, WHITE, [call("AbsButton")], id="absButton", depth=12),
        button("TCS", "TCS", [0, -80, 0], 120, 56, WHITE, [call("TcsButton")], id="tcsButton", depth=12),
        button("ESP", "ESP", [140, -80, 0], 120, 56, [0.5, 0.5, 0.5, 1], [call("EspButton")], id="espButton", depth=12),
        # The traffic row is free roam's; during a challenge (on empty roads) its page stands there instead.
        obj("Traffic", [], id="pauseFreeroamParent", children=[
            button("ShortTraffic", "DENSE", [-80, -160, 0], 140, 56, grey, [call("ShortTrafficOffset")], depth=12),
            button("LongTraffic", "LIGHT", [80, -160, 0], 140, 56, grey, [call("LongTrafficOffset")], depth=12)]),
        challenges.pause_challenge_page(widget_kit())],
        id="pauseGeneral", depth=11)
    settings = panel("Settings", [
        button("KM", "KM", [-120, 150, 0], 120, 50, WHITE, [call("UseKM")], id="kmButton", depth=12),
        button("Mile", "MILE", [20, 150, 0], 120, 50, WHITE, [call("UseMile")], id="mileButton", depth=12),
        button("Arrows", "ARROWS", [-200, 90, 0], 140, 50, WHITE, [call("ActivateArrowsController")],
               id="arrowsButton", depth=12),
        button("Steering", "WHEEL", [-40, 90, 0], 140, 50, WHITE, [call("ActivateSteeringController")],
               id="steeringButton", depth=12),
        button("TiltButton", "TILT", [120, 90, 0], 140, 50, WHITE, [call("ActivateTiltController")], id="tiltButton",
               depth=12),
        button("Automatic", "AUTO", [-120, 30, 0], 120, 50, WHITE, [call("AutomaticShiftingButton")],
               id="automaticButton", depth=12),
        button("Manual", "MANUAL", [20, 30, 0], 120, 50, WHITE, [call("ManualShiftingButton")], id="manualButton",
               depth=12),
        slider("AudioVolume", "VOLUME", [100, -20, 0], "audioSlider", "SetAudioVolume"),
        slider("CameraDistance", "CAMERA", [100, -60, 0], "cameraSlider", "SetCameraViewDistance"),
        slider("ArrowSensitivity", "ARROWS", [100, -100, 0], "arrowSlider", "SetArrowSensitivity"),
        slider("WheelSensitivity", "WHEEL", [100, -140, 0], "wheelSlider", "SetSteeringWheelSensitivity"),
        slider("TiltSensitivity", "TILT", [100, -180, 0], "tiltSlider", "SetTiltSensitivity"),
        slider("ControlSize", "SIZE", [100, -220, 0], "guiSizeSlider", "SetGuiSizeValue")],
        id="pauseSettings", depth=11, active=False)
    return panel("Pause", [
        sprite("Back", [0, -20, 0], 1000, 560, DARK[:3] + [1], depth=10),  # opaque: nothing of the game shows through
        label("Title", "PAUSED", [0, 220, 0], 300, 50, 40, depth=11),
        button("GeneralTab", "GENERAL", [-330, 220, 0], 160, 50, grey, [call("OpenPauseGeneral")], depth=11),
        sprite("GeneralActive", [-330, 190, 0], 160, 6, [1, 0.8, 0.1, 1], id="generalActive", depth=11),
        button("SettingsTab", "SETTINGS", [330, 220, 0], 160, 50, grey, [call("OpenPauseSettings")], depth=11),
        sprite("SettingsActive", [330, 190, 0], 160, 6, [1, 0.8, 0.1, 1], id="settingsActive", depth=11,
               active=False),
        button("Resume", "RESUME", [0, -270, 0], 220, 50, [0.2, 0.6, 0.25, 1], [call("PlayGame")], depth=11),
        button("Market", "SHOP", [330, -270, 0], 160, 50, [0.85, 0.65, 0.1, 1], [call("OpenMarket")], depth=11),
        button("Garage", "GARAGE", [-330, -270, 0], 200, 50, grey, [], depth=11,
               extra=[{"type": "SceneOpenerButton", "sceneName": "MainGarage"}]),
        general, settings], id="pause", depth=10, active=False,
        extra=[tween_alpha(0, 1, 0.3)])


def popups():
    """Messages and the panels pickups, shops, speed cameras and boosts open."""
    # The text sits on a dark band of its own, so it reads on sky, sand and road; the band fades with it.
    message_label = label("Text", "", [0, 0, 0], 730, 56, 21, id="messageLabel", depth=40,
                          extra=[tween_alpha(1, 0, 4, finished="DisableMessage")])
    message_label["children"] = [sprite("Band", [0, 0, 0], 740, 56, [0.03, 0.04, 0.07, 0.7], depth=39)]
    # It rises below the top buttons, between the minimap and the nitrous bars, clear of every control.
    message = obj("Message", [], id="messageParent", active=False, children=[
        obj("Pivot", [tween_position([0, 130, 0], [0, 160, 0], 0.5)], id="messagePivot", children=[message_label])])
    cash = obj("GeneralCash", [], id="generalCash", active=False, children=[
        obj("Pivot", [tween_position([0, 40, 0], [0, 90, 0], 1.0),
                      tween_alpha(1, 0, 1.5, finished="DisableGeneralCash")], id="generalCashPivot", children=[
            label("Text", "", [0, 0, 0], 400, 50, 34, color=[0.4, 1, 0.4, 1], id="generalCashLabel", depth=40)])])
    diamond = obj("DiamondCollect", [], id="diamondCollect", active=False, children=[
        obj("Pivot", [{"type": "TweenRotation", "to": [0, 0, 360], "duration": 1},
                      tween_alpha(1, 0, 1.5, finished="DisableDiamond")], id="diamondPivot", children=[
            sprite("Gem", [0, 40, 0], 60, 60, [0.4, 0.85, 1, 1], depth=40),
            label("Text", "+1 DIAMOND", [0, -20, 0], 300, 40, 30, depth=41)]),
        obj("Vortex", [tween_alpha(0.8, 0, 1.2), {"type": "TweenScale", "from": [0.5, 0.5, 1], "to": [2, 2, 1],
                                                  "duration": 1.2},
                       {"type": "TweenRotation", "to": [0, 0, -180], "duration": 1.2},
                       {"type": "WidgetSprite", "width": 160, "height": 160, "color": [0.4, 0.85, 1, 0.5],
                        "depth": 39}], id="diamondVortex")])
    map_piece = panel("MapCollected", [
        sprite("Background", [0, 0, 0], 520, 200, DARK, id="mapCollectedBackground", depth=40,
               extra=[{"type": "TweenScale", "from": [0.6, 0.6, 1], "to": [1, 1, 1], "duration": 0.3}]),
        label("Text", "MAP PIECE FOUND!", [0, 30, 0], 480, 50, 34, depth=41),
        button("Close", "OK", [0, -50, 0], 120, 50, [0.2, 0.6, 0.25, 1], [call("DisableMapCollected")], depth=42)],
        id="mapCollected", depth=40, active=False, extra=[tween_alpha(0, 1, 0.3)])
    shop = panel("ShopEnter", [obj("Pivot", [tween_position([0, -60, 0], [0, 0, 0], 0.3)], id="shopEnterPivot",
                                   children=[
        sprite("Back", [0, 0, 0], 520, 200, DARK, depth=40),
        label("Title", "", [0, 60, 0], 480, 50, 36, id="shopEnterTitle", depth=41),
        label("Description", "", [0, 10, 0], 480, 40, 24, id="shopEnterDescription", depth=41),
        sprite("Enter", [0, -55, 0], 180, 56, [0.2, 0.6, 0.25, 1], id="shopEnterButton", depth=41, touchable=True,
               extra=[{"type": "WidgetButton", "defaultColor": [0.2, 0.6, 0.25, 1]}, {"type": "SceneOpenerButton"}],
               children=[label("Caption", "ENTER", [0, 0, 0], 170, 50, 26, depth=42)])])],
        id="shopEnter", depth=40, active=False, pos=[0, -120, 0], extra=[tween_alpha(0, 1, 0.3)])
    # The speed-camera info fades out by itself a few seconds after each showing.
    fast_event = obj("FastEventInfo", [
        {"type": "WidgetPanel", "depth": 40}, {"type": "DisableObjectButton", "objectToDisable": "#fastEventInfo"},
        dict(tween_alpha(1, 0, 5), onFinished=[call("OnClick", target="#fastEventInfo",
                                                    component="DisableObjectButton")])],
        id="fastEventInfo", active=False, pos=[0, 200, 0], children=[
        sprite("Back", [0, 0, 0], 420, 130, DARK, depth=40),
        label("Name", "", [0, 35, 0], 400, 40, 30, id="fastEventName", depth=41),
        label("Purpose", "", [0, -5, 0], 400, 36, 26, id="fastEventPurpose", depth=41),
        label("Cash", "", [0, -40, 0], 400, 36, 26, color=[0.5, 1, 0.5, 1], id="fastEventCash", depth=41)])
    captured = panel("SpeedCaptured", [
        sprite("Back", [0, 0, 0], 600, 300, DARK, depth=50),
        label("Title", "CAPTURED!", [0, 100, 0], 500, 50, 44, depth=51),
        # The speed the photo took and the cash it pays, each under its caption.
        label("SpeedCaption", "YOUR SPEED", [-130, 45, 0], 240, 30, 22, depth=51),
        label("Speed", "0", [-130, 5, 0], 240, 60, 54, id="speedCapturedSpeed", depth=51),
        label("CashCaption", "REWARD", [130, 45, 0], 240, 30, 22, depth=51),
        label("Cash", "0", [130, 5, 0], 240, 60, 44, color=[0.5, 1, 0.5, 1], id="speedCapturedCash", depth=51),
        button("Continue", "CONTINUE", [0, -100, 0], 220, 60, [0.2, 0.6, 0.25, 1], [call("DisableCapturedSpeed")],
               depth=52)], id="speedCaptured", depth=50, active=False, extra=[tween_alpha(0, 1, 0.3)])
    too_slow = panel("TooSlow", [
        sprite("Background", [0, 0, 0], 560, 220, DARK, id="tooSlowBackground", depth=45,
               extra=[{"type": "TweenScale", "from": [0.8, 0.8, 1], "to": [1, 1, 1], "duration": 0.3}]),
        sprite("BackEffect", [0, 0, 0], 600, 260, [1, 0.2, 0.1, 0.3], id="tooSlowBackEffect", depth=44,
               extra=[{"type": "TweenScale", "from": [1, 1, 1], "to": [1.1, 1.1, 1], "duration": 3,
                       "onFinished": [call("DisableTooSlow")]}, tween_alpha(0, 1, 0.5)]),
        obj("Captured", [tween_position([-120, -10, 0], [-120, 10, 0], 0.4), tween_alpha(0, 1, 0.4),
                         {"type": "WidgetPanel", "depth": 46}], id="tooSlowCapturedPivot", children=[
            label("Speed", "0", [0, 0, 0], 200, 60, 50, id="tooSlowCapturedSpeed", depth=47,
                  extra=[{"type": "TweenScale", "from": [1.4, 1.4, 1], "to": [1, 1, 1], "duration": 0.4}]),
            label("Caption", "YOUR SPEED", [0, -48, 0], 220, 30, 22, depth=47)]),
        obj("Required", [tween_position([120, -10, 0], [120, 10, 0], 0.4), tween_alpha(0, 1, 0.4),
                         {"type": "WidgetPanel", "depth": 46}], id="tooSlowRequiredPivot", children=[
            label("Speed", "0", [0, 0, 0], 200, 60, 50, id="tooSlowRequiredSpeed", depth=47),
            label("Caption", "REQUIRED", [0, -48, 0], 220, 30, 22, depth=47)]),
        label("Text", "TOO SLOW!", [0, 80, 0], 400, 50, 40, color=[1, 0.4, 0.3, 1], id="tooSlowText", depth=47,
              extra=[tween_alpha(0, 1, 0.4), tween_position([0, 70, 0], [0, 80, 0], 0.4)]),
        # The diamond price of a lower required speed, an offer the game does not make: kept out of sight
        # (alone under the figures it read as a stray number).
        label("LowerSpeed", "1", [0, -80, 0], 200, 30, 22, id="lowerSpeedDiamond", depth=47, active=False)],
        id="tooSlow", depth=44, active=False, extra=[tween_alpha(0, 1, 0.3)])
    flash = sprite("Flash", [0, 0, 0], 1280, 720, [1, 1, 1, 1], id="flash", depth=60, active=False,
                   extra=[tween_alpha(1, 0, 0.5, finished="DisableFlash")])
    extra_time = obj("ExtraTime", [], id="extraTime", active=False, children=[
        obj("Pivot", [tween_alpha(1, 0, 2, finished="DisableExtraTimeParent"),
                      tween_position([0, 60, 0], [0, 100, 0], 2)], id="extraTimePivot", children=[
            label("Text", "", [0, 0, 0], 700, 50, 34, color=[1, 0.85, 0.3, 1], id="extraTimeLabel", depth=40)])])
    gravity = sprite("GravityEffect", [0, 0, 0], 1280, 720, [0.5, 0.3, 1, 0.5], id="gravityEffect", depth=-5,
                     active=False, extra=[tween_alpha(0, 0.5, 0.6)])
    return [message, cash, diamond, map_piece, shop, fast_event, captured, too_slow, cover(flash), extra_time,
            cover(gravity)]


def faders():
    black = [0, 0, 0, 1]
    return [
        # The still of the last frame behind a menu, the faders and the flashes cover the whole screen.
        cover(obj("RenderTexturePanel", [{"type": "WidgetTexture", "width": 1280, "height": 720, "depth": -20}],
                  id="renderTexturePanel", active=False)),
        panel("Fader", [
            cover(sprite("FaderEvent", [0, 0, 0], 1280, 720, [0, 0, 0, 0], id="faderEvent", depth=70,
                         extra=[tween_alpha(1, 0, 1.5, enabled=False, finished="DisableFaderPanel")])),
            cover(sprite("FaderStart", [0, 0, 0], 1280, 720, black, id="faderStart", depth=71,
                         extra=[tween_alpha(1, 0, 0.8, finished="DestroyFader")])),
            cover(challenges.flash_continue(widget_kit()))],
            id="faderPanel", depth=70, active=False)]


def menu_controller(lighting_points):
    refs = {
        "gpm": "#gpm", "gasButton": "#gasButton", "handBrakeButton": "#handBrakeButton", "leftButton": "#leftArrow",
        "rightButton": "#rightArrow", "steeringWheelController": "#steeringWheel",
        "gamePlayParent": "#hud", "pauseParent": "#pause", "topBarParent": "#topBar",
        "eventTriggerParent": "#eventTrigger", "mapParent": "#mapParent", "faderpanel": "#faderPanel",
        "faderEvent": "#faderEvent", "messageParent": "#messageParent", "messagePivot": "#messagePivot",
        "messageLabel": "#messageLabel", "renderTexturePanel": "#renderTexturePanel",
        "renderedTextureObject": "#renderTexturePanel",
        "arrowsControllerParent": "#arrowsParent", "steeringControllerParent": "#steeringParent",
        "tiltControllerParent": "#tiltParent", "arrowsActivateButton": "#arrowsButton",
        "steeringactivateButton": "#steeringButton", "tiltActivateButton": "#tiltButton",
        "controllerActivatedColor": [1, 0.8, 0.1, 1], "controllerDefaultColor": [1, 1, 1, 1],
        "nosParent": "#nosParent", "nosPivot": "#nosPivot",
        "speedLabel": "#speedLabel", "gearLabel": "#gearLabel", "rpmArrowGui": "#rpmNeedle",
        "driveKMLabel": "#driveKMLabel", "KMLabels": ["#kmLabel"], "KMHLabels": ["#kmhLabel"],
        "nosTankRate": "#nosBar1", "nosTankRateTwo": "#nosBar2", "nosTankRateThree": "#nosBar3",
        "extraNosLabel": "#extraNosLabel", "bountyLabel": "#bountyLabel",
        "cashLabel": "#cashLabel", "diamondLabel": "#diamondLabel", "cupLabel": "#cupLabel",
        "playerNameLabel": "#playerNameLabel", "leagueIconPosition": "#leagueIconPosition",
        "miniMapPositionPivot": "#miniMapPosition", "miniMapRotationPivot": "#miniMapRotation",
        "scorePopupParent": "#scorePopup", "scoreLabel": "#scoreLabel", "scoreTypeLabel": "#scoreTypeLabel",
        "pauseGeneralParent": "#pauseGeneral", "pauseSettingsParent": "#pauseSettings",
        "pauseGeneralActivatedSprite": "#generalActive", "pauseSettingsActivatedSprite": "#settingsActive",
        "pauseDriveLabel": "#pauseDriveLabel", "pauseDriftLabel": "#pauseDriftLabel",
        "pauseJumpLabel": "#pauseJumpLabel", "kmButton": "#kmButton", "mileButton": "#mileButton",
        "audioVolumeSlider": "#audioSlider", "cameraViewDistanceSlider": "#cameraSlider",
        "arrowSensitivitySlider": "#arrowSlider", "steeringWheelSensitivitySlider": "#wheelSlider",
        "tiltSensitivitySlider": "#tiltSlider", "guiSizeSlider": "#guiSizeSlider",
        "guiScalePivots": ["#gasButton", "#handBrakeButton", "#leftArrow", "#rightArrow", "#steeringWheel"],
        "manualGearShiftingParent": "#manualGears", "EnableAutomaticShiftingButton": "#automaticButton",
        "EnableManualShiftingButton": "#manualButton", "headLightButton": "#headLightButton",
        "absButton": "#absButton", "tcsButton": "#tcsButton", "espButton": "#espButton",
        "mainTerrain": "#mainTerrain", "cityPropsParent": "#cityProps", "audioReverbZone": "#reverbZone",
        "clickAudioSource": "#clickAudio", "effectAudioSource": "#effectAudio", "boxImpactClip": "Audios/BoxImpact",
        "rewardedVideoGameplayButtonObject": "#rewardedGameplay",
        "tuningShopTriggerParent": "#tuningShopTrigger", "carShopTriggerParent": "#carShopTrigger",
        "clickMapAdvisorParent": "#clickMapAdvisor",
        "mapCollectedParent": "#mapCollected", "mapCollectedBackground": "#mapCollectedBackground",
        "shopEnterParent": "#shopEnter", "shopEnterPivot": "#shopEnterPivot", "shopEnterTitle": "#shopEnterTitle",
        "shopEnterDescriptionLabel": "#shopEnterDescription", "shopEnterButtonOpener": "#shopEnterButton",
        "faderstart": "#faderStart", "generalCashParent": "#generalCash", "generalCashPivot": "#generalCashPivot",
        "generalCashLabel": "#generalCashLabel", "diamondCollectParent": "#diamondCollect",
        "diamondCollectPivot": "#diamondPivot", "diamondVortex": "#diamondVortex",
        "fastEventInfoParent": "#fastEventInfo", "fastEventNameLabel": "#fastEventName",
        "fastEventPurposeLabel": "#fastEventPurpose", "fastEventCashLabel": "#fastEventCash",
        "flash": "#flash", "speedCapturedParent": "#speedCaptured", "speedCapturedSpeedLabel": "#speedCapturedSpeed",
        "speedCamCapturedCashLabel": "#speedCapturedCash", "speedCapturedClip": "Audios/SpeedCaptured",
        "lowerSpeedDiamondLabel": "#lowerSpeedDiamond", "tooSlowParent": "#tooSlow",
        "tooSlowCapturedSpeedLabel": "#tooSlowCapturedSpeed", "tooSlowRequiredSpeedLabel": "#tooSlowRequiredSpeed",
        "tooSlowBackground": "#tooSlowBackground", "tooSlowBackEffect": "#tooSlowBackEffect",
        "tooSlowCapturedPivot": "#tooSlowCapturedPivot", "tooSlowRequiredPivot": "#tooSlowRequiredPivot",
        "tooSlowText": "#tooSlowText", "extraTimeParent": "#extraTime", "extraTimePivot": "#extraTimePivot",
        "extraTimeLabel": "#extraTimeLabel", "gravityEffect": "#gravityEffect",
    }
    refs.update(challenges.MENU_REFS)
    refs.update(freeroam_map.menu_controller_refs())
    return obj("MenuController", [dict({"type": "MenuController"}, **refs), {"type": "DesktopControls"}], id="menu",
               children=[
        obj("ClickAudio", [{"type": "AudioSource", "playOnAwake": False}], id="clickAudio"),
        obj("EffectAudio", [{"type": "AudioSource", "playOnAwake": False}], id="effectAudio")])


def write_scene():
    posts, lighting_points = street_lights()
    world = [
        obj("Sun", [{"type": "Light", "lightType": "Directional", "color": [1, 0.96, 0.88, 1], "intensity": 1.1,
                     "shadows": "Soft"}], rot=[50, 30, 0], id="sun", children=[
            obj("SunFlare", [{"type": "LensFlare", "brightness": 0.7, "directional": True, "size": 2}], id="sunFlare")]),
        obj("Sky", [{"type": "DayNightSky", "sun": "#sun", "sunFlare": "#sunFlare", "dayLightIntensity": 1.1,
                     "nightLightIntensity": 0.3, "sunAzimuth": 210}], id="sky"),
        # The ground the car drives on; what it looks like depends on the graphics level: the detailed
        # terrain (grass and trees) at medium and high, a plain low-detail cover at low.
        obj("Ground", [{"type": "BoxCollider"}], pos=[0, -0.5, 0], scale=[2 * HALF, 1, 2 * HALF]),
        obj("Terrain", id="mainTerrain", children=[
            obj("Grass", mesh("box", MAT + "Grass"), pos=[0, -0.5, 0], scale=[2 * HALF, 1, 2 * HALF])] + [
            obj("Tree%d" % n, mesh("sphere", MAT + "Foliage"), pos=[x, 3, z], scale=[4, 6, 4])
            for n, (x, z) in enumerate([(-180, -180), (-90, 180), (90, -180), (180, 0), (-180, 0), (40, 100)])]),
        obj("LowDetailTerrain", mesh("box", MAT + "Sand"), pos=[0, -0.5, 0], scale=[2 * HALF, 1, 2 * HALF],
            id="lowTerrain"),
        obj("CityProps", id="cityProps", children=[
            box("Planter%d" % n, [14, 0.5, z], [3, 1, 3], MAT + "Foliage") for n, z in enumerate([-40, -20, 20, 40])]),
        obj("ReverbZone", [{"type": "AudioReverbZone", "minDistance": 20, "maxDistance": 60}], pos=[0, 0, 120],
            id="reverbZone", active=False),
        obj("Music", [{"type": "AudioSource", "playOnAwake": False, "volume": 0.35, "spatialBlend": 0},
                      {"type": "MusicPlayer", "intro": "Audios/Music/FreeroamIntro",
                       "loop": "Audios/Music/FreeroamLoop"}], id="music"),
        obj("Lamps", children=posts),
    ] + roads() + roadside_props() + ramps() + buildings() + shops() + spawn_points() + restart_zones() + world_pickups() + zones() + \
        freeroam_map.locked_area_objects()
    freeroam_map.write_map_texture(world)
    world += freeroam_map.traffic_scene_objects()
    manager = obj("GamePlayManager", [{
        "type": "GamePlayManager", "menuController": "#menu", "carStartPositionMain": "#spawnMain",
        "carStartPositionTuning": "#spawnTuning", "carStartPositionCarShop": "#spawnCarShop",
        "detailAreas": ["#detailArea0"], "trafficSpawnerObject": "#trafficSpawner", "directionalLight": "#sun",
        "directinalLightLensFlare": "#sunFlare", "disableTerrainZone": "#lowTerrain",
        "heavyMaterials": [MAT + "Foliage"], "mainBuildingMaterial": MAT + "MainBuilding",
        "lightingPoints": lighting_points, "sky": "#sky", **freeroam_map.game_play_manager_refs()}], id="gpm")
    ui = obj("UI Root", [{"type": "WidgetRoot", "manualHeight": 720}], children=faders() + [
        hud(), top_bar(), pause_menu()] + popups() + [
        panel("EventTrigger", challenges.prompt_and_bet_screen(widget_kit()), id="eventTrigger", depth=30,
              active=False, extra=[tween_alpha(0, 1, 0.3)]),
        challenges.results(widget_kit()),
        freeroam_map.full_map(), freeroam_map.locked_map_panel(), freeroam_map.reward_panel()])
    write("Scenes/Freeroam", {"name": "Freeroam", "first": ["GamePlayManager"],
                              "objects": world + [manager, menu_controller(lighting_points), ui]})


# Folders inside an owned folder that other generators write (the tuning shop's sounds); never removed here.
NOT_OWNED = {"Audios/TuningShop"}


def clear(folder):
    """Removes what this generator wrote under the folder, leaving what other generators keep there."""
    root = ASSETS / folder
    if not root.exists():
        return
    for entry in root.iterdir():
        name = folder + "/" + entry.name
        if name in NOT_OWNED:
            continue
        if entry.is_dir():
            shutil.rmtree(entry, ignore_errors=True)
        else:
            entry.unlink()


def main():
    for folder in OWNED:
        clear(folder)
    for file in OWNED_FILES:
        (ASSETS / (file + ".json")).unlink(missing_ok=True)
    write_materials()
    write_sounds()
    write_layouts()
    write_small_assets()
    challenges.write_content(speed_cameras)
    freeroam_map.write_traffic_cars()
    freeroam_map.write_cursors()
    write_scene()


if __name__ == "__main__":
    main()
