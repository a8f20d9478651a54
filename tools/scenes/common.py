"""Building blocks of scene data: objects, components, button listeners, layers and masks.

A scene is plain data: objects with a name, optional id/tag/layer/active/position/rotation/
scale, components (type, fields) and children. References are "#id" or "/path/to/object".
"""

import pathlib
import re

# The runtime's default layer table, read from the one file that holds it.
_LAYER_FILE = pathlib.Path(__file__).resolve().parents[2] / "src/platform/core/default_layers.inc"
LAYERS = {
    name: int(index)
    for index, name in re.findall(r'^HC_LAYER\((\d+), "([^"]*)"\)', _LAYER_FILE.read_text(), re.M)
}
# Layers the game scene adds in its own layer table: the nodes of walking and driving paths.
# and a car's front sensor.
SCENE_LAYERS = {"HumanPath": 16, "CarPathForward": 17, "CarPathBackward": 18, "CarSensor": 19}
LAYERS.update(SCENE_LAYERS)


def ignored_collisions():
    """The layer pairs that never meet in the game scene's simulation (queries still find them).
    Every pair Bullet keeps costs a contact test each step, so triggers meet only what they are
    for: path nodes are only looked up; a car's front sensor brakes for the player and for cars;
    seats, cash and gun pickups ("Ignore Raycast") wait for the player."""
    pairs = [[layer, "*"] for layer in ("HumanPath", "CarPathForward", "CarPathBackward")]
    pairs += [["CarSensor", other] for other in LAYERS if other not in ("Player", "Vehicles")]
    pairs += [["Ignore Raycast", other] for other in LAYERS
              if other not in ("Player", "Default")]
    return pairs


def mask(*names):
    """A layer mask as a signed 32-bit int (the fields holding masks are int32)."""
    bits = 0
    for n in names:
        bits |= 1 << LAYERS[n]
    return bits - (1 << 32) if bits >= 1 << 31 else bits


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


def ref(object_id):
    return "#" + object_id


def listener(target, message, **args):
    """A click listener: `message` sent to `target`'s components, with one optional argument
    (bool_arg, int_arg, float_arg, string_arg or object_arg)."""
    entry = {"target": target, "message": message}
    entry.update(args)
    return entry


def set_active(target, on=True):
    return listener(target, "SetActive", bool_arg=on)


def button(name, *listeners, interactable=None, **props):
    fields = {"on_click": list(listeners)}
    if interactable is not None:
        fields["interactable"] = interactable
    return obj(name, components=[comp("Button", **fields)], **props)


def text(name, value, **props):
    return obj(name, components=[comp("Text", text=value)], **props)


def panel(name, *children, **props):
    return obj(name, *children, components=[comp("Panel")], **props)


def box(name, position, size, **props):
    """A static box: a BoxCollider of `size` centred on the object."""
    return obj(name, position=list(position), components=[comp("BoxCollider", size=list(size))],
               **props)
