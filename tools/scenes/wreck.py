"""What is left of a car that exploded: a few panels under the wrecked-parts group, hidden
while the car is whole. Each is a small box on a kinematic body; the explosion lets them fall
apart under physics, and the clean-up puts them back in place."""

from .common import comp, obj, ref

# name, local position, size
PIECES = (
    ("Bonnet", (0.0, 1.1, 1.4), (1.6, 0.1, 1.2)),
    ("Roof", (0.0, 1.4, -0.2), (1.5, 0.1, 1.8)),
    ("Left door", (-0.9, 0.9, 0.3), (0.1, 0.7, 1.1)),
    ("Right door", (0.9, 0.9, 0.3), (0.1, 0.7, 1.1)),
)


def wreck_group(cid):
    """The wrecked-parts group of car `cid` and the references to its pieces."""
    pieces = [obj(name, id="%s_wreck_%d" % (cid, i), layer="Vehicles", position=list(at),
                  components=[comp("Rigidbody", mass=20.0, is_kinematic=True),
                              comp("BoxCollider", size=list(size))])
              for i, (name, at, size) in enumerate(PIECES)]
    group = obj("Exploded_objects_parent", *pieces, id=cid + "_wreck", active=False)
    return group, [ref("%s_wreck_%d" % (cid, i)) for i in range(len(PIECES))]
