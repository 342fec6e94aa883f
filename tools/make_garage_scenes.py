#!/usr/bin/env python3
"""Writes the hub and the car shop: the scenes "MainGarage" and "CarShop" with their menus as widget
hierarchies, the market overlay with the bank ("MenuObjects/MarketParent"), the career-list row
("MenuObjects/CareerButton"), the outside-link settings
("Settings/OutsideLinks"), the menu music and click sounds, and the empty window-sticker picture the
showroom clears its windows with.

The interface is laid out for the widget root's 720 virtual pixels of height: (0, 0) is the centre of the
screen, +y up; at 1280 x 720 one virtual pixel is one screen pixel. Object names are those the hub's and
the shop's code refer to. Run from anywhere: tools/make_garage_scenes.py."""
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

WHITE = [1, 1, 1, 1]
BLACK = [0, 0, 0, 1]
DARK = [0.08, 0.09, 0.12, 0.92]
PAGE_VEIL = DARK[:3] + [0.97]  # a page over the hub: its words do not show through as ghosts
PANEL = [0.13, 0.15, 0.2, 0.96]
WINDOW = PANEL[:3] + [1]  # a question's window: the car and the panels behind it do not show through
ACCENT = [1, 0.62, 0.1, 1]
# Grey grounds carry white text, muted captions lie on the dark panels: both read at 4.5:1 or more.
GREY = [0.34, 0.36, 0.41, 1]
MUTED = [0.68, 0.7, 0.75, 1]
# Texts over the 3D picture (the sky, the floor, the car) carry a dark outline, so they read on any of it.
OUTLINE = {"effect": "Outline", "effectColor": [0, 0, 0, 1], "effectDistance": [1.5, 1.5]}
LOCK = [0.1, 0.1, 0.12, 0.75]
CLEAR = [0, 0, 0, 0]

# League colours by event level 0..10 (UNRANKED .. LEGEND).
# The leagues' names in their colour on the dark panels (COMPETITOR's blue and CHALLENGER's violet light
# enough to read there).
LEAGUE_COLORS = [[0.7, 0.7, 0.7, 1], [0.55, 0.85, 0.55, 1], [0.35, 0.75, 0.95, 1], [0.45, 0.62, 1, 1],
                 [0.72, 0.55, 1, 1], [0.95, 0.45, 0.85, 1], [1, 0.4, 0.4, 1], [1, 0.6, 0.2, 1],
                 [1, 0.85, 0.2, 1], [0.85, 0.95, 1, 1], [1, 0.95, 0.6, 1]]

# ---------------------------------------------------------------------------------------------------
# Output helpers: those of the car generator, which writes under the same asset root.

sys.path.insert(0, str(Path(__file__).resolve().parent))
import hudart  # noqa: E402
import leaguebadge  # noqa: E402
import musicsynth  # noqa: E402
from assetwriter import png, wav, write_json as write, write_samples  # noqa: E402
from make_car_assets import obj  # noqa: E402
from widgetdock import WHOLE_SCREEN, cover, dock  # noqa: E402


def xy(x, y):
    return [x, y, 0]


# ---------------------------------------------------------------------------------------------------
# Widgets


# The celebrations' pictures: a sunburst behind the moment's panel and a medal on it.
CELEBRATION = {name: {"atlas": "MenuObjects/Celebration", "spriteName": name} for name in ("Rays", "Medal")}


def confetti(name, colors, seed, size=(18, 10)):
    """A fountain of confetti thrown up behind the moment's panel as it shows, falling over the screen."""
    return obj(name, [{"type": "WidgetParticles", "width": 10, "height": 10, "depth": -1, "count": 120, "seed": seed,
                       "lifetime": 3.2, "speed": 1100, "speedSpread": 0.7, "angle": 90, "arc": 170, "drag": 1.3,
                       "gravity": 520, "pieceWidth": size[0], "pieceHeight": size[1], "colors": colors}], pos=xy(0, 40))


CONFETTI_COLORS = [[1, 0.8, 0.15, 1], [1, 0.35, 0.3, 1], [0.3, 0.75, 1, 1], [0.45, 0.9, 0.4, 1], [1, 1, 1, 1],
                   [0.95, 0.45, 0.9, 1]]
SPARK_COLORS = [[1, 0.85, 0.2, 1], [1, 0.95, 0.6, 1], [1, 0.6, 0.15, 1], [1, 1, 1, 1]]


def celebration_atlas():
    cells = [("Rays", (0, 0, 256, 256), hudart.rays(256)), ("Medal", (256, 0, 128, 128), hudart.medal(128))]
    png("MenuObjects/CelebrationAtlas", 512, 256, hudart.atlas(cells))
    write("MenuObjects/Celebration", hudart.atlas_data("MenuObjects/CelebrationAtlas", (512, 256), cells))


def sprite(w, h, color, depth=0, touchable=False, kind=None, **extra):
    # A sprite's own field "type" (its kind: "Filled" ...) makes scene data name the component "component".
    c = {"component": "WidgetSprite", "type": kind} if kind else {"type": "WidgetSprite"}
    c.update({"width": w, "height": h, "color": color, "depth": depth})
    if touchable:
        c["touchable"] = True
    c.update(extra)
    return c


def label_c(text, w, h, size, color=WHITE, depth=2, **extra):
    c = {"type": "WidgetLabel", "text": text, "width": w, "height": h, "fontSize": size, "color": color, "depth": depth}
    c.update(extra)
    return c


def label(name, text, pos, w=300, h=40, size=24, color=WHITE, id=None, depth=2, active=None, **extra):
    return obj(name, [label_c(text, w, h, size, color, depth, **extra)], pos=xy(*pos), id=id, active=active)


def call(target, method, args=None, component=None):
    d = {"target": "#" + target, "method": method}
    if component:
        d["component"] = component
    if args is not None:
        d["args"] = args
    return d


def button(name, text, pos, onclick=(), w=200, h=56, color=ACCENT, id=None, extra=(), size=24, active=None,
           text_color=BLACK, children=(), depth=1, disabled=None):
    state = {"type": "WidgetButton", "defaultColor": color, "hover": [min(1, c * 1.1) for c in color[:3]] + [color[3]],
             "pressed": [c * 0.75 for c in color[:3]] + [color[3]], "onClick": list(onclick)}
    if disabled:
        state["disabledColor"] = disabled
    comps = [sprite(w, h, color, depth), state] + list(extra)
    kids = [obj("Label", [label_c(text, w - 10, h - 6, size, text_color, depth + 1)], id=(id + "Label") if id else None)]
    return obj(name, comps, children=kids + list(children), pos=xy(*pos), id=id, active=active)


def alpha_tween(frm=0, to=1, duration=0.3, enabled=False, finished=None, **extra):
    c = {"type": "TweenAlpha", "from": frm, "to": to, "duration": duration, "enabled": enabled}
    if finished:
        c["onFinished"] = [finished]
    c.update(extra)
    return c


def pos_tween(frm, to, duration=0.35, enabled=False):
    return {"type": "TweenPosition", "from": frm, "to": to, "duration": duration, "enabled": enabled}


def scale_tween(frm, to, duration=0.3, enabled=False, finished=None):
    c = {"type": "TweenScale", "from": frm, "to": to, "duration": duration, "enabled": enabled}
    if finished:
        c["onFinished"] = [finished]
    return c


def rot_tween(to, duration=3, enabled=False, style="Once"):
    return {"type": "TweenRotation", "from": [0, 0, 0], "to": to, "duration": duration, "enabled": enabled, "style": style}


def panel(name, depth, children, id=None, active=None, pos=(0, 0), tweens=()):
    return obj(name, [{"type": "WidgetPanel", "depth": depth}] + list(tweens), children=children, pos=xy(*pos),
               id=id, active=active)


def blocker(color=PAGE_VEIL, depth=-5):
    """A backdrop that takes every touch behind a modal panel, held on the screen's edges so that it dims the
    whole screen at every shape (a 4:3 screen is taller, a 21:9 one wider than 1600 x 900)."""
    return cover(obj("Blocker", [sprite(1600, 900, color, depth, touchable=True)]))


def hide_button(name, text, pos, target, w=160, color=GREY):
    return button(name, text, pos, [call(target, "Hide", component="ActiveSwitch")], w=w, color=color,
                  text_color=WHITE)


def switch():
    return {"type": "ActiveSwitch"}


# ---------------------------------------------------------------------------------------------------
# Shared 3D pieces

MAT = "Garage/Materials/"


def materials():
    write(MAT + "Floor", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.32, 0.33, 0.36, 1]})
    write(MAT + "Wall", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.55, 0.57, 0.62, 1]})
    write(MAT + "Stripe", {"kind": "material", "shader": "Kestrel/Lit", "color": [1, 0.62, 0.1, 1]})
    write(MAT + "Turntable", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.2, 0.21, 0.24, 1]})
    write(MAT + "Tree", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.16, 0.4, 0.2, 1]})
    write(MAT + "Trunk", {"kind": "material", "shader": "Kestrel/Lit", "color": [0.35, 0.24, 0.14, 1]})


def mesh(name, primitive, material, pos, size, rot=None, id=None, active=None):
    return obj(name, [{"type": "MeshFilter", "primitive": primitive}, {"type": "MeshRenderer", "materials": [MAT + material]}],
               pos=pos, rot=rot, scale=size, id=id, active=active)


def sky_and_lights(hour=12):
    return [
        obj("Sun", [{"type": "Light", "lightType": "Directional", "color": [1, 0.96, 0.88, 1], "intensity": 1.1,
                     "shadows": "Soft"}], rot=[50, 30, 0], id="sun"),
        obj("Sky", [{"type": "DayNightSky", "hour": hour, "sun": "#sun:Light", "sunAzimuth": 210,
                     "dayLightIntensity": 1.1, "nightLightIntensity": 0.35}], id="sky"),
        obj("SecondaryLight", [{"type": "Light", "lightType": "Point", "color": [1, 0.85, 0.6, 1], "intensity": 1.6,
                                "range": 12}], pos=[0, 4, 0], id="secondaryLight", active=False),
    ]


def music(id_prefix=""):
    return [
        obj("Music", [{"type": "AudioSource", "playOnAwake": False, "volume": 0.5}], id="music"),
        obj("Click", [{"type": "AudioSource", "playOnAwake": False, "volume": 0.8}], id="click"),
    ]


def sounds():
    """The hub's music: a half-bar lead-in and a 16-bar loop (about 38 s) of lead, chords,
    bass and drums; the menu click."""
    progression = [[9, 12, 16], [5, 9, 12], [0, 4, 7], [7, 11, 14]]  # Am F C G in C
    loop = musicsynth.Song(16000, 100, 16, seed=11)
    loop.chords(progression, gain=0.08, octave=60)
    loop.bass(progression, gain=0.2, octave=36)
    loop.drums(fill_every=8)
    loop.melody(progression, musicsynth.SCALE_MAJOR, gain=0.12, octave=72)
    write_samples("Sounds/Garage/Loop", loop.samples(0.7), 16000)
    # A short lead-in (half a bar): the last chord of the loop under a rising snare roll.
    intro = musicsynth.Song(16000, 100, 1, beats_per_bar=2, seed=12)
    intro.chords([progression[3]], gain=0.08, octave=60)
    for k in range(8):
        intro.snare(k * intro.beat / 4, 0.1 + 0.04 * k)
    write_samples("Sounds/Garage/Intro", intro.samples(0.5), 16000)
    write_samples("Sounds/Garage/Click", musicsynth.click(22050), 22050)


def render_texture_object():
    return panel("RenderedTexturePanel", -50, [obj("RenderedTextureObject", [
        {"type": "WidgetTexture", "width": 1280, "height": 720, "depth": -100}], id="renderedTexture", active=False)])


def bars(names, x, y, step=44, prefix=""):
    """Stat bars: a grey track and an orange bar scaled along x from its left end."""
    out = []
    for n, (key, title) in enumerate(names):
        out.append(obj(title + "Row", children=[
            label("Caption", title, (-110, 0), w=200, h=30, size=18, alignment="MiddleRight", **OUTLINE),
            obj("Track", [sprite(240, 14, [0.25, 0.27, 0.32, 1], 1, pivot="Left")], pos=xy(0, 0)),
            obj(key, [sprite(240, 14, ACCENT, 2, pivot="Left")], pos=xy(0, 0), id=prefix + key),
        ], pos=xy(x, y - n * step)))
    return out


STAT_BARS = [("AccelerationBar", "ACCELERATION"), ("TopSpeedBar", "TOP SPEED"), ("HandlingBar", "HANDLING"),
             ("NitroBar", "NITRO"), ("OffroadBar", "OFFROAD")]


def car_facts(x, y):
    return [label(n, "", (x, y - k * 32), w=260, h=30, size=20, id=i, alignment="MiddleLeft", **OUTLINE)
            for k, (n, i) in enumerate([("CarTypeLabel", "carType"), ("DrivelineLabel", "driveline"),
                                        ("FuelTypeLabel", "fuelType"), ("WeightLabel", "weight")])]


# ---------------------------------------------------------------------------------------------------
# Assets shared by the scenes


def career_row():
    write("MenuObjects/CareerButton", obj("CareerButton", [
        sprite(460, 64, [0.2, 0.22, 0.28, 1], 1),
        {"type": "WidgetButton", "defaultColor": [0.2, 0.22, 0.28, 1], "hover": [0.28, 0.3, 0.36, 1],
         "pressed": [0.14, 0.15, 0.2, 1]},
        {"type": "SwitchCareerButton", "playerNameLabel": "#name:WidgetLabel", "switchSprite": "#switch",
         "currentSprite": "#current"}], children=[
        # Outlined: the current career's row turns grey.
        obj("PlayerName", [label_c("", 300, 56, 26, WHITE, 2, alignment="MiddleLeft", **OUTLINE)], pos=xy(-70, 0),
            id="name"),
        obj("Switch", [sprite(110, 44, ACCENT, 2)], children=[obj("Text", [label_c("SWITCH", 100, 40, 20, BLACK, 3)])],
            pos=xy(165, 0), id="switch"),
        obj("Current", [sprite(110, 44, GREY, 2)], children=[obj("Text", [label_c("CURRENT", 100, 40, 20, WHITE, 3)])],
            pos=xy(165, 0), id="current", active=False)]))


def market_overlay():
    bank = obj("Bank", [
        {"type": "ShopManager", "notEnoughDiamondParent": "#noDiamonds", "notEnoughDiamondPivot": "#noDiamondsPivot",
         "confirmationParent": "#exchangeConfirm", "requiredDiamond": 10, "cashToBuy": 5000,
         "allButtons": ["#exchange:WidgetButton", "#closeMarket:WidgetButton"],
         "confirmationLabel": "#exchangeQuestion:WidgetLabel", "cashLabel": "#bankCash:WidgetLabel",
         "diamondLabel": "#bankDiamonds:WidgetLabel", "background": "#bankBackground"}], children=[
        # Over the whole screen, whatever its shape (a 21:9 screen is wider, a 4:3 one taller than 1600 x 900).
        # Opaque: the screen's own words would show through as ghosts behind the bank's.
        obj("Background", [sprite(1600, 900, [0.05, 0.06, 0.09, 1], -5, touchable=True, **WHOLE_SCREEN)],
            id="bankBackground"),
        label("Title", "BANK", (0, 280), w=400, h=70, size=52, color=ACCENT),
        # Outlined: over free roam's still the captions stand on the dimmed sky.
        label("CashCaption", "CASH", (-200, 180), size=22, color=MUTED, **OUTLINE),
        label("CashLabel", "0", (-200, 140), size=34, id="bankCash"),
        label("DiamondCaption", "DIAMONDS", (200, 180), size=22, color=MUTED, **OUTLINE),
        label("DiamondLabel", "0", (200, 140), size=34, id="bankDiamonds"),
        obj("Offer", [sprite(520, 150, PANEL, 0)], children=[
            label("OfferText", "10 DIAMONDS  >  5,000 CASH", (0, 30), w=500, size=28),
            button("ExchangeButton", "EXCHANGE", (0, -35), [call("bank", "AskConfirmation")], w=240, id="exchange"),
        ], pos=xy(0, -20)),
        button("CloseMarketButton", "CLOSE", (0, -260), [], w=220, color=GREY, text_color=WHITE, id="closeMarket",
               extra=[{"type": "CloseMarketButton"}]),
        panel("ConfirmationParent", 23, [
            blocker([0, 0, 0, 0.5]),
            obj("Window", [sprite(640, 260, WINDOW, 0)], children=[  # the offer does not show through
                label("Question", "", (0, 40), w=600, h=100, size=26, id="exchangeQuestion"),
                button("Yes", "YES", (-120, -70), [call("bank", "Confirm")], w=180),
                button("No", "NO", (120, -70), [call("bank", "CloseConfirmation")], w=180, color=GREY, text_color=WHITE),
            ])], id="exchangeConfirm", active=False, tweens=[alpha_tween()]),
        panel("NotEnoughDiamondParent", 23, [
            blocker([0, 0, 0, 0.5]),
            obj("NotEnoughDiamondPivot", [sprite(600, 220, WINDOW, 0),
                                          scale_tween([0.6, 0.6, 1], [1, 1, 1])], children=[
                label("Text", "NOT ENOUGH DIAMONDS!", (0, 40), w=560, size=30),
                button("Close", "OK", (0, -60), [call("bank", "CloseNotEnoughDiamonds")], w=180),
            ], id="noDiamondsPivot")], id="noDiamonds", active=False, tweens=[alpha_tween()]),
    ], id="bank")
    write("MenuObjects/MarketParent", obj("MarketParent", [
        {"type": "MarketParent"}, {"type": "WidgetRoot", "manualHeight": 720, "depth": 20},
        {"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.3, "enabled": False}], children=[bank]))


def outside_links():
    # The game's pages; set the real addresses here before a release. Only http and https open.
    write("Settings/OutsideLinks", {
        "kind": "data",
        "facebook": "https://www.facebook.com/",
        "twitter": "https://twitter.com/",
        "store": "https://play.google.com/store/apps",
        "privacyPolicy": "https://www.example.com/kestrel/privacy-policy"})


# ---------------------------------------------------------------------------------------------------
# The hub


def hub_ui():
    M = "mgm"
    K = "MainGarageManager"

    def m(method, args=None):
        return call(M, method, args, K)

    up_bar = panel("UpBar", 5, [
        obj("Backdrop", [sprite(1280, 70, [0.05, 0.06, 0.09, 0.85], -1)], pos=xy(0, 325)),
        label("CashCaption", "CASH", (-560, 330), w=120, size=16, color=MUTED),
        label("CashLabel", "0", (-560, 305), w=160, size=26, id="cash"),
        label("SPCaption", "SP", (-400, 330), w=120, size=16, color=MUTED),
        label("SPLabel", "0", (-400, 305), w=160, size=26, id="sp"),
        label("DiamondCaption", "DIAMONDS", (-240, 330), w=140, size=16, color=MUTED),
        label("DiamondLabel", "0", (-240, 305), w=160, size=26, id="diamonds"),
        label("CupCaption", "CUPS", (-90, 330), w=120, size=16, color=MUTED),
        label("CupLabel", "0", (-90, 305), w=140, size=26, id="cups"),
        button("OpenMarketButton", "BANK", (190, 318), [m("OpenMarket")], w=130, h=44, id="marketButton", size=20),
        button("LeagueInfoButton", "LEAGUES", (340, 318), [m("OpenLeagueInfo")], w=150, h=44, id="leagueButton", size=20),
        button("SettingsButton", "SETTINGS", (510, 318), [m("OpenSettings")], w=160, h=44, id="settingsButton", size=20),
    ], id="upBar", tweens=[alpha_tween(0, 1)], pos=(0, 0))
    up_bar["components"].append({"type": "UpBarKeeper", "cashLabel": "#cash:WidgetLabel",
                                 "diamondLabel": "#diamonds:WidgetLabel", "XPLabel": "#sp:WidgetLabel"})

    entries = []
    for n, (name, lock) in enumerate([("DRIVE", "driveLocked"), ("GARAGE", "garageLocked"), ("BANK", "bankLocked"),
                                      ("CAREERS", "careersLocked")]):
        entries.append(obj(name.title() + "Entry", [sprite(210, 120, [0.2, 0.23, 0.3, 1], 0),
                                                    {"type": "MainGarageButtonProperties", "buttonName": name}],
                           # The name above, the lock as a band below it: a locked entry shows both.
                           children=[obj("Title", [label_c(name, 200, 60, 34, WHITE, 1)], pos=xy(0, 18)),
                                     obj("Lock", [sprite(210, 40, LOCK, 2)],
                                         children=[obj("Text", [label_c("LOCKED", 180, 36, 22, WHITE, 3)])],
                                         pos=xy(0, -38), id=lock, active=False)],
                           pos=xy(n * 250, 0), scale=[1, 1, 1] if n == 0 else [0.7, 0.7, 1], id="entry" + str(n)))
    main_buttons = panel("MainButtons", 3, [obj("MainButtonsPivot", children=[
        obj("ButtonSprites", children=entries, pos=xy(0, -190), id="buttonSprites"),
        obj("ClickedSprite", [sprite(230, 140, [1, 0.62, 0.1, 0.35], 3), alpha_tween(1, 0, 0.4)], pos=xy(0, -190),
            id="clickedSprite", active=False),
        button("CenterButton", "", (0, -190), [m("ClickedCenterButton")], w=220, h=124, color=[1, 1, 1, 0.01],
               id="centerButton", depth=5),
        # The arrows flank the entry's name below the strip, clear of the neighbouring tiles.
        button("LeftArrow", "<", (-200, -285), [], w=70, h=64, id="leftArrow", size=40, disabled=[0.62, 0.63, 0.66, 1],
               extra=[{"type": "MainGarageArrowsButton", "right": False, "mgm": "#mgm:MainGarageManager"}]),
        button("RightArrow", ">", (200, -285), [], w=70, h=64, id="rightArrow", size=40, disabled=[0.62, 0.63, 0.66, 1],
               extra=[{"type": "MainGarageArrowsButton", "right": True, "mgm": "#mgm:MainGarageManager"}]),
        obj("ButtonNameLabel", [label_c("DRIVE", 300, 40, 28, ACCENT, 2, **OUTLINE), alpha_tween(0, 1, 0.3)], pos=xy(0, -285),
            id="buttonName"),
        label("MainButtonsAdvisorArrow", "TAP DRIVE", (0, -95), w=200, size=22, color=ACCENT, id="mainAdvisor", **OUTLINE,
              active=False),
        obj("ProgressLockedSprite", [sprite(120, 30, LOCK, 2)], pos=xy(-420, -300), id="progressLocked", active=False),
    ], id="mainButtonsPivot")], id="mainButtons", tweens=[alpha_tween(1, 0, 0.3)])

    title = label("MainTitle", "KESTREL GARAGE", (0, 240), w=600, h=60, size=44, id="mainTitle", **OUTLINE)
    right_top = obj("RightTopParent", children=[
        button("LookCarButton", "LOOK", (520, 230), [m("LookButton")], w=150, h=50, id="lookCarButton",
               extra=[{"type": "LookButton"}]),
        obj("RewardedVideoButtonObject", children=[
            button("RewardedVideoButton", "FREE CASH", (520, 160), [m("ShowRewardedVideo")], w=170, h=50,
                   id="rewardedVideoButton", extra=[{"type": "RewardedAdTimer", "sprite": "#rewardedFill:WidgetSprite",
                                                     "button": "#rewardedVideoButton:WidgetButton"}],
                   children=[obj("Fill", [sprite(170, 6, WHITE, 3, kind="Filled")], pos=xy(0, -28), id="rewardedFill")])],
            id="rewardedVideoObject"),
    ], id="rightTop")

    status = obj("CareerStatusParent", [{"type": "WidgetPanel", "depth": 4}], children=[
        obj("Backdrop", [sprite(340, 210, [0.05, 0.06, 0.09, 0.88], -1)]),  # over a noon sky too
        # Between the league badge (to x = -55) and the question mark (from x = 132).
        label("LeagueLabel", "UNRANKED", (40, 70), w=170, size=22, id="leagueLabel", alignment="MiddleLeft"),
        obj("LeagueIconTransform", pos=xy(-110, 70), id="leagueIconAnchor"),
        obj("LeagueSlider", [sprite(280, 14, [0.25, 0.27, 0.32, 1], 0),
                             {"type": "WidgetProgressBar", "foregroundWidget": "#leagueSliderSprite:WidgetSprite",
                              "value": 0}],
            children=[obj("LeagueSliderSprite", [sprite(280, 14, WHITE, 1, kind="Filled")], id="leagueSliderSprite")],
            pos=xy(0, 20), id="leagueSlider"),
        label("LevelCaption", "LEVEL", (-110, -30), w=120, size=18, color=MUTED),
        label("LevelLabel", "0", (-110, -60), w=120, size=30, id="levelLabel"),
        label("LevelStarLabel", "0", (60, -45), w=200, size=22, id="levelStar"),
        obj("LevelSlider", [sprite(280, 10, [0.25, 0.27, 0.32, 1], 0),
                            {"type": "WidgetProgressBar", "foregroundWidget": "#levelSliderSprite:WidgetSprite",
                             "value": 0}],
            children=[obj("LevelSliderSprite", [sprite(280, 10, ACCENT, 1, kind="Filled")], id="levelSliderSprite")],
            pos=xy(0, -90), id="levelSlider"),
        button("QuestionMarkButton", "?", (150, 90), [], w=36, h=36, size=22, id="questionButton",
               extra=[{"type": "QuestionMarkButton", "explanation":
                       "Win challenges for cups to climb the leagues. Level points come with every reward.",
                       "questionParent": "#questionParent", "questionLabel": "#questionLabel:WidgetLabel"}]),
    ], pos=xy(-450, 130), id="careerStatus")

    player_name = obj("PlayerNameParent", children=[
        label("PlayerNameLabel", "", (0, 0), w=320, size=30, id="playerName", color=ACCENT, **OUTLINE)], pos=xy(-450, 255),
        id="playerNameParent")
    no_career = label("NoCareerParent", "NO CAREER YET", (-450, 160), w=320, size=28, color=MUTED, id="noCareer", **OUTLINE,
                      active=False)
    start_career = panel("StartCareerParent", 4, [
        obj("Backdrop", [sprite(460, 230, [0.05, 0.06, 0.09, 0.8], -1)]),
        label("Caption", "ENTER YOUR NICKNAME", (0, 80), w=440, size=26),
        obj("PlayerNameInputBar", [sprite(380, 56, [0.92, 0.92, 0.95, 1], 0, touchable=True),
                                   {"type": "WidgetInput", "label": "#nicknameText:WidgetLabel", "characterLimit": 16,
                                    "defaultText": "Nickname",
                                    "onChange": [m("GetEnteredPlayerName")]}], children=[
            obj("Text", [label_c("", 360, 50, 26, BLACK, 1)], id="nicknameText")], pos=xy(0, 15), id="nicknameField"),
        button("StartCareerButton", "START CAREER", (0, -60), [m("AskCareerConfirmation")], w=260, id="startCareerButton"),
        label("FreeroamHint", "", (0, -120), w=400, size=18, color=MUTED),
    ], pos=(0, 40), id="startCareer", active=False)
    dashboard = panel("CareerDashboardParent", 4, [
        button("DashboardInfoButton", "CAREER INFO", (0, 0), [m("OpenCareerDashboardInfo")], w=200, h=44, size=20)],
        pos=(-450, -10), id="dashboard", active=False)
    # Between the career panel (to x = -280) and the LOOK / FREE CASH column (from x = 435), over the sky.
    first_car = label("PurchaseFirstCarParent", "TEST CAR - BUY YOUR FIRST CAR IN THE CAR SHOP", (78, 170), w=680,
                      size=22, color=ACCENT, id="purchaseFirstCar", active=False, **OUTLINE)

    drive = panel("DriveButtonsParent", 6, [
        button("FreeRoamButton", "FREE ROAM", (380, 60), [], w=280, h=70, id="freeRoam",
               extra=[{"type": "SceneOpenerButton", "sceneName": "Freeroam"}],
               children=[obj("FreeroamAdvisorArrow", [label_c("GO!", 80, 40, 24, ACCENT, 3, **OUTLINE)], pos=xy(-180, 0),
                             id="freeroamAdvisor", active=False)]),
        # A locked entry's plate is dimmed under its name (the lock is drawn between the two), which stays
        # readable.
        button("ChallengesButton", "CHALLENGES", (380, -30), [], w=280, h=70, color=GREY, text_color=WHITE,
               children=[obj("ChallangesLocked", [sprite(280, 70, LOCK, 1)], id="challangesLocked", active=False)]),
        button("GymkhanaButton", "GYMKHANA", (380, -120), [], w=280, h=70, color=GREY, text_color=WHITE,
               children=[obj("GymkhanaLocked", [sprite(280, 70, LOCK, 1)], id="gymkhanaLocked", active=False)]),
        button("BackButton", "BACK", (-540, -300), [m("BackButton")], w=160, color=GREY, text_color=WHITE),
    ], id="driveButtons", active=False, tweens=[alpha_tween()])

    career_menu = panel("CareerMenuParent", 8, [
        blocker(),
        label("Title", "CAREERS", (0, 240), w=400, h=60, size=44, color=ACCENT),
        obj("CareerList", [{"type": "WidgetPanel", "depth": 9, "clipping": "Clip", "baseClipRegion": [0, 0, 480, 400]},
                           {"type": "WidgetScrollView", "movement": "Vertical"}],
            children=[obj("SwitchCareerButtonsPivot", pos=xy(0, 160), id="careerRows")], pos=xy(-260, -20),
            id="careerList"),
        label("NewCaption", "NEW CAREER", (300, 110), w=380, size=26),
        obj("PlayerNameInputBarNew", [sprite(380, 56, [0.92, 0.92, 0.95, 1], 0, touchable=True),
                                      {"type": "WidgetInput", "label": "#newNicknameText:WidgetLabel",
                                       "characterLimit": 16, "defaultText": "Nickname",
                                       "onChange": [m("GetEnteredNewPlayerName")]}], children=[
            obj("Text", [label_c("", 360, 50, 26, BLACK, 1)], id="newNicknameText")], pos=xy(300, 50),
            id="newNicknameField"),
        button("StartNewCareerButton", "START NEW CAREER", (300, -30), [m("AskNewCareerConfirmation")], w=300,
               id="newCareer"),
        button("BackButton", "BACK", (-540, -300), [m("BackButton")], w=160, color=GREY, text_color=WHITE),
    ], id="careerMenu", active=False, tweens=[alpha_tween()])

    def option_row(y, caption, options):
        kids = [label("Caption", caption, (-380, 0), w=260, size=24, alignment="MiddleLeft")]
        for n, (name, text, method, id_) in enumerate(options):
            kids.append(button(name, text, (-120 + n * 200, 0), [m(method)], w=180, h=50, color=WHITE, id=id_, size=20))
        return obj(caption.title().replace(" ", "") + "Row", children=kids, pos=xy(0, y))

    def slider(name, caption, y, method, id_, value):
        return obj(name + "Row", children=[
            label("Caption", caption, (-380, 0), w=260, size=24, alignment="MiddleLeft"),
            obj(name, [sprite(400, 24, [0.25, 0.27, 0.32, 1], 0, touchable=True),
                       {"type": "WidgetSlider", "foregroundWidget": "#" + id_ + "Fill:WidgetSprite", "value": value,
                        "onChange": [m(method)]}],
                children=[obj("Fill", [sprite(400, 24, ACCENT, 1, kind="Filled")], id=id_ + "Fill")],
                pos=xy(80, 0), id=id_)], pos=xy(0, y))

    settings = panel("SettingsParent", 8, [
        blocker(),
        label("Title", "SETTINGS", (0, 260), w=400, h=60, size=44, color=ACCENT),
        option_row(170, "DISTANCE", [("KMButton", "KM", "UseKM", "km"), ("MileButton", "MILE", "UseMile", "mile")]),
        option_row(100, "CONTROLS", [("ArrowsButton", "ARROWS", "ActivateArrowsController", "arrows"),
                                     ("SteeringButton", "WHEEL", "ActivateSteeringController", "steering"),
                                     ("TiltButton", "TILT", "ActivateTiltController", "tilt")]),
        option_row(30, "GRAPHICS", [("LowButton", "LOW", "LowGraphics", "low"),
                                    ("MediumButton", "MEDIUM", "MediumGraphics", "medium"),
                                    ("HighButton", "HIGH", "HighGraphics", "high")]),
        slider("AudioVolumeSlider", "VOLUME", -40, "SetAudioVolume", "audioSlider", 1),
        slider("CameraViewDistanceSlider", "CAMERA DISTANCE", -100, "SetCameraViewDistance", "cameraSlider", 0.4),
        # The units in use, under the DISTANCE caption they belong to.
        label("UnitLabel", "KM", (-480, 144), w=60, h=24, size=16, color=MUTED, id="unitLabel", alignment="MiddleLeft"),
        label("SpeedUnitLabel", "KMH", (-436, 144), w=70, h=24, size=16, color=MUTED, id="speedUnitLabel",
              alignment="MiddleLeft"),
        button("PrivacyPolicyButton", "PRIVACY POLICY", (-150, -200), [m("OpenPrivacyPolicy")], w=240, h=48,
               color=GREY, text_color=WHITE, size=20),
        button("FollowButton", "FOLLOW US", (120, -200), [m("AskForFollowing")], w=200, h=48, color=GREY,
               text_color=WHITE, size=20),
        button("QuitGameButton", "QUIT GAME", (360, -200), [], w=200, h=48, color=GREY, text_color=WHITE, size=20,
               extra=[{"type": "QuitGameButton"}]),
        button("BackButton", "BACK", (-540, -300), [m("BackButton")], w=160, color=GREY, text_color=WHITE),
    ], id="settings", active=False, tweens=[alpha_tween()])

    columns = []
    for k in range(10):
        e = k + 1
        columns.append(obj("League" + str(e), children=[
            obj("IconTransform", pos=xy(0, 60), id="leagueAnchor" + str(k)),
            # A band behind the badge: the current league's is scaled up and lit, clear of the name and cups.
            obj("StripePivot", children=[obj("Stripe", [sprite(130, 60, [0, 0, 0, 0.4], -1)], id="stripe" + str(k))],
                pos=xy(0, 60), id="stripePivot" + str(k)),
            obj("StripeTwo", [sprite(130, 240, [0, 0, 0, 0.25], -2)], id="stripeTwo" + str(k)),
            obj("Labels", children=[
                obj("Name", [label_c("", 120, 30, 18, WHITE, 2)], pos=xy(0, -20), id="leagueName" + str(k)),
                obj("Cups", [label_c("", 120, 30, 20, MUTED, 2)], pos=xy(0, -50), id="leagueCups" + str(k))],
                id="leagueLabels" + str(k)),
        ], pos=xy(-555 + k * 150, 0)))  # a badge (144 wide on this page) per column; the list scrolls
    league_info = panel("LeagueInfoParent", 8, [
        blocker(),
        label("Title", "LEAGUES", (0, 260), w=400, h=60, size=44, color=ACCENT),
        obj("ScalePivot", [sprite(1200, 4, ACCENT, 0)], pos=xy(0, 160), id="scalePivot"),
        obj("ScalePivotTwo", [sprite(1200, 2, GREY, 0)], pos=xy(0, -160), id="scalePivotTwo"),
        obj("LeagueInfoScroll", [{"type": "WidgetPanel", "depth": 9, "clipping": "Clip",
                                  "baseClipRegion": [0, 0, 1240, 320]},
                                 {"type": "WidgetScrollView", "movement": "Horizontal"}],
            children=[obj("LeagueInfoPivot", children=columns, id="leagueInfoPivot")], id="leagueScroll"),
        button("BackButton", "BACK", (-540, -300), [m("BackButton")], w=160, color=GREY, text_color=WHITE),
    ], id="leagueInfo", active=False, tweens=[alpha_tween()])

    garage = panel("GarageParent", 6, [
        # The career panel stays up on the left: the arrows sit below it, the stat bars to their right and
        # the car's facts above the drive button.
        button("LeftArrowGarage", "<", (-580, -60), [], w=80, h=100, id="leftArrowGarage", size=40,
               extra=[{"type": "CarGarageArrowsButton", "mgm": "#mgm:MainGarageManager", "left": True}]),
        button("RightArrowGarage", ">", (580, -60), [], w=80, h=100, id="rightArrowGarage", size=40,
               extra=[{"type": "CarGarageArrowsButton", "mgm": "#mgm:MainGarageManager", "right": True}]),
        button("DriveCarButton", "DRIVE THIS CAR", (420, -290), [m("DriveCar")], w=280, h=64, id="driveCar"),
        obj("Stats", children=bars(STAT_BARS, 0, 0, prefix="g") + car_facts(710, -30), pos=xy(-290, -100)),
        button("BackButton", "BACK", (-540, -300), [m("BackButton")], w=160, color=GREY, text_color=WHITE),
    ], id="garageUi", active=False)

    look = panel("LookMenuParent", 6, [
        button("BackButton", "BACK", (-540, -300), [m("BackButton")], w=160, color=GREY, text_color=WHITE)],
        id="lookMenu", active=False)
    around = panel("CameraAroundButton", 5, [obj("TouchArea", [sprite(1280, 720, [1, 1, 1, 0.001], -20, touchable=True),
                                                                {"type": "CameraRotateButton",
                                                                 "pivot": "#rotatePivot:CameraRotateAroundObject"}])],
                   id="cameraAround", active=False)

    message = panel("MessageParent", 12, [
        blocker([0, 0, 0, 0.4]),
        obj("MessagePivot", [sprite(760, 300, PANEL, 0), scale_tween([0.01, 0.01, 0.01], [1, 1, 1], 0.3)], children=[
            label("MessageLabel", "", (0, 40), w=700, h=170, size=26, id="messageLabel"),
            button("OkButton", "OK", (0, -100), [m("CloseMessage")], w=180)], id="messagePivot")],
        id="message", active=False,
        tweens=[alpha_tween(1, 0, 0.3, finished=m("DisableMessage"))])
    warning = panel("MainWarningParent", 14, [
        blocker([0, 0, 0, 0.4]),
        obj("Window", [sprite(720, 260, [0.3, 0.1, 0.08, 0.97], 0)], children=[
            label("MainWarningLabel", "", (0, 30), w=680, h=150, size=26, id="warningLabel"),
            hide_button("OkButton", "OK", (0, -90), "warning")])],
        id="warning", active=False, tweens=[scale_tween([0.6, 0.6, 1], [1, 1, 1], 0.25), switch()])
    question = panel("QuestionParent", 14, [
        blocker([0, 0, 0, 0.4]),
        obj("Window", [sprite(640, 240, PANEL, 0)], children=[
            label("QuestionLabel", "", (0, 30), w=600, h=140, size=24, id="questionLabel"),
            hide_button("OkButton", "OK", (0, -85), "questionParent")])],
        id="questionParent", active=False, tweens=[alpha_tween(), switch()])

    def confirm(name, id_, pivot_name, pivot_id, text, name_label_id, yes, no):
        return panel(name, 13, [
            blocker([0, 0, 0, 0.55]),
            obj(pivot_name, [sprite(620, 280, PANEL, 0), pos_tween([0, -80, 0], [0, 0, 0])], children=[
                    label("Text", text, (0, 80), w=580, size=26),
                    label("NameLabel", "", (0, 20), w=580, size=34, color=ACCENT, id=name_label_id),
                    yes, no], id=pivot_id)],
            id=id_, active=False, tweens=[alpha_tween(), switch()])

    career_confirm = confirm("CareerConfirmation", "careerConfirmation", "CareerConfirmationPivot", "careerConfirmationPivot",
                             "START YOUR CAREER AS", "confirmationName",
                             button("Yes", "YES", (-120, -80), [m("CareerConfirmationYes")], w=180, id="careerYes"),
                             button("No", "NO", (120, -80), [m("DisableCareerConfirmation")], w=180, color=GREY,
                                    text_color=WHITE))
    new_confirm = confirm("NewCareerConfirmationParent", "newCareerConfirmation", "NewCareerConfirmationPivot",
                          "newCareerConfirmationPivot",
                          "START A NEW CAREER AS", "newCareerName",
                          button("Yes", "YES", (-120, -80), [m("StartNewCareer")], w=180, id="newCareerYes"),
                          hide_button("No", "NO", (120, -80), "newCareerConfirmation", w=180))
    switch_confirm = confirm("SwitchCareerConfirmation", "switchConfirmation", "SwitchCareerPivot", "switchCareerPivot",
                             "SWITCH TO THE CAREER OF", "switchName",
                             button("Yes", "YES", (-120, -80), [], w=180, id="switchYes",
                                    extra=[{"type": "SwitchCareerYesButton", "mgm": "#mgm:MainGarageManager"}]),
                             hide_button("No", "NO", (120, -80), "switchConfirmation", w=180))
    created = panel("NewCareerCreatedParent", 13, [
        blocker([0, 0, 0, 0.55]),
        obj("CareerVortex", [sprite(420, 420, [1, 0.62, 0.1, 0.6], -1, **CELEBRATION["Rays"]), alpha_tween(0, 1, 0.5),
                             scale_tween([0.3, 0.3, 1], [1, 1, 1], 0.6), rot_tween([0, 0, 180], 3)], id="careerVortex"),
        confetti("Confetti", CONFETTI_COLORS, 3),
        obj("NewCareerCreatedPivot", [sprite(560, 240, PANEL, 0), pos_tween([0, -80, 0], [0, 0, 0])], children=[
            obj("Medal", [sprite(110, 110, [1, 1, 1, 1], 1, **CELEBRATION["Medal"]),
                          scale_tween([0.2, 0.2, 1], [1, 1, 1], 0.45, enabled=True)], pos=xy(0, 150)),
            label("Text", "CAREER CREATED!", (0, 50), w=520, size=36, color=ACCENT),
            button("CloseButton", "CONTINUE", (0, -60), [m("CloseCareerCreatedParent")], w=220, id="createdClose")],
            id="newCareerCreatedPivot")], id="newCareerCreated", active=False, tweens=[alpha_tween()])
    dashboard_info = panel("CareerDashboardInfoParent", 13, [
        blocker([0, 0, 0, 0.4]),
        obj("CareerDashboardInfoPivot", [sprite(640, 300, PANEL, 0), scale_tween([0.1, 0.1, 0.1], [1, 1, 1], 0.25),
                                         alpha_tween(1, 0, 0.25, finished=m("DisableCareerDashboardInfo"))], children=[
            label("Text", "Your career: win the available challenges with your test car, then buy your first car "
                  "in the CAR SHOP on the map.", (0, 40), w=600, h=160, size=24),
            button("CloseButton", "CLOSE", (0, -100), [m("CloseCareerDashboardInfo")], w=180)],
            id="dashboardInfoPivot")], id="dashboardInfo", active=False, tweens=[alpha_tween()])
    level_up = panel("LevelUpParent", 13, [
        blocker([0, 0, 0, 0.55]),
        obj("VortexLevelUp", [sprite(420, 420, [1, 0.85, 0.2, 0.6], -1, **CELEBRATION["Rays"]), alpha_tween(0, 1, 0.5),
                              rot_tween([0, 0, 180], 3), scale_tween([0.3, 0.3, 1], [1, 1, 1], 0.6)], id="vortexLevelUp"),
        confetti("Sparks", SPARK_COLORS, 7, (12, 6)),
        obj("LevelUpPivot", [sprite(520, 280, PANEL, 0), pos_tween([0, -80, 0], [0, 0, 0]),
                             scale_tween([0.7, 0.7, 1], [1, 1, 1], 0.3)], children=[
            obj("Medal", [sprite(110, 110, [1, 1, 1, 1], 1, **CELEBRATION["Medal"]),
                          scale_tween([0.2, 0.2, 1], [1, 1, 1], 0.45, enabled=True)], pos=xy(0, 170)),
            label("Text", "LEVEL UP!", (0, 90), w=480, size=40, color=ACCENT),
            label("LevelUpLevelLabel", "", (0, 30), w=200, size=44, id="levelUpLevel"),
            label("DiamondCaption", "DIAMONDS", (-60, -30), w=200, size=20, color=MUTED),
            label("LevelUpDiamondLabel", "", (80, -30), w=120, size=30, id="levelUpDiamonds"),
            hide_button("CloseButton", "OK", (0, -100), "levelUp")], id="levelUpPivot")],
        id="levelUp", active=False, tweens=[alpha_tween(), switch()])

    def piece(name, id_, text, buttons, active=False):
        return obj(name, [sprite(640, 300, PANEL, 0), pos_tween([0, -60, 0], [0, 0, 0]), alpha_tween()],
                   children=[label("Text", text, (0, 70), w=600, h=100, size=28)] + buttons, id=id_, active=active)

    enjoying = panel("AskForEnjoyingParent", 15, [
        blocker([0, 0, 0, 0.5]),
        piece("AskForEnjoyingPivot", "askEnjoyingPivot", "ARE YOU ENJOYING THE GAME?", [
            button("Yes", "YES", (-120, -80), [m("EnjoyingButton")], w=180),
            button("No", "NO", (120, -80), [m("NotEnjoyingButton")], w=180, color=GREY, text_color=WHITE)], True),
        piece("EnjoyingPivot", "enjoyingPivot", "WOULD YOU RATE US?", [
            button("Review", "RATE", (-120, -80), [m("ReviewButton")], w=180),
            button("NoReview", "LATER", (120, -80), [m("NoReviewButton")], w=180, color=GREY, text_color=WHITE)]),
        piece("NotEnjoyingPivot", "notEnjoyingPivot", "THANKS! WE WILL MAKE IT BETTER.", [
            button("Close", "CLOSE", (0, -80), [m("DisableEnjoyingAsk")], w=180)]),
        piece("EnjoyingFollowPivot", "enjoyingFollowPivot", "FOLLOW US FOR NEWS!", [
            button("Facebook", "FACEBOOK", (-200, -80), [m("OpenFacebookFromWindow")], w=180),
            button("Twitter", "TWITTER", (0, -80), [m("OpenTwitterFromWindow")], w=180),
            button("Close", "CLOSE", (200, -80), [m("DisableEnjoyingAsk")], w=160, color=GREY, text_color=WHITE)]),
        piece("ThanksForEnjoyingPivot", "thanksEnjoyingPivot", "THANK YOU!", [
            button("Close", "CLOSE", (0, -80), [m("DisableEnjoyingAsk")], w=180)]),
    ], id="askEnjoying", active=False, tweens=[alpha_tween()])
    following = panel("AskForFollowingParent", 15, [
        blocker([0, 0, 0, 0.5]),
        piece("AskForFollowingPivot", "askFollowingPivot", "FOLLOW US FOR NEWS AND GIFTS!", [
            button("Facebook", "FACEBOOK", (-200, -80), [m("OpenFacebookFromWindowAsk")], w=180),
            button("Twitter", "TWITTER", (0, -80), [m("OpenTwitterFromWindowAsk")], w=180),
            button("Close", "CLOSE", (200, -80), [m("DisableFollowAsk")], w=160, color=GREY, text_color=WHITE)], True),
        piece("ThanksForFollowingPivot", "thanksFollowingPivot", "THANK YOU!", [
            button("Close", "CLOSE", (0, -80), [m("DisableFollowAsk")], w=180)]),
    ], id="askFollowing", active=False, tweens=[alpha_tween()])

    reward = panel("RewardAdSuccesParent", 13, [
        blocker([0, 0, 0, 0.5]),
        obj("Window", [sprite(520, 220, WINDOW, 0)], children=[
            label("Text", "+500 CASH", (0, 40), w=480, size=40, color=ACCENT),
            button("Close", "OK", (0, -60), [m("CloseRewardedAdSucces")], w=180)])],
        id="rewardSuccess", active=False)
    ad_loading = panel("AdLoadingParent", 13, [label("Text", "LOADING VIDEO...", (0, 0), w=500, size=30)],
                       id="adLoading", active=False)

    gate = panel("PermissionRequiredParent", 20, [
        obj("Backdrop", [sprite(1600, 900, [0.04, 0.05, 0.07, 1], -5, touchable=True)]),
        obj("PermissionRequiredWindowParent", [sprite(760, 340, PANEL, 0)], children=[
            label("Title", "STORAGE PERMISSION", (0, 120), w=700, size=34, color=ACCENT),
            obj("PermissionAskParent", children=[
                label("Text", "The game needs to read its files from the device storage.", (0, 30), w=700, h=80, size=24),
                button("AskPermissionButton", "ALLOW", (0, -90), [], w=220, id="askButton",
                       extra=[{"type": "AskPermissionButton", "mgm": "#mgm:MainGarageManager"}])],
                id="permissionAsk"),
            obj("PermissionDeniedParent", children=[
                label("Text", "Without the storage permission the game cannot start. Allow it in the system "
                      "settings, then start the game again.", (0, 30), w=700, h=110, size=22),
                button("QuitGamePermissionDeniedButton", "QUIT", (0, -110), [], w=200, color=GREY, text_color=WHITE,
                       id="quitDenied", extra=[{"type": "QuitGameButton"}])], id="permissionDenied", active=False),
        ], id="permissionWindow", active=False),
        label("ThanksForPermissionParent", "THANK YOU!", (0, 0), w=600, size=40, color=ACCENT, id="permissionThanks",
              active=False),
    ], id="permissionRequired", active=False)
    gate["components"].append({"type": "CheckPermission", "PermissionRequiredParent": "#permissionRequired",
                               "mgm": "#mgm:MainGarageManager"})
    missing = panel("MissingFileParent", 20, [
        obj("Backdrop", [sprite(1600, 900, [0.04, 0.05, 0.07, 1], -5, touchable=True)]),
        label("Text", "Some game files are missing. Please install the game again.", (0, 0), w=900, size=30)],
        id="missingFile", active=False)

    def fader(name, id_, frm, to, active, finished=None, depth=30):
        return panel(name, depth, [obj("Cover", [sprite(1600, 900, BLACK, 0)])], id=id_, active=active,
                     tweens=[alpha_tween(frm, to, 0.8, enabled=active, finished=finished), switch()])

    faders = [
        fader("FadeNoObb", "fadeNoObb", 1, 1, False, depth=19),
        fader("FadeStart", "fadeStart", 1, 0, True, call("fadeStart", "Hide", component="ActiveSwitch")),
        fader("FadeLoading", "fadeLoading", 1, 0, True, call("fadeLoading", "Hide", component="ActiveSwitch")),
        fader("FaderClose", "faderClose", 0, 1, False),
        fader("RestartSceneFirstFader", "restartFader", 0, 1, False),
        fader("GarageFader", "garageFader", 1, 0, False, call(M, "DisableGarageFader", component=K), depth=7),
    ]
    for f in faders:
        if f["id"] == "fadeNoObb":
            f["components"][1]["enabled"] = False

    # On a screen wider than 16:9 the controls keep to its sides and the bars run across it.
    # (The top bar's readouts go left together, its buttons right.)
    dock(up_bar, reach=50)
    return obj("UI Root", [{"type": "WidgetRoot", "manualHeight": 720}], children=[dock(o) for o in [
        render_texture_object(), up_bar, title, right_top, status, player_name, no_career, start_career, dashboard,
        first_car, main_buttons, drive, career_menu, settings, league_info, garage, around, look, message, warning,
        question, career_confirm, new_confirm, switch_confirm, created, dashboard_info, level_up, enjoying, following,
        reward, ad_loading, gate, missing] + faders], id="uiRoot")


def hub_world():
    trees = [obj("Tree" + str(n), children=[
        mesh("Trunk", "cylinder", "Trunk", [0, 0.6, 0], [0.25, 1.2, 0.25]),
        mesh("Crown", "sphere", "Tree", [0, 1.8, 0], [1.4, 1.6, 1.4])], pos=[n * 5 - 10, 0, 6]) for n in range(12)]
    half = lambda name, id_, stand_id: obj(name, children=[
        mesh("Floor", "box", "Floor", [0, -0.05, 0], [9.8, 0.1, 8]),
        mesh("BackWall", "box", "Wall", [0, 1.6, -4], [9.8, 3.2, 0.2]),
        mesh("Stripe", "box", "Stripe", [0, 0.01, 2.5], [4, 0.02, 0.15]),
        obj("CarPositionsGarage" + ("2" if stand_id.endswith("2") else ""), id=stand_id)], id=id_)
    # The garage camera turns round its centre at (6, -145) degrees, 3.4 m out: the centre stands that far
    # again in front of the car, so that the camera sees the whole car against the back wall.
    garage_object = obj("GarageObject", [
        {"type": "GarageObjectKeeper", "carPositionsGarage": "#stand", "carPositionsGarage2": "#stand2",
         "garageOne": "#garageOne", "garageTwo": "#garageTwo", "garageCameraCenter": "#garageCameraCenter"}],
        children=[half("GarageOne", "garageOne", "stand"), half("GarageTwo", "garageTwo", "stand2"),
                  obj("GarageCameraCenter", pos=[1.8, 1, 2.55], id="garageCameraCenter")],
        pos=[40, 0, 0], id="garageObject", active=False)
    camera = obj("CameraCenter", children=[
        obj("CameraRotatePivot", [{"type": "CameraRotateAroundObject", "b": "#lookMenu", "bi": "#cameraAround"}],
            children=[obj("ScreenRatioPivot", children=[
                obj("CameraAnimPivot", [{"type": "TweenPosition", "from": [1.3, 0, -4.3], "to": [1.15, 0.05, -4.1],
                                          "duration": 0.5, "style": "Once", "enabled": False}],
                    children=[obj("MainCamera", [
                        {"type": "Camera", "fieldOfView": 45, "nearClipPlane": 0.1, "farClipPlane": 300},
                        {"type": "AudioListener"},
                        {"type": "BlurEffect", "enabled": False, "blurSize": 0, "iterations": 2}],
                        pos=[0, 0.5, -2.8], rot=[8, 0, 0], tag="MainCamera", id="camera")],
                    pos=[1.3, 0, -4.3], id="cameraAnimPivot")], id="screenRatioPivot")],
            id="rotatePivot")], pos=[0, 1, 0], rot=[0, -140, 0], id="cameraCenter")
    return sky_and_lights() + [
        mesh("Floor", "box", "Floor", [0, -0.05, 0], [30, 0.1, 30]),
        mesh("BackWall", "box", "Wall", [0, 2.5, 8], [30, 5, 0.3]),
        mesh("Platform", "cylinder", "Turntable", [0, 0.02, 0], [5, 0.04, 5]),
        obj("CarPosition", id="carPosition"),
        obj("GarageTreesParent", children=trees, pos=[40, 0, 0], id="garageTrees"),
        garage_object, camera] + music()


def hub_manager():
    def ids(prefix, n, suffix=""):
        return ["#" + prefix + str(k) + suffix for k in range(n)]

    return obj("MainGarageManager", [{
        "type": "MainGarageManager",
        "passingTime": 1, "firstCarColor": [0.85, 0.12, 0.1, 1], "windowColor": [0.05, 0.06, 0.08, 0.55],
        "activeButtonColor": ACCENT, "deactiveButtonColor": WHITE, "leagueLabelColors": LEAGUE_COLORS,
        "mainButtonsParent": "#mainButtons", "upBarParent": "#upBar", "fadeNoObb": "#fadeNoObb",
        "missingFileParent": "#missingFile", "screenRatioPivot": "#screenRatioPivot",
        "playerNameParent": "#playerNameParent", "garageLocked": "#garageLocked", "challangesLocked": "#challangesLocked",
        "gymkhanaLocked": "#gymkhanaLocked", "driveLockedSprite": "#driveLocked",
        "progressLockedSprite": "#progressLocked", "careersLockedSprite": "#careersLocked",
        "bankLockedSprite": "#bankLocked", "careerDashboardParent": "#dashboard", "startCareerParent": "#startCareer",
        "careerStatusParent": "#careerStatus", "noCareerParent": "#noCareer",
        "purchaseFirstCarParent": "#purchaseFirstCar", "fadeStart": "#fadeStart", "fadeLoading": "#fadeLoading",
        "carPosition": "#carPosition", "cameraCenter": "#cameraCenter", "cameraAnimPivot": "#cameraAnimPivot",
        "secondaryLight": "#secondaryLight", "directionalLight": "#sun:Light", "myCamera": "#camera:Camera",
        "mainCamera": "#camera:Camera", "todSky": "#sky:DayNightSky", "backgroundMusicSource": "#music:AudioSource",
        "intro": "Sounds/Garage/Intro", "loop": "Sounds/Garage/Loop",
        "buttonSprites": ids("entry", 4), "buttonSpriteParent": "#buttonSprites",
        "buttonNameLabel": "#buttonName:WidgetLabel", "rightArrow": "#rightArrow:WidgetButton",
        "leftArrow": "#leftArrow:WidgetButton", "centerButton": "#centerButton:WidgetButton",
        "mainButtonsPivot": "#mainButtonsPivot", "clickedSprite": "#clickedSprite", "mainTitle": "#mainTitle",
        "rightTopParent": "#rightTop", "rewardedVideoButtonObject": "#rewardedVideoObject",
        "settingsButton": "#settingsButton:WidgetButton", "leagueInfoButton": "#leagueButton:WidgetButton",
        "lookCarButton": "#lookCarButton:WidgetButton", "openMarketButton": "#marketButton:WidgetButton",
        "driveButtonsParent": "#driveButtons", "careerMenuParent": "#careerMenu", "settingsParent": "#settings",
        "leagueInfoParent": "#leagueInfo", "renderedTextureObject": "#renderedTexture", "uiRootObject": "#uiRoot",
        "messageParent": "#message", "messagePivot": "#messagePivot", "mainWarningParent": "#warning",
        "messageLabel": "#messageLabel:WidgetLabel", "mainWarningLabel": "#warningLabel:WidgetLabel",
        "clickAudioSource": "#click:AudioSource", "generalClickAudioClip": "Sounds/Garage/Click",
        "playerNameInputBar": "#nicknameField:WidgetInput", "playerNameInputBarNew": "#newNicknameField:WidgetInput",
        "careerConfirmation": "#careerConfirmation", "careerConfirmationPivot": "#careerConfirmationPivot",
        "newCareerConfirmationParent": "#newCareerConfirmation",
        "newCareerConfirmationPivot": "#newCareerConfirmationPivot",
        "switchCareerConfirmation": "#switchConfirmation", "switchCareerPivot": "#switchCareerPivot",
        "newCareerCreatedParent": "#newCareerCreated", "newCareerCreatedPivot": "#newCareerCreatedPivot",
        "careerVortex": "#careerVortex", "confirmationPlayerNameLabel": "#confirmationName:WidgetLabel",
        "newCareerPlayerNameLabel": "#newCareerName:WidgetLabel",
        "switchCareerPlayerNameLabel": "#switchName:WidgetLabel", "playerNameLabel": "#playerName:WidgetLabel",
        "mainButtonsAdvisorArrow": "#mainAdvisor", "freeroamAdvisorArrow": "#freeroamAdvisor",
        "faderClose": "#faderClose", "switchCareerButtonsPivot": "#careerRows",
        "careerScroll": "#careerList:WidgetScrollView", "careerDashboardInfoParent": "#dashboardInfo",
        "careerDashboardInfoPivot": "#dashboardInfoPivot",
        "cashLabel": "#cash:WidgetLabel", "SPLabel": "#sp:WidgetLabel", "diamondLabel": "#diamonds:WidgetLabel",
        "cupLabel": "#cups:WidgetLabel", "leagueLabel": "#leagueLabel:WidgetLabel", "levelLabel": "#levelLabel:WidgetLabel",
        "levelStarLabel": "#levelStar:WidgetLabel", "leagueSliderSprite": "#leagueSliderSprite:WidgetSprite",
        "leagueSliderBar": "#leagueSlider:WidgetProgressBar", "levelSliderBar": "#levelSlider:WidgetProgressBar",
        "leagueIconTransform": "#leagueIconAnchor", "levelUpParent": "#levelUp", "vortexLevelUp": "#vortexLevelUp",
        "levelUpPivot": "#levelUpPivot", "levelUpLevelLabel": "#levelUpLevel:WidgetLabel",
        "levelUpDiamondLabel": "#levelUpDiamonds:WidgetLabel",
        "leagueInfoLeagueNameLabels": ids("leagueName", 10, ":WidgetLabel"),
        "leagueInfoCupLabels": ids("leagueCups", 10, ":WidgetLabel"),
        "leagueInfoIconTransforms": ids("leagueAnchor", 10), "leagueInfoLabels": ids("leagueLabels", 10),
        "leagueInfoPivot": "#leagueInfoPivot", "leagueInfoScalePivot": "#scalePivot",
        "leagueInfoScalePivotTwo": "#scalePivotTwo", "leagueInfoIconStripePivots": ids("stripePivot", 10),
        "leagueInfoIconStripes": ids("stripe", 10, ":WidgetSprite"), "leagueInfoIconStripesTwo": ids("stripeTwo", 10),
        "garageParent": "#garageUi", "garageFader": "#garageFader", "garageObject": "#garageObject",
        "garageTreesParent": "#garageTrees", "rightArrowGarage": "#rightArrowGarage:WidgetButton",
        "leftArrowGarage": "#leftArrowGarage:WidgetButton", "accelerationBar": "#gAccelerationBar",
        "topSpeedBar": "#gTopSpeedBar", "handlingBar": "#gHandlingBar", "nitroBar": "#gNitroBar",
        "offroadBar": "#gOffroadBar", "carTypeLabel": "#carType:WidgetLabel", "drivelineLabel": "#driveline:WidgetLabel",
        "fuelTypeLabel": "#fuelType:WidgetLabel", "weightLabel": "#weight:WidgetLabel", "lookMenuParent": "#lookMenu",
        "cameraAroundButton": "#cameraAround", "cameraRotatePivot": "#rotatePivot",
        "kmButton": "#km:WidgetButton", "mileButton": "#mile:WidgetButton",
        "arrowsActivateButton": "#arrows:WidgetButton", "steeringactivateButton": "#steering:WidgetButton",
        "tiltActivateButton": "#tilt:WidgetButton", "lowGraphicsButton": "#low:WidgetButton",
        "mediumGraphicsButton": "#medium:WidgetButton", "highGraphicsButton": "#high:WidgetButton",
        "KMLabels": ["#unitLabel:WidgetLabel"], "KMHLabels": ["#speedUnitLabel:WidgetLabel"],
        "audioVolumeSlider": "#audioSlider:WidgetSlider", "cameraViewDistanceSlider": "#cameraSlider:WidgetSlider",
        "permissionRequiredParent": "#permissionRequired", "permissionRequiredWindowParent": "#permissionWindow",
        "permissionAskParent": "#permissionAsk", "permissionDeniedParent": "#permissionDenied",
        "thanksForPermissionParent": "#permissionThanks", "restartSceneFirstFader": "#restartFader",
        "quitGamePermissionDeniedButton": "#quitDenied", "apb": "#askButton:AskPermissionButton",
        "rewardedVideoButton": "#rewardedVideoButton:WidgetButton", "rewardAdSuccesParent": "#rewardSuccess",
        "adLoadingParent": "#adLoading", "askForEnjoyingParent": "#askEnjoying",
        "askForEnjoyingPivot": "#askEnjoyingPivot", "enjoyingPivot": "#enjoyingPivot",
        "notEnjoyingPivot": "#notEnjoyingPivot", "enjoyingFollowPivot": "#enjoyingFollowPivot",
        "thanksForEnjoyingPivot": "#thanksEnjoyingPivot", "askForFollowingParent": "#askFollowing",
        "askForFollowingPivot": "#askFollowingPivot", "thanksForFollowingPivot": "#thanksFollowingPivot",
    }], id="mgm")


def hub_scene():
    # The manager comes last, so that every other component of the hub has woken up before its start-up.
    write("Scenes/MainGarage", {"name": "MainGarage", "objects": hub_world() + [hub_ui(), hub_manager()]})


# ---------------------------------------------------------------------------------------------------
# The car shop


def shop_ui():
    S = "csm"
    K = "CarShopManager"

    def c(method, args=None):
        return call(S, method, args, K)

    # The required league's badge, as the hub and the leagues page show it, left of its name.
    league_icons_on_lock = [leaguebadge.league_badge(e, "LeagueIcon" + str(e), depth=3, pos=xy(-135, 40),
                                                     id="lockIcon" + str(e), active=False) for e in range(1, 11)]
    locked = panel("LockedParent", 5, [
        obj("Backdrop", [sprite(420, 200, LOCK, 0)]),
        label("Caption", "REQUIRES LEAGUE", (70, 60), w=260, size=22, color=MUTED),
        label("RequiredLevelLabel", "", (70, 20), w=260, size=32, id="requiredLevel", **OUTLINE)] + league_icons_on_lock + [
        button("UnlockNowButton", "UNLOCK NOW", (0, -55), [c("UnlockNowButton")], w=220, h=50, id="unlockNow",
               children=[obj("UnlockDiamondLabel", [label_c("", 80, 40, 22, WHITE, 3)], pos=xy(150, 0),
                             id="unlockDiamonds")])],
        pos=(0, 120), id="locked", active=False, tweens=[alpha_tween()])

    main = panel("MainButtonsParent", 3, [
        button("LeftArrow", "<", (-560, 15), [], w=80, h=100, id="leftArrow", size=40,
               extra=[{"type": "CarShopArrowsButton", "carShopManager": "#csm:CarShopManager", "left": True}]),
        button("RightArrow", ">", (560, 15), [], w=80, h=100, id="rightArrow", size=40,
               extra=[{"type": "CarShopArrowsButton", "carShopManager": "#csm:CarShopManager", "right": True}]),
        button("PurchaseButton", "BUY", (440, -290), [c("AskConfirmation")], w=240, h=64, id="purchase"),
        obj("PriceParent", children=[
            label("Caption", "PRICE", (440, -200), w=200, size=20, color=MUTED, **OUTLINE),
            label("PriceLabel", "?", (440, -230), w=240, size=30, id="price", **OUTLINE)], id="priceParent"),
        button("LookButton", "LOOK", (440, -140), [c("LookButton")], w=160, h=50, id="look"),
        button("BankButton", "BANK", (540, 310), [c("OpenMarket")], w=140, h=44, id="bank", size=20),
        button("ExitButton", "BACK TO MAP", (-520, 310), [], w=200, h=44, color=GREY, text_color=WHITE, size=20,
               extra=[{"type": "SceneOpenerButton", "sceneName": "Freeroam"}]),
        button("GarageButton", "GARAGE", (-320, 310), [], w=160, h=44, color=GREY, text_color=WHITE, size=20,
               extra=[{"type": "SceneOpenerButton", "sceneName": "MainGarage"}]),
        # The captions and figures stand over the 3D picture (the sky, the walls): outlined.
        label("CashCaption", "CASH", (-60, 336), w=120, h=22, size=16, color=MUTED, **OUTLINE),
        label("CashLabel", "0", (-60, 308), w=180, h=32, size=26, id="cash", **OUTLINE),
        label("DiamondCaption", "DIAMONDS", (120, 336), w=140, h=22, size=16, color=MUTED, **OUTLINE),
        label("DiamondLabel", "0", (120, 308), w=150, h=32, size=26, id="diamonds", **OUTLINE),
        label("CupCaption", "CUPS", (270, 336), w=120, h=22, size=16, color=MUTED, **OUTLINE),
        label("CupLabel", "0", (270, 308), w=120, h=32, size=26, id="cups", **OUTLINE),
        label("PlayerNameLabel", "", (-500, 250), w=260, size=22, color=ACCENT, id="playerName", **OUTLINE),
        obj("LeagueIconPosition", pos=xy(-330, 250), id="leagueIconPosition"),
        obj("Stats", children=bars(STAT_BARS, 0, 0) + car_facts(-170, 300), pos=xy(-330, -100)),
        # Shown for the electric models only.
        obj("ElectricIcon", [sprite(60, 60, [0.3, 0.8, 1, 1], 2), alpha_tween(0, 1, 0.5)], children=[
            obj("Text", [label_c("E", 50, 50, 32, BLACK, 3)])], pos=xy(250, -260), id="electricIcon", active=False),
        locked,
    ], id="mainButtons")

    look = panel("LookMenuParent", 6, [
        button("LookBackButton", "BACK", (-540, -300), [c("BackFromLook")], w=160, color=GREY, text_color=WHITE,
               id="lookBack")], id="lookMenu", active=False)
    around = panel("CameraAroundButton", 2, [obj("TouchArea", [sprite(1280, 720, [1, 1, 1, 0.001], -20, touchable=True),
                                                                {"type": "CameraRotateButton",
                                                                 "pivot": "#rotatePivot:CameraRotateAroundObject"}])],
                   id="cameraAround", active=False)

    confirmation = panel("ConfirmationParent", 13, [
        blocker([0, 0, 0, 0.55]),
        obj("ConfirmationPivot", [sprite(640, 300, PANEL, 0), pos_tween([0, -80, 0], [0, 0, 0])], children=[
            label("Text", "BUY THIS CAR?", (0, 100), w=600, size=32, color=ACCENT),
            label("PriceCaption", "PRICE", (-140, 40), w=200, size=20, color=MUTED),
            label("ConfirmationPriceLabel", "", (-140, 10), w=240, size=28, id="confirmationPrice"),
            label("CashCaption", "YOUR CASH", (140, 40), w=200, size=20, color=MUTED),
            label("ConfirmationCashLabel", "", (140, 10), w=240, size=28, id="confirmationCash"),
            button("Yes", "BUY", (-120, -90), [], w=180, id="purchaseYes",
                   extra=[{"type": "PurchaseCarYesButton", "csm": "#csm:CarShopManager"}]),
            button("No", "NO", (120, -90), [c("DisableConfirmation")], w=180, color=GREY, text_color=WHITE,
                   extra=[{"type": "PurchaseCarNoButton"}])], id="confirmationPivot")],
        id="confirmation", active=False, tweens=[alpha_tween()])
    purchased = panel("PurchasedParent", 13, [
        blocker([0, 0, 0, 0.55]),
        obj("Vortex", [sprite(440, 440, [1, 0.62, 0.1, 0.6], -1, **CELEBRATION["Rays"]), alpha_tween(0, 1, 0.5),
                       scale_tween([0.3, 0.3, 1], [1, 1, 1], 0.6), rot_tween([0, 0, 180], 3)], id="vortex"),
        obj("PurchasedPivot", [sprite(600, 280, PANEL, 0), pos_tween([0, -80, 0], [0, 0, 0])], children=[
            label("Text", "CONGRATULATIONS!", (0, 90), w=560, size=36, color=ACCENT),
            label("Text2", "THE CAR IS YOURS.", (0, 40), w=560, size=24),
            button("DriveButton", "DRIVE IT", (-140, -80), [], w=220, id="driveIt",
                   extra=[{"type": "SceneOpenerButton", "sceneName": "Freeroam"}]),
            button("DeliverButton", "TO GARAGE", (140, -80), [c("SendCarToGarage")], w=220, id="deliver",
                   children=[obj("DeliverLockedSprite", [sprite(220, 56, LOCK, 4)], id="deliverLocked",
                                 active=False)])], id="purchasedPivot")],
        id="purchased", active=False, tweens=[alpha_tween()])
    not_enough = panel("NotEnoughCashParent", 13, [
        blocker([0, 0, 0, 0.55]),
        obj("NotEnoughCashPivot", [sprite(600, 260, WINDOW, 0), pos_tween([0, -80, 0], [0, 0, 0])], children=[
            label("Text", "NOT ENOUGH CASH!", (0, 80), w=560, size=34, color=ACCENT),
            label("YouNeedCaption", "YOU NEED", (-60, 20), w=200, size=22, color=MUTED),
            label("YouNeedLabel", "", (100, 20), w=200, size=28, id="youNeed"),
            button("Close", "OK", (0, -80), [c("CloseNotEnoughCash")], w=180)], id="notEnoughPivot"),
        obj("RewardedVideoAskPivot", [sprite(600, 260, WINDOW, 0), pos_tween([0, -80, 0], [0, 0, 0]), alpha_tween()],
            children=[label("Text", "WATCH A VIDEO FOR 500 CASH?", (0, 70), w=560, size=28),
                      button("RewardedVideoButton", "WATCH", (-120, -70), [c("ShowRewardedAdCash")], w=180,
                             id="rewardedVideo"),
                      button("Close", "NO", (120, -70), [c("DisableNotEnoughCash")], w=180, color=GREY,
                             text_color=WHITE)], id="rewardedAsk", active=False)],
        id="notEnough", active=False, tweens=[alpha_tween()])
    reward = panel("RewardedAdSuccesParent", 14, [
        blocker([0, 0, 0, 0.5]),
        obj("Window", [sprite(520, 220, WINDOW, 0)], children=[
            label("Text", "+500 CASH", (0, 40), w=480, size=40, color=ACCENT),
            button("Close", "OK", (0, -60), [c("CloseRewardSuccess")], w=180)])], id="rewardSuccess", active=False)
    unlock_confirm = panel("UnlockCarConfirmationParent", 13, [
        blocker([0, 0, 0, 0.55]),
        obj("Window", [sprite(620, 280, PANEL, 0)], children=[
            label("Text", "UNLOCK THIS CAR FOR", (0, 90), w=580, size=28),
            label("UnlockConfirmationDiamondLabel", "", (-60, 40), w=160, size=34, color=ACCENT, id="unlockPrice"),
            label("DiamondsCaption", "DIAMONDS", (80, 40), w=160, size=22, color=MUTED),
            label("BankCaption", "YOU HAVE", (-60, 0), w=160, size=20, color=MUTED),
            label("UnlockBankDiamondLabel", "", (60, 0), w=160, size=24, id="unlockBank"),
            button("Yes", "UNLOCK", (-120, -90), [c("UnlockNowYes")], w=180, id="unlockYes"),
            button("No", "NO", (120, -90), [c("UnlockNowNo")], w=180, color=GREY, text_color=WHITE)])],
        id="unlockConfirm", active=False, tweens=[alpha_tween()])
    unlocked = panel("UnlockedParent", 13, [
        blocker([0, 0, 0, 0.4]),
        obj("UnlockedVortex", [sprite(420, 420, [0.3, 0.8, 1, 0.6], -1, **CELEBRATION["Rays"]), alpha_tween(0, 1, 0.5),
                               scale_tween([0.3, 0.3, 1], [1, 1, 1], 0.6), rot_tween([0, 0, 180], 3)],
            id="unlockedVortex"),
        obj("UnlockedPivot", [sprite(520, 220, PANEL, 0), pos_tween([0, -80, 0], [0, 0, 0])], children=[
            label("Text", "CAR UNLOCKED!", (0, 40), w=480, size=36, color=ACCENT),
            hide_button("Close", "OK", (0, -60), "unlocked")], id="unlockedPivot")],
        id="unlocked", active=False, tweens=[alpha_tween(), switch()])
    fader = panel("StartFader", 30, [obj("Cover", [sprite(1600, 900, BLACK, 0)])], id="startFader",
                  tweens=[alpha_tween(1, 0, 0.8, enabled=True, finished=c("DisableFadePanel"))])
    # (The cash, diamonds and cups at the top stay together in the middle.)
    return obj("UI Root", [{"type": "WidgetRoot", "manualHeight": 720}], children=[dock(o, reach=300) for o in [
        render_texture_object(), around, main, look, confirmation, purchased, not_enough, reward, unlock_confirm,
        unlocked, fader]], id="uiRoot")


def shop_world():
    camera = obj("CameraRig", children=[obj("CameraCenter", children=[
        obj("CameraRotatePivot", [{"type": "CameraRotateAroundObject", "b": "#lookMenu", "bi": "#cameraAround"}],
            children=[obj("CameraPivot", children=[obj("MainCamera", [
                {"type": "Camera", "fieldOfView": 42, "nearClipPlane": 0.1, "farClipPlane": 300},
                {"type": "AudioListener"},
                {"type": "BlurEffect", "enabled": False, "blurSize": 0, "iterations": 2}],
                pos=[0, 0.6, -6.2], rot=[6, 0, 0], tag="MainCamera", id="camera")], id="cameraPivot")],
            id="rotatePivot")], pos=[0, 0, -0.2], id="cameraCenter")], pos=[0, 0.8, 0], rot=[0, 35, 0])
    tables = obj("TurnTables", children=[
        obj("TurnTable", [{"type": "MeshFilter", "primitive": "cylinder"},
                          {"type": "MeshRenderer", "materials": [MAT + "Turntable"]}],
            children=[obj("CarPositions", id="carPositions")], id="turnTable"),
        obj("TurnTable2", [{"type": "MeshFilter", "primitive": "cylinder"},
                           {"type": "MeshRenderer", "materials": [MAT + "Turntable"]}],
            children=[obj("CarPositions2", id="carPositions2")], id="turnTable2")])
    # The turntables' discs are flattened cylinders; their anchors undo the flattening.
    for t in tables["children"]:
        t["transform"] = {"scale": [5, 0.05, 5]}
        t["children"][0]["transform"] = {"position": [0, 1, 0], "scale": [0.2, 20, 0.2]}
    return sky_and_lights() + [
        mesh("Floor", "box", "Floor", [0, -0.05, 0], [60, 0.1, 30]),
        mesh("BackWall", "box", "Wall", [0, 3, 9], [60, 6, 0.3]),
        tables, camera] + music()


def shop_manager():
    paints = ["backbumper", "frontbumper", "sidepanel", "widebody", "door", "hood", "roof", "bag", "spoiler",
              "hoodinlet", "roofscoop"]
    return obj("CarShopManager", [{
        "type": "CarShopManager",
        "carPositions": "#carPositions", "carPositions2": "#carPositions2", "turnTable": "#turnTable",
        "turnTable2": "#turnTable2", "rightArrow": "#rightArrow:WidgetButton", "leftArrow": "#leftArrow:WidgetButton",
        "carBodyMaterials": ["CarMaterials/carpaint_" + p for p in paints], "uiRootObject": "#uiRoot",
        "priceLabel": "#price:WidgetLabel", "purchaseButtonLabel": "#purchaseLabel:WidgetLabel",
        "purchaseButton": "#purchase:WidgetButton", "purchasedColor": [0.45, 0.8, 0.45, 1],
        "purchasableColor": ACCENT, "purchasedParent": "#purchased", "deliverButton": "#deliver:WidgetButton",
        "accelerationBar": "#AccelerationBar", "topSpeedBar": "#TopSpeedBar", "handlingBar": "#HandlingBar",
        "nitroBar": "#NitroBar", "offroadBar": "#OffroadBar", "electricIcon": "#electricIcon",
        "lockedParent": "#locked", "requiredLevelLabel": "#requiredLevel:WidgetLabel", "lookButton": "#look:WidgetButton",
        "lookBackButton": "#lookBack:WidgetButton", "cameraPivot": "#cameraPivot", "mainCamera": "#camera:Camera",
        "glossiness": 0.95, "metallic": 0, "startFader": "#startFader", "passingTime": 1,
        "cameraAroundButton": "#cameraAround", "cameraRotatePivot": "#rotatePivot", "lookMenuParent": "#lookMenu",
        "cameraCenter": "#cameraCenter", "todSky": "#sky:DayNightSky", "intro": "Sounds/Garage/Intro",
        "loop": "Sounds/Garage/Loop", "backgroundMusicSource": "#music:AudioSource",
        "secondaryLight": "#secondaryLight", "mainButtonsParent": "#mainButtons",
        "leagueIcons": ["#lockIcon" + str(e) for e in range(1, 11)], "directionalLight": "#sun:Light",
        "cashLabel": "#cash:WidgetLabel", "diamondLabel": "#diamonds:WidgetLabel", "cupLabel": "#cups:WidgetLabel",
        "playerNameLabel": "#playerName:WidgetLabel", "leagueIconPosition": "#leagueIconPosition",
        "carTypeLabel": "#carType:WidgetLabel", "drivelineLabel": "#driveline:WidgetLabel",
        "fuelTypeLabel": "#fuelType:WidgetLabel", "weightLabel": "#weight:WidgetLabel",
        "renderedTextureObject": "#renderedTexture",
        "confirmationParent": "#confirmation", "confirmationPivot": "#confirmationPivot",
        "confirmationPriceLabel": "#confirmationPrice:WidgetLabel", "confirmationCashLabel": "#confirmationCash:WidgetLabel",
        "purchasedPivot": "#purchasedPivot", "vortex": "#vortex", "deliverLockedSprite": "#deliverLocked",
        "notEnoughCashParent": "#notEnough", "notEnoughCashPivot": "#notEnoughPivot",
        "rewardedVideoAskPivot": "#rewardedAsk", "rewardedAdSuccesParent": "#rewardSuccess",
        "youNeedLabel": "#youNeed:WidgetLabel", "rewardedVideoButton": "#rewardedVideo:WidgetButton",
        "priceParent": "#priceParent", "unlockNowButton": "#unlockNow:WidgetButton",
        "unlockDiamondLabel": "#unlockDiamonds:WidgetLabel",
        "unlockConfirmationDiamondLabel": "#unlockPrice:WidgetLabel", "unlockBankDiamondLabel": "#unlockBank:WidgetLabel",
        "unlockCarConfirmationParent": "#unlockConfirm", "unlockedParent": "#unlocked", "unlockedPivot": "#unlockedPivot",
        "unlockedVortex": "#unlockedVortex"}], id="csm")


def shop_scene():
    write("Scenes/CarShop", {"name": "CarShop", "objects": shop_world() + [shop_ui(), shop_manager()]})


def main():
    materials()
    sounds()
    celebration_atlas()
    career_row()
    market_overlay()
    outside_links()
    if not (ASSETS / "WindowStickers/Texts/000.png").exists():
        png("WindowStickers/Texts/000", 4, 4, lambda x, y: (0, 0, 0, 0))
    hub_scene()
    shop_scene()


if __name__ == "__main__":
    main()
