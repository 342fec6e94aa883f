"""The free-roam map's traffic, its map picture and the map screens, for make_freeroam_assets.py.

- Traffic: the lanes of the roads that carry traffic (each road is one looped lane: up one side, a
  turn-round at the map's edge, back down the other side), the traffic cars "Traffic/Car0".."Car3" and
  the spawner that keeps them around the player car.
- The map picture "Misc/FreeroamMap": a top-down drawing of the scene's own objects (every box, sphere
  and cylinder with a material, in its material's colour, higher things over lower ones), so the map
  always shows the world as built.
- The cursors of the challenges on both maps ("MenuObjects/" + kind + "Cursor"), the minimap's and the
  full map's widget trees, the locked areas of the world and their marks on the maps.

Map coordinates: a world point (x, z) sits at (-x, -z) in a cursor layer; the cursor layers are turned
half round inside the map content, so that north is up and east right on screen, where the picture is
drawn the plain way round."""
import json
import math

import car_meshes
import meshkit
from assetwriter import ASSETS, png, write_json as write
from make_car_assets import obj, r
from widgetdock import cover, dock

MAT = "Freeroam/Materials/"

# Roads with traffic: (axis, line, km/h). The north-south road through the centre is the stunt road
# (ramps, boosts, speed cameras) and carries none.
TRAFFIC_ROADS = [("NS", -120, 60), ("NS", 120, 60), ("EW", -120, 50), ("EW", 0, 50), ("EW", 120, 60)]
LANE_REACH = 176  # m from the centre where a lane turns round
LANE_OFFSET = 3.0  # m from the road's centre line to a lane's

MAP_METRES = 400  # the picture covers the whole ground
MAP_PIXELS = 512
MINIMAP_SCALE = 2.4  # virtual pixels per metre
# The minimap's icons at a size of their own: a challenge icon 12 px across, so that a car that has left
# an 8 m trigger by a few metres is drawn beside it, not on it.
MINIMAP_ICON_SCALE = 0.3125
FULL_MAP_SCALE = 2.4

# Locked areas: name, centre (x, z), size (x, z), the map piece that opens the mark ("" for none).
LOCKED_AREAS = [("PORT", (-170, -182), (56, 30), "PORT"), ("COUNTRYSIDE", (-170, 182), (56, 30), "")]

CURSOR_KINDS = [("Parkour", [0.95, 0.55, 0.1, 1], True), ("TimeTrial", [0.2, 0.75, 1.0, 1], True),
                ("SpeedCamera", [0.9, 0.2, 0.2, 1], False), ("StreetShow", [0.75, 0.3, 0.95, 1], True),
                ("DriftX", [0.2, 0.9, 0.45, 1], True)]

WHITE = [1, 1, 1, 1]
DARK = [0.05, 0.06, 0.09, 0.85]


def _mesh(primitive, material):
    return [{"type": "MeshFilter", "primitive": primitive}, {"type": "MeshRenderer", "materials": [material]}]


def _shaped(mesh_path, material):
    return [{"type": "MeshFilter", "mesh": mesh_path}, {"type": "MeshRenderer", "materials": [material]}]


def _widget(kind, w, h, color, depth, **extra):
    c = {"type": kind, "width": w, "height": h, "color": color, "depth": depth}
    c.update(extra)
    return c


def _sprite(name, pos, w, h, color, depth, id=None, active=None, extra=None, children=None, rot=None, **kw):
    return obj(name, [_widget("WidgetSprite", w, h, color, depth, **kw)] + (extra or []), children, pos=pos,
               rot=rot, id=id, active=active)


def _label(name, text, pos, w, h, size, depth, color=WHITE, id=None, extra=None):
    return obj(name, [dict(_widget("WidgetLabel", w, h, color, depth), text=text, fontSize=size)] + (extra or []),
               pos=pos, id=id)


def _call(method, target="#menu", component="MenuController", args=None):
    d = {"target": target, "method": method, "component": component}
    if args is not None:
        d["args"] = args
    return d


def luminance(color):
    """Relative luminance of an sRGB colour, as contrast ratios are counted."""
    lin = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in color[:3]]
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]


def _button(name, caption, pos, w, h, color, on_click, depth, id=None, active=None, size=22):
    dark_text = luminance(color) > 0.18  # white reads on the ground below it at 4.5:1, dark text above
    return _sprite(name, pos, w, h, color, depth, id=id, active=active, touchable=True,
                   extra=[{"type": "WidgetButton", "defaultColor": color, "onClick": on_click}],
                   children=[_label("Caption", caption, [0, 0, 0], w - 8, h - 6, size, depth + 1,
                                    color=[0.08, 0.09, 0.12, 1] if dark_text else WHITE)])


def _closer(button, target):
    """A button that hides the target object when tapped (the tap reaches every OnClick of the button's
    object)."""
    button["components"].append({"type": "DisableObjectButton", "objectToDisable": target})
    return button


# ---------------------------------------------------------------------------------------------------
# Traffic


def lane_points(axis, line):
    """One looped lane of a road: out on the right-hand side, round at the edge, back on the other."""
    o, reach = LANE_OFFSET, LANE_REACH
    turn = [math.radians(a) for a in range(30, 180, 30)]
    out = [(line + o, -reach), (line + o, reach)]
    out += [(line + o * math.cos(a), reach + o * math.sin(a)) for a in turn]
    out += [(line - o, reach), (line - o, -reach)]
    out += [(line - o * math.cos(a), -reach - o * math.sin(a)) for a in turn]
    if axis == "EW":
        # Eastwards on the south side (the right of an eastbound car), round at the east end, back.
        out = [(-reach, line - o), (reach, line - o)]
        out += [(reach + o * math.sin(a), line - o * math.cos(a)) for a in turn]
        out += [(reach, line + o), (-reach, line + o)]
        out += [(-reach - o * math.sin(a), line + o * math.cos(a)) for a in turn]
    return [[r(x), 0, r(z)] for x, z in out]


def traffic_scene_objects():
    """The lanes, the parent of the traffic cars and the spawner (parented to the car at the start)."""
    lanes = [obj("Lane%s%d" % (axis, line), [{"type": "TrafficLane", "points": lane_points(axis, line), "loop": True,
                                              "speedLimit": speed, "width": 3.5}])
             for axis, line, speed in TRAFFIC_ROADS]
    spawner = obj("TrafficSpawner", [{"type": "TrafficSpawner", "carPrefabs": ["Traffic/Car%d" % n for n in range(4)],
                                      "trafficCarsParent": "#trafficCars", "maxCars": 24, "spawnOffset": 250,
                                      "seed": 7}], id="trafficSpawner")
    return [obj("TrafficLanes", children=lanes), obj("TrafficCars", id="trafficCars"), spawner]


def write_traffic_cars():
    paints = [[0.75, 0.1, 0.1, 1], [0.92, 0.92, 0.9, 1], [0.12, 0.3, 0.65, 1], [0.85, 0.7, 0.15, 1]]
    write(MAT + "Tyre", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.06, 0.06, 0.07, 1]})
    write(MAT + "TailLight", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.9, 0.1, 0.08, 1]})
    write(MAT + "HeadLamp", {"kind": "material", "shader": "Kestrel/Lit", "color": [1, 0.97, 0.8, 1]})
    meshkit.write("Traffic/Meshes/Cabin", car_meshes.unit_glasshouse())
    for n, paint in enumerate(paints):
        write(MAT + "TrafficPaint%d" % n, {"kind": "material", "shader": "Kestrel/Lit", "color": paint})
        length = [4.2, 4.6, 4.0, 5.2][n]
        height = [1.4, 1.5, 1.35, 1.9][n]
        wheels = [obj("Wheel%d" % k, _mesh("cylinder", MAT + "Tyre"), pos=[sx * 0.82, 0.33, sz * (length / 2 - 0.8)],
                      rot=[0, 0, 90], scale=[0.66, 0.12, 0.66])
                  for k, (sx, sz) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)])]
        # The body and cabin are shaped meshes in their boxes' space (arches over the wheels, a sloping
        # nose and tail, a raked glasshouse); the collider stays the box of the whole car.
        body = car_meshes.simple_body(length, 1.8, 0.3, 1.0, [length / 2 - 0.8, -(length / 2 - 0.8)], 0.33, 0.33)
        meshkit.write("Traffic/Meshes/Body%d" % n, car_meshes.local(body, [0, 0.65, 0], [1.8, 0.7, length]))
        parts = [obj("Body", _shaped("Traffic/Meshes/Body%d" % n, MAT + "TrafficPaint%d" % n), pos=[0, 0.65, 0],
                     scale=[1.8, 0.7, length]),
                 obj("Cabin", _shaped("Traffic/Meshes/Cabin", MAT + "Glass"), pos=[0, 0.65 + height / 2 - 0.05, -0.2],
                     scale=[1.6, height - 0.75, length * 0.5]),
                 obj("TailLights", _mesh("box", MAT + "TailLight"), pos=[0, 0.8, -length / 2], scale=[1.5, 0.15, 0.05]),
                 obj("HeadLamps", _mesh("box", MAT + "HeadLamp"), pos=[0, 0.75, length / 2], scale=[1.5, 0.15, 0.05])]
        write("Traffic/Car%d" % n, obj("TrafficCar%d" % n, [
            {"type": "Rigidbody", "mass": 1200, "drag": 0.05, "angularDrag": 1.5},
            {"type": "BoxCollider", "center": [0, 0.05 + height / 2, 0], "size": r([1.8, height, length])},
            {"type": "TrafficCar", "length": length}], children=parts + wheels))


# ---------------------------------------------------------------------------------------------------
# The map picture, drawn from the scene's objects


def _color_of(material):
    try:
        data = json.loads((ASSETS / (material + ".json")).read_text())
    except OSError:
        return None
    # A textured material without a colour of its own shows as the grey of stone.
    return data.get("color") or ([0.62, 0.6, 0.58, 1] if "mainTexture" in data else None)


def _shapes(objects, parent=(0.0, 0.0, 0.0, 0.0, (1.0, 1.0, 1.0))):
    """(kind, centre x, centre z, half x, half z, yaw, top, colour) of every drawn primitive, in world space."""
    px, py, pz, pyaw, pscale = parent
    out = []
    for o in objects:
        if o.get("active") is False or o.get("name") in ("LowDetailTerrain",):
            continue
        t = o.get("transform", {})
        lx, ly, lz = t.get("position", [0, 0, 0])
        yaw = t.get("rotation", [0, 0, 0])[1]
        scale = t.get("scale", [1, 1, 1])
        c, s = math.cos(math.radians(pyaw)), math.sin(math.radians(pyaw))
        lx, ly, lz = lx * pscale[0], ly * pscale[1], lz * pscale[2]
        wx, wz = px + lx * c + lz * s, pz - lx * s + lz * c
        wy = py + ly
        wyaw = pyaw + yaw
        wscale = tuple(a * b for a, b in zip(pscale, scale))
        components = o.get("components", [])
        primitive = next((k.get("primitive") for k in components if k.get("type") == "MeshFilter"), None)
        renderer = next((k for k in components if k.get("type") == "MeshRenderer"), None)
        if primitive and renderer and renderer.get("materials"):
            colour = _color_of(renderer["materials"][0])
            if colour:
                kind = "box" if primitive in ("box", "plane") else "round"
                out.append((kind, wx, wz, wscale[0] / 2, wscale[2] / 2, wyaw, wy + wscale[1] / 2, colour))
        out += _shapes(o.get("children", []), (wx, wy, wz, wyaw, wscale))
    return out


def write_map_texture(world_objects, extra_objects=()):
    shapes = sorted(_shapes(list(world_objects) + list(extra_objects)), key=lambda s: s[6])
    n = MAP_PIXELS
    per_pixel = MAP_METRES / n
    buf = [[(40, 44, 40)] * n for _ in range(n)]
    for kind, cx, cz, hx, hz, yaw, top, colour in shapes:
        rgb = [min(255, int(255 * (0.25 + 0.85 * v))) for v in colour[:3]]
        if top > 2.0:  # buildings and the like: a darker rim shows their outline
            rim = [int(v * 0.6) for v in rgb]
        else:
            rim = rgb
        c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        reach = math.hypot(hx, hz)
        x0 = max(0, int((cx - reach + MAP_METRES / 2) / per_pixel))
        x1 = min(n - 1, int((cx + reach + MAP_METRES / 2) / per_pixel) + 1)
        # Image rows go downwards from the north edge.
        y0 = max(0, int((MAP_METRES / 2 - (cz + reach)) / per_pixel))
        y1 = min(n - 1, int((MAP_METRES / 2 - (cz - reach)) / per_pixel) + 1)
        for py in range(y0, y1 + 1):
            wz = MAP_METRES / 2 - (py + 0.5) * per_pixel
            row = buf[py]
            for px in range(x0, x1 + 1):
                wx = (px + 0.5) * per_pixel - MAP_METRES / 2
                dx, dz = wx - cx, wz - cz
                u, v = dx * c - dz * s, dx * s + dz * c  # into the shape's own axes
                if kind == "box":
                    inside = abs(u) <= hx and abs(v) <= hz
                    edge = inside and (hx - abs(u) < 1.2 or hz - abs(v) < 1.2)
                else:
                    q = (u / max(hx, 0.01)) ** 2 + (v / max(hz, 0.01)) ** 2
                    inside, edge = q <= 1.0, 0.8 < q <= 1.0
                if inside:
                    row[px] = tuple(rim if edge else rgb)
    png("Misc/FreeroamMap", n, n, lambda x, y: buf[y][x] + (255,))


# ---------------------------------------------------------------------------------------------------
# Locked areas in the world and on the maps


def locked_area_objects():
    """Each locked area: a fence round it and a trigger a little larger that shows why it is closed."""
    out = []
    for name, (cx, cz), (sx, sz), _ in LOCKED_AREAS:
        fence = [obj("Fence%d" % k, _mesh("box", MAT + "Barrier") + [{"type": "BoxCollider"}], pos=[fx, -2.4, fz],
                     scale=[w, 1.2, d])
                 for k, (fx, fz, w, d) in enumerate([(0, sz / 2, sx, 0.6), (0, -sz / 2, sx, 0.6), (sx / 2, 0, 0.6, sz),
                                                     (-sx / 2, 0, 0.6, sz)])]
        out.append(obj("Locked" + name.title(), [{"type": "BoxCollider", "isTrigger": True,
                                                  "size": r([sx + 16, 6, sz + 16])},
                                                 {"type": "LockedMapKeeper", "mapName": name}],
                       fence, pos=[cx, 3, cz], tag="lockedMap"))
    return [obj("LockedAreas", children=out)]


def _locked_mark(name, centre, size, item, depth, minimap):
    cx, cz = centre
    sx, sz = size
    w = [_sprite("Area", [0, 0, 0], sx, sz, [0.85, 0.12, 0.1, 0.45], depth)]
    components = [{"type": "ItemProperties", "itemType": "LockedMap", "itemID": item or name}]
    icon = _sprite("Lock", [0, 0, 0], 14, 14, [1, 0.85, 0.2, 1], depth + 1, rot=[0, 0, 180],
                   id=("miniLock" if minimap else "mapLock") + name.title())
    if minimap:
        _minimap_icon(icon)
    else:
        icon["children"] = [_label("Name", name, [0, -16, 0], 120, 16, 12, depth + 2)]
    return obj("Locked" + name.title(), components, w + [icon], pos=[-cx, -cz, 0],
               id=("miniLocked" if minimap else "mapLocked") + name.title())


# ---------------------------------------------------------------------------------------------------
# Cursors


def write_cursors():
    for kind, colour, heat in CURSOR_KINDS:
        children = [_sprite("Icon", [0, 0, 0], 16, 16, colour, 31)]
        bars = []
        if heat:
            for k in range(6):
                bars.append(_sprite("Heat%d" % (k + 1), [-10 + k * 4, 12 + k, 0], 3, 4 + 2 * k,
                                    [1, 0.35 + 0.1 * (5 - k), 0.1, 1], 32, id="heat%d" % (k + 1), active=False))
            children += bars
            children.insert(0, _sprite("FullHeatGlow", [0, 0, 0], 28, 28, [1, 0.45, 0.1, 0.5], 30, id="glow",
                                       active=False))
        info = _sprite("InfoButton", [0, 0, 0], 22, 22, [1, 1, 1, 0.01], 33, touchable=True,
                       extra=[{"type": "ChallengeMapInfoButton"}])
        children.append(info)
        cursor = {"type": "CursorProperties", "cursorEventName": {
            "Parkour": "PARKOUR", "TimeTrial": "TIME TRIAL", "SpeedCamera": "SPEED CAMERA",
            "StreetShow": "SMASH-X", "DriftX": "DRIFT-X"}[kind]}
        if heat:
            cursor["heatBars"] = ["#heat%d" % (k + 1) for k in range(6)]
            cursor["fullHeatGlow"] = "#glow"
        write("MenuObjects/%sCursor" % kind, obj("%sCursor" % kind, [cursor], children, rot=[0, 0, 180]))


# ---------------------------------------------------------------------------------------------------
# Widget trees


def _shop_cursor(name, x, z, colour, depth, id):
    return _sprite(name, [-x, -z, 0], 18, 18, colour, depth, id=id, rot=[0, 0, 180],
                   children=[_label("Letter", name[0], [0, 0, 0], 16, 16, 14, depth + 1)])


def _minimap_icon(o):
    o.setdefault("transform", {})["scale"] = [MINIMAP_ICON_SCALE, MINIMAP_ICON_SCALE, 1]
    return o


SHOPS = [("TuningShop", 30, -150, [0.2, 0.5, 0.85, 1]), ("CarShop", -30, 150, [0.8, 0.2, 0.2, 1])]


def minimap():
    """The HUD's minimap: the picture and its cursors turn under an upright car mark. A tap opens the map."""
    layer = obj("Cursors", [], pos=[0, 0, 0], rot=[0, 0, 180], children=[
        obj("EventCursors", id="miniMapEventCursors"),
        _minimap_icon(_shop_cursor("TuningShop", 30, -150, SHOPS[0][3], 6, "tuningShopMiniMapCursor")),
        _minimap_icon(_shop_cursor("CarShop", -30, 150, SHOPS[1][3], 6, "carShopMiniMapCursor"))] + [
        _locked_mark(name, c, s, item, 5, True) for name, c, s, item in LOCKED_AREAS])
    position = obj("Position", [], id="miniMapPosition", children=[
        obj("Picture", [{"type": "WidgetTexture", "width": MAP_METRES, "height": MAP_METRES, "depth": 4,
                         "mainTexture": "Misc/FreeroamMap"}]), layer])
    rotation = obj("Rotation", [], id="miniMapRotation", scale=[MINIMAP_SCALE, MINIMAP_SCALE, 1], children=[position])
    return obj("Minimap", [{"type": "WidgetPanel", "depth": 3, "clipping": "Clip", "baseClipRegion": [0, 0, 176, 176]}],
               pos=[-520, 170, 0], children=[
        _sprite("Frame", [0, 0, 0], 184, 184, [0.1, 0.12, 0.15, 0.9], 3, touchable=True,
                extra=[{"type": "WidgetButton", "defaultColor": [0.1, 0.12, 0.15, 0.9], "onClick": [_call("OpenMap")]}]),
        rotation,
        _sprite("Car", [0, 0, 0], 8, 14, [1, 0.9, 0.2, 1], 40, children=[
            _sprite("Nose", [0, 8, 0], 6, 6, [1, 0.9, 0.2, 1], 40, rot=[0, 0, 45])])])


def full_map():
    """The full map: a scrollable picture of the world with the cursors, the player and the info bubble."""
    bubble = obj("ChallengeInfo", [], id="mapChallengeInfo", active=False, rot=[0, 0, 180], children=[
        obj("Pivot", [{"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.25},
                      {"type": "TweenScale", "from": [0.1, 0.1, 0.1], "to": [1, 1, 1], "duration": 0.25}], children=[
            _closer(_sprite("Back", [0, 34, 0], 110, 40, DARK, 40, touchable=True, id="mapChallengeInfoBack",
                            extra=[{"type": "WidgetButton", "defaultColor": DARK, "onClick": []}]),
                    "#mapChallengeInfo"),
            _label("Name", "", [0, 44, 0], 104, 16, 12, 41, id="mapChallengeName"),
            _label("Bet", "", [0, 27, 0], 104, 16, 13, 41, color=[0.5, 1, 0.5, 1], id="mapChallengeBet"),
            _sprite("Icon", [0, 14, 0], 6, 6, WHITE, 41, id="mapChallengeIcon", rot=[0, 0, 45])])])
    player = _sprite("Player", [0, 0, 0], 10, 14, [1, 0.9, 0.2, 1], 36, id="playerMapCursor", children=[
        _sprite("Nose", [0, -8, 0], 7, 7, [1, 0.9, 0.2, 1], 36, rot=[0, 0, 45])])
    layer = obj("Cursors", [], rot=[0, 0, 180], children=[
        obj("EventCursors", id="mapEventCursors"),
        _shop_cursor("TuningShop", 30, -150, SHOPS[0][3], 34, "tuningShopMapCursor"),
        _shop_cursor("CarShop", -30, 150, SHOPS[1][3], 34, "carShopMapCursor")] + [
        _locked_mark(name, c, s, item, 33, False) for name, c, s, item in LOCKED_AREAS] + [player, bubble])
    content = obj("Content", [{"type": "WidgetCenterOnChild", "enabled": False}], scale=[FULL_MAP_SCALE, FULL_MAP_SCALE, 1],
                  id="mapContent", children=[
        obj("Picture", [{"type": "WidgetTexture", "width": MAP_METRES, "height": MAP_METRES, "depth": 1,
                         "mainTexture": "Misc/FreeroamMap", "touchable": True},
                        {"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.3}], id="mapTexture"),
        layer])
    view = obj("MapPanel", [{"type": "WidgetPanel", "depth": 14, "clipping": "Clip", "baseClipRegion": [0, 0, 1280, 650]},
                            {"type": "WidgetScrollView", "movement": "Unrestricted", "dragEffect": "MomentumAndSpring",
                             "momentumAmount": 0}], pos=[0, -35, 0], id="mapPanel", children=[content])
    # Under the top bar's panel (20), over the HUD's; the buttons have a panel of their own above the
    # scrolling one.
    buttons = dock(obj("Buttons", [{"type": "WidgetPanel", "depth": 16}], children=[
        _button("Close", "X", [590, -290, 0], 70, 60, [0.7, 0.2, 0.2, 1], [_call("CloseMap")], 45),
        _button("Market", "SHOP", [470, -290, 0], 130, 60, [0.85, 0.65, 0.1, 1], [_call("OpenMarket")], 45)]))
    # On a wider screen the map shows across the whole width, its buttons at the right edge.
    view["components"][0].update({"leftAnchor": {"relative": 0, "absolute": 0}, "rightAnchor": {"relative": 1, "absolute": 0},
                                  "updateAnchorsEveryFrame": True})
    return obj("Map", [{"type": "WidgetPanel", "depth": 13}, {"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.3}],
               id="mapParent", active=False, children=[
        cover(_sprite("Back", [0, 0, 0], 1280, 720, [0.04, 0.05, 0.07, 1], 30)), view, buttons])


def locked_map_panel():
    return obj("LockedMap", [{"type": "WidgetPanel", "depth": 38}, {"type": "TweenAlpha", "from": 0, "to": 1,
                                                                      "duration": 0.3}],
               id="lockedMapParent", active=False, pos=[0, 150, 0], children=[
        _sprite("Back", [0, 0, 0], 760, 150, DARK, 38),
        _label("Title", "", [0, 45, 0], 700, 44, 34, 39, color=[1, 0.45, 0.35, 1], id="lockedMapTitle"),
        _label("Info", "", [0, -15, 0], 720, 80, 20, 39, id="lockedMapInfo")])


def reward_panel():
    return obj("RewardAdSuccess", [{"type": "WidgetPanel", "depth": 55}], id="rewardAdSuccess", active=False,
               children=[
        _sprite("Back", [0, 0, 0], 520, 200, DARK, 55),
        _label("Text", "+500 CASH!", [0, 40, 0], 480, 50, 40, 56, color=[0.5, 1, 0.5, 1]),
        _closer(_button("Close", "OK", [0, -50, 0], 140, 56, [0.2, 0.6, 0.25, 1], [], 57, id="rewardAdSuccessOk"),
                "#rewardAdSuccess")])


def menu_controller_refs():
    """The map, market and video references of MenuController."""
    refs = {
        "mapPanel": "#mapPanel", "mapTextureObject": "#mapTexture", "playerMapCursor": "#playerMapCursor",
        "tuningShopMapCursor": "#tuningShopMapCursor", "carShopMapCursor": "#carShopMapCursor",
        "tuningShopMiniMapCursor": "#tuningShopMiniMapCursor", "carShopMiniMapCursor": "#carShopMiniMapCursor",
        "mapEventCursorParent": "#mapEventCursors", "miniMapEventCursorParent": "#miniMapEventCursors",
        "miniMapLockedParents": ["#miniLocked" + name.title() for name, _, _, _ in LOCKED_AREAS],
        "mapLockedParents": ["#mapLocked" + name.title() for name, _, _, _ in LOCKED_AREAS],
        "lockedMapMiniMapCursors": ["#miniLock" + name.title() for name, _, _, _ in LOCKED_AREAS],
        "miniMapCursors": ["#tuningShopMiniMapCursor", "#carShopMiniMapCursor"],
        "miniMapCursorScale": MINIMAP_ICON_SCALE,
        "lockedMapParent": "#lockedMapParent", "lockedMapTitle": "#lockedMapTitle", "lockedMapInfo": "#lockedMapInfo",
        "rewardedVideoButton": "#rewardedVideoTopBar", "rewardAdSuccessParent": "#rewardAdSuccess",
    }
    return refs


def game_play_manager_refs():
    return {"mapChallengeInfoParent": "#mapChallengeInfo", "mapChallengeBetLabel": "#mapChallengeBet",
            "mapChallengeNameLabel": "#mapChallengeName", "mapChallengeIcon": "#mapChallengeIcon"}


def hud_buttons(grey):
    """The HUD's market button."""
    return [_button("Market", "SHOP", [-20, 320, 0], 110, 60, [0.85, 0.65, 0.1, 0.9], [_call("OpenMarket")], 2)]


def top_bar_video_button():
    # Just under the bar at its right end, clear of the pause panel and the bet screen, with the shared
    # cooldown's fill along its foot.
    button = _button("RewardedVideo", "+500", [560, 262, 0], 110, 44, [0.8, 0.6, 0.1, 1], [_call("ShowRewardedAd")], 21,
                     id="rewardedVideoTopBar")
    button["components"].append({"type": "RewardedAdTimer", "sprite": "#rewardedVideoFill",
                                 "button": "#rewardedVideoTopBar"})
    # (A sprite's own "type" field is its fill kind, so the component is named by "component".)
    fill = {"component": "WidgetSprite", "type": "Filled", "width": 110, "height": 4, "color": [0.4, 1, 0.4, 1],
            "depth": 23}
    button["children"].append(obj("Cooldown", [fill], pos=[0, -20, 0], id="rewardedVideoFill"))
    return button
