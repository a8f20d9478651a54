#!/usr/bin/env python3
"""Writes the shipped scene files in scenes/ from the readable descriptions below.

    tools/generate_scenes.py          write scenes/*.json
    tools/generate_scenes.py --check  fail when a shipped file differs from what this writes

A scene is plain data: objects with a name, optional id/tag/layer/active/position/rotation/
scale, components (type, fields) and children. References are "#id" or "/path/to/object".
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "scenes"


def obj(name, *children, components=(), **props):
    o = {"name": name}
    o.update(props)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_name, enabled=None, **fields):
    c = {"type": type_name}
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = fields
    return c


def set_active(target, on=True):
    return {"target": target, "message": "SetActive", "bool_arg": on}


def button(name, *listeners, **props):
    return obj(name, components=[comp("Button", on_click=list(listeners))], **props)


def menu_scene():
    canvas = obj(
        "Canvas",
        obj("Splash", id="splash",
            components=[comp("Panel"), comp("splash_screen_script", main_menu_things="#main_menu")]),
        obj("Main menu", button("Play", set_active("#characters")),
            id="main_menu", active=False, components=[comp("Panel")]),
        obj("Characters", button("Hero", set_active("#loading")),
            id="characters", active=False, components=[comp("Panel")]),
        obj("Loading", obj("Bar", id="loading_bar", components=[comp("Image", fill_amount=0.0)]),
            id="loading", active=False,
            components=[comp("Panel"),
                        comp("Change_Scene_Loading_bar", loadingProgbar="#loading_bar",
                             scene_name="Game")]),
    )
    startup = obj("Startup", components=[
        comp("save_splash", splash="#splash", menu="#main_menu", save=0),
        comp("initialize"),
    ])
    return {"scene": "Menu", "objects": [startup, canvas]}


def game_scene():
    hud = obj("HUD", obj("Cash", id="cash_text", components=[comp("Text", text="$0")]),
              components=[comp("Panel")])
    state = obj("Game state", components=[comp("Cash_Manager", score_text="#cash_text")])
    ground = obj("Ground", tag="Untagged", layer="Ground", scale=[200.0, 1.0, 200.0])
    return {"scene": "Game", "objects": [state, obj("Canvas", hud), ground]}


def default_script():
    return {"events": [
        {"at": 3.5, "click": "Play"},
        {"at": 4.0, "click": "Hero"},
    ]}


OUTPUTS = {
    "Menu.json": menu_scene,
    "Game.json": game_scene,
    "default_script.json": default_script,
}


def render(data):
    return json.dumps(data, indent=1, sort_keys=False) + "\n"


def main(argv):
    check = "--check" in argv
    SCENES.mkdir(exist_ok=True)
    stale = []
    for name, build in OUTPUTS.items():
        text = render(build())
        path = SCENES / name
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(name)
        else:
            path.write_text(text)
    if stale:
        print("scenes out of date (run tools/generate_scenes.py): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
