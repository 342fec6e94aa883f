#!/usr/bin/env python3
"""Writes the championships and the third race track they need:

- assets/Scenes/RaceRing.json: a closed ring of about 1.6 km without pits (a long start straight, a
  hairpin, a short back straight with an S and a wide bend home), built like the circuit and the sprint by
  tools/make_race_scenes.py.
- assets/Racing/Championships/ChampionShips: the championship system with every championship, team and driver,
  the global points table and the results window. The front end puts it under an object it keeps across
  scene loads, so that points add up from race to race.
- assets/Racing/Championships/Icons/*: flat icons of the championships, teams and tracks.

The ring is stored processed like the other tracks (the processor is built by scripts/build);
--unprocessed leaves its track data to be processed at scene start.

Two championships of three tracks each, three teams of two drivers in each; the player drives for the
team chosen in the set-up menus and takes the place of its first driver. Team cars come from the AI race
cars of tools/make_race_scenes.py: run that first. Run from anywhere: tools/make_championships.py."""
import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_race_scenes as scenes  # noqa: E402
import make_racing_assets as racing  # noqa: E402
from assetwriter import ASSETS, png, write_json as write  # noqa: E402

OWNED = "Racing/Championships"
ICONS = OWNED + "/Icons"
MAIN_MENU = "RacingMainMenu"  # the race front end's widget main menu
GLOBAL_POINTS = [25, 18, 15, 12, 10, 8, 6, 4, 2, 1]

# name, colour, car, drivers
TEAMS = [
    ("Falcon Racing", [0.85, 0.15, 0.12, 1], "RaceCarA", ["Alba Reyes", "Bruno Kask"]),
    ("Blue Comet", [0.1, 0.35, 0.85, 1], "RaceCarB", ["Chiara Volta", "Dmitri Oren"]),
    ("Verde Corse", [0.1, 0.7, 0.3, 1], "RaceCarC", ["Esme Larkin", "Femi Adeyo"]),
    ("Amber Works", [0.95, 0.65, 0.1, 1], "RaceCarA", ["Greta Holm", "Hiro Tanabe"]),
    ("Nightjar GP", [0.15, 0.15, 0.17, 1], "RaceCarB", ["Ines Varga", "Jonas Brel"]),
    ("Quartz Racing", [0.85, 0.2, 0.5, 1], "RaceCarC", ["Kai Moreau", "Lena Sorel"]),
]

# name, colour, teams, tracks (name, scene, laps), own points table (None: the global one)
CHAMPIONSHIPS = [
    ("Kestrel Cup", [0.9, 0.75, 0.2, 1], [0, 1, 2],
     [("Harbour Circuit", "RaceCircuit", 1), ("Ring Road", "RaceRing", 1), ("Coast Sprint", "RaceSprint", 1)], None),
    ("Night Series", [0.2, 0.2, 0.45, 1], [3, 4, 5],
     [("Ring Road", "RaceRing", 2), ("Coast Sprint", "RaceSprint", 1), ("Harbour Circuit", "RaceCircuit", 2)],
     [10, 8, 6, 5, 4, 3, 2, 1]),
]

TRACK_COLOURS = {"RaceCircuit": [0.3, 0.3, 0.32, 1], "RaceRing": [0.45, 0.35, 0.25, 1], "RaceSprint": [0.2, 0.45, 0.55, 1]}


def ring_line():
    """The circuit's shape, smaller: a 420 m start straight, a hairpin of 55 m bends, a short back straight
    with an S and the bend home."""
    return scenes.hairpin_loop(-200.0, 420.0, 55.0, 50.0, 120.0, 70.0, 45.0)


def icon_name(name):
    return ICONS + "/" + name.replace(" ", "")


def icon(name, colour):
    """A flat square of the colour with a light band across it."""
    r, g, b = (int(255 * c) for c in colour[:3])

    def pixel(x, y):
        if 24 <= y < 40:
            return (min(255, r + 90), min(255, g + 90), min(255, b + 90), 255)
        return (r, g, b, 255)
    png(icon_name(name), 64, 64, pixel)
    return icon_name(name)


def driver(name, colour, number):
    return {"imPlayer": False, "AIcarsDrivers": {"driverName": name, "carNumber": str(number), "carColor": colour}}


def system():
    drivers, teams = [], []
    for name, colour, car, members in TEAMS:
        indexes = []
        for member in members:
            indexes.append(len(drivers))
            drivers.append(driver(member, colour, 10 + len(drivers)))
        teams.append({"teamName": name, "icon": icon(name, colour), "teamDrivers": indexes,
                      "playerReplacesFirstAI": True,
                      "teamCars": {"teamCars": [{"folderName": name + " cars",
                                                 "preloadedCarsPath": ["Racing/RaceCars/" + car]}]}})
    champs = []
    for name, colour, members, tracks, points in CHAMPIONSHIPS:
        c = {"ChampionShipName": name, "icon": icon(name, colour), "championshipTeams": members,
             "championshipTracks": [{"name": t, "icon": icon(scene, TRACK_COLOURS[scene]), "sceneName": scene, "laps": laps}
                                    for t, scene, laps in tracks]}
        if points:
            c["useGlobalPoints"] = False
            c["championShipPoints"] = {"points": points}
        champs.append(c)
    return racing.obj("ChampionShips", components=[
        {"type": "ChampionShipSystem", "championShipData": champs, "championshipTeams": teams,
         "championShipDrivers": drivers, "championShipPoints": {"points": GLOBAL_POINTS}, "mainMenuScene": MAIN_MENU},
        # Solid, in the menus' skin, over a race screen cleared of its HUD.
        {"type": "ChampionShipResultsWindow", "skin": "Racing/FrontEnd/MenuSkin",
         "hideWhileShown": ["RaceHUD", "CarHUD", "InRaceMenu", "MobileControls"]}])


def main():
    shutil.rmtree(ASSETS / OWNED, ignore_errors=True)
    length, points = scenes.race_scene("RaceRing", ring_line(), True, False)
    if "--unprocessed" not in sys.argv[1:]:
        scenes.process("RaceRing")
    write("Racing/Championships/ChampionShips", system())
    print(f"RaceRing: {length:.0f} m, {points} points; {len(CHAMPIONSHIPS)} championships, {len(TEAMS)} teams")


if __name__ == "__main__":
    main()
