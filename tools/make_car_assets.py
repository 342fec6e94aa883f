#!/usr/bin/env python3
"""Writes the car content of the game: stock records, drivable cars, menu cars, body parts of every
kind, rims of every family with their low-detail versions, tyres, vinyl textures, the shared car
materials, the chase-camera rig, the misc effects and the market overlay root.

A car is laid out in boxes, cylinders and wheels around its own origin on the ground, midway between
the axles (+x right, +y up, +z forward, metres); the boxes that give the body its look (hull, nose,
tail, hood, arches, glass, lamps and the body parts) carry shaped meshes made in tools/car_meshes.py.

Run from anywhere: tools/make_car_assets.py (it rewrites the folders it owns under assets/)."""
import math
import random
import shutil
import car_meshes as cm
import meshkit
import pixelfont
from assetwriter import ASSETS, png, wav, write_json as write, write_samples


# The folders this generator owns; they are removed and written again on every run. Files it writes
# elsewhere (effects, the camera rig) are overwritten; the market overlay root only when absent, since
# the bank is built into it by hand.
OWNED = ["CarStocks", "CarPrefabs", "CarPartsSimple", "CarParts", "CarLeds", "CarShadows", "CarMaterials",
         "BrakeLightMaterials", "Wheels", "Vinyls", "Sounds/Car", "CarMeshes"]

# ---------------------------------------------------------------------------------------------------
# Output helpers


def r(v):
    """Rounds for readable files."""
    if isinstance(v, (list, tuple)):
        return [r(x) for x in v]
    v = round(float(v), 4)
    return int(v) if v == int(v) else v


def obj(name, components=None, children=None, pos=None, rot=None, scale=None, id=None, tag=None, active=None):
    o = {"name": name}
    if id:
        o["id"] = id
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None and any(abs(x) > 1e-9 for x in pos):
        t["position"] = r(pos)
    if rot is not None and any(abs(x) > 1e-9 for x in rot):
        t["rotation"] = r(rot)
    if scale is not None and any(abs(x - 1) > 1e-9 for x in scale):
        t["scale"] = r(scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(name, primitive, materials, pos, size, rot=None, tag=None, id=None):
    if isinstance(materials, str):
        materials = [materials]
    return obj(name, [{"type": "MeshFilter", "primitive": primitive}, {"type": "MeshRenderer", "materials": materials}],
               pos=pos, rot=rot, scale=size, tag=tag, id=id)


def box(name, material, pos, size, rot=None, tag=None):
    return mesh(name, "box", material, pos, size, rot, tag)


def shaped(name, material, pos, size, mesh_path, rot=None, tag=None):
    """A box of the layout drawn with a shaped mesh made in the box's own space."""
    o = mesh(name, "box", material, pos, size, rot, tag)
    o["components"][0] = {"type": "MeshFilter", "mesh": mesh_path}
    return o


SHARED = {}  # the unit shapes every model shares, by name (filled by main)


def model_mesh(car, name, m, pos, size):
    """Writes a shape made in the car's metres into the space of the box at pos with size."""
    return meshkit.write("CarMeshes/%s/%s" % (car.id, name), cm.local(m, pos, size))


def part_props(part_no, price, name):
    return {"type": "PartProperties", "partNo": part_no, "price": price, "name": name}


# ---------------------------------------------------------------------------------------------------
# Materials

PAINT = "Kestrel/CarPaint"
M = {  # shared car materials by short name
    "backbumper": "CarMaterials/carpaint_backbumper", "frontbumper": "CarMaterials/carpaint_frontbumper",
    "sidepanel": "CarMaterials/carpaint_sidepanel", "widebody": "CarMaterials/carpaint_widebody",
    "hood": "CarMaterials/carpaint_hood", "roof": "CarMaterials/carpaint_roof", "bag": "CarMaterials/carpaint_bag",
    "spoiler": "CarMaterials/carpaint_spoiler", "door": "CarMaterials/carpaint_door",
    "hoodinlet": "CarMaterials/carpaint_hoodinlet", "roofscoop": "CarMaterials/carpaint_roofscoop",
    "win_back": "CarMaterials/carpaint_windows_back", "win_front": "CarMaterials/carpaint_windows_front",
    "win_side": "CarMaterials/carpaint_windows_side", "win_sideback": "CarMaterials/carpaint_windows_sideback",
    "rim": "CarMaterials/rim", "tire_side": "CarMaterials/tire_side", "caliper": "CarMaterials/caliper",
    "disk": "CarMaterials/disk", "diskDiffuse": "CarMaterials/diskDiffuse", "wheelsLOD": "CarMaterials/WheelsLOD",
    "carled": "CarMaterials/carled", "tire": "CarMaterials/tire", "plastic": "CarMaterials/plastic_black",
    "chrome": "CarMaterials/chrome", "headlight": "CarMaterials/headlight_glass",
    "interior": "CarMaterials/interior", "gauge": "CarMaterials/gauge", "needle": "CarMaterials/needle",
    "shadow": "CarMaterials/car_shadow", "indicator": "CarMaterials/indicator_glass", "plate": "CarMaterials/plate",
    "tire_stripe": "CarMaterials/tire_stripe",
}

def plate_texture():
    """A white plate with a blue band at its left and dark letters, 128 x 32."""
    letters = pixelfont.ink("KS 204", 20, 5, 3)

    def pixel(x, y):
        if x < 2 or x > 125 or y < 2 or y > 29:
            return (30, 30, 34, 255)
        if x < 16:
            return (30, 60, 170, 255)
        return (25, 25, 30, 255) if (x, y) in letters else (236, 236, 228, 255)
    png("CarMaterials/Textures/Plate", 128, 32, pixel)


def write_materials():
    paint = {"kind": "material", "shader": PAINT, "color": [1, 1, 1, 1],
             "floats": {"_Glossiness": 0.9, "_ReflectionGlossiness": 0.9, "_Metallic": 0},
             "colors": {"_OverlayColor": [0, 0, 0, 0]}}
    for key in ["backbumper", "frontbumper", "sidepanel", "widebody", "hood", "roof", "bag", "spoiler", "door",
                "hoodinlet", "roofscoop", "caliper", "rim"]:
        write(M[key], paint)
    glass = {"kind": "material", "shader": "Kestrel/Transparent", "color": [0.08, 0.1, 0.12, 0.55]}
    for key in ["win_back", "win_front", "win_side", "win_sideback"]:
        write(M[key], glass)
    write(M["tire_side"], {"kind": "material", "shader": "Kestrel/Lit", "color": [0.16, 0.16, 0.17, 1]})
    write(M["tire"], {"kind": "material", "shader": "Kestrel/Lit", "color": [0.07, 0.07, 0.07, 1]})
    write(M["tire_stripe"], {"kind": "material", "shader": "Kestrel/Lit", "color": [0.95, 0.75, 0.1, 1]})
    write(M["disk"], {"kind": "material", "shader": "Kestrel/Lit", "color": [0.45, 0.45, 0.47, 1]})
    write(M["diskDiffuse"], {"kind": "material", "shader": "Kestrel/Lit", "color": [0.58, 0.57, 0.55, 1],
                             "floats": {"_Glossiness": 0.3}})
    write(M["wheelsLOD"], {"kind": "material", "shader": PAINT, "color": [1, 1, 1, 1],
                           "floats": {"_Glossiness": 0.6, "_Metallic": 0.5}})
    write(M["carled"], {"kind": "material", "shader": "Kestrel/Emissive", "color": [0, 0.6, 1, 1],
                        "colors": {"_EmissionColor": [0, 0.6, 1, 1]}})
    write(M["plastic"], {"kind": "material", "shader": "Kestrel/Lit", "color": [0.05, 0.05, 0.06, 1]})
    write(M["chrome"], {"kind": "material", "shader": PAINT, "color": [0.85, 0.85, 0.88, 1],
                        "floats": {"_Glossiness": 1, "_ReflectionGlossiness": 1, "_Metallic": 1}})
    write(M["headlight"], {"kind": "material", "shader": "Kestrel/Emissive", "color": [0.95, 0.95, 0.9, 1],
                           "colors": {"_EmissionColor": [0.6, 0.6, 0.55, 1]}})
    write(M["indicator"], {"kind": "material", "shader": "Kestrel/Emissive", "color": [1, 0.55, 0.05, 1],
                           "colors": {"_EmissionColor": [0.4, 0.2, 0, 1]}})
    write(M["interior"], {"kind": "material", "shader": "Kestrel/Lit", "color": [0.12, 0.11, 0.11, 1]})
    plate_texture()
    write(M["plate"], {"kind": "material", "shader": "Kestrel/Lit", "color": [1, 1, 1, 1],
                       "mainTexture": "CarMaterials/Textures/Plate"})
    write(M["gauge"], {"kind": "material", "shader": "Kestrel/Emissive", "color": [0.1, 0.1, 0.12, 1],
                       "colors": {"_EmissionColor": [0.05, 0.1, 0.2, 1]}})
    write(M["needle"], {"kind": "material", "shader": "Kestrel/Emissive", "color": [1, 0.2, 0.1, 1],
                        "colors": {"_EmissionColor": [1, 0.2, 0.1, 1]}})
    write(M["shadow"], {"kind": "material", "shader": "Projector/Multiply", "mainTexture": "CarMaterials/Textures/CarShadow"})
    write("Misc/SkidMat", {"kind": "material", "shader": "Kestrel/Decal", "color": [0.05, 0.05, 0.05, 0.8]})
    write("Misc/Materials/Smoke", {"kind": "material", "shader": "Particles/Alpha Blended",
                                   "mainTexture": "CarMaterials/Textures/Puff", "color": [0.7, 0.7, 0.7, 0.5]})
    write("Misc/Materials/Sand", {"kind": "material", "shader": "Particles/Alpha Blended",
                                  "mainTexture": "CarMaterials/Textures/Puff", "color": [0.62, 0.5, 0.33, 0.7]})
    write("Misc/Materials/NosGlow", {"kind": "material", "shader": "Particles/Additive",
                                     "mainTexture": "CarMaterials/Textures/Puff", "color": [0.2, 0.45, 1, 1]})

    def blob(x, y, size=64):
        d = math.hypot(x - size / 2 + 0.5, y - size / 2 + 0.5) / (size / 2)
        return (0, 0, 0, int(max(0.0, 1.0 - d) ** 1.2 * 210))

    png("CarMaterials/Textures/CarShadow", 64, 64, blob)

    def puff(x, y):
        d = math.hypot(x - 15.5, y - 15.5) / 16
        return (255, 255, 255, int(max(0.0, 1.0 - d) ** 2 * 255))

    png("CarMaterials/Textures/Puff", 32, 32, puff)


# ---------------------------------------------------------------------------------------------------
# Car models

# id, display name, required league, price, body style, length, width, body height, cabin length, cabin
# offset (z), cabin height, wheelbase, wheel scale, stock colour, stock values, levels and facts.
MODELS = [
    dict(id="080", name="Kestrel Test Car", league=1, price=0, style="hatch", L=3.9, W=1.72, H=0.62, cabin=1.9,
         cabinZ=-0.2, cabinH=0.55, base=2.45, wheel=1.0, color=[0.85, 0.12, 0.1, 1], torque=1500, top=190,
         handling=0.2, delay=0.3, offroad=1.0, levels=[2, 3, 2, 2, 2, 2, 3, 3, 3, 2, 2], carType="Hatchback",
         fuel="Petrol", weight="1.15", view=1.4, attraction=20, multiplier=1.0),
    dict(id="010", name="Sparrow", league=1, price=9000, style="hatch", L=3.7, W=1.66, H=0.6, cabin=1.8, cabinZ=-0.15,
         cabinH=0.56, base=2.35, wheel=0.95, color=[0.95, 0.8, 0.15, 1], torque=1400, top=175, handling=0.2,
         delay=0.35, offroad=1.0, levels=[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], carType="Hatchback", fuel="Petrol",
         weight="1.02", view=1.35, attraction=5, multiplier=1.0),
    dict(id="020", name="Marten", league=1, price=14000, style="sedan", L=4.4, W=1.76, H=0.62, cabin=2.2,
         cabinZ=-0.1, cabinH=0.54, base=2.65, wheel=1.0, color=[0.2, 0.35, 0.75, 1], torque=1600, top=185,
         handling=0.22, delay=0.32, offroad=1.0, levels=[1, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0], carType="Sedan",
         fuel="Petrol", weight="1.32", view=1.45, attraction=8, multiplier=1.05),
    dict(id="030", name="Heron", league=2, price=26000, style="coupe", L=4.3, W=1.8, H=0.58, cabin=1.9, cabinZ=-0.3,
         cabinH=0.48, base=2.6, wheel=1.02, color=[0.9, 0.9, 0.92, 1], torque=1900, top=205, handling=0.27,
         delay=0.28, offroad=0.9, levels=[1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1], carType="Coupe", fuel="Petrol",
         weight="1.28", view=1.45, attraction=10, multiplier=1.1),
    dict(id="040", name="Badger", league=3, price=41000, style="suv", L=4.6, W=1.9, H=0.8, cabin=2.5, cabinZ=-0.2,
         cabinH=0.62, base=2.8, wheel=1.15, color=[0.25, 0.4, 0.25, 1], torque=2300, top=195, handling=0.25,
         delay=0.33, offroad=2.2, levels=[2, 2, 1, 0, 1, 0, 1, 2, 2, 1, 1], carType="SUV", fuel="Diesel",
         weight="1.95", view=1.7, attraction=12, multiplier=1.15),
    dict(id="050", name="Lynx", league=4, price=68000, style="coupe", L=4.5, W=1.85, H=0.56, cabin=1.8,
         cabinZ=-0.35, cabinH=0.46, base=2.7, wheel=1.05, color=[0.1, 0.1, 0.1, 1], torque=2600, top=240,
         handling=0.33, delay=0.25, offroad=0.8, levels=[2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2], carType="Coupe",
         fuel="Petrol", weight="1.41", view=1.5, attraction=15, multiplier=1.2),
    dict(id="060", name="Bison", league=5, price=95000, style="muscle", L=4.8, W=1.92, H=0.64, cabin=1.9,
         cabinZ=-0.45, cabinH=0.5, base=2.9, wheel=1.08, color=[0.75, 0.35, 0.05, 1], torque=3100, top=250,
         handling=0.3, delay=0.27, offroad=1.0, levels=[3, 1, 2, 1, 2, 2, 1, 2, 2, 2, 2], carType="Muscle",
         fuel="Petrol", weight="1.62", view=1.6, attraction=18, multiplier=1.25),
    dict(id="070", name="Ermine", league=6, price=140000, style="super", L=4.5, W=1.95, H=0.5, cabin=1.7,
         cabinZ=-0.1, cabinH=0.44, base=2.7, wheel=1.06, color=[0.95, 0.95, 0.95, 1], torque=3300, top=280,
         handling=0.4, delay=0.2, offroad=0.6, levels=[3, 2, 3, 2, 2, 1, 3, 3, 3, 3, 3], carType="Supercar",
         fuel="Petrol", weight="1.38", view=1.5, attraction=22, multiplier=1.3),
    dict(id="090", name="Volt Otter", league=7, price=190000, style="sedan", L=4.9, W=1.9, H=0.6, cabin=2.4,
         cabinZ=-0.1, cabinH=0.52, base=2.95, wheel=1.07, color=[0.55, 0.75, 0.85, 1], torque=3400, top=230,
         handling=0.38, delay=0.1, offroad=1.0, levels=[3, 3, 3, 2, 0, 0, 3, 3, 3, 3, 3], carType="Sedan",
         fuel="Electric", weight="2.05", view=1.6, attraction=25, multiplier=1.35, electric=2),
    dict(id="100", name="Peregrine", league=8, price=260000, style="super", L=4.6, W=2.0, H=0.48, cabin=1.6,
         cabinZ=-0.05, cabinH=0.42, base=2.75, wheel=1.1, color=[0.8, 0.05, 0.3, 1], torque=3800, top=310,
         handling=0.45, delay=0.16, offroad=0.5, levels=[4, 3, 3, 3, 3, 2, 3, 4, 3, 3, 3], carType="Supercar",
         fuel="Petrol", weight="1.42", view=1.55, attraction=30, multiplier=1.4),
    dict(id="110", name="Wolverine", league=9, price=340000, style="suv", L=5.0, W=2.02, H=0.85, cabin=2.6,
         cabinZ=-0.25, cabinH=0.62, base=3.0, wheel=1.22, color=[0.3, 0.3, 0.33, 1], torque=4000, top=260,
         handling=0.4, delay=0.2, offroad=3.0, levels=[4, 4, 3, 3, 3, 3, 3, 4, 4, 3, 3], carType="SUV",
         fuel="Diesel", weight="2.3", view=1.8, attraction=32, multiplier=1.45),
    dict(id="120", name="Gyrfalcon", league=10, price=500000, style="super", L=4.7, W=2.04, H=0.46, cabin=1.6,
         cabinZ=0.0, cabinH=0.4, base=2.8, wheel=1.12, color=[0.95, 0.6, 0.0, 1], torque=4300, top=340,
         handling=0.5, delay=0.12, offroad=0.5, levels=[4, 4, 4, 4, 4, 3, 4, 4, 4, 4, 4], carType="Hypercar",
         fuel="Hybrid", weight="1.5", view=1.6, attraction=40, multiplier=1.5),
]

# Body-part IDs every model has, plus the ones the test car is configured with.
PART_IDS = ["000", "001", "002"]
TEST_CAR_PARTS = {"BackBumpers": "040", "FrontBumpers": "010", "Hoods": "010", "SidePanels": "005",
                  "WideBodies": "020", "Spoilers": "180"}
WIDE_BODY_WIDTH = {"000": 0, "001": 2, "002": 4, "020": 2}

# The roof panel sits on the pillars' tops. Its crown and its upright rim must stand out at the menus'
# eye-level cameras (about roof height, a few metres off), so it is a panel of some thickness with a
# small overhang rather than a sheet: a 6 cm sheet seen edge-on there reads as an open cage.
ROOF_THICKNESS = 0.13  # m, rim to crown
ROOF_OVERHANG = 0.025  # m, beyond the pillars at the sides, front and back

WHEEL_RADIUS = 0.32  # m, tyre radius at wheel scale 1
RIM_DIAMETER = 0.42  # m, at rim size factor 1
TIRE_WIDTH = 0.22  # m


class Car:
    """The dimensions of one model and the positions derived from them."""

    def __init__(self, m):
        self.m = m
        self.id = m["id"]
        self.L, self.W, self.H = m["L"], m["W"], m["H"]
        self.k = m["wheel"]
        self.R = WHEEL_RADIUS * self.k
        self.gc = self.R * 0.55  # underside above the ground
        self.top = self.gc + self.H  # top of the lower body
        self.cabin, self.cabinZ, self.cabinH = m["cabin"], m["cabinZ"], m["cabinH"]
        self.cabinW = self.W * 0.84
        self.roofY = self.top + self.cabinH
        self.half_base = m["base"] / 2
        self.track = self.W / 2 - TIRE_WIDTH * self.k / 2 - 0.02
        self.bumper = 0.38  # bumper depth along z
        front = self.L / 2 - self.bumper
        rear = -self.L / 2 + self.bumper
        self.front_edge, self.rear_edge = front, rear
        self.cabin_front = self.cabinZ + self.cabin / 2
        self.cabin_rear = self.cabinZ - self.cabin / 2
        self.style = m["style"]

    def wheels(self):
        y = self.R
        return [("FL", [-self.track, y, self.half_base]), ("FR", [self.track, y, self.half_base]),
                ("RL", [-self.track, y, -self.half_base]), ("RR", [self.track, y, -self.half_base])]


def shell(car):
    """The body that every build of the model has: hull with doors, roof, trunk lid, lights, underbody."""
    c = car
    hullLen = c.front_edge - c.rear_edge
    midZ = (c.front_edge + c.rear_edge) / 2
    y = c.gc + c.H / 2
    kids = [
        shaped("Hull", M["door"], [0, y, midZ], [c.W - 0.1, c.H, hullLen],
               model_mesh(c, "Hull", cm.hull(c), [0, y, midZ], [c.W - 0.1, c.H, hullLen])),
        box("Underbody", M["plastic"], [0, c.gc + 0.03, midZ], [c.W - 0.3, 0.06, c.L - 0.5]),
        box("DoorLeft", M["door"], [-(c.W / 2 - 0.04), y, c.cabinZ], [0.04, c.H * 0.8, c.cabin * 0.8]),
        box("DoorRight", M["door"], [c.W / 2 - 0.04, y, c.cabinZ], [0.04, c.H * 0.8, c.cabin * 0.8]),
        box("HandleLeft", M["chrome"], [-(c.W / 2 - 0.015), c.top - 0.12, c.cabinZ + c.cabin * 0.1], [0.02, 0.03, 0.14]),
        box("HandleRight", M["chrome"], [c.W / 2 - 0.015, c.top - 0.12, c.cabinZ + c.cabin * 0.1], [0.02, 0.03, 0.14]),
        shaped("Roof", M["roof"], [0, c.roofY - 0.03 + ROOF_THICKNESS / 2, c.cabinZ],
               [c.cabinW + 2 * ROOF_OVERHANG, ROOF_THICKNESS, c.cabin * 0.62 + 2 * ROOF_OVERHANG], SHARED["Roof"]),
    ]
    # Pillars from the lower body up to the roof, leaning in at the windscreen and the back window.
    for side, sx in (("Left", -1), ("Right", 1)):
        x = sx * (c.cabinW / 2 - 0.03)
        lean_f = math.degrees(math.atan2(c.cabin * 0.19, c.cabinH))
        kids.append(box("APillar" + side, M["roof"], [x, c.top + c.cabinH / 2, c.cabin_front - c.cabin * 0.095],
                        [0.06, c.cabinH / math.cos(math.radians(lean_f)), 0.06], rot=[-lean_f, 0, 0]))
        kids.append(box("CPillar" + side, M["roof"], [x, c.top + c.cabinH / 2, c.cabin_rear + c.cabin * 0.095],
                        [0.06, c.cabinH / math.cos(math.radians(lean_f)), 0.08], rot=[lean_f, 0, 0]))
        kids.append(box("BPillar" + side, M["roof"], [x, c.top + c.cabinH / 2, c.cabinZ + c.cabin * 0.05],
                        [0.05, c.cabinH, 0.07]))
    trunkLen = max(0.25, c.cabin_rear - c.rear_edge - 0.05)
    if c.style in ("hatch", "suv"):
        # A hatch: the roof runs to the back and the tailgate is upright.
        kids.append(box("TrunkLid", M["bag"], [0, c.top + 0.02, c.rear_edge + trunkLen / 2], [c.W - 0.22, 0.04, trunkLen]))
        kids.append(box("Tailgate", M["bag"], [0, c.gc + c.H * 0.7, c.rear_edge + 0.02], [c.W - 0.3, c.H * 0.5, 0.04]))
    else:
        kids.append(box("TrunkLid", M["bag"], [0, c.top + 0.02, c.rear_edge + trunkLen / 2], [c.W - 0.22, 0.04, trunkLen]))
    for side, sx in (("Left", -1), ("Right", 1)):
        # The lamps lie on the nose slope and on the tail's rear face, each in its own box's space.
        head_pos, head_size = [sx * (c.W / 2 - 0.3), c.top - 0.1, c.front_edge + 0.01], [0.38, 0.1, 0.04]
        kids.append(shaped("HeadLamp" + side, M["headlight"], head_pos, head_size,
                           model_mesh(c, "HeadLamp" + side, cm.head_lamp(c, head_pos[0], 0.38), head_pos, head_size)))
        tail_pos, tail_size = [sx * (c.W / 2 - 0.28), c.top - 0.1, c.rear_edge - 0.01], [0.36, 0.1, 0.04]
        kids.append(shaped("TailLamp" + side, "BrakeLightMaterials/" + c.id, tail_pos, tail_size,
                           model_mesh(c, "TailLamp" + side, cm.tail_lamp(c, tail_pos[0], 0.36, 0.1), tail_pos,
                                      tail_size)))
        ind_pos, ind_size = [sx * (c.W / 2 - 0.06), c.top - 0.1, c.front_edge + 0.01], [0.08, 0.06, 0.04]
        kids.append(shaped("Indicator" + side, M["indicator"], ind_pos, ind_size,
                           model_mesh(c, "Indicator" + side, cm.head_lamp(c, sx * (c.W / 2 - 0.1), 0.07), ind_pos,
                                      ind_size)))
        kids.append(box("Mirror" + side, M["door"], [sx * (c.W / 2 + 0.06), c.top + 0.1, c.cabin_front - 0.15],
                        [0.12, 0.08, 0.1]))
    return kids


def parts_anchor(car):
    """The parts anchor with the shell and the roof-scoop anchor below it, so that the mesh merge and the
    layer edit of the build take in the roof scoop too."""
    roof = obj("RoofScoopPosition", pos=[0, car.roofY - 0.03 + ROOF_THICKNESS, car.cabinZ + car.cabin * 0.12],
               id="roofScoop")
    return obj("PartsParent", children=shell(car) + [roof], id="parts")


def brakes(car):
    """Calipers front left, front right, rear left, rear right, each an object at its wheel's centre (the
    right ones turned round) with the caliper body offset inwards; outside the parts anchor, so that the
    mesh merge leaves them to the wheels, which align them while driving."""
    kids = []
    k = car.k
    for name, pos in car.wheels():
        right = pos[0] > 0
        kids.append(obj("Caliper" + name, tag="caliper", pos=pos, rot=[0, 180 if right else 0, 0], children=[
            box("Body", M["caliper"], [0.07 * k, 0.1 * k, -0.06 * k], [0.06 * k, 0.1 * k, 0.14 * k])]))
    return obj("Brakes", children=kids)


def disc(right):
    """A brake disc inside the wheel anchor (whose scale is the model's wheel size)."""
    return shaped("Disc", M["disk"], [-0.05 if right else 0.05, 0, 0], [0.12, RIM_DIAMETER * 0.8, RIM_DIAMETER * 0.8],
                  SHARED["Wheel16"], tag="diskRim")


def wheel_anchors(car, name="WheelPositions"):
    """The four wheel anchors; their scale carries the model's wheel size."""
    kids = [obj("Wheel" + n, pos=p, scale=[car.k, car.k, car.k], id="wheel" + n, children=[disc(p[0] > 0)])
            for n, p in car.wheels()]
    return obj(name, children=kids)


def flare(name, pos, color, size=0.35, brightness=1.0):
    return obj(name, [{"type": "LensFlare", "color": color, "size": size, "brightness": brightness}], pos=pos)


def lights(car):
    c = car
    ty = c.top - 0.1
    groups = {
        "BrakeLights": [flare("Brake" + s, [sx * (c.W / 2 - 0.28), ty, c.rear_edge - 0.05], [1, 0.05, 0.02, 1], 0.4)
                        for s, sx in (("Left", -1), ("Right", 1))],
        "HeadLights": [flare("Head" + s, [sx * (c.W / 2 - 0.3), ty, c.front_edge + 0.05], [1, 0.97, 0.85, 1], 0.6)
                       for s, sx in (("Left", -1), ("Right", 1))],
        "ReverseLights": [flare("Reverse" + s, [sx * (c.W / 2 - 0.45), ty - 0.05, c.rear_edge - 0.05], [1, 1, 1, 1], 0.3)
                          for s, sx in (("Left", -1), ("Right", 1))],
        "Indicators": [flare("Indicator" + n, [sx * (c.W / 2 - 0.06), ty, z], [1, 0.55, 0.05, 1], 0.25)
                       for n, sx, z in (("FL", -1, c.front_edge + 0.05), ("FR", 1, c.front_edge + 0.05),
                                        ("RL", -1, c.rear_edge - 0.05), ("RR", 1, c.rear_edge - 0.05))],
        "BackLights": [flare("Back" + s, [sx * (c.W / 2 - 0.28), ty, c.rear_edge - 0.04], [0.6, 0.02, 0.02, 1], 0.3, 0.5)
                       for s, sx in (("Left", -1), ("Right", 1))],
    }
    return obj("Lights", children=[obj(n, children=k, id=n) for n, k in groups.items()])


def display_car(car, extra_components=()):
    """The menu car and the stock record: the shell on the parts anchor, wheel anchors and brakes."""
    return obj(car.id, list(extra_components) + [
        {"type": "PartKeeperSimple", "partsParentPosition": "#parts",
         "wheelPositions": ["#wheelFL", "#wheelFR", "#wheelRL", "#wheelRR"], "roofScoopPosition": "#roofScoop"},
        {"type": "MeshShadowEditor", "editCastingShadows": True, "castShadows": True, "editReceivingShadows": True,
         "receiveShadows": False, "callManually": True}],
        children=[parts_anchor(car), wheel_anchors(car), brakes(car)])


def stock_record(car):
    m = car.m
    lv = m["levels"]
    props = {"type": "StockCarProperties", "carID": car.id, "requiredLevel": m["league"], "price": m["price"],
             "stockColor": m["color"], "stockRimColor": [0.78, 0.78, 0.8, 1], "stockTireSizeID": "040",
             "stockTireType": "Standard", "stockRimID": car.id, "stockTorque": m["torque"],
             "stockTopSpeed": m["top"], "stockHandling": m["handling"],
             "stockTransmissionType": ["FWD", "RWD", "AWD", "AWD", "AWD", "AWD"][lv[1]],
             "stockGearDelay": m["delay"], "electricLevel": m.get("electric", 0),
             "stockEngineLevel": lv[0], "stockTransmissionLevel": lv[1], "stockGearboxLevel": lv[2],
             "stockNosLevel": lv[3], "stockTurbochargerLevel": lv[4], "stockSuperchargerLevel": lv[5],
             "stockSteeringLevel": lv[6], "stockTireLevel": lv[7], "stockSuspensionLevel": lv[8],
             "stockAerodynamicLevel": 0, "stockBrakeLevel": lv[9], "stockECULevel": lv[10], "stockFuelTankLevel": 1,
             "stockRimMetallic": 0.6, "stockRimSoftness": 0.8, "stockWindowColor": [0.08, 0.1, 0.12, 0.55],
             "stockBuildType": "Street", "stockCamber": 0, "stockSuspensionHeight": 0.2,
             "stockCarAttraction": m["attraction"], "stockLevelPointMultiplier": m["multiplier"],
             "stockFrontLightColor": [1, 0.97, 0.85, 1], "stockRearLightColor": [1, 0.05, 0.02, 1],
             "stockCarViewDistance": m["view"], "stockCaliperColor": [0.85, 0.1, 0.08, 1],
             "stockOffroadAbility": m["offroad"], "aerodynamicMultiplier": 1, "carType": m["carType"],
             "fuelType": m["fuel"], "weight": m["weight"]}
    o = display_car(car, [props])
    o["name"] = car.id + "_PartsStock"
    write("CarStocks/" + car.id + "_PartsStock", o)


def menu_car(car):
    o = display_car(car)
    o["name"] = car.id + "_PartsSimple"
    write("CarPartsSimple/" + car.id + "_PartsSimple", o)


SUSPENSION = 0.3  # m of travel in the asset; the build halves it


def drivable_car(car):
    c = car
    m = c.m
    chassis = obj("Chassis", children=[
        obj("BodyCollider", [{"type": "BoxCollider", "center": r([0, c.gc + (c.H + c.cabinH) / 2, 0]),
                              "size": r([c.W - 0.1, c.H + c.cabinH, c.L - 0.1])}]),
        parts_anchor(c), lights(c),
        obj("HoodCamera", pos=[0, c.top + 0.25, c.front_edge - 0.3], id="hoodCam", active=False),
        obj("InsideCamera", pos=[-0.35, c.top + c.cabinH * 0.55, c.cabinZ + 0.1], id="insideCam", active=False),
    ], id="chassis")
    colliders = obj("WheelColliders", children=[
        obj("Collider" + n, [{"type": "CarWheelCollider", "radius": r(c.R), "mass": 20,
                              "suspensionDistance": SUSPENSION,
                              "suspensionSpring": {"spring": 35000, "damper": 3500, "targetPosition": 0.5},
                              "wheelModel": "#wheel" + n, "isLeft": p[0] < 0}],
            pos=[p[0], p[1] + SUSPENSION * 0.5, p[2]], id="collider" + n) for n, p in c.wheels()])
    shadow = obj("ShadowProjector", [{"type": "Projector", "orthographic": True, "orthographicSize": c.L * 0.6,
                                      "aspectRatio": c.W / c.L, "farClipPlane": 3, "material": M["shadow"]}],
                 pos=[0, 1.5, 0], rot=[90, 0, 0], id="shadow")
    comps = [
        {"type": "Rigidbody", "mass": round(float(m["weight"]) * 1000), "drag": 0.01, "angularDrag": 0.05},
        {"type": "CarController", "chassis": "#chassis", "COM": "#com",
         "frontLeftWheelCollider": "#colliderFL", "frontRightWheelCollider": "#colliderFR",
         "rearLeftWheelCollider": "#colliderRL", "rearRightWheelCollider": "#colliderRR",
         "engineTorque": m["torque"] / 1.2, "maxSpeed": m["top"] / 1.3, "gearShiftingDelay": m["delay"],
         "engineSound": "#engineSound", "skidSound": "#skidSound", "nosSound": "#nosSound",
         "crashSound": "#crashSound"},
        {"type": "CarCollision"},
        {"type": "CarKeeper", "hoodCameraTransform": "#hoodCam", "insideCameraTransform": "#insideCam",
         "wheelTransforms": "#wheels", "shadowProjector": "#shadow", "skidAudioPitch": 1,
         "updateEnginePitch": True, "enginePitch": [1.6, 1.7, 1.8, 1.9, 2.0, 2.1]},
        {"type": "PartKeeperSimple", "partsParentPosition": "#parts",
         "wheelPositions": ["#wheelFL", "#wheelFR", "#wheelRL", "#wheelRR"], "roofScoopPosition": "#roofScoop"},
        {"type": "LensFlaresArray", "brakelights": "#BrakeLights", "headlights": "#HeadLights",
         "reverselights": "#ReverseLights", "indicators": "#Indicators", "backlights": "#BackLights"},
        {"type": "MeshShadowEditor", "editCastingShadows": True, "castShadows": True, "callManually": True}]
    wheels = wheel_anchors(c)
    wheels["id"] = "wheels"
    o = obj(c.id + "_Car", comps, children=[
        obj("c", pos=[0, c.top, 0]), obj("COM", pos=[0, c.gc + c.H * 0.35, 0], id="com"), chassis, wheels,
        colliders, brakes(c), shadow] + car_sounds())
    write("CarPrefabs/" + c.id + "_Car", o)


def car_sounds():
    """The looping engine note the controller drives (pitch and volume follow the rpm and the pedal), and
    the tyre squeal, the nitrous hiss and the crash it plays while the car slides, boosts and hits."""
    def source(name, clip, pos, loop, awake, volume):
        return obj(name, [{"type": "AudioSource", "clip": clip, "loop": loop, "playOnAwake": awake, "volume": volume,
                           "spatialBlend": 1, "minDistance": 3, "maxDistance": 60}],
                   pos=pos, id=name[0].lower() + name[1:])
    return [source("EngineSound", "Sounds/Car/Engine", [0, 0.6, 1.2], True, True, 0.35),
            source("SkidSound", "Sounds/Car/Skid", [0, 0.2, 0], True, False, 0),
            source("NosSound", "Sounds/Car/Nitrous", [0, 0.5, -1.8], True, False, 1),
            source("CrashSound", "Sounds/Car/Crash", [0, 0.6, 0], False, False, 1)]


def car_sound_clips():
    """Tyre squeal, nitrous hiss and crash, from a seeded noise so that every run writes the same files."""
    rate = 22050
    noise = random.Random(13)
    # Squeal: a wavering 900 Hz whistle over a little hiss; 60 whole periods of the waver make the loop
    # join cleanly.
    wav("Sounds/Car/Skid", 1.0, rate, lambda t: 0.35 * math.sin(2 * math.pi * (900 * t + 12 * math.sin(2 * math.pi * 6 * t)))
        + 0.15 * math.sin(2 * math.pi * 1800 * t) + 0.08 * (noise.random() * 2 - 1))

    def smoothed(seconds, keep, gain, envelope):
        out, last = [], 0.0
        for i in range(int(seconds * rate)):
            last = keep * last + (1 - keep) * (noise.random() * 2 - 1)
            out.append(gain * last * envelope(i / rate))
        return out
    # Nitrous: a steady rush of soft noise, faded at the ends of the loop so that it joins.
    write_samples("Sounds/Car/Nitrous", smoothed(1.0, 0.55, 1.4, lambda t: min(1.0, t * 40, (1 - t) * 40)), rate)
    # Crash: a thump and a crunch of noise that die away within half a second.
    thump = [0.8 * math.sin(2 * math.pi * 70 * i / rate) * math.exp(-i / rate * 14) for i in range(int(0.6 * rate))]
    crunch = smoothed(0.6, 0.3, 1.6, lambda t: math.exp(-t * 9))
    write_samples("Sounds/Car/Crash", [a + b for a, b in zip(thump, crunch)], rate)


# ---------------------------------------------------------------------------------------------------
# Body parts of one model


def part(name, part_no, price, title, children, extra=()):
    return obj(name, [part_props(part_no, price, title)] + list(extra), children=children)


def back_bumpers(car):
    c = car
    z = c.rear_edge - c.bumper / 2
    h = c.H * 0.55
    y = c.gc + h / 2 + 0.04
    for pid in PART_IDS + (["040"] if c.id == "080" else []):
        v = int(pid) % 4 if pid != "040" else 3
        kids = [shaped("Bumper", M["backbumper"], [0, y, z], [c.W - 0.06, h, c.bumper],
                       model_mesh(c, "BackBumper" + pid, cm.back_bumper(c, v), [0, y, z], [c.W - 0.06, h, c.bumper])),
                box("Plate", M["plate"], [0, y + 0.05, z - c.bumper / 2 - 0.005], [0.5, 0.12, 0.01])]
        pipes = [(-0.35,)] if v == 0 else [(-0.4,), (0.4,)] if v in (1, 3) else [(-0.12,), (0.12,)]
        for n, (px,) in enumerate(pipes):
            pz = z - c.bumper / 2 - 0.04
            kids.append(mesh("Exhaust%d" % n, "cylinder", M["chrome"], [px * c.W / 1.8, c.gc + 0.12, pz],
                             [0.09, 0.06, 0.09], rot=[90, 0, 0]))
            kids.append(obj("ExhaustSpawner%d" % n, [{"type": "ExhaustParticleSpawner", "exhaustParticle": "Misc/ExhaustSmoke"}],
                            pos=[px * c.W / 1.8, c.gc + 0.12, pz - 0.06], rot=[0, 180, 0]))
        if v >= 1:
            for n in range(4):
                kids.append(box("Diffuser%d" % n, M["plastic"], [(n - 1.5) * 0.25, c.gc + 0.06, z - 0.05],
                                [0.03, 0.1, c.bumper * 0.8]))
        if v == 3:
            kids.append(box("Valance", M["backbumper"], [0, c.gc + 0.02, z], [c.W - 0.3, 0.05, c.bumper * 0.9]))
        write("CarParts/%s/BackBumpers/%s_bbp" % (c.id, pid),
              part(pid + "_bbp", pid, 300 + 150 * v, ["Stock Rear", "Twin Exit", "Centre Exit", "Race Rear"][v], kids))


def front_bumpers(car):
    c = car
    z = c.front_edge + c.bumper / 2
    h = c.H * 0.6
    y = c.gc + h / 2 + 0.03
    for pid in PART_IDS + (["010"] if c.id == "080" else []):
        v = {"000": 0, "001": 1, "002": 2, "010": 3}[pid]
        kids = [shaped("Bumper", M["frontbumper"], [0, y, z], [c.W - 0.06, h, c.bumper],
                       model_mesh(c, "FrontBumper" + pid, cm.front_bumper(c, v), [0, y, z], [c.W - 0.06, h, c.bumper])),
                box("Grille", M["plastic"], [0, y + 0.02, z + c.bumper / 2 + 0.005], [c.W * 0.45, h * 0.45, 0.01]),
                box("Plate", M["plate"], [0, y - h * 0.3, z + c.bumper / 2 + 0.006], [0.5, 0.11, 0.01])]
        if v >= 1:
            kids.append(shaped("Splitter", M["plastic"], [0, c.gc + 0.02, z + 0.05], [c.W - 0.1, 0.03, c.bumper + 0.08],
                               SHARED["Splitter"]))
        if v >= 2:
            for s, sx in (("Left", -1), ("Right", 1)):
                kids.append(shaped("Canard" + s, M["frontbumper"], [sx * (c.W / 2 - 0.05), y, z + 0.1],
                                   [0.14, 0.02, 0.2], SHARED["Canard"], rot=[0, 0, -sx * 12]))
        if v == 3:
            kids.append(box("Intake", M["hoodinlet"], [0, y - h * 0.15, z + c.bumper / 2], [c.W * 0.6, 0.06, 0.04]))
        write("CarParts/%s/FrontBumpers/%s_fbp" % (c.id, pid),
              part(pid + "_fbp", pid, 300 + 150 * v, ["Stock Front", "Lip Front", "Canard Front", "Street Front"][v], kids))


def hoods(car):
    c = car
    length = c.front_edge - c.cabin_front + c.cabin * 0.19
    z = c.front_edge - length / 2
    for pid in PART_IDS + (["010"] if c.id == "080" else []):
        v = {"000": 0, "001": 1, "002": 2, "010": 3}[pid]
        hood_pos, hood_size = [0, c.top + 0.02, z], [c.W - 0.2, 0.04, length]
        kids = [shaped("Hood", M["hood"], hood_pos, hood_size,
                       model_mesh(c, "Hood" + pid, cm.hood(c, length, v), hood_pos, hood_size))]
        if v in (1, 3):
            inlet_pos, inlet_size = [0, c.top + 0.08, z + 0.05], [0.45, 0.08, length * 0.4]
            kids.append(shaped("Inlet", M["hoodinlet"], inlet_pos, inlet_size,
                               model_mesh(c, "HoodInlet", cm.hood_scoop(c, z + 0.05, length * 0.4, 0.45, c.top + 0.11),
                                          inlet_pos, inlet_size)))
            kids.append(box("InletMouth", M["plastic"], [0, c.top + 0.08, z + 0.05 + length * 0.2], [0.4, 0.05, 0.01]))
        if v >= 2:
            for s, sx in (("Left", -1), ("Right", 1)):
                vent_pos, vent_size = [sx * 0.4, c.top + 0.045, z - 0.05], [0.25, 0.01, length * 0.3]
                kids.append(shaped("Vent" + s, M["plastic"], vent_pos, vent_size,
                                   model_mesh(c, "HoodVent" + s, cm.louvres(c, sx * 0.4, z - 0.05, 0.25, length * 0.3),
                                              vent_pos, vent_size)))
        write("CarParts/%s/Hoods/%s_hp" % (c.id, pid),
              part(pid + "_hp", pid, 400 + 200 * v, ["Stock Hood", "Scoop Hood", "Vented Hood", "Street Hood"][v], kids))


def side_panels(car):
    c = car
    length = c.half_base * 2 - c.R * 2.2
    for pid in PART_IDS + (["005"] if c.id == "080" else []):
        v = {"000": 0, "001": 1, "002": 2, "005": 1}[pid]
        # Each kind stands out further and rises higher up the doors than the last, and the sport and race
        # skirts carry a chrome strip or a black lip and blade, so that they read from the side view of the shop.
        depth = [0.05, 0.1, 0.15][v]
        height = [0.14, 0.2, 0.24][v]
        kids = []
        for s, sx in (("Left", -1), ("Right", 1)):
            kids.append(shaped("Skirt" + s, M["sidepanel"],
                               [sx * (c.W / 2 - 0.05 + depth / 2), c.gc + 0.01 + height / 2, 0],
                               [depth, height, length], SHARED["Skirt%d%s" % (v, s[0])]))
            if v == 1:
                kids.append(box("Trim" + s, M["chrome"], [sx * (c.W / 2 - 0.04 + depth), c.gc + 0.01 + height * 0.55, 0],
                                [0.03, 0.03, length * 0.9]))
            if v == 2:
                kids.append(box("Lip" + s, M["plastic"], [sx * (c.W / 2 - 0.04 + depth), c.gc + 0.04, 0],
                                [0.03, 0.05, length * 0.94]))
            if v == 2:
                kids.append(box("Strake" + s, M["plastic"], [sx * (c.W / 2 + depth - 0.05), c.gc + 0.12, 0],
                                [0.02, 0.035, length * 0.8]))
        write("CarParts/%s/SidePanels/%s_spp" % (c.id, pid),
              part(pid + "_spp", pid, 250 + 120 * v, ["Stock Sills", "Sport Skirts", "Race Skirts"][v], kids))


def wide_bodies(car):
    c = car
    for pid in PART_IDS + (["020"] if c.id == "080" else []):
        width = WIDE_BODY_WIDTH[pid]
        o = width * 0.05
        kids = []
        for n, (x, y, z) in car.wheels():
            sx = -1 if x < 0 else 1
            # Arches over the wheels; a wider body pushes them out with the wheels.
            arch_pos, arch_size = [sx * (c.W / 2 - 0.04 + o / 2), c.gc + c.H * 0.72, z], [0.08 + o, c.H * 0.4, c.R * 2.5]
            flare = cm.arch(c, sx * (c.W / 2 - 0.09), sx * (c.W / 2 + o), z, 0.05 + o * 0.5,
                            5 if width >= 4 else 12, c.top + 0.03)
            kids.append(shaped("Arch" + n, M["widebody"], arch_pos, arch_size,
                               model_mesh(c, "Arch%s%s" % (n, pid), flare, arch_pos, arch_size)))
            if width == 2:
                # The round flares carry a black rubber edge round the wheel, so that they read apart
                # from the stock arches from the shop's three-quarter view.
                x_edge = sx * (c.W / 2 + o)
                lip = cm.arch(c, x_edge - sx * 0.03, x_edge + sx * 0.015, z, 0.035, 8, c.top + 0.03)
                lip_pos, lip_size = [x_edge - sx * 0.0075, c.gc + c.H * 0.72, z], [0.045, c.H * 0.4, c.R * 2.5]
                kids.append(shaped("ArchEdge" + n, M["plastic"], lip_pos, lip_size,
                                   model_mesh(c, "ArchEdge%s%s" % (n, pid), lip, lip_pos, lip_size)))
        title = "Stock Body" if width == 0 else "Wide Body +%d" % width
        write("CarParts/%s/WideBodies/%s_wbp" % (c.id, pid),
              part(pid + "_wbp", pid, 800 * max(1, width), title, kids, [{"type": "WideBodyProperties", "width": width}]))


def spoilers(car):
    c = car
    z = c.rear_edge + 0.2
    for pid in PART_IDS + (["180"] if c.id == "080" else []):
        v = {"000": 0, "001": 1, "002": 2, "180": 1}[pid]
        kids = []
        if v == 0:
            kids.append(shaped("Lip", M["spoiler"], [0, c.top + 0.06, c.rear_edge + 0.05], [c.W - 0.3, 0.04, 0.12],
                               SHARED["Ducktail"], rot=[-12, 0, 0]))
        else:
            height = [0, 0.22, 0.36][v]
            span = c.W - [0, 0.35, 0.15][v]
            kids.append(shaped("Wing", M["spoiler"], [0, c.top + height, z], [span, 0.03 * v, 0.3], SHARED["Wing"],
                               rot=[-6, 0, 0]))
            for s, sx in (("Left", -1), ("Right", 1)):
                kids.append(shaped("Post" + s, M["plastic"], [sx * span * 0.32, c.top + height / 2, z],
                                   [0.04, height, 0.12], SHARED["WingPost"]))
                if v == 2:
                    kids.append(shaped("EndPlate" + s, M["spoiler"], [sx * span / 2, c.top + height, z],
                                       [0.02, 0.14, 0.34], SHARED["EndPlate"]))
        write("CarParts/%s/Spoilers/%s_spoilerp" % (c.id, pid),
              part(pid + "_spoilerp", pid, 350 + 250 * v, ["Ducktail", "Street Wing", "Race Wing"][v], kids))


def misc_part(car):
    c = car
    dash_z = c.cabin_front - c.cabin * 0.2
    wheel_pos = [-0.35, c.top + 0.12, dash_z - 0.22]
    speedo = obj("Speedometer", [{"type": "SpeedometerKeeper", "speedArrow": "#speedArrow", "rpmArrow": "#rpmArrow"}],
                 pos=[-0.35, c.top + 0.16, dash_z - 0.08], id="speedo", children=[
                     mesh("Dial", "cylinder", M["gauge"], [0, 0, 0], [0.16, 0.005, 0.16], rot=[-70, 0, 0]),
                     box("SpeedNeedle", M["needle"], [-0.04, 0, -0.01], [0.005, 0.06, 0.004], rot=[-70, 0, 30]),
                     box("RpmNeedle", M["needle"], [0.04, 0, -0.01], [0.005, 0.05, 0.004], rot=[-70, 0, -30]),
                 ])
    # The needles are addressed through their own ids.
    speedo["children"][1]["id"] = "speedArrow"
    speedo["children"][2]["id"] = "rpmArrow"
    steering = obj("SteeringWheel", pos=wheel_pos, rot=[-20, 0, 0], id="steering", children=[
        mesh("Rim", "wheel", M["interior"], [0, 0, 0], [0.35, 0.35, 0.35], rot=[0, 90, 0]),
        box("Hub", M["chrome"], [0, 0, -0.02], [0.08, 0.08, 0.03])])
    kids = [
        box("Dashboard", M["interior"], [0, c.top + 0.05, dash_z], [c.cabinW - 0.05, 0.18, 0.3]),
        box("Floor", M["interior"], [0, c.gc + 0.12, c.cabinZ], [c.cabinW - 0.05, 0.04, c.cabin * 0.9]),
        box("SeatLeft", M["interior"], [-0.35, c.gc + 0.35, c.cabinZ - 0.1], [0.45, 0.12, 0.45]),
        box("BackLeft", M["interior"], [-0.35, c.gc + 0.62, c.cabinZ - 0.34], [0.45, 0.5, 0.1], rot=[-12, 0, 0]),
        box("SeatRight", M["interior"], [0.35, c.gc + 0.35, c.cabinZ - 0.1], [0.45, 0.12, 0.45]),
        box("BackRight", M["interior"], [0.35, c.gc + 0.62, c.cabinZ - 0.34], [0.45, 0.5, 0.1], rot=[-12, 0, 0]),
        box("DoorCardLeft", M["door"], [-(c.cabinW / 2 - 0.05), c.top - 0.05, c.cabinZ], [0.03, 0.2, c.cabin * 0.6]),
        box("DoorCardRight", M["door"], [c.cabinW / 2 - 0.05, c.top - 0.05, c.cabinZ], [0.03, 0.2, c.cabin * 0.6]),
        box("GaugeGlass", M["win_front"], [-0.35, c.top + 0.16, dash_z - 0.1], [0.2, 0.1, 0.005], rot=[-70, 0, 0]),
        steering, speedo]
    o = obj("Misc", [{"type": "MiscPartKeeper", "steeringWheel": "#steering", "speedometerParent": "#speedo"}],
            children=kids)
    write("CarParts/%s/Misc/Misc" % c.id, o)


def windows(car):
    c = car
    lean = math.atan2(c.cabin * 0.19, c.cabinH)
    slant = c.cabinH / math.cos(lean)
    kids = [
        box("Windscreen", M["win_front"], [0, c.top + c.cabinH / 2, c.cabin_front - c.cabin * 0.095],
            [c.cabinW - 0.08, slant, 0.02], rot=[-math.degrees(lean), 0, 0]),
        box("BackWindow", M["win_back"], [0, c.top + c.cabinH / 2, c.cabin_rear + c.cabin * 0.095],
            [c.cabinW - 0.08, slant, 0.02], rot=[math.degrees(lean), 0, 0]),
    ]
    for s, sx in (("Left", -1), ("Right", 1)):
        x = sx * (c.cabinW / 2 - 0.02)
        # Each side window fills its opening between the pillars.
        for name, material, zc, front in (("Side", "win_side", c.cabinZ + c.cabin * 0.2, True),
                                          ("SideBack", "win_sideback", c.cabinZ - c.cabin * 0.17, False)):
            pos, size = [x, c.top + c.cabinH * 0.45, zc], [0.02, c.cabinH * 0.85, c.cabin * 0.3]
            kids.append(shaped(name + s, M[material], pos, size,
                               model_mesh(c, name + s, cm.side_glass_mesh(c, front, x, sx), pos, size)))
    write("CarParts/%s/Windows/WindowsParent" % c.id, obj("WindowsParent", children=kids))


def leds(car):
    c = car
    kids = [obj("Glow", [{"type": "Projector", "orthographic": True, "orthographicSize": c.L * 0.45,
                          "aspectRatio": c.W / c.L, "farClipPlane": 1, "material": M["carled"]}],
                pos=[0, c.gc, 0], rot=[90, 0, 0])]
    for s, sx in (("Left", -1), ("Right", 1)):
        kids.append(box("Strip" + s, M["carled"], [sx * (c.W / 2 - 0.15), c.gc - 0.01, 0], [0.03, 0.02, c.L * 0.6]))
    write("CarLeds/" + c.id, obj("Leds", children=kids))


def shadow(car):
    c = car
    write("CarShadows/" + c.id, obj("Shadow", children=[
        mesh("Blob", "plane", M["shadow"], [0, 0.01, 0], [c.W * 0.13, 1, c.L * 0.12])]))


def brake_light_material(car):
    write("BrakeLightMaterials/" + car.id, {"kind": "material", "shader": "Car/LightsEmmissive",
                                            "color": [0.35, 0.02, 0.02, 1],
                                            "colors": {"_EmissionColor": [0.1, 0, 0, 0]}, "floats": {"_Intensity": 1}})


# ---------------------------------------------------------------------------------------------------
# Parts shared by every model

ROOF_SCOOPS = {"000": ("Antenna", 0), "310": ("Low Scoop", 1), "320": ("Rally Scoop", 2), "330": ("Race Scoop", 3)}


def roof_scoops():
    for pid, (title, v) in ROOF_SCOOPS.items():
        if v == 0:
            kids = [mesh("Antenna", "cylinder", M["plastic"], [0, 0.1, -0.1], [0.015, 0.1, 0.015])]
        else:
            kids = [shaped("Scoop", M["roofscoop"], [0, 0.05 * v, 0], [0.35 + 0.1 * v, 0.1 * v, 0.5],
                           SHARED["RoofScoop%d" % v]),
                    box("Mouth", M["plastic"], [0, 0.05 * v, 0.25], [0.3 + 0.1 * v, 0.07 * v, 0.01])]
        write("CarParts/RoofScoops/%s_rsp" % pid, part(pid + "_rsp", pid, 200 + 200 * v, title, kids))


RIMS = {
    "Stock": [m["id"] for m in MODELS],
    "Street": ["210", "220", "230"],
    "Racing": ["310", "320", "330"],
    "Classic": ["410", "420"],
    "Deep": ["510", "520"],
    "Futuristic": ["610", "620"],
}
RIM_STYLE = {"Stock": (5, 0.0), "Street": (6, 0.2), "Racing": (10, 0.1), "Classic": (16, 0.35),
             "Deep": (5, 0.6), "Futuristic": (3, 0.0)}
TIRE_TYPES = ["Standard", "Sport", "Offroad"]
TIRE_SIZES = {"010": 1.24, "020": 1.17, "030": 1.09, "040": 1.0, "050": 0.9, "060": 0.8, "070": 0.75}


def rims():
    """Rims face outwards along -x: left wheels are placed with yaw 0, right wheels with yaw 180."""
    for family, ids in RIMS.items():
        spokes0, dish = RIM_STYLE[family]
        for n, rid in enumerate(ids):
            spokes = spokes0 + n
            d = RIM_DIAMETER
            face_x = -TIRE_WIDTH / 2 - 0.005
            kids = [shaped("Barrel", M["rim"], [0, 0, 0], [0.9, d, d], SHARED["Wheel16"]),
                    shaped("Face", M["rim"], [face_x + dish * 0.02, 0, 0], [0.04, d * 0.98, d * 0.98], SHARED["Wheel16"]),
                    shaped("Hub", M["chrome"], [face_x - 0.012, 0, 0], [0.08, 0.01, 0.08], SHARED["Cylinder8"],
                           rot=[0, 0, 90])]
            for s in range(spokes):
                a = 360.0 * s / spokes
                kids.append(shaped("Spoke%d" % s, M["rim"],
                                [face_x - 0.01, -math.sin(math.radians(a)) * d * 0.24, math.cos(math.radians(a)) * d * 0.24],
                                   [0.02, 0.035 if spokes < 10 else 0.02, d * 0.46], SHARED["Spoke"], rot=[a, 0, 0]))
            price = 0 if family == "Stock" else 600 + 150 * n + 100 * list(RIMS).index(family)
            write("Wheels/Rims/%s/%s" % (family, rid), part(rid, rid, price, "%s %s" % (family, rid), kids))
            # The low-detail rim: one disc with a picture of the spokes, on the shared WheelsLOD material.
            write("Wheels/RimLODs/%s/LODPrefabs/%s" % (family, rid),
                  part(rid, rid, price, "%s %s" % (family, rid),
                       [mesh("Disc", "wheel", M["wheelsLOD"], [face_x + 0.05, 0, 0], [TIRE_WIDTH * 0.6, d, d])]))

            def picture(x, y, spokes=spokes):
                cx, cy = x - 31.5, y - 31.5
                rr = math.hypot(cx, cy) / 32
                ang = (math.degrees(math.atan2(cy, cx)) % (360 / spokes)) / (360 / spokes)
                on = rr < 0.18 or rr > 0.86 or abs(ang - 0.5) < 0.12
                v = 235 if on else 40
                return (v, v, v, 255 if rr <= 1 else 0)

            png("Wheels/RimLODs/%s/LODTextures/%s" % (family, rid), 64, 64, picture)


def tires():
    for family in TIRE_TYPES:
        tread = {"Standard": 0, "Sport": 1, "Offroad": 2}[family]
        for sid, factor in TIRE_SIZES.items():
            width = TIRE_WIDTH * (1.0 + 0.1 * tread)
            kids = [shaped("Tread", M["tire"], [0, 0, 0], [width / 0.25, WHEEL_RADIUS * 2, WHEEL_RADIUS * 2],
                           SHARED["Tread"]),
                    shaped("Sidewall", M["tire_side"], [-width / 2, 0, 0],
                           [0.02, WHEEL_RADIUS * 2 - 0.01, WHEEL_RADIUS * 2 - 0.01], SHARED["Wheel16"])]
            if tread == 1:  # a sport tyre's coloured band on its outer wall
                kids.append(shaped("Stripe", M["tire_stripe"], [-width / 2 - 0.012, 0, 0],
                                   [1, WHEEL_RADIUS * 2, WHEEL_RADIUS * 2], SHARED["TyreStripe"]))
            if tread == 2:
                for s in range(8):
                    a = 45 * s
                    kids.append(box("Lug%d" % s, M["tire"], [0, -math.sin(math.radians(a)) * WHEEL_RADIUS,
                                                            math.cos(math.radians(a)) * WHEEL_RADIUS],
                                    [width * 0.9, 0.03, 0.06], rot=[a, 0, 0]))
            write("Wheels/Tires/%s/%s_Tire" % (family, sid),
                  part(sid + "_Tire", sid, 150 + 50 * tread, "%s %s (x%.2f)" % (family, sid, factor), kids))


def vinyls():
    def plain_none(x, y):
        return (0, 0, 0, 0)

    def stripes(x, y):
        on = 24 <= x < 30 or 34 <= x < 40
        return (255, 255, 255, 255 if on else 0)

    def side_stripe(x, y):
        return (255, 255, 255, 255 if 40 <= y < 46 else 0)

    def checker(x, y):
        return (255, 255, 255, 255 if ((x // 8) + (y // 8)) % 2 == 0 and y > 40 else 0)

    def flames(x, y):
        wave = 20 + 8 * math.sin(x / 6.0) + 5 * math.sin(x / 2.3)
        return (255, 120 + int(y * 2) % 120, 20, 255 if y > 64 - wave else 0)

    def bolt(x, y):
        zig = 32 + (10 if (y // 10) % 2 else -10) + (y % 10) * (-2 if (y // 10) % 2 else 2)
        return (255, 255, 255, 255 if abs(x - zig) < 4 else 0)

    def camo(seed):
        def f(x, y):
            v = math.sin(x * 0.31 + seed) + math.sin(y * 0.27 + seed * 2) + math.sin((x + y) * 0.13 + seed * 3)
            shade = 0 if v > 0.8 else 1 if v > -0.3 else 2
            cols = [(40, 55, 30), (90, 95, 60), (140, 130, 95)] if seed < 5 else [(60, 60, 65), (120, 120, 125), (190, 190, 195)]
            return cols[shade] + (255,)
        return f

    png("Vinyls/Plain/000", 8, 8, plain_none)
    png("Vinyls/Plain/010", 64, 64, stripes)
    png("Vinyls/Plain/020", 64, 64, side_stripe)
    png("Vinyls/Plain/030", 64, 64, checker)
    png("Vinyls/Legendary/010", 64, 64, flames)
    png("Vinyls/Legendary/020", 64, 64, bolt)
    png("Vinyls/Camouflage/010", 64, 64, camo(1.0))
    png("Vinyls/Camouflage/020", 64, 64, camo(7.0))


# ---------------------------------------------------------------------------------------------------
# Effects, the camera rig and the market overlay


def particles(name, material, color, rate, speed, lifetime, size, shape="Cone", world=True, emitting=True):
    return {"type": "ParticleSystem",
            "main": {"startLifetime": lifetime, "startSpeed": speed, "startSize": size, "startColor": color,
                     "maxParticles": 200, "worldSpace": world, "playOnAwake": True},
            "emission": {"enabled": emitting, "rateOverTime": rate},
            "shape": {"shape": shape, "angle": 15, "radius": 0.05},
            "colorOverLifetime": {"enabled": True, "from": color, "to": color[:3] + [0]},
            "material": material}


def effects():
    write("Misc/NosLightEffect", obj("NosLightEffect", [
        particles("Nos", "Misc/Materials/NosGlow", [0.3, 0.5, 1, 1], 40, 1.5, 0.25, 0.35)]))
    write("Misc/HeadLight", obj("HeadLight", [
        {"type": "Light", "lightType": "Spot", "color": [1, 0.97, 0.88, 1], "intensity": 2.2, "range": 40,
         "spotAngle": 60, "shadows": "None"}]))
    write("Misc/CinematicCameraPositions", obj("CinematicCameraPositions", children=[
        obj("FrontLow", pos=[1.2, 0, 3.5], rot=[0, 200, 0]), obj("SideHigh", pos=[-3.5, 1.2, 0], rot=[15, 90, 0]),
        obj("RearWide", pos=[2.5, 0.8, -5], rot=[5, -25, 0]), obj("WheelClose", pos=[-1.6, -0.2, 1.6], rot=[0, 135, 0])]))
    # Engine: a 50 Hz firing note with its harmonics and a little roughness, a whole number of periods
    # long so that the loop joins without a click.
    wav("Sounds/Car/Engine", 1.0, 22050, lambda t: 0.5 * (0.6 * math.sin(2 * math.pi * 50 * t) + 0.3 * math.sin(2 * math.pi * 100 * t)
                                                         + 0.2 * math.sin(2 * math.pi * 150 * t + 0.5) + 0.1 * math.sin(2 * math.pi * 250 * t))
        * (0.85 + 0.15 * math.sin(2 * math.pi * 25 * t)))
    wav("Sounds/Car/Offroad", 1.0, 22050, lambda t: 0.25 * math.sin(2 * math.pi * 40 * t) * math.sin(2 * math.pi * 7 * t)
        + 0.12 * math.sin(2 * math.pi * 93 * t + math.sin(2 * math.pi * 3 * t)))
    car_sound_clips()
    write("Misc/OffroadSound", obj("OffroadSound", [
        {"type": "AudioSource", "clip": "Sounds/Car/Offroad", "loop": True, "playOnAwake": True, "volume": 0.6,
         "spatialBlend": 1, "minDistance": 2, "maxDistance": 40}]))
    write("Misc/VPKWheelSandDefault", obj("VPKWheelSandDefault", [
        particles("Sand", "Misc/Materials/Sand", [0.62, 0.5, 0.33, 0.8], 0, 2, 1.2, 0.8, emitting=False)]))
    write("Misc/ExhaustSmoke", obj("ExhaustSmoke", [
        particles("Smoke", "Misc/Materials/Smoke", [0.7, 0.7, 0.7, 0.35], 12, 0.8, 0.9, 0.25)]))
    if not (ASSETS / "Misc/TestObject.json").exists():
        write("Misc/TestObject", obj("TestObject"))
    # The chase-camera rig: the rig follows the car at the distance the build sets (a model's base
    # distance of about 1.5 m, scaled by the player's setting); the camera sits further back on the pivot,
    # looking the same way, so that the whole car is in view.
    write("VPKCamera", obj("VPKCamera", [
        {"type": "CarCamera", "TPSDistance": 1.5, "TPSHeight": 1.0, "TPSLookAtHeight": 0.6, "TPSMinimumFOV": 55,
         "TPSMaximumFOV": 70, "TPSMaximumFOVSpeed": 150}], children=[
        obj("Pivot", children=[obj("MainCamera", [
            {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.1, "farClipPlane": 1500},
            {"type": "AudioListener"},
            # Free roam's menu blur and nitrous motion blur, off until they are used.
            {"type": "BlurEffect", "enabled": False, "blurSize": 5, "iterations": 2},
            {"type": "MotionBlur", "enabled": False, "blurAmount": 0.3}], pos=[0, 0.4, -4.3], tag="MainCamera")])]))
    if not (ASSETS / "MenuObjects/MarketParent.json").exists():
        write("MenuObjects/MarketParent", obj("MarketParent", [
            {"type": "MarketParent"}, {"type": "WidgetPanel", "depth": 20},
            {"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.3}], children=[obj("Bank")]))


# ---------------------------------------------------------------------------------------------------


def main():
    for folder in OWNED:
        shutil.rmtree(ASSETS / folder, ignore_errors=True)
    SHARED.update(cm.write_shared("CarMeshes/Shared"))
    write_materials()
    for m in MODELS:
        car = Car(m)
        stock_record(car)
        menu_car(car)
        drivable_car(car)
        back_bumpers(car)
        front_bumpers(car)
        hoods(car)
        side_panels(car)
        wide_bodies(car)
        spoilers(car)
        misc_part(car)
        windows(car)
        leds(car)
        shadow(car)
        brake_light_material(car)
    roof_scoops()
    rims()
    tires()
    vinyls()
    effects()


if __name__ == "__main__":
    main()
