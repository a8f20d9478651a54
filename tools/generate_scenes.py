#!/usr/bin/env python3
"""Writes the shipped scene files in scenes/ from the readable descriptions in tools/scenes/.

    tools/generate_scenes.py          write scenes/*.json
    tools/generate_scenes.py --check  fail when a shipped file differs from what this writes

A scene is plain data: objects with a name, optional id/tag/layer/active/position/rotation/
scale, components (type, fields) and children; assets (clips, textures, animator controllers)
and templates. References are "#id" or "/path/to/object".
"""
import json
import pathlib
import sys

sys.dont_write_bytecode = True  # keep tools/scenes/ free of caches

from scenes.game import game_scene  # noqa: E402
from scenes.menu import menu_scene  # noqa: E402
from scenes.script import default_script  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "scenes"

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
