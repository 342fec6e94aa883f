#!/usr/bin/env python3
"""Writes the race front end: the scenes a player passes through between `kestrel --racing` and a race,
and what they show.

- assets/Scenes/RacingSplash.json: the splash (logo on black, 11 s from the start of the run), with the
  front end's kept objects: the menu manager (volumes, name, car, layout) and the race settings the
  menus fill.
- assets/Scenes/CarChooseScene.json: the immediate-mode set-up menu on a turntable: race type, team,
  car and colour, opponents, laps, name, gearbox, graphics, then a course or a championship.
- assets/Scenes/RacingMainMenu.json: the widget main menu: volumes, the course list, the championship
  list, "CHOOSE CAR", "SAVE" and "QUIT".
- assets/Scenes/RacingGarage.json: the widget car choice: the show car on its spot, paging, colours,
  control layouts, the team list in a championship, "RACE!" and "MENU".

The kept front-end object carries the championship system of tools/make_championships.py (run that
first), so the main menu offers its championships and the garage its teams.
- assets/Racing/FrontEnd/*: the kept front-end object and settings, the logo, the arrows, the course
  pictures and the menus' skin.

The race scenes themselves come from tools/make_race_scenes.py (run that first: the course pictures
are drawn from its centre lines). Run from anywhere: tools/make_race_frontend.py."""
import math
import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_race_scenes as race  # noqa: E402  (the race settings and the centre lines)
import make_championships as championships  # noqa: E402  (the ring's centre line)
import make_racing_assets as racing  # noqa: E402  (objects and meshes)
from assetwriter import ASSETS, dump, png, write_json as write  # noqa: E402

OWNED = ["Racing/FrontEnd"]
SPLASH = "RacingSplash"
SETUP = "CarChooseScene"
MAIN_MENU = "RacingMainMenu"
GARAGE = "RacingGarage"
# The courses of a single race, one for every race mode and one with cops: shown name, scene, centre
# line, whether it closes, race mode and cop cars.
COURSES = [("Circuit", "RaceCircuit", race.circuit_line, True, "Circuit", 0),
           ("Sprint", "RaceSprint", race.sprint_line, False, "Sprint", 0),
           ("Last Man", "RaceRing", championships.ring_line, True, "LastManStanding", 0),
           ("Checkpoints", "RaceCircuit", race.circuit_line, True, "CheckPoints", 0),
           ("Flag", "RaceCircuit", race.circuit_line, True, "CaptureTheFlag", 0),
           ("Speed Trap", "RaceRing", championships.ring_line, True, "SpeedTrap", 0),
           ("Cops", "RaceCircuit", race.circuit_line, True, "Circuit", 2)]
LAYOUTS = ["Buttons", "Wheel", "Tilt"]  # the race scenes' on-screen control layouts, by index
REFERENCE = [1280, 720]
CHAMPIONSHIPS = "Racing/Championships/ChampionShips"  # from tools/make_championships.py
obj = racing.obj


# ---------------------------------------------------------------------------------------------------
# Pictures


def logo():
    """A kestrel's wing over a road's vanishing lines, in amber on black."""
    size = 256

    def pixel(x, y):
        u, v = (x - size / 2) / (size / 2), (y - size / 2) / (size / 2)
        r = math.hypot(u, v)
        if r > 0.98:
            return (0, 0, 0, 0)
        if r > 0.9:
            return (235, 160, 30, 255)
        # the wing: a crescent above the middle
        a = math.hypot(u, v + 0.55)
        wing = 0.62 < a < 0.8 and v < 0.05
        # the road: two lines running into the middle from the bottom corners
        road = v > 0.1 and abs(abs(u) - (v - 0.1) * 0.6) < 0.035
        if wing or road:
            return (235, 160, 30, 255)
        return (20, 20, 24, 255)
    png("Racing/FrontEnd/Logo", size, size, pixel)


def arrow(path, right):
    size = 64

    def pixel(x, y):
        u = (x / (size - 1)) * 2 - 1
        v = (y / (size - 1)) * 2 - 1
        u = u if right else -u
        inside = u > -0.5 and abs(v) < 0.8 * (0.7 - u) and u < 0.7
        return (250, 250, 250, 230) if inside else (0, 0, 0, 0)
    png(path, size, size, pixel)


def picture_of(name):
    return "Racing/FrontEnd/Courses/" + name.replace(" ", "")


def course_picture(name, line, closed):
    """The course's plan, white on green, north up."""
    pts = line()
    xs, zs = [p[0] for p in pts], [p[1] for p in pts]
    size = 100
    margin = 8
    span = max(max(xs) - min(xs), max(zs) - min(zs)) or 1.0
    scale = (size - 2 * margin) / span
    ox = margin + ((size - 2 * margin) - (max(xs) - min(xs)) * scale) / 2
    oz = margin + ((size - 2 * margin) - (max(zs) - min(zs)) * scale) / 2
    on = set()
    segments = list(zip(pts, pts[1:] + ([pts[0]] if closed else [])))
    for (ax, az), (bx, bz) in segments:
        steps = max(1, int(math.hypot(bx - ax, bz - az) * scale * 2))
        for k in range(steps + 1):
            t = k / steps
            px = ox + ((ax + (bx - ax) * t) - min(xs)) * scale
            pz = oz + ((az + (bz - az) * t) - min(zs)) * scale
            for dx in (-1, 0, 1):
                for dz in (-1, 0, 1):
                    on.add((int(px) + dx, size - 1 - int(pz) + dz))

    def pixel(x, y):
        return (245, 245, 245, 255) if (x, y) in on else (46, 92, 40, 255)
    png(picture_of(name), size, size, pixel)


# The game's menu colours (the hub's and the shops'): dark slate panels, amber buttons with black
# captions, white words.
PANEL = [0.13, 0.15, 0.2, 1]
ACCENT = [1, 0.62, 0.1, 1]
ACCENT_HOVER = [1, 0.7, 0.25, 1]
ACCENT_DOWN = [0.85, 0.5, 0.05, 1]
FIELD = [0.93, 0.94, 0.96, 1]
WHITE = [1, 1, 1, 1]
BLACK = [0, 0, 0, 1]
BLUE = [0.2, 0.38, 0.75, 1]
GREY = [0.3, 0.32, 0.37, 1]


def skin():
    """The immediate-mode menus' skin, in the game's look: the set-up menu and the championship's
    results window. Windows are solid, so nothing behind them shows through their words."""
    def state(background, text):
        return {"background": background, "textColor": text}
    write("Racing/FrontEnd/MenuSkin", {
        "kind": "guiskin", "fontSize": 17,
        "window": {"normal": state(PANEL, ACCENT), "onNormal": state(PANEL, ACCENT), "fontSize": 21,
                   "padding": [10, 10, 34, 10]},
        "box": {"normal": state([0.09, 0.1, 0.14, 1], WHITE)},
        "button": {"normal": state(ACCENT, BLACK), "hover": state(ACCENT_HOVER, BLACK), "active": state(ACCENT_DOWN, BLACK),
                   "onNormal": state(WHITE, BLACK), "onHover": state(WHITE, BLACK), "onActive": state(FIELD, BLACK),
                   "fontSize": 17, "padding": [8, 8, 5, 5]},
        "label": {"normal": state([0, 0, 0, 0], WHITE), "fontSize": 16},
        "textField": {"normal": state(FIELD, BLACK), "hover": state(FIELD, BLACK), "focused": state(WHITE, BLACK),
                      "active": state(WHITE, BLACK), "fontSize": 17, "padding": [6, 6, 6, 6]},
        "toggle": {"normal": state(FIELD, ACCENT_DOWN), "hover": state(WHITE, ACCENT_DOWN),
                   "onNormal": state(FIELD, ACCENT_DOWN), "onHover": state(WHITE, ACCENT_DOWN)},
        # The frame behind the chosen course, team or championship.
        "customStyles": [{"name": "selected", "normal": state(ACCENT, BLACK)},
                         {"name": "cellLabel", "normal": state([0, 0, 0, 0], WHITE), "fontSize": 14, "wordWrap": False},
                         {"name": "picture", "normal": state([0.22, 0.24, 0.3, 1], WHITE),
                          "hover": state([0.3, 0.32, 0.38, 1], WHITE), "active": state([0.4, 0.42, 0.48, 1], WHITE),
                          "padding": [4, 4, 4, 4]}]})


# ---------------------------------------------------------------------------------------------------
# Kept objects


def front_end_settings():
    """The race settings the menus fill, kept across scene loads; a race scene's own stand aside."""
    settings = race.settings("Circuit", 3, 7)
    settings["destroy"] = False
    settings["trackToRace"] = "RaceCircuit"
    write("Racing/FrontEnd/FrontEndSettings", obj("FrontEndSettings", components=[settings]))


def front_end():
    """The menu manager the splash keeps for the whole run, and the scene-local one each menu scene has in
    case it is opened on its own (the kept one stays the instance)."""
    def manager(kept):
        return {"type": "MenuManager", "carChooseSceneName": GARAGE, "mainMenuSceneName": MAIN_MENU, "dontDestroyOnLoad": kept}
    # The championships live under the kept object, so that points add up from race to race.
    write("Racing/FrontEnd/FrontEnd", obj("FrontEnd", components=[manager(True)], children=[
        {"name": "ChampionShips", "prefab": CHAMPIONSHIPS}]))
    write("Racing/FrontEnd/LocalFrontEnd", obj("LocalFrontEnd", components=[manager(False)]))


def fallbacks():
    """What a menu scene opened on its own needs; the objects kept from the splash win over them."""
    return [{"name": "LocalSettings", "prefab": "Racing/Race/RaceSettings"},
            {"name": "LocalFrontEnd", "prefab": "Racing/FrontEnd/LocalFrontEnd"}]


# ---------------------------------------------------------------------------------------------------
# Scene pieces


def camera(pos, look_at, colour=(0.08, 0.09, 0.12, 1)):
    dx, dy, dz = (look_at[i] - pos[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return {"name": "Camera", "tag": "MainCamera", "transform": {"position": pos, "rotation": [round(pitch, 3), round(yaw, 3), 0]},
            "components": [{"type": "Camera", "fieldOfView": 45, "nearClipPlane": 0.1, "farClipPlane": 200,
                            "clearFlags": "SolidColor", "backgroundColor": list(colour)}, {"type": "AudioListener"}]}


def showroom(floor_at):
    """A lit floor for the show car."""
    x, y, z = floor_at
    return [
        {"name": "Sun", "transform": {"rotation": [45, 140, 0]}, "components": [
            {"type": "Light", "lightType": "Directional", "color": [1, 0.97, 0.92, 1], "intensity": 1.2}]},
        {"name": "Floor", "transform": {"position": [x, y - 0.5, z]}, "components": [{"type": "BoxCollider", "size": [30, 1, 30]}],
         "children": [{"name": "Turntable", "transform": {"position": [0, 0.49, 0], "scale": [7, 0.02, 7]},
                       "components": racing.mesh("cylinder", "Racing/FrontEnd/Turntable")},
                      {"name": "Ground", "transform": {"scale": [30, 1, 30]}, "components": racing.mesh("box", "Racing/FrontEnd/Ground")}]}]


def rect(anchor_min, anchor_max, size, pos, pivot=None):
    r = {"type": "RectTransform", "anchorMin": anchor_min, "anchorMax": anchor_max, "sizeDelta": size, "anchoredPosition": pos}
    if pivot:
        r["pivot"] = pivot
    return r


def text(name, value, anchor, size, pos, font=24, align="MiddleCenter", id=None):
    o = {"name": name, "components": [rect(anchor, anchor, size, pos),
                                      {"type": "Text", "text": value, "fontSize": font, "alignment": align, "raycastTarget": False},
                                      {"type": "Shadow", "effectColor": [0, 0, 0, 0.8], "effectDistance": [2, -2]}]}
    if id:
        o["id"] = id
    return o


def button(name, caption, anchor, size, pos, calls, colour=ACCENT, id=None):
    # Black words on a light button (the game's amber), white on a dark one.
    light = 0.2126 * colour[0] + 0.7152 * colour[1] + 0.0722 * colour[2] > 0.45
    o = {"name": name, "components": [rect(anchor, anchor, size, pos), {"type": "Image", "color": list(colour)},
                                      {"type": "Button", "onClick": calls}],
         "children": [{"name": "Caption", "components": [
             rect([0, 0], [1, 1], [0, 0], [0, 0]),
             {"type": "Text", "text": caption, "fontSize": 22, "alignment": "MiddleCenter", "raycastTarget": False,
              "color": BLACK if light else WHITE}]}]}
    if id:
        o["id"] = id
    return o


def call(target, method, *args):
    c = {"target": target, "method": method}
    if args:
        c["args"] = list(args)
    return c


def slider(name, label, anchor, pos, method, id):
    """A volume slider whose changes reach the menu forwarder."""
    return {"name": name, "components": [rect(anchor, anchor, [300, 30], pos), {"type": "Image", "color": [0.2, 0.2, 0.24, 1]},
                                         {"type": "Slider", "fillRect": f"#{id}fill:RectTransform", "handleRect": f"#{id}handle:RectTransform",
                                          "minValue": 0, "maxValue": 1, "value": 1, "onValueChanged": [call("#menu", method)]}],
            "id": id,
            "children": [
                {"name": "Fill", "id": f"{id}fill", "components": [rect([0, 0], [1, 1], [0, 0], [0, 0]),
                                                                    {"type": "Image", "color": [0.9, 0.6, 0.12, 1], "raycastTarget": False}]},
                {"name": "Handle", "id": f"{id}handle", "components": [rect([1, 0], [1, 1], [16, 8], [0, 0]),
                                                                        {"type": "Image", "color": [1, 1, 1, 1], "raycastTarget": False}]},
                text("Label", label, [0, 0.5], [160, 30], [-90, 0], font=20, align="MiddleRight")]}


def slot_template(id, text_part, text_id, logo_id, cell):
    """An inactive slot: a button with a caption and a picture, its parts named for the slot managers."""
    w, h = cell
    logo = h - 50
    return {"name": "Slot", "id": id, "active": False, "components": [
        rect([0, 1], [0, 1], [w, h], [0, 0]), {"type": "Image", "color": [0.12, 0.13, 0.17, 0.9]}, {"type": "Button"},
        {"type": "ZUVOSlotDetail", "components": [{"name": text_part, "UIComponent": f"#{text_id}:Text"},
                                                  {"name": "Logo", "UIComponent": f"#{logo_id}:Image"}]}],
        "children": [
            {"name": "Logo", "id": logo_id, "components": [rect([0.5, 1], [0.5, 1], [logo, logo], [0, -10 - logo / 2]),
                                                            {"type": "Image", "raycastTarget": False}]},
            {"name": "Name", "id": text_id, "components": [rect([0, 0], [1, 0], [0, 30], [0, 20]),
                                                            {"type": "Text", "fontSize": 20 if w >= 160 else 16,
                                                             "alignment": "MiddleCenter", "raycastTarget": False}]}]}


def slot_list(name, title, anchor, pos, manager, part, id, extra=None, cell=(180, 150), columns=3):
    """A titled grid of slots filled by `manager` from its list."""
    comps = [dict({"type": manager, "slotsParent": f"#{id}grid", "slotTemplate": f"#{id}slot:ZUVOSlotDetail"}, **(extra or {}))]
    width = columns * (cell[0] + 12)
    return {"name": name, "components": [rect(anchor, anchor, [width, 2 * (cell[1] + 12) + 40], pos)] + comps, "children": [
        text("Title", title, [0.5, 1], [width, 36], [0, -18], font=26),
        {"name": "Grid", "id": f"{id}grid", "components": [
            rect([0, 0], [1, 1], [0, -40], [0, -20]),
            {"type": "GridLayoutGroup", "cellSize": list(cell), "spacing": [12, 12], "constraint": "FixedColumnCount",
             "constraintCount": columns}]},
        slot_template(f"{id}slot", part, f"{id}name", f"{id}logo", cell)]}


def canvas(children):
    # The 1280 x 720 layout fits whole at any shape; a wider or taller screen gives it room at the sides.
    return {"name": "Menu", "components": [{"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": REFERENCE,
                                            "screenMatchMode": "Expand"}],
            "children": children}


def scene(name, objects, first=None):
    data = {"name": name}
    if first:
        data["first"] = first
    data["objects"] = objects
    (ASSETS / "Scenes" / (name + ".json")).write_text(dump(data) + "\n")


# ---------------------------------------------------------------------------------------------------
# Scenes


def splash_scene():
    scene(SPLASH, [
        camera([0, 1, -10], [0, 1, 0], (0, 0, 0, 1)),
        {"name": "FrontEndSettings", "prefab": "Racing/FrontEnd/FrontEndSettings"},
        {"name": "FrontEnd", "prefab": "Racing/FrontEnd/FrontEnd"},
        {"name": "Splash", "components": [{"type": "InitialSceneLoader", "initialLogo": "Racing/FrontEnd/Logo", "nextSceneName": SETUP}]},
    ], first=["ZUVOLevelLoadVariables", "MenuManager"])


def setup_scene():
    names = [c[0] for c in COURSES]
    menu = {"type": "ChooseCar", "myGuiSkin": "Racing/FrontEnd/MenuSkin",
            "buttonLeft": "Racing/FrontEnd/ArrowLeft", "buttonLeftPos": [0.4, 0.62], "buttonLeftSize": [64, 64],
            "buttonRight": "Racing/FrontEnd/ArrowRight", "buttonRightPos": [0.97, 0.62], "buttonRightSize": [64, 64],
            "trackNamesForUI": names, "trackNames": [c[1] for c in COURSES],
            "trackImages": [picture_of(n) for n in names], "trackModes": [c[4] for c in COURSES],
            "trackCops": [c[5] for c in COURSES]}
    scene(SETUP, showroom([0, 0, 0]) + [
        camera([4.0, 2.3, -9.5], [-2.0, 0.6, 0]),
        *fallbacks(),
        {"name": "SetupMenu", "transform": {"rotation": [0, 215, 0]}, "components": [menu]},
    ], first=["ZUVOLevelLoadVariables", "MenuManager"])


def main_menu_scene():
    courses = [{"logo": picture_of(n), "name": n, "sceneName": s, "raceMode": mode, "numberOfCops": cops}
               for n, s, _, _, mode, cops in COURSES]
    scene(MAIN_MENU, [
        camera([0, 1, -10], [0, 1, 0]),
        *fallbacks(),
        {"name": "MenuForwarder", "id": "menu", "components": [
            {"type": "MainMenuUIMAnager", "FXVolSlider": "#fx:Slider", "MusicVolSlider": "#music:Slider"}]},
        canvas([
            text("Title", "RACING", [0.5, 1], [600, 70], [0, -50], font=52),
            # With championships the course list hides itself: a race is then a championship's.
            slot_list("Courses", "SINGLE RACE", [0.3, 0.5], [0, 150], "TrackSlotManager", "TrackName", "course",
                      {"tracks": courses}, cell=(130, 120), columns=4),
            slot_list("Championships", "CHAMPIONSHIPS", [0.3, 0.5], [0, -110], "ChampionShipSlotManager", "ChampName",
                      "champ"),
            slider("Effects", "EFFECTS", [0.8, 0.5], [40, 200], "SetFXVolume", "fx"),
            slider("Music", "MUSIC", [0.8, 0.5], [40, 140], "SetMusicVolume", "music"),
            button("ChooseCar", "CHOOSE CAR", [0.8, 0.5], [300, 64], [0, 40], [call("#menu", "GoToCarSelectionScene")]),
            button("Save", "SAVE", [0.8, 0.5], [300, 64], [0, -40], [call("#menu", "SaveSettings")], colour=BLUE),
            button("Quit", "QUIT", [0.8, 0.5], [300, 64], [0, -120], [call("#menu", "Quit")], colour=GREY),
        ]),
    ], first=["ZUVOLevelLoadVariables", "MenuManager"])


def garage_scene():
    colours = race.COLOURS
    spot = [0, 0, 0]
    swatches = [button(f"Colour{i}", "", [0.5, 0], [44, 44], [-(len(colours) - 1) * 26 + i * 52, 40],
                       [call("#garage", "ChooseColor", i)], colour=c) for i, c in enumerate(colours)]
    layouts = [button(f"Layout{i}", name.upper(), [1, 1], [160, 50], [-100, -60 - i * 60], [call("#garage", "SetControlInput", i)],
                      colour=BLUE) for i, name in enumerate(LAYOUTS)]
    scene(GARAGE, showroom(spot) + [
        camera([4.4, 2.2, -7.8], [0, 0.5, 0]),
        *fallbacks(),
        {"name": "Spot", "id": "spot", "transform": {"position": spot, "rotation": [0, 215, 0]}},
        {"name": "Garage", "id": "garage", "components": [
            {"type": "GarageCarSelectionManager", "carInstantiatePosition": "#spot"}]},
        canvas([
            text("Title", "CHOOSE YOUR CAR", [0.5, 1], [600, 60], [0, -45], font=40),
            button("Previous", "<", [0, 0.5], [80, 80], [80, -60], [call("#garage", "PreviousCar")]),
            button("Next", ">", [1, 0.5], [80, 80], [-80, -60], [call("#garage", "NextCar")]),
            text("Controls", "CONTROLS", [1, 1], [160, 30], [-100, -20], font=20),
            *layouts,
            slot_list("Teams", "TEAMS", [0, 1], [250, -220], "TeamSlotManager", "TeamName", "team", cell=(130, 110)),
            {"name": "Colours", "components": [rect([0, 0], [1, 0], [0, 100], [0, 50])], "children": swatches},
            button("Race", "RACE!", [1, 0], [200, 64], [-130, 150], [call("#garage", "LoadSelectedTrack")]),
            button("MainMenu", "MENU", [0, 0], [200, 64], [130, 150], [call("#garage", "GoToMainMenuScene")],
                   colour=GREY),
        ]),
    ], first=["ZUVOLevelLoadVariables", "MenuManager"])


def main():
    for folder in OWNED:
        shutil.rmtree(ASSETS / folder, ignore_errors=True)
    logo()
    arrow("Racing/FrontEnd/ArrowLeft", False)
    arrow("Racing/FrontEnd/ArrowRight", True)
    for name, _, line, closed, _, _ in COURSES:
        course_picture(name, line, closed)
    skin()
    write("Racing/FrontEnd/Turntable", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.35, 0.36, 0.4, 1]})
    write("Racing/FrontEnd/Ground", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.16, 0.17, 0.2, 1]})
    front_end_settings()
    front_end()
    splash_scene()
    setup_scene()
    main_menu_scene()
    garage_scene()
    print(f"{SPLASH}, {SETUP}, {MAIN_MENU}, {GARAGE}; {len(COURSES)} courses")


if __name__ == "__main__":
    main()
