"""Ties widget trees laid out for 1280 x 720 to the sides of wider screens: a control that stands towards
a side keeps its distance from that side of the screen, so that on a 19.5:9 phone or a 21:9 screen it
stays where the thumb is; a bar across the whole layout stretches across the whole screen. The anchors
follow the screen every frame (a window may change its shape). Heights are left alone: a screen taller
than 16:9 shows the layout whole in the middle, since readouts and their captions stand in columns that
one edge would pull apart."""

WIDGETS = ("Widget", "WidgetSprite", "WidgetLabel", "WidgetTexture")
LAYOUT_WIDTH = 1280


def _widget(o):
    return next((c for c in o.get("components", []) if c.get("type") in WIDGETS or c.get("component") in WIDGETS),
                None)


def dock(o, reach=200):
    """Docks the object (or, for a container near the middle, its children) and returns it. The content of
    a scroll view is left alone: the view moves it, and anchors would pin its entries to the screen."""
    if any(c.get("type") == "WidgetScrollView" for c in o.get("components", [])):
        return o
    x = o.get("transform", {}).get("position", [0, 0, 0])[0]
    widget = _widget(o)
    if widget is None and abs(x) > reach:
        # A container is moved by a bare widget on it (its clipping region's size, if it clips). A bare
        # widget draws nothing; its alpha stays 1, as it multiplies everything under it.
        clip = next((c.get("baseClipRegion") for c in o.get("components", []) if c.get("type") == "WidgetPanel"
                     and c.get("clipping") == "Clip"), None)
        widget = {"type": "Widget", "width": clip[2] if clip else 0, "height": clip[3] if clip else 0}
        o.setdefault("components", []).insert(0, widget)
    if widget is None:
        for child in o.get("children", []):
            dock(child, reach)
        return o
    half = widget.get("width", 100) / 2
    docked = False
    if widget.get("width", 0) >= LAYOUT_WIDTH and abs(x) < 1:
        widget["leftAnchor"] = {"relative": 0, "absolute": 0}
        widget["rightAnchor"] = {"relative": 1, "absolute": 0}
        docked = True
    elif abs(x) > reach:
        if x < 0:
            widget["leftAnchor"] = {"relative": 0, "absolute": round(x - half + LAYOUT_WIDTH / 2, 3)}
        else:
            widget["rightAnchor"] = {"relative": 1, "absolute": round(x + half - LAYOUT_WIDTH / 2, 3)}
        docked = True
    if docked:
        widget["updateAnchorsEveryFrame"] = True
    return o


# A widget held on all four edges of the screen.
WHOLE_SCREEN = {side: {"relative": rel, "absolute": 0} for side, rel in
                [("leftAnchor", 0), ("rightAnchor", 1), ("bottomAnchor", 0), ("topAnchor", 1)]}
WHOLE_SCREEN["updateAnchorsEveryFrame"] = True


def cover(o):
    """Holds the object's widget on the screen's edges (a fader, a flash, a backdrop, the still behind a
    menu), so that it covers the whole screen at every shape; returns the object."""
    _widget(o).update(WHOLE_SCREEN)
    return o

