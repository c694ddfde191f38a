#!/usr/bin/python3
"""Prints the accessible tree of one running program, as assistive tools see it.

Usage: atspi_tree.py PID
One JSON object a line, in tree order: depth, role, name, the extents in screen
pixels (x, y, w, h; zero for what is not on the screen), and whether it is
showing and enabled. Exits 2 when no application of that process is on the bus.
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

import pyatspi  # noqa: E402

# (Whether a box is ticked is left out: Qt does not announce the change, so the bus keeps
# telling the first state it saw.)
STATES = {
    "showing": pyatspi.STATE_SHOWING,
    "enabled": pyatspi.STATE_ENABLED,
}


def describe(node, depth):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y, w, h = box.x, box.y, box.width, box.height
    except Exception:
        x = y = w = h = 0
    states = node.getState()
    entry = {"depth": depth, "role": node.getRoleName(), "name": node.name or "",
             "x": x, "y": y, "w": w, "h": h}
    for key, state in STATES.items():
        entry[key] = states.contains(state)
    return entry


def walk(node, depth):
    try:
        print(json.dumps(describe(node, depth)))
        children = [node.getChildAtIndex(index) for index in range(node.childCount)]
    except gi.repository.GLib.GError:
        return  # gone while it was read: a list rebuilt meanwhile
    for child in children:
        if child is not None:
            walk(child, depth + 1)


def main():
    pid = int(sys.argv[1])
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            # Ask the program itself, not the library's cache, which follows it late.
            app.set_cache_mask(Atspi.Cache.NONE)
            app.clear_cache()
            walk(app, 0)
            return 0
    return 2


if __name__ == "__main__":
    sys.exit(main())
