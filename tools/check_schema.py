#!/usr/bin/env python3
"""Checks the shipped scene files and the scene fixtures of the tests against
schema/scene.schema.json. Prints one line per problem (file: json-pointer: message) and exits 1
if there is any. Needs the jsonschema package (Debian: python3-jsonschema)."""

import json
import pathlib
import sys

import jsonschema

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = sorted(p for p in (ROOT / "scenes").glob("*.json") if p.name != "default_script.json")
FIXTURES = sorted((ROOT / "tests" / "fixtures").rglob("*.json"))


def pointer(path):
    return "/" + "/".join(str(p).replace("~", "~0").replace("/", "~1") for p in path)


def main():
    schema = json.loads((ROOT / "schema" / "scene.schema.json").read_text())
    validator = jsonschema.Draft202012Validator(schema)
    problems = 0
    for f in SCENES + FIXTURES:
        doc = json.loads(f.read_text())
        for e in sorted(validator.iter_errors(doc), key=lambda e: list(e.absolute_path)):
            print("%s: %s: %s" % (f.relative_to(ROOT), pointer(e.absolute_path), e.message))
            problems += 1
    if problems:
        return 1
    print("schema: %d scene files match schema/scene.schema.json" % len(SCENES + FIXTURES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
