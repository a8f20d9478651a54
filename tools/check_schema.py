#!/usr/bin/env python3
"""Checks the shipped scene files and the scene fixtures of the tests against
schema/scene.schema.json, or with --report FILE... run reports against schema/report.schema.json.
Prints one line per problem (file: json-pointer: message) and exits 1 if there is any. Needs the
jsonschema package (Debian: python3-jsonschema)."""

import json
import pathlib
import sys

import jsonschema

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = sorted(p for p in (ROOT / "scenes").glob("*.json") if p.name != "default_script.json")
FIXTURES = sorted((ROOT / "tests" / "fixtures").rglob("*.json"))


def pointer(path):
    return "/" + "/".join(str(p).replace("~", "~0").replace("/", "~1") for p in path)


def check(schema_name, files):
    schema = json.loads((ROOT / "schema" / schema_name).read_text())
    validator = jsonschema.Draft202012Validator(schema)
    problems = 0
    for f in files:
        doc = json.loads(f.read_text())
        name = f.relative_to(ROOT) if f.is_relative_to(ROOT) else f
        for e in sorted(validator.iter_errors(doc), key=lambda e: list(e.absolute_path)):
            print("%s: %s: %s" % (name, pointer(e.absolute_path), e.message))
            problems += 1
    if problems:
        return 1
    print("schema: %d files match schema/%s" % (len(files), schema_name))
    return 0


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--report":
        return check("report.schema.json", [pathlib.Path(a).resolve() for a in sys.argv[2:]])
    return check("scene.schema.json", SCENES + FIXTURES)


if __name__ == "__main__":
    sys.exit(main())
