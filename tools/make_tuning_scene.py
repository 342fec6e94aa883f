#!/usr/bin/env python3
"""Writes the tuning shop: the scene "TuningShop" (camera rig, lights, sky, the menus as widget trees with
the names the shop's manager is wired to), the package row "MenuObjects/PerformancePackage", and the install
sounds "Audios/TuningShop/InstallPart/*".
Re-run after changing it: python3 tools/make_tuning_scene.py"""
import json
import math
from assetwriter import ASSETS, write_json, write_pcm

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

TM = "#manager:TuningManager"
fields = {}  # TuningManager field -> reference


def obj(name, oid=None, comps=None, kids=None, pos=None, active=True):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    if pos:
        o["transform"] = {"position": pos}
    if comps:
        o["components"] = comps
    if kids:
        o["children"] = kids
    return o


def ref(field, oid, typ=None):
    fields[field] = "#" + oid + (":" + typ if typ else "")


def click(method, args=None):
    d = {"target": "#manager", "method": method, "component": "TuningManager"}
    if args is not None:
        d["args"] = args
    return d


def label(name, field, text="", pos=None):
    oid = field
    ref(field, oid, "WidgetLabel")
    comps = [{"type": "WidgetLabel", "text": text, "width": 300, "height": 40, "fontSize": 28}]
    if field == "buttonNameLabel":
        comps.append({"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.2})
    return obj(name, oid, comps, pos=pos)


def panel(name, field, kids=None, active=True, pos=None, tweens=("alpha",)):
    comps = [{"type": "WidgetPanel", "depth": 2}]
    if "alpha" in tweens:
        comps.append({"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.3})
    if "position" in tweens:
        comps.append({"type": "TweenPosition", "from": [0, -40, 0], "to": [0, 0, 0], "duration": 0.3})
    ref(field, field)
    return obj(name, field, comps, kids, pos=pos, active=active)


def thing(name, field, active=True, pos=None, comps=None, kids=None):
    ref(field, field)
    return obj(name, field, comps or [], kids, pos=pos, active=active)


def button(name, field, method, args=None, active=True, pos=None, kids=None, bind_object=False):
    comps = [{"type": "WidgetSprite", "width": 120, "height": 60},
             {"type": "WidgetButton", "onClick": [click(method, args)] if method else []}]
    if field:
        ref(field, field, None if bind_object else "WidgetButton")
    return obj(name, field or None, comps, kids, pos=pos, active=active)


def item_list(field_parent, field_buttons, names, active=False):
    kids = []
    refs = []
    for n, item in enumerate(names):
        oid = field_parent + str(n)
        refs.append("#" + oid)
        kids.append(obj(item, oid, [{"type": "WidgetSprite", "width": 200, "height": 200},
                                    {"type": "WidgetButton", "onClick": [click("SelectCenteredButton")]},
                                    {"type": "BodyPartsButton", "partName": item, "buttonNumber": n}],
                        pos=[250 * n, 0, 0]))
    ref(field_parent, field_parent)
    fields[field_buttons] = refs
    return obj(field_parent, field_parent, [], kids, active=active)


def bars(suffix):
    out = []
    for stat in ["acceleration", "topspeed", "handling", "nitro", "offroad"]:
        f = stat + "Bar" + suffix
        out.append(thing(f, f, comps=[{"type": "WidgetSprite", "width": 200, "height": 12}]))
    return out


def stat_labels(suffix):
    return [label(n, n + suffix) for n in ["carTypeLabel", "drivelineLabel", "fuelTypeLabel", "weightLabel"]]


def scene():
    tiles = []
    for n, name in enumerate(["BODY PARTS", "VISUAL", "PERFORMANCE"]):
        tiles.append(obj(name, "tile" + str(n), [{"type": "WidgetSprite", "width": 240, "height": 240},
                                                   {"type": "WidgetButton", "onClick": [click("ClickedCenterButton")]}],
                         pos=[250 * n, 0, 0]))
    fields["buttonSprites"] = ["#tile0", "#tile1", "#tile2"]
    main = panel("MainParent", "mainParent", [
        panel("MainButtonsParent", "mainButtonsParent", [
            thing("MainButtonsPivot", "mainButtonsPivot", kids=[
                thing("ButtonSpriteParent", "buttonSpriteParent", kids=tiles)]),
            label("ButtonName", "buttonNameLabel", "BODY PARTS"),
            obj("LeftArrow", "leftArrow", [{"type": "WidgetSprite"}, {"type": "WidgetButton"},
                                           {"type": "TuningMainArrowsButton", "right": False, "tm": TM}]),
            obj("RightArrow", "rightArrow", [{"type": "WidgetSprite"}, {"type": "WidgetButton"},
                                             {"type": "TuningMainArrowsButton", "right": True, "tm": TM}]),
        ]),
        thing("ClickedSprite", "clickedSprite", active=False,
              comps=[{"type": "WidgetSprite"}, {"type": "TweenAlpha", "from": 1, "to": 0, "duration": 0.4}]),
        label("Cash", "cashLabel"), label("Diamonds", "diamondLabel"), label("Cups", "cupLabel"),
        label("PlayerName", "playerNameLabel"),
        thing("LeagueIconPosition", "leagueIconPosition"),
        button("OpenMarketFromMain", None, "OpenMarketFromMain"),
        button("RewardedVideo", "rewardedVideoButton", "ShowRewardedVideo"),
        thing("MainAdvisorArrow", "mainAdvisorArrow", active=False),
    ] + bars("Menu") + stat_labels("Menu"))
    ref("leftArrow", "leftArrow", "WidgetButton")
    ref("rightArrow", "rightArrow", "WidgetButton")
    ref("leagueIconPosition", "leagueIconPosition")

    lists = [
        item_list("bodyPartButtonsParent", "bodyPartButtons", BODY_PARTS),
        item_list("rimButtonsParent", "rimButtons", RIMS),
        item_list("visualMainButtonsParent", "visualMainButtons", VISUAL),
        item_list("bodyPaintingButtonsParent", "bodyPaintingButtons", PAINTS),
        item_list("vinylButtonsParent", "vinylButtons", VINYLS),
        item_list("windowsButtonsParent", "windowsButtons", WINDOWS),
        item_list("metalPlatingButtonsParent", "metalPlatingButtons", METALS),
        item_list("performanceButtonsParent", "performanceButtons", PERFORMANCE),
    ]
    dot = obj("SelectorDot", "selectorDot", [{"type": "WidgetSprite", "width": 16, "height": 16}], active=False)
    fields["selectorDot"] = "#selectorDot"
    metals = [button(name, None, None) for name in ["Chrome", "Gold", "Copper"]]
    for n, (color, mult) in enumerate([([0.9, 0.9, 0.92, 1], 10), ([1, 0.8, 0.3, 1], 20), ([0.85, 0.5, 0.3, 1], 15)]):
        metals[n]["components"][1]["onClick"] = [{"target": "#colorSetter", "method": "SetMetalFinish",
                                                   "component": "TuningColorSetter", "args": [color, mult]}]
    tuning = panel("TuningParent", "tuningParent", [
        panel("TuningStructureParent", "tuningStructureParent"),
        panel("AllButtonsScrollObject", "allButtonsScrollObject", lists),
        thing("UpperBackground", "upperBackground", comps=[{"type": "WidgetSprite", "width": 1280, "height": 260}]),
        button("BodyPartsLeftArrow", "bodyPartsLeftArrow", "StepList", [-1]),
        button("BodyPartsRightArrow", "bodyPartsRightArrow", "StepList", [1]),
        label("PartName", "partNameLabel"),
        button("SelectButton", "selectButton", "SelectCenteredButton", bind_object=True),
        thing("PartButtonSpriteOne", "PartButtonSpriteOne"), thing("PartButtonSpriteTwo", "PartButtonSpriteTwo"),
        thing("PartButtonSpriteDark", "PartButtonSpriteDark", active=False),
        thing("SelectorDotsParent", "selectorDotsParent", active=False, kids=[
            thing("PartSelectorDots", "partSelectorDots", kids=[dot]),
        ]),
        button("SelectorUpArrow", "selectorUpArrow", "SelectorUp"),
        button("SelectorDownArrow", "selectorDownArrow", "SelectorDown"),
        button("InstallButton", "installButton", "AskConfirmation", active=False, bind_object=True,
               kids=[label("Caption", "installButtonLabel", "INSTALL")]),
        thing("InstalledSprite", "installedSprite", active=False, kids=[label("Caption", "installedSpriteLabel", "INSTALLED")]),
        thing("CostParent", "costParent", active=False, kids=[label("Cost", "costLabel")]),
        button("BackButton", "backButton", "GoBack"),
        button("OpenMarket", "openMarketButton", "OpenMarket"),
        thing("InstallRotateButton", "installRotateButton", active=False),
        thing("RewardedVideoTuningParent", "rewardedVideoTuningParent", kids=[
            button("RewardedVideoTuning", "rewardedVideoButtonTuning", "ShowRewardedVideoTuning")]),
        thing("ColorSetterParent", "colorSetterParent", active=False, kids=[
            obj("ColorSetter", "colorSetter", [{"type": "TuningColorSetter", "tm": TM, "colorPickerParent": "#colorSetter"}])]),
        thing("MetallicParent", "metallicParent", active=False, kids=metals),
        thing("SoftnessSlider", "softnessSlider", active=False),
        thing("WindowTintSlider", "windowTintSlider", active=False),
        thing("RimSizeSetterParent", "rimSizeSetterParent", active=False, kids=[
            obj("RimSizeBar", "rimSizeBar", [{"type": "WidgetSprite"}, {"type": "WidgetProgressBar"}]),
            button("Larger", "largerRimButton", "LargerRimButton"),
            button("Smaller", "smallerRimButton", "SmallerRimButton")]),
        thing("PerformanceInfoParent", "performanceInfoParent", active=False,
              comps=[{"type": "WidgetPanel"}, {"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.3}],
              kids=bars("Performance") + bars("PerformanceNew") + stat_labels("Performance") + [
                  label("PackName", "performancePackNameLabel")]),
        thing("PerformanceLockedInfoParent", "performanceLockedInfoParent", active=False, kids=[
            label("RequiredLeague", "performanceRequiredLevelLabel"),
            label("UnlockDiamonds", "unlockPerformanceDiamondLabel"),
            button("Unlock", "unlockButton", "UnlockPerformancePackage"),
            thing("PerformanceLeagueIconPosition", "performanceLeagueIconPosition")]),
        thing("PerformanceUnlockedInfoParent", "performanceUnlockedInfoParent", active=False),
        thing("PerformanceSelectorParent", "performanceSelectorParent", active=False,
              comps=[{"type": "WidgetPanel"}, {"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.3}], kids=[
                  thing("PerformanceSelectorBoxesParent", "performanceSelectorBoxesParent"),
                  thing("SelectorPackagesParent", "selectorPackagesParent"),
                  button("PackageUp", "performanceSelectorUpButton", "SelectorUp"),
                  button("PackageDown", "performanceSelectorDownButton", "SelectorDown")]),
        thing("SelectAdvisorArrow", "selectAdvisorArrow", active=False),
        thing("SelectedAdvisorArrow", "selectedAdvisorArrow", active=False),
        thing("InstallAdvisorArrow", "installAdvisorArrow", active=False),
        thing("SwipeAdvisorParent", "swipeAdvisorParent", active=False),
        thing("CameraRotateButtonObject", "cameraRotateButtonObject", active=False),
    ], active=False)
    ref("performanceLeagueIconPosition", "performanceLeagueIconPosition")
    ref("upperBackground", "upperBackground", "WidgetSprite")
    ref("rimSizeBar", "rimSizeBar", "WidgetProgressBar")
    fields["tuningColorSetter"] = "#colorSetter:TuningColorSetter"

    dialogs = [
        panel("ConfirmParent", "confirmParent", [
            thing("ConfirmPivot", "confirmPivot", comps=[{"type": "TweenPosition", "from": [0, -40, 0], "to": [0, 0, 0], "duration": 0.3}],
                  kids=[label("Title", "confirmationTitleLabel"), label("Price", "confirmationPriceLabel"),
                        label("Bank", "confirmationBankLabel"),
                        button("Yes", None, "ApplyChanges"), button("No", None, "DisableConfirmation")])],
              active=False),
        panel("NotEnoughCashParent", "notEnoughCashParent", [
            thing("BankAskPivot", "bankAskPivot", comps=[{"type": "TweenPosition", "from": [0, -40, 0], "to": [0, 0, 0], "duration": 0.3}],
                  kids=[label("YouNeed", "youNeedLabel"), button("No", None, "NotEnoughCashNo"),
                        button("ToBank", None, "OpenMarket")]),
            thing("RewardedAdAskPivot", "rewardedAdAskPivot", active=False,
                  comps=[{"type": "WidgetPanel"}, {"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.3},
                         {"type": "TweenPosition", "from": [0, -40, 0], "to": [0, 0, 0], "duration": 0.3}],
                  kids=[button("Watch", None, "ShowRewardedVideoNotEnoughCash"),
                        button("No", None, "DisableNotEnoughCash")])],
              active=False),
        panel("UnlockPerformanceConfirmation", "unlockPerformanceConfirmation", [
            thing("Pivot", "unlockPerformanceConfirmationPivot",
                  comps=[{"type": "TweenPosition", "from": [0, -40, 0], "to": [0, 0, 0], "duration": 0.3}],
                  kids=[label("Bank", "unlockConfirmDiamondBankLabel"), label("Required", "unlockConfirmDiamondRequiredLabel"),
                        button("Yes", None, "UnlockPerformancePackageYes"), button("No", None, "UnlockPerformancePackageNo")])],
              active=False),
        panel("UnlockedParent", "unlockedParent", [
            thing("UnlockedPivot", "unlockedPivot"), thing("UnlockedVortex", "unlockedVortex"),
            button("Close", None, "CloseUnlocked")], active=False),
        thing("RewardedSuccessParent", "rewardedSuccessParent", active=False),
        thing("RenderedTexture", "renderedTextureObject", comps=[{"type": "WidgetTexture", "width": 1280, "height": 720, "depth": -50}]),
        thing("StartFader", "startFader", comps=[{"type": "WidgetSprite", "width": 1280, "height": 720, "color": [0, 0, 0, 1]},
                                                 {"type": "TweenAlpha", "from": 1, "to": 0, "duration": 0.6,
                                                  "onFinished": [click("DisableFader")]}]),
    ]
    ui = obj("UI Root", "uiRootObject", [{"type": "WidgetRoot", "manualHeight": 720}], [main, tuning] + dialogs)
    fields["uiRootObject"] = "#uiRootObject"

    camera = obj("CameraCenter", "cameraCenter", [], [
        obj("CameraRotatePivot", "cameraRotatePivot", [], [
            obj("ScreenRatioPivot", "screenRatioPivot", [], [
                obj("CameraObject", "cameraObject", [], [
                    obj("Main Camera", "mainCamera", [{"type": "Camera", "fieldOfView": 45, "nearClipPlane": 0.1,
                                                       "farClipPlane": 300, "clearFlags": "Skybox"},
                                                      {"type": "AudioListener"}, {"type": "BlurEffect"}],
                        pos=[0, 0, 0])], pos=[1.3, 0, -4.3])])])], pos=[0, 0.8, 0])
    for f in ["cameraCenter", "cameraRotatePivot", "screenRatioPivot", "cameraObject"]:
        fields[f] = "#" + f
    fields["mainCamera"] = "#mainCamera:Camera"

    world = [
        obj("Sun", "sun", [{"type": "Light", "lightType": "Directional", "color": [1, 0.96, 0.9, 1], "intensity": 1.1,
                            "shadows": "Soft"}]),
        obj("SecondaryLight", "secondaryLight", [{"type": "Light", "lightType": "Point", "intensity": 1.5, "range": 12}],
            pos=[0, 4, 0]),
        obj("Sky", "sky", [{"type": "DayNightSky", "hour": 13, "sun": "#sun:Light"}]),
        obj("Floor", None, [{"type": "MeshFilter", "primitive": "plane"},
                            {"type": "MeshRenderer", "materials": ["CarMaterials/plastic_black"]}]),
        obj("PartsPosition", "partsPosition", pos=[0, 0, 0]),
        obj("Audio", None, [], [
            obj("Music", "music", [{"type": "AudioSource", "playOnAwake": False, "volume": 0.6}]),
            obj("Click", "click", [{"type": "AudioSource", "playOnAwake": False}]),
            obj("Install", "install", [{"type": "AudioSource", "playOnAwake": False}])]),
    ]
    fields.update({"directionalLight": "#sun:Light", "secondaryLight": "#secondaryLight", "todSky": "#sky:DayNightSky",
                   "partsPosition": "#partsPosition", "backgroundMusicSource": "#music:AudioSource",
                   "clickAudioSource": "#click:AudioSource", "installPartAudioSource": "#install:AudioSource",
                   "generalClickClip": "Audios/TuningShop/Click", "bodyPartsSelectorClip": "Audios/TuningShop/Click",
                   "visualSelectorClip": "Audios/TuningShop/Click", "visualPaintClip": "Audios/TuningShop/Paint",
                   "intro": "Audios/TuningShop/Intro", "loop": "Audios/TuningShop/Loop",
                   "packageDistance": 170, "packageCount": 6})
    manager = obj("TuningManager", "manager", [dict({"type": "TuningManager"}, **fields)])
    return {"name": "TuningShop", "first": ["TuningManager"], "objects": world + [camera, ui, manager]}


def write(path, data):
    write_json(path, data, indent=1)


def wav(path, seconds, freq, rate=22050):
    n = int(seconds * rate)
    write_pcm(path, (int(9000 * math.sin(2 * math.pi * freq * k / rate) * (1 - k / n)) for k in range(n)), rate)


def main():
    write("Scenes/TuningShop", scene())
    write("MenuObjects/PerformancePackage", {
        "name": "PerformancePackage",
        "components": [{"type": "WidgetSprite", "width": 300, "height": 150},
                       {"type": "TweenScale", "from": [0.8, 0.8, 1], "to": [1, 1, 1], "duration": 0.25},
                       {"type": "PerformancePackageProperties", "packageNumberLabel": "#number:WidgetLabel",
                        "packageNameLabel": "#name:WidgetLabel", "lockedParent": "#locked", "installedParent": "#installed"}],
        "children": [
            {"name": "Number", "id": "number", "components": [{"type": "WidgetLabel", "width": 60, "height": 40}]},
            {"name": "Name", "id": "name", "components": [{"type": "WidgetLabel", "width": 200, "height": 40}]},
            {"name": "Locked", "id": "locked", "active": False, "components": [{"type": "WidgetSprite"}]},
            {"name": "Installed", "id": "installed", "active": False, "components": [{"type": "WidgetSprite"}]}]})
    for n, f in enumerate([440, 523, 659]):
        wav("Audios/TuningShop/InstallPart/Install" + str(n), 0.25, f)
    wav("Audios/TuningShop/Click", 0.05, 880)
    wav("Audios/TuningShop/Paint", 0.3, 330)
    wav("Audios/TuningShop/Intro", 0.5, 220)
    wav("Audios/TuningShop/Loop", 1.0, 247)


if __name__ == "__main__":
    main()
