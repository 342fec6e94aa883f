#!/usr/bin/env python3
"""Writes the tuning shop: the scene "TuningShop" (camera rig, lights, sky, the menus as widget trees with
the names the shop's manager is wired to), the package row "MenuObjects/PerformancePackage", the colour
picker's pictures and the shop's sounds ("Audios/TuningShop/...").

The interface is laid out for the widget root's 720 virtual pixels of height: (0, 0) is the centre of the
screen, +y up. The display car stands left of the centre (the camera holder sits 1.3 m to its right), so
the main menu's statistics go on the right. Run from anywhere: tools/make_tuning_scene.py."""
import colorsys
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from assetwriter import png, wav, write_json as write  # noqa: E402
from make_car_assets import obj  # noqa: E402
from widgetdock import WHOLE_SCREEN, WIDGETS, dock  # noqa: E402
from make_garage_scenes import (ACCENT, BLACK, CELEBRATION, DARK, GREY, MUTED, OUTLINE, PANEL, WHITE,  # noqa: E402
                                alpha_tween, blocker, call, label_c, panel, pos_tween, render_texture_object,
                                scale_tween, sky_and_lights, sprite, xy)

BODY_PARTS = ["REAR BUMPERS", "FRONT BUMPERS", "HOODS", "SIDE SKIRTS", "WIDE BODIES", "ROOF SCOOPS", "SPOILERS", "RIMS"]
RIMS = ["STREET RIMS", "RACING RIMS", "CLASSIC RIMS", "DEEP DISH RIMS", "FUTURISTIC RIMS"]
VISUAL = ["BASE PAINT", "VINYLS", "WINDOW TINT", "LEDS", "METAL PLATING"]
PAINTS = ["FULL-BODY PAINT", "RIM PAINT", "CALIPER PAINT", "SPOILER PAINT", "ROOF SCOOP PAINT", "HOOD PAINT",
          "ROOF PAINT", "TRUNK LID PAINT", "WIDE BODY PAINT", "REAR BUMPER PAINT", "FRONT BUMPER PAINT",
          "DOORS PAINT", "SIDE SKIRTS PAINT", "HOOD INLET PAINT"]
VINYLS = ["LEGENDARY VINYLS", "PLAIN VINYLS", "CAMOUFLAGE VINYLS"]
WINDOWS = ["FULL WINDOW TINT", "FRONT WINDOW TINT", "REAR WINDOW TINT", "SIDE WINDOW TINT"]
METALS = ["FULL-BODY METAL", "RIMS METAL", "SPOILER METAL", "ROOF SCOOP METAL", "HOOD METAL", "ROOF METAL",
          "TRUNK LID METAL", "WIDE BODY METAL", "REAR BUMPER METAL", "FRONT BUMPER METAL", "DOORS METAL",
          "SIDE SKIRTS METAL", "HOOD INLET METAL"]
PERFORMANCE = ["ENGINE", "TRANSMISSION", "GEARBOX", "NITROUS OXIDE", "TURBOCHARGER", "SUPERCHARGER",
               "STEERING SYSTEM", "TIRES", "SUSPENSIONS", "BRAKES", "ECU"]
TILES = [("BODY PARTS", "BUMPERS  HOODS  RIMS"), ("VISUAL", "PAINT  VINYLS  TINT  LEDS"),
         ("PERFORMANCE", "ENGINE  TURBO  BRAKES")]
# Metal platings: caption, colour, metallic value, price multiplier.
PLATINGS = [("CHROME", [0.86, 0.87, 0.9, 1], 1.0, 1), ("GOLD", [0.95, 0.75, 0.3, 1], 1.0, 3),
            ("COPPER", [0.8, 0.45, 0.3, 1], 0.9, 2), ("DARK STEEL", [0.25, 0.26, 0.28, 1], 0.8, 2)]

SOLID = PANEL[:3] + [1]        # the questions' bodies: nothing of the shop shows through them
LIGHT = [0.9, 0.91, 0.94, 1]   # item tiles: drawn white when disabled in the install view (see the lists)
GREEN = [0.13, 0.52, 0.22, 1]  # white reads on it at 4.5:1
TEX = "Tuning/Textures/"
SOUNDS = "Audios/TuningShop/"
TM = "#manager:TuningManager"
TILE_STEP = 220               # spacing of the entries of an item list: five whole ones in the strip's window
TILE_W = 200                  # an entry's width
CAROUSEL_STEP = 250           # spacing of the main carousel's tiles (the manager moves the strip by it)
fields = {}                   # TuningManager field -> reference


def ref(field, oid, typ=None):
    fields[field] = "#" + oid + (":" + typ if typ else "")
    return oid


def m(method, args=None):
    return call("manager", method, args, "TuningManager")


def label(name, text, pos, w=300, h=40, size=24, color=WHITE, id=None, field=None, active=None, depth=3, **extra):
    if field:
        id = id or field
        ref(field, id, "WidgetLabel")
    return obj(name, [label_c(text, w, h, size, color, depth, **extra)], pos=xy(*pos), id=id, active=active)


def button(name, text, pos, onclick=(), w=200, h=56, color=ACCENT, id=None, extra=(), size=24, active=None,
           text_color=BLACK, children=(), depth=1, field=None, field_type="WidgetButton", caption_field=None,
           disabled=None):
    """A captioned button; `field` wires the button (or its object) into the manager; `disabled` is the
    colour of its ground while it takes no taps."""
    if field:
        id = id or field
        ref(field, id, field_type)
    comps = [sprite(w, h, color, depth, touchable=True),
             {"type": "WidgetButton", "defaultColor": color, "hover": [min(1, c * 1.1) for c in color[:3]] + [color[3]],
              "pressed": [c * 0.75 for c in color[:3]] + [color[3]], "onClick": list(onclick)}] + list(extra)
    if disabled:
        comps[1]["disabledColor"] = disabled
    cap_id = caption_field or ((id + "Caption") if id else None)
    if caption_field:
        ref(caption_field, cap_id, "WidgetLabel")
    kids = [obj("Caption", [label_c(text, w - 12, h - 8, size, text_color, depth + 1)], id=cap_id)]
    return obj(name, comps, children=kids + list(children), pos=xy(*pos), id=id, active=active)


def thing(name, field, pos=(0, 0), comps=None, kids=None, active=None):
    ref(field, field)
    return obj(name, comps or [], children=kids, pos=xy(*pos), id=field, active=active)


def dialog(name, field, title, body, depth=14, size=(600, 330), pivot_field=None, title_field=None):
    """A modal question: a backdrop that takes every touch, and a body that slides in."""
    pid = pivot_field or (field + "Pivot")
    if pivot_field:
        ref(pivot_field, pid)
    kids = [label("Title", title, (0, size[1] / 2 - 40), w=size[0] - 40, h=50, size=34, color=ACCENT,
                  field=title_field)] + body
    return panel(name, depth, [
        blocker([0, 0, 0, 0.55]),
        obj("Pivot", [sprite(size[0], size[1], SOLID, 0), pos_tween([0, -40, 0], [0, 0, 0], 0.3)],
            children=kids, id=pid)], id=field, active=False, tweens=[alpha_tween()])


def centre_tile_list(field_parent, field_buttons, names):
    """One item list: a strip of entries that the scroll panel centres one at a time."""
    kids, refs = [], []
    for n, item in enumerate(names):
        oid = field_parent + str(n)
        refs.append("#" + oid)
        # The entry takes the touches; its face alone takes the button's colours, so that a faded face
        # (the install view) leaves the caption's own look to the shop.
        kids.append(obj(item, [
            {"type": "Widget", "width": TILE_W, "height": 104, "depth": 1, "touchable": True},
            {"type": "WidgetButton", "tweenTarget": "#" + oid + "Face", "defaultColor": LIGHT, "hover": LIGHT,
             "pressed": [0.75, 0.76, 0.8, 1], "disabledColor": [1, 1, 1, 1]},
            {"type": "BodyPartsButton", "tuningManager": TM, "partsNameLocal": item, "buttonNo": n}], children=[
            obj("Face", [sprite(TILE_W, 104, LIGHT, 1)], id=oid + "Face"),
            obj("Stripe", [sprite(TILE_W, 8, ACCENT, 2)], pos=xy(0, -48)),
            obj("Caption", [label_c(item, TILE_W - 6, 80, 24, [0.1, 0.1, 0.13, 1], 3)], pos=xy(0, 4))],
            pos=xy(TILE_STEP * n, 0), id=oid))
    ref(field_parent, field_parent)
    fields[field_buttons] = refs
    return obj(field_parent, [{"type": "WidgetCenterOnChild", "springStrength": 10}], children=kids, id=field_parent,
               active=False)


GAIN = [0.4, 0.9, 0.45, 1]      # what a package adds to a bar
LOSS = [1, 0.45, 0.4, 1]        # and what it takes away


def stat_rows(suffix, x, y, new_bars=False, step=34, bar=220):
    """The five stat bars; with new_bars, each bar also shows a package's change: the gain beyond the bar
    of now, a loss over its end, and the change as a figure after the bar."""
    rows = []
    for n, (stat, title) in enumerate([("acceleration", "ACCELERATION"), ("topspeed", "TOP SPEED"),
                                       ("handling", "HANDLING"), ("nitro", "NITRO"), ("offroad", "OFFROAD")]):
        kids = [obj("Caption", [label_c(title, 170, 28, 17, MUTED, 3, alignment="MiddleRight")], pos=xy(-100, 0)),
                obj("Track", [sprite(bar, 12, [0.22, 0.24, 0.29, 1], 1, pivot="Left")], pos=xy(0, 0))]
        comps = []
        if new_bars:
            f = stat + "BarPerformanceNew"
            kids.append(thing("New", f, comps=[sprite(bar, 12, GAIN, 2, pivot="Left")]))
            kids.append(obj("Loss", [sprite(bar, 12, LOSS, 4, pivot="Left")], id=stat + "Loss", active=False))
            kids.append(obj("Change", [label_c("", 44, 24, 16, GAIN, 3, alignment="MiddleLeft")],
                            pos=xy(bar + 26, 0), id=stat + "Change"))
            comps.append({"type": "StatBarChange", "now": "#" + stat + "Bar" + suffix, "next": "#" + f,
                          "loss": "#" + stat + "Loss", "figure": "#" + stat + "Change:WidgetLabel", "width": bar,
                          "gainColor": GAIN, "lossColor": LOSS})
        f = stat + "Bar" + suffix
        kids.append(thing("Bar", f, comps=[sprite(bar, 12, ACCENT if not new_bars else WHITE, 3, pivot="Left")]))
        rows.append(obj(title.title().replace(" ", "") + "Row", comps, children=kids, pos=xy(x, y - n * step)))
    return rows


def car_facts(suffix, x, y):
    out = []
    for k, (name, caption) in enumerate([("carTypeLabel", "TYPE"), ("drivelineLabel", "DRIVELINE"),
                                         ("fuelTypeLabel", "FUEL"), ("weightLabel", "WEIGHT")]):
        out.append(obj(caption.title() + "Row", children=[
            obj("Caption", [label_c(caption, 120, 28, 17, MUTED, 3, alignment="MiddleRight")], pos=xy(-70, 0)),
            label("Value", "", (70, 0), w=150, h=28, size=19, field=name + suffix, alignment="MiddleLeft")],
            pos=xy(x, y - k * 28)))
    return out


def backdrop(w, h, color=(0.08, 0.09, 0.12, 0.8)):
    """A panel's see-through ground, drawn under (not over) the panel's controls: a widget's alpha would
    fade everything inside it."""
    return obj("Backdrop", [sprite(w, h, list(color), 0)])


def side(o):
    """On a screen wider than 16:9 the object keeps its distance from the side of the screen it stands
    towards (a bar across the whole layout stretches across the screen), so that the side controls stay
    where the thumbs are; 16:9 and narrower screens show the layout as drawn. A container is moved by a
    bare widget on it; beside a panel that widget comes after the panel, whose alpha the fades tween."""
    comps = o.setdefault("components", [])
    x = o.get("transform", {}).get("position", [0])[0]
    if abs(x) > 50 and any(c.get("type") == "WidgetPanel" for c in comps) and not any(
            c.get("type") in WIDGETS or c.get("component") in WIDGETS for c in comps):
        comps.append({"type": "Widget", "width": 0, "height": 0})
    return dock(o, reach=50)


def cover(o):
    """Holds the panel's backdrop (a question's "Blocker", the fader's cover) on the screen's edges, so that
    it dims and takes the touches of the whole screen at every shape."""
    for child in o.get("children", []):
        if child["name"] in ("Blocker", "StartFader"):
            child["components"][0].update(WHOLE_SCREEN)
    return o


def hint(name, field, text, pos):
    return thing(name, field, pos, comps=[sprite(len(text) * 13 + 30, 36, [1, 0.85, 0.2, 0.95], 8)],
                 kids=[obj("Text", [label_c(text, len(text) * 13 + 20, 32, 18, BLACK, 9)])], active=False)


# ---------------------------------------------------------------------------------------------------
# The interface


def header():
    return panel("HeaderParent", 1, [side(o) for o in [
        obj("Bar", [sprite(1280, 64, DARK, 0)], pos=xy(0, 328)),
        obj("CashIcon", [label_c("$", 30, 40, 28, ACCENT, 2)], pos=xy(190, 328)),
        label("Cash", "0", (280, 328), w=160, size=26, field="cashLabel", alignment="MiddleLeft"),
        obj("DiamondIcon", [sprite(18, 18, [0.45, 0.85, 1, 1], 2)], pos=xy(385, 328)),
        label("Diamonds", "0", (455, 328), w=120, size=26, field="diamondLabel", alignment="MiddleLeft"),
    ]])


def main_menu():
    tiles = []
    for n, (name, sub) in enumerate(TILES):
        tiles.append(obj(name, [sprite(220, 200, PANEL, 1),
                                {"type": "MainGarageButtonProperties", "buttonName": name}], children=[
            obj("Frame", [sprite(228, 208, ACCENT, 0)]),
            obj("Caption", [label_c(name, 210, 50, 30, WHITE, 3)], pos=xy(0, 30)),
            obj("Items", [label_c(sub, 200, 60, 16, MUTED, 3)], pos=xy(0, -40))],
            pos=xy(CAROUSEL_STEP * n, 0), scale=[1, 1, 1] if n == 0 else [0.7, 0.7, 1], id="tile" + str(n)))
    fields["buttonSprites"] = ["#tile0", "#tile1", "#tile2"]
    carousel = thing("MainButtonsParent", "mainButtonsParent", comps=[
        {"type": "WidgetPanel", "depth": 4},
        alpha_tween(1, 0, 0.4, finished=m("DisableMainButtonsParent"))], kids=[
        thing("MainButtonsPivot", "mainButtonsPivot", kids=[
            # Only the centred tile and its two neighbours show.
            obj("TileWindow", [{"type": "WidgetPanel", "depth": 4, "clipping": "Clip",
                                "baseClipRegion": [0, -150, 680, 260]}], children=[
                thing("ButtonSpriteParent", "buttonSpriteParent", pos=(0, -150), kids=tiles)]),
            # The centred tile opens its section; the tiles beside it only show what is there.
            obj("CenterTileButton", [sprite(220, 200, [1, 1, 1, 0.001], 5, touchable=True),
                                     {"type": "WidgetButton", "defaultColor": [1, 1, 1, 0.001],
                                      "hover": [1, 1, 1, 0.001], "pressed": [1, 1, 1, 0.08],
                                      "onClick": [m("ClickedCenterButton")]}], pos=xy(0, -150), id="centerTile"),
            obj("ButtonName", [label_c("BODY PARTS", 400, 44, 30, ACCENT, 3, **OUTLINE), alpha_tween(0, 1, 0.25)],
                pos=xy(0, -268), id="buttonNameLabel"),
            side(button("LeftArrow", "<", (-400, -150), w=70, h=110, size=44, field="leftArrow",
                        extra=[{"type": "TuningMainArrowsButton", "right": False, "tm": TM}])),
            side(button("RightArrow", ">", (400, -150), w=70, h=110, size=44, field="rightArrow",
                        extra=[{"type": "TuningMainArrowsButton", "right": True, "tm": TM}])),
        ])])
    ref("buttonNameLabel", "buttonNameLabel", "WidgetLabel")
    # (Tall enough for the car facts' last row, which hung over its lower edge onto the floor.)
    stats = obj("CarStats", [sprite(430, 316, [0.08, 0.09, 0.12, 0.92], 0)], children=[
        obj("Title", [label_c("YOUR CAR", 380, 36, 24, ACCENT, 3)], pos=xy(0, 134))] +
        stat_rows("Menu", -10, 100, step=29) + car_facts("Menu", -10, -50), pos=xy(415, 122))
    return panel("MainParent", 2, [
        carousel,
        thing("ClickedSprite", "clickedSprite", (0, -150), active=False,
              comps=[sprite(240, 220, [1, 0.62, 0.1, 0.5], 0), alpha_tween(1, 0, 0.4)]),
        # The league badge (120 wide) whole inside the screen's corner, the name beside it.
        side(label("PlayerName", "", (-380, 328), w=220, size=26, field="playerNameLabel", alignment="MiddleLeft")),
        side(obj("LeagueIconPosition", pos=xy(-568, 328), id="leagueIconPosition")),
        side(obj("CupIcon", [label_c("CUPS", 70, 30, 18, MUTED, 3)], pos=xy(-230, 328))),
        side(label("Cups", "0", (-140, 328), w=100, size=26, field="cupLabel", alignment="MiddleLeft")),
        side(button("OpenMarketFromMain", "BANK", (585, 328), [m("OpenMarketFromMain")], w=110, h=46, size=22)),
        side(stats),
        side(button("ExitButton", "BACK TO MAP", (-510, -318), w=240, h=56, color=GREY, text_color=WHITE,
                    id="exitButton", extra=[{"type": "SceneOpenerButton", "sceneName": "Freeroam"}])),
        side(button("RewardedVideo", "FREE 500 CASH", (500, -318), [m("ShowRewardedVideo")], w=250, h=56,
                    color=GREEN, text_color=WHITE, field="rewardedVideoButton")),
        hint("MainAdvisorArrow", "mainAdvisorArrow", "TAP TO OPEN", (0, -20)),
    ], id=ref("mainParent", "mainParent"))


def color_picker():
    """Saturation and brightness square over a patch of the pure hue, and a hue strip beside it."""
    picker = obj("Picker", children=[
        obj("SBHue", [sprite(220, 220, [1, 0, 0, 1], 1)], id="sbHue"),
        obj("SBField", [{"type": "WidgetTexture", "mainTexture": TEX + "SaturationBrightness", "width": 220,
                         "height": 220, "depth": 2, "touchable": True},
                        {"type": "WidgetColorField", "kind": "SaturationBrightness", "thumb": "#sbThumb",
                         "hueBackground": "#sbHue:WidgetSprite"},
                        {"type": "ColorPickerButton", "tm": TM, "draggable": "#sbField:WidgetColorField"}],
            id="sbField"),
        obj("SBThumb", [sprite(20, 20, WHITE, 4), ], children=[obj("Core", [sprite(12, 12, BLACK, 5)])], id="sbThumb"),
        obj("HueField", [{"type": "WidgetTexture", "mainTexture": TEX + "Hue", "width": 40, "height": 220, "depth": 2,
                          "touchable": True},
                         {"type": "WidgetColorField", "kind": "Hue", "thumb": "#hueThumb"},
                         {"type": "ColorPickerButton", "tm": TM, "draggable": "#hueField:WidgetColorField"}],
            pos=xy(150, 0), id="hueField"),
        obj("HueThumb", [sprite(52, 8, WHITE, 4)], pos=xy(150, 0), id="hueThumb"),
    ], pos=xy(-20, 0))
    return thing("ColorSetterParent", "colorSetterParent", (-430, 70), active=False, kids=[
        backdrop(360, 300),
        obj("Caption", [label_c("COLOUR", 200, 30, 20, MUTED, 3)], pos=xy(0, 132)),
        obj("ColorSetter", [{"type": "TuningColorSetter"}], id="colorSetter"),
        picker])


def slider(name, field, caption, pos, setter, setter_method, press):
    """A slider row on a plate as wide as the colour panel above it: caption, bar, "% n"."""
    return thing(name, field, pos, active=False, comps=[
        sprite(180, 24, [0.22, 0.24, 0.29, 1], 1, touchable=True),
        {"type": "WidgetSlider", "foregroundWidget": "#" + field + "Fill:WidgetSprite", "value": 0.5,
         "onChange": [call(field, setter_method, component=setter), call(field, "UpdateLabel", component="SliderPercentage")]},
        {"type": setter, "tcs": "#colorSetter:TuningColorSetter"},
        {"type": "SliderPercentage", "label": "#" + field + "Percent:WidgetLabel"},
        {"type": press, "tm": TM}], kids=[
        obj("Plate", [sprite(360, 48, [0.08, 0.09, 0.12, 0.8], 0)], pos=xy(-5, 0)),
        obj("Fill", [sprite(180, 24, ACCENT, 2, kind="Filled")], id=field + "Fill"),
        obj("Caption", [label_c(caption, 76, 30, 18, MUTED, 3, alignment="MiddleRight")], pos=xy(-138, 0)),
        obj("Percent", [label_c("% 50", 66, 30, 20, WHITE, 3, alignment="MiddleLeft")], pos=xy(131, 0),
            id=field + "Percent")])


def tuning_menu():
    lists = [
        centre_tile_list("bodyPartButtonsParent", "bodyPartButtons", BODY_PARTS),
        centre_tile_list("rimButtonsParent", "rimButtons", RIMS),
        centre_tile_list("visualMainButtonsParent", "visualMainButtons", VISUAL),
        centre_tile_list("bodyPaintingButtonsParent", "bodyPaintingButtons", PAINTS),
        centre_tile_list("vinylButtonsParent", "vinylButtons", VINYLS),
        centre_tile_list("windowsButtonsParent", "windowsButtons", WINDOWS),
        centre_tile_list("metalPlatingButtonsParent", "metalPlatingButtons", METALS),
        centre_tile_list("performanceButtonsParent", "performanceButtons", PERFORMANCE),
    ]
    scroll = thing("AllButtonsScrollObject", "allButtonsScrollObject", (0, -215), comps=[
        {"type": "WidgetPanel", "depth": 5, "clipping": "Clip", "baseClipRegion": [0, 0, 1100, 130]},
        {"type": "WidgetScrollView", "movement": "Horizontal", "restrictWithinPanel": False,
         "dragEffect": "Momentum"},
        alpha_tween(0, 1, 0.3)], kids=lists)

    dot = obj("SelectorDot", [sprite(16, 16, [0.8, 0.82, 0.88, 1], 2)], id="selectorDot", active=False)
    ref("selectorDot", "selectorDot")
    dots = thing("SelectorDotsParent", "selectorDotsParent", (580, 90), active=False, kids=[
        obj("DotWindow", [{"type": "WidgetPanel", "depth": 6, "clipping": "Clip", "baseClipRegion": [0, 0, 40, 250]}],
            children=[thing("PartSelectorDots", "partSelectorDots", kids=[dot])]),
        obj("Marker", [sprite(28, 28, ACCENT, 1)]),
        button("SelectorUpArrow", "PREV", (-95, 45), w=120, h=64, size=22, field="selectorUpArrow",
               extra=[{"type": "PartSelector", "tuningManager": TM, "arrayDown": True}]),
        button("SelectorDownArrow", "NEXT", (-95, -45), w=120, h=64, size=22, field="selectorDownArrow",
               extra=[{"type": "PartSelector", "tuningManager": TM, "arrayUp": True}]),
        hint("SelectedAdvisorArrow", "selectedAdvisorArrow", "TRY ANOTHER", (-95, 110)),
    ])

    metals = []
    for n, (caption, color, metallic, mult) in enumerate(PLATINGS):
        metals.append(button(caption.title().replace(" ", ""), caption, (-85 + 170 * (n % 2), 50 - 80 * (n // 2)),
                             w=150, h=60, color=[min(1, c) for c in color[:3]] + [1], size=20,
                             text_color=WHITE if sum(color[:3]) < 1.5 else BLACK,
                             extra=[{"type": "MetallicButton", "tcs": "#colorSetter:TuningColorSetter",
                                     "metallicColor": color, "metallic": metallic, "priceMultiplier": mult,
                                     "tm": TM}]))
    performance_info = thing("PerformanceInfoParent", "performanceInfoParent", (-400, 40), active=False, comps=[
        {"type": "WidgetPanel", "depth": 4}, alpha_tween()], kids=[
        # (Its lower edge above the strip's accent line.)
        dict(backdrop(450, 370), transform={"position": [0, 5, 0]}),
        label("PackName", "STOCK", (0, 160), w=400, h=40, size=28, color=ACCENT, field="performancePackNameLabel"),
        obj("Legend", [label_c("NOW  /  WITH PACKAGE", 300, 24, 15, MUTED, 3)], pos=xy(0, 132))] +
        stat_rows("Performance", -5, 100, new_bars=True, step=32, bar=176) + car_facts("Performance", -10, -65))
    selector = thing("PerformanceSelectorParent", "performanceSelectorParent", (450, 150), active=False, comps=[
        {"type": "WidgetPanel", "depth": 4}, alpha_tween()], kids=[
        obj("SelectorBox", [sprite(292, 68, ACCENT, 0)]),
        obj("PackageWindow", [{"type": "WidgetPanel", "depth": 5, "clipping": "Clip",
                               "baseClipRegion": [0, -70, 300, 210]}], children=[
            thing("PerformanceSelectorBoxesParent", "performanceSelectorBoxesParent", kids=[
                thing("SelectorPackagesParent", "selectorPackagesParent")])]),
        button("PackageUp", "PREV", (-205, 0), w=100, h=60, size=20, field="performanceSelectorUpButton",
               extra=[{"type": "PartSelector", "tuningManager": TM, "arrayDown": True}]),
        button("PackageDown", "NEXT", (-205, -75), w=100, h=60, size=20, field="performanceSelectorDownButton",
               extra=[{"type": "PartSelector", "tuningManager": TM, "arrayUp": True}]),
    ])
    locked = thing("PerformanceLockedInfoParent", "performanceLockedInfoParent", (10, 200), active=False, kids=[
        backdrop(356, 160, [0.3, 0.07, 0.07, 0.94]),
        obj("Title", [label_c("LOCKED", 190, 34, 26, WHITE, 3)], pos=xy(-70, 52)),
        obj("Needs", [label_c("REQUIRES LEAGUE", 190, 26, 16, MUTED, 3)], pos=xy(-70, 20)),
        label("RequiredLeague", "", (-70, -8), w=190, h=32, size=24, field="performanceRequiredLevelLabel"),
        obj("PerformanceLeagueIconPosition", pos=xy(100, 30), id="performanceLeagueIconPosition"),
        button("Unlock", "UNLOCK", (-70, -52), [m("UnlockPerformancePackage")], w=180, h=44, size=22,
               field="unlockButton"),
        obj("DiamondIcon", [sprite(16, 16, [0.45, 0.85, 1, 1], 2)], pos=xy(50, -52)),
        obj("Cost", [label_c("", 90, 30, 22, WHITE, 3, alignment="MiddleLeft")], pos=xy(109, -52),
            id="unlockPerformanceDiamondLabel"),
    ])
    ref("performanceLeagueIconPosition", "performanceLeagueIconPosition")
    ref("unlockPerformanceDiamondLabel", "unlockPerformanceDiamondLabel", "WidgetLabel")
    unlocked = thing("PerformanceUnlockedInfoParent", "performanceUnlockedInfoParent", (0, 250), active=False, kids=[
        obj("Text", [label_c("AVAILABLE FOR YOUR LEAGUE", 400, 30, 20, [0.6, 0.95, 0.6, 1], 3, **OUTLINE)])])
    rim_size = thing("RimSizeSetterParent", "rimSizeSetterParent", (-430, 70), active=False, kids=[
        backdrop(360, 170),
        obj("Caption", [label_c("RIM SIZE", 200, 30, 20, MUTED, 3)], pos=xy(0, 55)),
        obj("RimSizeBar", [sprite(200, 22, [0.22, 0.24, 0.29, 1], 1),
                           {"type": "WidgetProgressBar", "foregroundWidget": "#rimSizeFill:WidgetSprite", "value": 0.5}],
            children=[obj("Fill", [sprite(200, 22, ACCENT, 2, kind="Filled")], id="rimSizeFill")], id="rimSizeBar"),
        button("Smaller", "-", (-140, 0), [m("SmallerRimButton")], w=56, h=56, size=34, field="smallerRimButton"),
        button("Larger", "+", (140, 0), [m("LargerRimButton")], w=56, h=56, size=34, field="largerRimButton"),
    ])
    ref("rimSizeBar", "rimSizeBar", "WidgetProgressBar")

    select = [
        thing("PartButtonSpriteTwo", "PartButtonSpriteTwo", (0, -318), comps=[sprite(250, 70, [1, 0.8, 0.3, 0.5], 0)]),
        thing("PartButtonSpriteOne", "PartButtonSpriteOne", (0, -318), comps=[
            sprite(262, 78, [1, 0.62, 0.1, 0.35], -1), alpha_tween(0.2, 0.8, 0.8, enabled=True, style="PingPong")]),
        thing("PartButtonSpriteDark", "PartButtonSpriteDark", (0, -318), active=False,
              comps=[sprite(250, 70, [0.05, 0.05, 0.07, 0.9], 0)]),
        button("SelectButton", "SELECT", (0, -318), w=220, h=58, size=28, id="selectButton",
               extra=[{"type": "SelectTuningButton", "tuningManager": TM}]),
        button("InstallButton", "INSTALL", (0, -318), [m("AskConfirmation")], w=220, h=58, size=28, active=False,
               field="installButton", field_type=None, caption_field="installButtonLabel", color=GREEN,
               text_color=WHITE, extra=[{"type": "InstallButton"}], disabled=[0.3, 0.32, 0.36, 1]),
        thing("InstalledSprite", "installedSprite", (0, -318), active=False,
              comps=[sprite(220, 58, [0.16, 0.3, 0.2, 1], 1)], kids=[
                  label("Caption", "INSTALLED", (0, 0), w=210, h=50, size=26, color=[0.6, 0.95, 0.6, 1],
                        field="installedSpriteLabel")]),
        thing("CostParent", "costParent", (260, -318), active=False, comps=[sprite(200, 52, DARK, 1)], kids=[
            obj("Currency", [label_c("$", 30, 40, 28, ACCENT, 3)], pos=xy(-75, 0)),
            label("Cost", "0", (15, 0), w=160, h=44, size=28, field="costLabel")]),
    ]
    ref("selectButton", "selectButton")
    return panel("TuningParent", 2, [
        thing("TuningStructureParent", "tuningStructureParent", comps=[{"type": "WidgetPanel", "depth": 3},
                                                                        alpha_tween()], kids=[
            side(obj("Line", [sprite(1280, 4, ACCENT, 0)], pos=xy(0, -143)))]),
        side(thing("UpperBackground", "upperBackground", (0, -215),
                   comps=[sprite(1280, 140, [0.05, 0.06, 0.09, 0.7], 0)])),
        scroll,
        side(button("BodyPartsLeftArrow", "<", (-595, -215), w=70, h=104, size=40, field="bodyPartsLeftArrow",
                    extra=[{"type": "BodyPartsArrowsButton", "tuningManager": TM, "left": True}])),
        side(button("BodyPartsRightArrow", ">", (595, -215), w=70, h=104, size=40, field="bodyPartsRightArrow",
                    extra=[{"type": "BodyPartsArrowsButton", "tuningManager": TM, "right": True}])),
        obj("PartNamePlate", [sprite(460, 44, [0.05, 0.06, 0.09, 0.75], 0)], pos=xy(0, -122)),
        label("PartName", "", (0, -122), w=440, h=40, size=30, field="partNameLabel"),
        side(button("BackButton", "BACK", (-560, 328), [m("GoBack")], w=140, h=46, color=GREY, text_color=WHITE,
                    size=22, field="backButton")),
        side(button("OpenMarket", "BANK", (585, 328), [m("OpenMarket")], w=110, h=46, size=22,
                    field="openMarketButton")),
        thing("RewardedVideoTuningParent", "rewardedVideoTuningParent", kids=[
            side(button("RewardedVideoTuning", "FREE 500", (-520, -318), [m("ShowRewardedVideoTuning")], w=200, h=52,
                        color=GREEN, text_color=WHITE, size=22, field="rewardedVideoButtonTuning"))]),
        side(dots), side(color_picker()),
        side(thing("MetallicParent", "metallicParent", (-430, 70), active=False, kids=[
            backdrop(360, 230),
            obj("Caption", [label_c("PLATING", 200, 30, 20, MUTED, 3)], pos=xy(0, 95))] + metals)),
        side(slider("SoftnessSlider", "softnessSlider", "GLOSS", (-425, -105), "ColorSoftnessSetter", "UpdateValue",
                    "SoftnessSliderButton")),
        side(slider("WindowTintSlider", "windowTintSlider", "TINT", (-425, -105), "WindowTransparencySetter",
                    "UpdateTransparencyValue", "TransparencySliderButton")),
        side(rim_size), side(performance_info), side(selector), locked, unlocked,
        hint("SelectAdvisorArrow", "selectAdvisorArrow", "< TAP SELECT", (225, -318)),
        hint("InstallAdvisorArrow", "installAdvisorArrow", "TAP TO BUY >", (-240, -318)),
        hint("SwipeAdvisorParent", "swipeAdvisorParent", "SWIPE OR USE THE ARROWS", (0, -80)),
    ] + select, id=ref("tuningParent", "tuningParent"), active=False)


def dialogs():
    confirm = dialog("ConfirmParent", "confirmParent", "INSTALL ITEM", [
        obj("PriceCaption", [label_c("PRICE", 200, 30, 20, MUTED, 3)], pos=xy(-130, 60)),
        label("Price", "0", (-130, 25), w=240, h=40, size=32, field="confirmationPriceLabel"),
        obj("BankCaption", [label_c("YOUR CASH", 200, 30, 20, MUTED, 3)], pos=xy(130, 60)),
        label("Bank", "0", (130, 25), w=240, h=40, size=32, field="confirmationBankLabel"),
        button("Yes", "YES", (-120, -100), [m("ApplyChanges")], w=200, h=60, color=GREEN, text_color=WHITE, id="confirmYes"),
        button("No", "NO", (120, -100), [m("DisableConfirmation")], w=200, h=60, color=GREY, text_color=WHITE,
               id="confirmNo"),
    ], pivot_field="confirmPivot", title_field="confirmationTitleLabel")
    ref("confirmParent", "confirmParent")
    not_enough = panel("NotEnoughCashParent", 14, [
        blocker([0, 0, 0, 0.55]),
        thing("BankAskPivot", "bankAskPivot", comps=[sprite(600, 300, SOLID, 0), pos_tween([0, -40, 0], [0, 0, 0])], kids=[
            obj("Title", [label_c("NOT ENOUGH CASH", 560, 50, 34, ACCENT, 3)], pos=xy(0, 105)),
            obj("NeedCaption", [label_c("YOU NEED", 200, 30, 20, MUTED, 3)], pos=xy(0, 50)),
            label("YouNeed", "0", (0, 12), w=300, h=40, size=32, field="youNeedLabel"),
            obj("Ask", [label_c("GET CASH AT THE BANK?", 500, 30, 22, WHITE, 3)], pos=xy(0, -35)),
            button("ToBank", "BANK", (-120, -100), [m("OpenMarket"), m("DisableNotEnoughCash")], w=200, h=60, id="toBank"),
            button("No", "NO", (120, -100), [m("NotEnoughCashNo")], w=200, h=60, color=GREY, text_color=WHITE,
                   id="bankNo")]),
        thing("RewardedAdAskPivot", "rewardedAdAskPivot", active=False,
              comps=[{"type": "WidgetPanel", "depth": 15}, alpha_tween(), pos_tween([0, -40, 0], [0, 0, 0]),
                     sprite(600, 300, SOLID, 0)], kids=[
                  obj("Title", [label_c("WATCH A VIDEO?", 560, 50, 34, ACCENT, 3)], pos=xy(0, 105)),
                  obj("Text", [label_c("GET 500 CASH FOR A SHORT VIDEO", 540, 30, 22, WHITE, 3)], pos=xy(0, 20)),
                  button("Watch", "WATCH", (-120, -100), [m("ShowRewardedVideoNotEnoughCash")], w=200, h=60,
                         color=GREEN, text_color=WHITE, id="watchVideo"),
                  button("No", "NO", (120, -100), [m("DisableNotEnoughCash")], w=200, h=60, color=GREY,
                         text_color=WHITE, id="videoNo")]),
    ], id="notEnoughCashParent", active=False, tweens=[alpha_tween()])
    ref("notEnoughCashParent", "notEnoughCashParent")
    unlock = dialog("UnlockPerformanceConfirmation", "unlockPerformanceConfirmation", "UNLOCK PACKAGE", [
        obj("BankCaption", [label_c("YOUR DIAMONDS", 220, 30, 20, MUTED, 3)], pos=xy(-130, 60)),
        label("Bank", "0", (-130, 25), w=240, h=40, size=32, field="unlockConfirmDiamondBankLabel"),
        obj("RequiredCaption", [label_c("DIAMONDS NEEDED", 220, 30, 20, MUTED, 3)], pos=xy(130, 60)),
        label("Required", "0", (130, 25), w=240, h=40, size=32, field="unlockConfirmDiamondRequiredLabel"),
        button("Yes", "YES", (-120, -100), [m("UnlockPerformancePackageYes")], w=200, h=60, color=GREEN,
               text_color=WHITE, id="unlockYes"),
        button("No", "NO", (120, -100), [m("UnlockPerformancePackageNo")], w=200, h=60, color=GREY, text_color=WHITE,
               id="unlockNo"),
    ], pivot_field="unlockPerformanceConfirmationPivot")
    ref("unlockPerformanceConfirmation", "unlockPerformanceConfirmation")
    unlocked = panel("UnlockedParent", 15, [
        blocker([0, 0, 0, 0.55]),
        # The celebration's rays (the hub's art) behind the panel, not a flat square.
        thing("UnlockedVortex", "unlockedVortex", comps=[sprite(420, 420, [1, 0.8, 0.2, 0.6], 0, **CELEBRATION["Rays"]),
                                                         alpha_tween(),
                                                         scale_tween([0.5, 0.5, 1], [1, 1, 1], 0.5),
                                                         {"type": "TweenRotation", "from": [0, 0, 0], "to": [0, 0, 90],
                                                          "duration": 1.0, "enabled": False}]),
        thing("UnlockedPivot", "unlockedPivot", comps=[sprite(460, 220, SOLID, 1), alpha_tween(),
                                                       pos_tween([0, -40, 0], [0, 0, 0])], kids=[
            obj("Title", [label_c("UNLOCKED!", 400, 60, 44, ACCENT, 3)], pos=xy(0, 40)),
            button("Close", "OK", (0, -55), [m("CloseUnlocked")], w=180, h=56, id="closeUnlocked")]),
    ], id="unlockedParent", active=False, tweens=[alpha_tween()])
    ref("unlockedParent", "unlockedParent")
    success = panel("RewardedSuccessParent", 15, [
        blocker([0, 0, 0, 0.55]),
        obj("Body", [sprite(460, 220, SOLID, 0)], children=[
            obj("Title", [label_c("+500 CASH", 400, 60, 44, [0.6, 0.95, 0.6, 1], 3)], pos=xy(0, 40)),
            button("Ok", "OK", (0, -55), [call("rewardedSuccessParent", "Hide", component="ActiveSwitch")], w=180, h=56,
                   id="rewardOk")])], id="rewardedSuccessParent", active=False)
    success["components"].append({"type": "ActiveSwitch"})
    ref("rewardedSuccessParent", "rewardedSuccessParent")
    fader = panel("FaderPanel", 30, [
        thing("StartFader", "startFader", comps=[sprite(1600, 900, BLACK, 0),
                                                 alpha_tween(1, 0, 0.6, enabled=True, finished=m("DisableFader"))])])
    # The frozen picture behind the bank fills the screen at every shape (the camera is off under it).
    rendered = render_texture_object()
    rendered["children"][0]["components"][0].update(WHOLE_SCREEN)
    fields["renderedTextureObject"] = "#renderedTexture"
    return [cover(o) for o in [confirm, not_enough, unlock, unlocked, success]] + [rendered, cover(fader)]


def orbit_areas():
    """Drag anywhere free to turn the car: in the menus and, separately, in the install view."""
    def area(name, field):
        return thing(name, field, active=False, comps=[
            sprite(1280, 720, [1, 1, 1, 0.001], -20, touchable=True, **WHOLE_SCREEN),
            {"type": "CameraRotateButton", "pivot": "#cameraRotatePivot:CameraRotateAroundObject"}])
    return panel("OrbitParent", 0, [area("CameraRotateButtonObject", "cameraRotateButtonObject"),
                                    area("InstallRotateButton", "installRotateButton")])


def ui():
    root = obj("UI Root", [{"type": "WidgetRoot", "manualHeight": 720}],
               children=[orbit_areas(), main_menu(), tuning_menu(), header()] + dialogs(), id="uiRootObject")
    fields["uiRootObject"] = "#uiRootObject"
    return root


# ---------------------------------------------------------------------------------------------------
# The world and the manager


def world():
    camera = obj("CameraCenter", children=[
        obj("CameraRotatePivot", [{"type": "CameraRotateAroundObject", "b": "#cameraRotateButtonObject",
                                   "bi": "#installRotateButton"}], children=[
            obj("ScreenRatioPivot", children=[
                obj("CameraObject", children=[
                    obj("Main Camera", [{"type": "Camera", "fieldOfView": 45, "nearClipPlane": 0.1, "farClipPlane": 300},
                                        {"type": "AudioListener"},
                                        {"type": "BlurEffect", "enabled": False, "blurSize": 0, "iterations": 2}],
                        tag="MainCamera", id="mainCamera")], pos=[1.3, 0, -4.3], id="cameraObject")],
                id="screenRatioPivot")], id="cameraRotatePivot")], pos=[0, 0.6, 0], rot=[5, -140, 0], id="cameraCenter")
    for f in ["cameraCenter", "cameraRotatePivot", "screenRatioPivot", "cameraObject"]:
        fields[f] = "#" + f
    fields["mainCamera"] = "#mainCamera:Camera"
    stage = [
        obj("Floor", [{"type": "MeshFilter", "primitive": "box"},
                      {"type": "MeshRenderer", "materials": ["Garage/Materials/Floor"]}], pos=[0, -0.05, 0],
            scale=[30, 0.1, 30]),
        obj("BackWall", [{"type": "MeshFilter", "primitive": "box"},
                         {"type": "MeshRenderer", "materials": ["Garage/Materials/Wall"]}], pos=[0, 2.5, 9],
            scale=[30, 5, 0.3]),
        obj("Platform", [{"type": "MeshFilter", "primitive": "cylinder"},
                         {"type": "MeshRenderer", "materials": ["Garage/Materials/Turntable"]}], pos=[0, 0.02, 0],
            scale=[5.5, 0.04, 5.5]),
        obj("PartsPosition", id="partsPosition"),
        # Shown by the performance section: the car as it is stored, built there when first shown.
        obj("PerformanceStage", [{"type": "PerformanceManager", "carPosition": "#performanceCarPosition"}],
            [obj("CarPosition", id="performanceCarPosition")], active=False, id="performanceStage"),
        obj("Audio", children=[
            obj("Music", [{"type": "AudioSource", "playOnAwake": False, "volume": 0.5}], id="music"),
            obj("Click", [{"type": "AudioSource", "playOnAwake": False, "volume": 0.8}], id="click"),
            obj("Install", [{"type": "AudioSource", "playOnAwake": False}], id="install")]),
    ]
    fields.update({"directionalLight": "#sun:Light", "secondaryLight": "#secondaryLight", "todSky": "#sky:DayNightSky",
                   "partsPosition": "#partsPosition", "backgroundMusicSource": "#music:AudioSource",
                   "clickAudioSource": "#click:AudioSource", "installPartAudioSource": "#install:AudioSource",
                   "generalClickClip": SOUNDS + "Click", "bodyPartsSelectorClip": SOUNDS + "Step",
                   "visualSelectorClip": SOUNDS + "StepVisual", "visualPaintClip": SOUNDS + "Paint",
                   "intro": SOUNDS + "Intro", "loop": SOUNDS + "Loop",
                   "packageDistance": 70, "packageCount": 6, "performanceStage": "#performanceStage",
                   "tuningColorSetter": "#colorSetter:TuningColorSetter",
                   "softnessPercentage": "#softnessSlider:SliderPercentage",
                   "windowTintPercentage": "#windowTintSlider:SliderPercentage",
                   "leagueIconPosition": "#leagueIconPosition"})
    return with_showroom_lights(sky_and_lights(13)) + stage + [camera]


def with_showroom_lights(lights):
    """At night (when the secondary light is on) four lamps round the turntable, at the car's height, light
    its sides, so that a paint can be judged from every side the camera turns to."""
    for o in lights:
        if o["name"] == "SecondaryLight":
            o.setdefault("children", []).extend(
                obj("Lamp" + str(n), [{"type": "Light", "lightType": "Point", "color": [1, 0.95, 0.88, 1],
                                       "intensity": 0.9, "range": 8}], pos=[x, -3.0, z])
                for n, (x, z) in enumerate([(3.5, 3.5), (-3.5, 3.5), (3.5, -3.5), (-3.5, -3.5)]))
    return lights


def scene():
    interface = ui()
    objects = world() + [interface]
    manager = obj("TuningManager", [dict({"type": "TuningManager"}, **fields)], id="manager")
    return {"name": "TuningShop", "first": ["TuningManager"], "objects": objects + [manager]}


def package_row():
    write("MenuObjects/PerformancePackage", obj("PerformancePackage", [
        sprite(280, 60, [0.16, 0.18, 0.23, 1], 1), scale_tween([0.8, 0.8, 1], [1, 1, 1], 0.25),
        {"type": "PerformancePackageProperties", "packageNumberLabel": "#number:WidgetLabel",
         "packageNameLabel": "#name:WidgetLabel", "lockedParent": "#locked", "installedParent": "#installed"}], children=[
        obj("Number", [label_c("", 50, 44, 30, ACCENT, 3)], pos=xy(-110, 0), id="number"),
        obj("Name", [label_c("", 150, 40, 24, WHITE, 3, alignment="MiddleLeft")], pos=xy(10, 0), id="name"),
        obj("Locked", [sprite(64, 26, [0.6, 0.12, 0.12, 1], 3)],
            children=[obj("Text", [label_c("LOCKED", 60, 22, 14, WHITE, 4)])], pos=xy(100, 0), id="locked"),
        obj("Installed", [sprite(64, 26, GREEN, 3)],
            children=[obj("Text", [label_c("ON CAR", 60, 22, 14, WHITE, 4)])], pos=xy(100, 0), id="installed",
            active=False)]))


def pictures():
    size = 64
    png(TEX + "Hue", 8, 128, lambda x, y: [round(c * 255) for c in colorsys.hsv_to_rgb(1 - y / 127, 1, 1)] + [255])

    def sb(x, y):
        # Over a patch of the pure hue: white fades out to the right, black fades in downwards.
        s, v = x / (size - 1), 1 - y / (size - 1)
        a = 1 - s * v
        g = 0 if a <= 1e-6 else (1 - s) * v / a
        return [round(g * 255)] * 3 + [round(a * 255)]
    png(TEX + "SaturationBrightness", size, size, sb)


def sounds():
    def tone(freq, decay):
        return lambda t: 0.4 * math.sin(2 * math.pi * freq * t) * math.exp(-t * decay)
    for n, f in enumerate([440, 523, 659]):
        wav(SOUNDS + "InstallPart/Install" + str(n), 0.3, 22050,
            lambda t, f=f: 0.35 * math.sin(2 * math.pi * f * t) * math.exp(-t * 8) + 0.1 * math.sin(2 * math.pi * 2 * f * t) * math.exp(-t * 14))
    wav(SOUNDS + "Click", 0.05, 22050, tone(1400, 60))
    wav(SOUNDS + "Step", 0.08, 22050, tone(700, 40))
    wav(SOUNDS + "StepVisual", 0.08, 22050, tone(990, 40))
    wav(SOUNDS + "Paint", 0.35, 22050, lambda t: 0.25 * math.sin(2 * math.pi * (300 + 400 * t) * t) * math.exp(-t * 6))
    wav(SOUNDS + "Intro", 1.5, 22050, lambda t: 0.18 * math.sin(2 * math.pi * 196 * t) * min(1, t * 3)
        + 0.1 * math.sin(2 * math.pi * 294 * t))
    wav(SOUNDS + "Loop", 4.0, 22050, lambda t: 0.15 * math.sin(2 * math.pi * (196 if t % 2 < 1 else 247) * t)
        + 0.1 * math.exp(-((t * 2) % 1) * 10) * math.sin(2 * math.pi * 55 * t))


def main():
    write("Scenes/TuningShop", scene())
    package_row()
    pictures()
    sounds()


if __name__ == "__main__":
    main()
