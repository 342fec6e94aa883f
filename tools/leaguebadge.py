"""The league badge: a plate of the driving HUD's atlas in the league's colour with the league's name.
The free-roam generator writes one prefab a league (Misc/LeagueIcons/N, placed by the hub, the leagues
page, the tuning shop and free roam); the car shop's lock panel carries the same badges in its scene."""
from freeroam_map import luminance
from make_car_assets import obj

LEAGUES = ["UNRANKED", "NOVICE", "ROOKIE", "COMPETITOR", "CHALLENGER", "RACER", "PRO", "SUPERIOR", "MASTER",
           "CHAMPION", "LEGEND"]
# The plate's shading darkens its colour towards the edges: the mid-tone ones (COMPETITOR a little darker,
# RACER and PRO lighter) keep clear of the middle, so that the name reads on the whole plate.
COLORS = [[0.6, 0.6, 0.6, 1], [0.55, 0.8, 0.4, 1], [0.3, 0.7, 0.9, 1], [0.22, 0.3, 0.75, 1], [0.5, 0.3, 0.85, 1],
          [0.95, 0.5, 0.8, 1], [1, 0.52, 0.42, 1], [0.95, 0.6, 0.2, 1], [0.95, 0.8, 0.2, 1], [1, 0.9, 0.5, 1],
          [1, 1, 1, 1]]


def league_badge(level, name=None, depth=30, pos=None, id=None, active=None):
    """The badge of a league (0 unranked .. 10) as a widget tree, 120 x 44 on the 1280 x 720 layout."""
    return obj(name or "LeagueIcon%d" % level, [
        {"type": "WidgetSprite", "width": 120, "height": 44, "color": COLORS[level], "depth": depth,
         "atlas": "Freeroam/HUD/Controls", "spriteName": "Badge"}], children=[
        obj("Name", [{"type": "WidgetLabel", "text": LEAGUES[level], "width": 116, "height": 40, "fontSize": 20,
                      # Dark on the light badges, white on the dark ones: 4.5:1 or more on each.
                      "color": [0.05, 0.05, 0.08, 1] if luminance(COLORS[level]) > 0.18 else [1, 1, 1, 1],
                      "depth": depth + 1}])], pos=pos, id=id, active=active)
