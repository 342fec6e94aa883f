#!/usr/bin/env python3
"""Writes the racing framework's vehicle content: a test car on the framework's own physics (wheels,
drivetrain, visuals, sound, damage), a car on the simple physics model, the scene-wide skid-mark
object with its surface table and emitters, the surfaces' physic materials, the materials, the exhaust
flame effect "Efectos/BackFireParticles" and the car sounds.

A car is modelled around its own origin between the axles: +x right, +y up, +z forward, metres. The
body, the glasshouse and the rims are shaped meshes (Racing/Meshes) made here; the rest are built-in
primitives. Sounds are synthesised here.

Run from anywhere: tools/make_racing_assets.py (it rewrites the folders it owns under assets/)."""
import math
import random
import shutil
import meshkit
from assetwriter import ASSETS, write_json as write, write_samples

# The race scenes' generator owns the other folders under Racing/.
OWNED = ["Racing/Cars", "Racing/Materials", "Racing/PhysicMaterials", "Racing/Sounds", "Racing/Meshes", "Efectos"]

CAR_LAYER = 8
# Wheel rays see every layer but the cars' own.
WHEEL_RAY_LAYERS = ~(1 << CAR_LAYER) & 0xFFFFFFFF
if WHEEL_RAY_LAYERS >= 1 << 31:
    WHEEL_RAY_LAYERS -= 1 << 32


RATE = 16000


def wav(path, samples, rate=RATE):
    write_samples(path, samples, rate)


def obj(name, components=None, children=None, pos=None, rot=None, scale=None, id=None, layer=None, active=None):
    o = {"name": name}
    if id:
        o["id"] = id
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["position"] = pos
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(primitive, material):
    return [{"type": "MeshFilter", "primitive": primitive}, {"type": "MeshRenderer", "materials": [material]}]


# ---------------------------------------------------------------------------------------------------
# Materials and surfaces


def materials():
    write("Racing/Materials/Body", {"kind": "material", "shader": "Kestrel/CarPaint", "color": [0.75, 0.1, 0.08, 1],
                                    "floats": {"_Glossiness": 0.7, "_Metallic": 0.3}})
    write("Racing/Materials/Tyre", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.08, 0.08, 0.08, 1]})
    write("Racing/Materials/Rim", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.7, 0.7, 0.72, 1]})
    write("Racing/Materials/Caliper", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.8, 0.6, 0.05, 1]})
    write("Racing/Materials/Glass", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.1, 0.12, 0.15, 1],
                                     "floats": {"_Glossiness": 0.9}})
    write("Racing/Materials/Trim", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.05, 0.05, 0.06, 1]})
    write("Racing/Materials/HeadLight", {"kind": "material", "shader": "Kestrel/Emissive", "color": [0.95, 0.95, 0.9, 1],
                                         "colors": {"_EmissionColor": [0.7, 0.7, 0.65, 1]}})
    write("Racing/Materials/BrakeLight", {"kind": "material", "shader": "Car/LightsEmmissive", "color": [0.35, 0.02, 0.02, 1],
                                          "colors": {"_EmissionColor": [1, 0, 0, 1]}, "floats": {"_Intensity": 0}})
    write("Racing/Materials/Skidmarks", {"kind": "material", "shader": "Decal/VertexAlpha", "color": [1, 1, 1, 1]})
    write("Racing/Materials/Smoke", {"kind": "material", "shader": "Particles/Alpha Blended", "color": [0.85, 0.85, 0.85, 0.5]})
    write("Racing/Materials/Flame", {"kind": "material", "shader": "Particles/Additive", "color": [1, 0.55, 0.1, 1]})
    write("Racing/Materials/Sparks", {"kind": "material", "shader": "Particles/Additive", "color": [1, 0.8, 0.3, 1]})
    for name, friction in (("Track", 1.0), ("Grass", 0.7), ("Sand", 0.6), ("GrassSand", 0.65), ("Kerb", 0.95)):
        write("Racing/PhysicMaterials/" + name, {"kind": "physicMaterial", "name": name, "dynamicFriction": friction,
                                                  "staticFriction": friction})
    # The body of a simple-physics car slides on the ground: its own model holds it.
    write("Racing/PhysicMaterials/Slick", {"kind": "physicMaterial", "name": "Slick", "dynamicFriction": 0,
                                           "staticFriction": 0, "frictionCombine": "Minimum"})


def backfire_effect():
    write("Efectos/BackFireParticles", obj("BackFireParticles", components=[{
        "type": "ParticleSystem",
        "main": {"duration": 0.3, "loop": False, "startLifetime": 0.08, "startLifetimeMax": 0.15, "startSpeed": 2,
                 "startSpeedMax": 4, "startSize": 0.3, "startColor": [1, 0.6, 0.15, 1], "maxParticles": 64,
                 "playOnAwake": False, "worldSpace": True},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 8}]},
        "shape": {"shape": "Cone", "angle": 12, "radius": 0.03},
        "colorOverLifetime": {"enabled": True, "from": [1, 0.8, 0.3, 1], "to": [1, 0.2, 0, 0]},
        "material": "Racing/Materials/Flame"}]))


def skidmarks():
    """The scene-wide skid marks with the surface table and the emitters they throw particles through."""
    def emitter(name, min_size, max_size, min_energy, max_energy, min_em, max_em, material, local=None, world=None,
                animator=None, extra=None):
        comps = [dict({"type": "ParticleEmitter", "emit": False, "minSize": min_size, "maxSize": max_size,
                       "minEnergy": min_energy, "maxEnergy": max_energy, "minEmission": min_em, "maxEmission": max_em,
                       "localVelocity": local or [0, 0, 0], "worldVelocity": world or [0, 0, 0], "material": material},
                      **(extra or {}))]
        if animator:
            comps.append(dict({"type": "ParticleAnimator"}, **animator))
        return obj(name, components=comps, id=name)

    def record(material, friction_name=None, **values):
        r = {"physicsMaterials": "Racing/PhysicMaterials/" + material} if material else {}
        r.update(values)
        return r

    tyre_smoke = obj("TyreSmoke", id="tyreSmoke", components=[{
        "type": "ParticleSystem",
        "main": {"loop": True, "startLifetime": 1, "startLifetimeMax": 2, "startSpeed": 0.5, "startSize": 0.6,
                 "startSizeMax": 1.2, "startColor": [0.9, 0.9, 0.9, 0.35], "maxParticles": 200, "playOnAwake": False,
                 "worldSpace": True},
        "emission": {"rateOverTime": 30},
        "material": "Racing/Materials/Smoke"}])
    write("Racing/Skidmarks", obj("Skidmarks", components=[
        {"type": "MeshFilter"},
        {"type": "MeshRenderer", "materials": ["Racing/Materials/Skidmarks"], "castShadows": False},
        {"type": "ZUVOSkidmarks",
         "trackPhysicMaterial": record("Track", rollingResistCoef=0.006, newParticlesEmitters=[
             {"useLegacy": True, "pyrixTire": "#tyreSmoke:ParticleSystem"}]),
         "grassPhysicMaterial": record("Grass", rollingResistCoef=0.05, bumpFactor=0.05, sinkFactor=0.01),
         "sandPhysicMaterial": record("Sand", rollingResistCoef=0.12, bumpFactor=0.03, sinkFactor=0.03),
         "grassSandPhysicMaterial": record("GrassSand", rollingResistCoef=0.08, bumpFactor=0.04, sinkFactor=0.02),
         "defaulNoPhysicMaterial": record(None, rollingResistCoef=0.01, useTrackParticles=True, noMaterialFriction=1.0),
         "physicsMaterials": [record("Kerb", rollingResistCoef=0.01, bumpFactor=0.08)]}],
        children=[
            emitter("SkidSmoke", 0.5, 1.5, 1, 3, 20, 40, "Racing/Materials/Smoke", world=[0, 0.4, 0],
                    animator={"damping": 0.6, "sizeGrow": 0.8, "colorAnimation": [[0.9, 0.9, 0.9, 0.35], [0.9, 0.9, 0.9, 0]]}),
            emitter("GrassCuts", 0.05, 0.12, 0.4, 0.9, 10, 20, "Racing/Materials/Smoke", local=[0, 1.5, 0],
                    extra={"angularVelocity": 90, "rndAngularVelocity": 180}),
            emitter("SkidPowder", 0.3, 0.8, 0.8, 1.6, 10, 25, "Racing/Materials/Smoke", local=[0, 0.8, -0.5]),
            emitter("Sparks", 0.02, 0.05, 0.1, 0.4, 10, 20, "Racing/Materials/Sparks", extra={"rndVelocity": [2, 2, 2]}),
            tyre_smoke]))


# ---------------------------------------------------------------------------------------------------
# Cars

WHEEL_RADIUS = 0.33
WHEEL_Y = 0.35
AXLE_Z = 1.3
TRACK_X = 0.8


def wheel(pos_code, x, z, steer, brake, handbrake, suspension):
    wid = "w" + pos_code
    left = x < 0
    tyre = obj("Tyre" + pos_code, id="tyre" + pos_code, components=mesh("wheel", "Racing/Materials/Tyre"),
               scale=[0.9, 2 * WHEEL_RADIUS, 2 * WHEEL_RADIUS],
               children=[obj("Rim", components=[{"type": "MeshFilter", "mesh": "Racing/Meshes/Rim"},
                                                {"type": "MeshRenderer", "materials": ["Racing/Materials/Rim"]}],
                             rot=[0, 0, 90], scale=[0.6, 0.1, 0.6], pos=[-0.05 if left else 0.05, 0, 0])])
    caliper = obj("Caliper" + pos_code, id="caliper" + pos_code, components=mesh("box", "Racing/Materials/Caliper"),
                  pos=[0.05 if left else -0.05, 0.12, -0.1], scale=[0.06, 0.12, 0.2])
    w = {"type": "ZUVOWheel", "wheelPosition": pos_code, "radius": WHEEL_RADIUS, "suspensionTravel": 0.2,
         "maxSteeringAngle": steer, "brakeFrictionTorque": brake, "handbrakeFrictionTorque": handbrake,
         "model": "#tyre" + pos_code, "modelCalliper": "#caliper" + pos_code, "layers": WHEEL_RAY_LAYERS}
    w.update(suspension)
    return obj("Wheel" + pos_code, id=wid, layer=CAR_LAYER, pos=[x, WHEEL_Y, z], components=[w], children=[tyre, caliper])


RAY_SUSPENSION = {"oldSuspension": False, "newSuspensionSpring": 150000, "newSuspensionBounce": 9000,
                  "newSuspensionRebound": 11000}


BODY_Y = 0.8  # m, the body object's height; its collider is 1.8 x 0.6 x 4.2 m round it


def race_body():
    """A low GT racer round the body collider: a splitter nose, a hood rising to the screen, arches over
    the wheels, side skirts, a flat deck and a rear wing on two posts; paint, black trim and lamps."""
    m = meshkit.Mesh(3)
    ar = WHEEL_RADIUS + 0.08

    def bottom(z):
        y = -0.28
        for wz in (AXLE_Z, -AXLE_Z):
            d = abs(z - wz)
            if d < ar:
                y = max(y, min(0.12, WHEEL_Y - BODY_Y + math.sqrt(ar * ar - d * d)))
        return y

    def top(z):
        if z > 0.7:  # the hood falls to the nose
            return 0.25 - 0.33 * (z - 0.7) / 1.4
        if z < -1.3:  # the deck
            return 0.24
        return 0.26
    zs = sorted({-2.1, -1.9, -1.3, 0.0, 0.7, 1.4, 1.9, 2.1} |
                {wz - ar + 2 * ar * i / 10 for wz in (AXLE_Z, -AXLE_Z) for i in range(11)})
    sections = []
    for z in zs:
        yb, yt = bottom(z), top(z)
        w = 0.9 if abs(z) < 1.95 else 0.9 - (abs(z) - 1.95) * 0.6
        h = yt - yb
        sections.append([(-(w - 0.04), yb, z), (w - 0.04, yb, z), (w, yb + 0.35 * h, z), (w - 0.03, yt - 0.15 * h, z),
                         (w - 0.16, yt, z), (-(w - 0.16), yt, z), (-(w - 0.03), yt - 0.15 * h, z), (-w, yb + 0.35 * h, z)])
    m.loft(sections, 0)
    # Splitter, skirts and diffuser in black.
    m.box((-0.88, -0.3, 1.9), (0.88, -0.27, 2.16), 1)
    for sx in (-1, 1):
        m.box((sx * 0.86 - 0.04, -0.3, -0.85), (sx * 0.86 + 0.04, -0.2, 0.85), 1)
    for i in range(5):
        x = -0.6 + 0.3 * i
        m.poly([(x - 0.015, -0.28, -2.1), (x + 0.015, -0.28, -2.1), (x + 0.015, -0.1, -2.12), (x - 0.015, -0.1, -2.12)],
               (0, 0, -1), 1)
    m.box((-0.7, -0.28, -2.13), (0.7, -0.24, -1.8), 1)
    # Rear wing: two posts and an aerofoil with end plates.
    for sx in (-1, 1):
        m.loft([[(sx * 0.45 - 0.02, 0.24, -1.95), (sx * 0.45 + 0.02, 0.24, -1.95), (sx * 0.45 + 0.02, 0.24, -1.75),
                 (sx * 0.45 - 0.02, 0.24, -1.75)],
                [(sx * 0.45 - 0.02, 0.62, -2.05), (sx * 0.45 + 0.02, 0.62, -2.05), (sx * 0.45 + 0.02, 0.62, -1.93),
                 (sx * 0.45 - 0.02, 0.62, -1.93)]], 1)
        m.box((sx * 0.86 - 0.015, 0.52, -2.2), (sx * 0.86 + 0.015, 0.74, -1.82), 1)
    wing = [(-1.82, 0.66), (-1.9, 0.7), (-2.05, 0.7), (-2.18, 0.67), (-2.2, 0.63), (-2.05, 0.62), (-1.88, 0.63)]
    m.loft([[(-0.85, y, z) for z, y in wing], [(0.85, y, z) for z, y in wing]], 0)
    # Lamps: headlamps on the nose slope, a dark grille between them.
    for sx in (-1, 1):
        pts = [(sx * 0.35, 1.55), (sx * 0.78, 1.45), (sx * 0.78, 1.78), (sx * 0.45, 1.88)]
        m.poly([(x, top(z) + 0.012, z) for x, z in pts], (0, 1, 0.3), 2)
    m.poly([(-0.3, -0.04, 2.102), (0.3, -0.04, 2.102), (0.3, -0.2, 2.102), (-0.3, -0.2, 2.102)], (0, 0, 1), 1)
    return m


def race_cabin():
    """The glasshouse in its box's space: raked screen and back window, sides leaning in to the roof."""
    m = meshkit.Mesh()
    low, high = -0.5, 0.5
    base = [(-0.5, low, -0.5), (0.5, low, -0.5), (0.5, low, 0.5), (-0.5, low, 0.5)]
    roof = [(-0.36, high, -0.2), (0.36, high, -0.2), (0.36, high, 0.18), (-0.36, high, 0.18)]
    m.loft([base, roof])
    return m.fit()


def race_rim():
    """Five spokes and a barrel lip inside the round rim's own bounds (a cylinder 1 wide and 2 long along
    y), so that anything measuring the wheel sees the same size."""
    m = meshkit.Mesh()
    m.ring(0.5, 0.42, -0.5, 0.5, 24)
    m.ring(0.12, 0.0, -0.6, 0.6, 10)
    for s in range(5):
        a = 2 * math.pi * s / 5
        ca, sa = math.cos(a), math.sin(a)
        px, py = -sa, ca
        pts = []
        for r, w in ((0.1, 0.07), (0.44, 0.035)):
            pts.append([(-0.25, r * sa + px * w * 0 + w * ca, r * ca - w * sa), (0.25, r * sa + w * ca, r * ca - w * sa),
                        (0.25, r * sa - w * ca, r * ca + w * sa), (-0.25, r * sa - w * ca, r * ca + w * sa)])
        m.loft(pts)
    # The ring is built round x; the rim's cylinder stands along y.
    m = m.transformed(lambda p: (p[2], p[0] * 2.0, p[1]))
    return m.fit((-0.5, -1.0, -0.5), (0.5, 1.0, 0.5))


def body_parts():
    return [
        obj("Body", id="body", layer=CAR_LAYER, pos=[0, BODY_Y, 0], components=[
            {"type": "BoxCollider", "size": [1.8, 0.6, 4.2]},
            {"type": "MeshFilter", "mesh": "Racing/Meshes/Body"},
            {"type": "MeshRenderer", "materials": ["Racing/Materials/Body", "Racing/Materials/Trim",
                                                   "Racing/Materials/HeadLight"]}],
            scale=[1, 1, 1]),
        obj("Cabin", layer=CAR_LAYER, pos=[0, 1.3, -0.3], scale=[1.5, 0.45, 2.0],
            components=[{"type": "MeshFilter", "mesh": "Racing/Meshes/Cabin"},
                        {"type": "MeshRenderer", "materials": ["Racing/Materials/Glass"]}]),
        obj("BrakeLightL", id="brakeL", layer=CAR_LAYER, pos=[-0.65, 0.9, -2.11], scale=[0.35, 0.12, 0.02],
            components=mesh("box", "Racing/Materials/BrakeLight"),
            children=[obj("Flare", components=[{"type": "LensFlare", "brightness": 0.6, "color": [1, 0.1, 0.1, 1], "size": 0.4}],
                          active=True)]),
        obj("BrakeLightR", id="brakeR", layer=CAR_LAYER, pos=[0.65, 0.9, -2.11], scale=[0.35, 0.12, 0.02],
            components=mesh("box", "Racing/Materials/BrakeLight"),
            children=[obj("Flare", components=[{"type": "LensFlare", "brightness": 0.6, "color": [1, 0.1, 0.1, 1], "size": 0.4}])]),
        obj("Exhaust", layer=CAR_LAYER, pos=[0.45, 0.45, -2.15], rot=[0, 180, 0], components=[{"type": "ZUVOBackFireFinder"}]),
        obj("SteeringWheel", id="steeringWheel", layer=CAR_LAYER, pos=[-0.35, 1.15, 0.4], rot=[-20, 0, 0],
            scale=[0.38, 0.38, 0.04], components=mesh("cylinder", "Racing/Materials/Tyre")),
        obj("COM", id="com", pos=[0, 0.35, 0.1]),
        obj("FuelTank", id="tank", pos=[0, 0.4, -1.2],
            components=[{"type": "Rigidbody", "mass": 40, "isKinematic": True, "useGravity": False}]),
    ]


def test_car():
    """A 1200 kg rear-driven car on the framework's own wheels with the ray suspension."""
    wheels = [wheel("FL", -TRACK_X, AXLE_Z, 30, 2500, 0, RAY_SUSPENSION),
              wheel("FR", TRACK_X, AXLE_Z, 30, 2500, 0, RAY_SUSPENSION),
              wheel("RL", -TRACK_X, -AXLE_Z, 0, 1800, 3000, RAY_SUSPENSION),
              wheel("RR", TRACK_X, -AXLE_Z, 0, 1800, 3000, RAY_SUSPENSION)]
    refs = ["#w" + p + ":ZUVOWheel" for p in ("FL", "FR", "RL", "RR")]
    # The volume in which the driver notices obstacles: the road ahead and a little beside the car.
    sensor = obj("ObstacleSensor", layer=CAR_LAYER, pos=[0, 1.0, 14.0], components=[
        {"type": "BoxCollider", "size": [14, 3, 34], "isTrigger": True}, {"type": "ZUVOObstacleSensor"}])
    write("Racing/Cars/TestCar", obj("TestCar", layer=CAR_LAYER, components=[
        {"type": "Rigidbody", "mass": 1200, "angularDrag": 0.05, "maxAngularVelocity": 20},
        {"type": "ZUVOCarControllInput", "wheels": refs, "centerOfMass": "#com", "startEngine": True},
        {"type": "ZUVODrivetrain", "gearRatios": [-3.2, 0, 3.2, 2.1, 1.5, 1.15, 0.92], "finalDriveRatio": 3.42,
         "poweredZUVOWheels": refs[2:], "maxTorque": 420, "maxPower": 220000, "PSI": 0, "gear": 2},
        {"type": "ZUVOCarVisuals", "brakeLightsTransform": ["#brakeL", "#brakeR"], "steeringZUVOWheel": "#steeringWheel",
         "steeringZUVOWheelMaxAngle": 270},
        sound_controller(),
        {"type": "ZUVOCarDamage", "optionalMeshList": "#body", "optionalTransformList": ["#brakeL", "#brakeR"]},
        {"type": "ZUVOPlayerControls"},
        {"type": "ZUVOAerodynamicResistance", "coefficients": [3, 4, 0.35]},
        {"type": "ZUVOAntiRollBar", "wheel1": refs[0], "wheel2": refs[1], "coefficient": 6000},
        {"type": "ZUVOAntiRollBar", "wheel1": refs[2], "wheel2": refs[3], "coefficient": 4000}],
        children=body_parts() + wheels + [sensor]))


def simple_car():
    """The test car's shape on the simple physics model: the body slides on a slick skid and a trigger
    below it tells the model about the ground."""
    wheels = [wheel("FL", -TRACK_X, AXLE_Z, 30, 2500, 0, RAY_SUSPENSION),
              wheel("FR", TRACK_X, AXLE_Z, 30, 2500, 0, RAY_SUSPENSION),
              wheel("RL", -TRACK_X, -AXLE_Z, 0, 1800, 3000, RAY_SUSPENSION),
              wheel("RR", TRACK_X, -AXLE_Z, 0, 1800, 3000, RAY_SUSPENSION)]
    refs = ["#w" + p + ":ZUVOWheel" for p in ("FL", "FR", "RL", "RR")]
    parts = body_parts()
    parts.append(obj("Skid", layer=CAR_LAYER, pos=[0, 0.15, 0], components=[
        {"type": "BoxCollider", "size": [1.4, 0.3, 3.6], "sharedMaterial": "Racing/PhysicMaterials/Slick"}]))
    parts.append(obj("GroundCheck", layer=CAR_LAYER, pos=[0, 0.0, 0], components=[
        {"type": "BoxCollider", "size": [1.2, 0.1, 3.2], "isTrigger": True}, {"type": "ZUVOGroundCheck"}]))
    write("Racing/Cars/SimpleCar", obj("SimpleCar", layer=CAR_LAYER, components=[
        {"type": "Rigidbody", "mass": 1000, "angularDrag": 0.05, "maxAngularVelocity": 20},
        {"type": "ZUVOCarControllInput", "wheels": refs, "centerOfMass": "#com", "startEngine": True},
        {"type": "ZUVODrivetrain", "gearRatios": [-3.2, 0, 3.2, 2.1, 1.5, 1.15, 0.92], "finalDriveRatio": 3.42,
         "poweredZUVOWheels": refs[2:], "maxTorque": 420, "maxPower": 220000, "PSI": 0},
        {"type": "ZUVOSimplePhysics", "wheelRadius": WHEEL_RADIUS},
        {"type": "ZUVOCarVisuals", "brakeLightsTransform": ["#brakeL", "#brakeR"]},
        {"type": "ZUVOSoundController"},
        {"type": "ZUVOPlayerControls"}],
        children=parts + wheels))


# ---------------------------------------------------------------------------------------------------
# Sounds


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def lowpass(samples, cutoff):
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def tone(seconds, freq, harmonics=(1.0,), vibrato=0.0, vib_rate=0.0):
    out, phase = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(2 * math.pi * vib_rate * t))
        phase += 2 * math.pi * f / RATE
        out.append(sum(a * math.sin((k + 1) * phase) for k, a in enumerate(harmonics)))
    return out


def envelope(samples, attack, decay):
    n = len(samples)
    out = []
    for i, x in enumerate(samples):
        t = i / RATE
        e = min(1.0, t / attack) if attack > 0 else 1.0
        e *= math.exp(-t / decay) if decay > 0 else 1.0
        out.append(x * e)
    return out


def mix(*layers):
    n = max(len(l) for l, _ in layers)
    out = [0.0] * n
    for l, g in layers:
        for i, x in enumerate(l):
            out[i] += g * x
    peak = max(1e-9, max(abs(x) for x in out))
    return [0.9 * x / peak for x in out]


def sounds():
    rng = random.Random(11)
    folder = "Racing/Sounds/"
    # Loops are whole numbers of cycles of their tones so that they repeat without a click.
    wav(folder + "Engine", mix((tone(1.0, 55.0, (1.0, 0.6, 0.45, 0.3, 0.2, 0.12)), 1.0),
                               (lowpass(noise(1.0, rng), 400.0), 0.4)))
    wav(folder + "Skid", mix((tone(1.0, 820.0, (1.0, 0.3), vibrato=0.03, vib_rate=7.0), 0.6),
                             (highpass(noise(1.0, rng), 1500.0), 0.5)))
    wav(folder + "Turbo", mix((tone(1.0, 3100.0), 0.5), (highpass(noise(1.0, rng), 3000.0), 0.3)))
    wav(folder + "BlowOff", envelope(highpass(noise(0.45, rng), 1200.0), 0.01, 0.12))
    wav(folder + "Gears", envelope(mix((tone(0.15, 180.0, (1.0, 0.5)), 1.0), (noise(0.15, rng), 0.6)), 0.002, 0.03))
    wav(folder + "Gravel", mix((highpass([x if rng.random() < 0.08 else 0.0 for x in noise(1.0, rng)], 800.0), 1.0),
                               (lowpass(noise(1.0, rng), 600.0), 0.5)))
    wav(folder + "Grass", mix((lowpass(noise(1.0, rng), 900.0), 1.0)))
    wav(folder + "Wind", mix((lowpass(noise(1.0, rng), 250.0), 1.0)))
    wav(folder + "Brake", mix((highpass(noise(1.0, rng), 4000.0), 0.6), (tone(1.0, 2200.0), 0.15)))
    wav(folder + "Scratch", mix((highpass(noise(1.0, rng), 2500.0), 1.0), (tone(1.0, 1400.0, (1.0, 0.7, 0.5)), 0.3)))
    wav(folder + "CrashLow", envelope(mix((lowpass(noise(0.5, rng), 300.0), 1.0), (tone(0.5, 70.0), 0.6)), 0.003, 0.12))
    wav(folder + "CrashHigh", envelope(mix((noise(0.8, rng), 0.8), (lowpass(noise(0.8, rng), 200.0), 1.0),
                                           (tone(0.8, 1900.0, (1.0, 0.6, 0.4)), 0.25)), 0.002, 0.25))
    wav(folder + "BackFire", envelope(mix((lowpass(noise(0.2, rng), 700.0), 1.0), (tone(0.2, 90.0), 0.5)), 0.001, 0.04))
    wav(folder + "StartEngine", mix((envelope(tone(0.6, 28.0, (1.0, 0.8, 0.6, 0.4)), 0.05, 0.0), 0.8),
                                    (tone(1.1, 55.0, (1.0, 0.6, 0.45, 0.3)), 0.3)))
    wav(folder + "TireBump", envelope(lowpass(noise(0.15, rng), 180.0), 0.002, 0.04))
    wav(folder + "Siren", [0.6 * math.sin(2 * math.pi * (700.0 if (i // (RATE // 2)) % 2 == 0 else 950.0) * i / RATE)
                           for i in range(RATE)])


SOUND_FIELDS = {
    "engine": "Engine", "skid": "Skid", "turbo": "Turbo", "blowOffValve": "BlowOff", "gears": "Gears",
    "gravel": "Gravel", "grass": "Grass", "wind": "Wind", "breakSound": "Brake", "scratch": "Scratch",
    "crashLowSpeedSound": "CrashLow", "crashHighSpeedSound": "CrashHigh", "backFire": "BackFire",
    "startEngine": "StartEngine", "tireBump": "TireBump", "policeSiren": "Siren"}


def sound_controller():
    c = {"type": "ZUVOSoundController"}
    c.update({field: "Racing/Sounds/" + name for field, name in SOUND_FIELDS.items()})
    return c


def main():
    for folder in OWNED:
        shutil.rmtree(ASSETS / folder, ignore_errors=True)
    random.seed(7)
    materials()
    meshkit.write("Racing/Meshes/Body", race_body())
    meshkit.write("Racing/Meshes/Cabin", race_cabin())
    meshkit.write("Racing/Meshes/Rim", race_rim())
    backfire_effect()
    skidmarks()
    sounds()
    test_car()
    simple_car()


if __name__ == "__main__":
    main()
