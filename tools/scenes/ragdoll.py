"""Ragdoll limbs of a humanoid skeleton: a body, a collider and a joint on the bones that fall
(the others ride on their parents), all on the ragdoll layer. The limbs follow their bones
while the humanoid is animated (kinematic, colliders off; the component takes the bodies out
of the physics world meanwhile) and fall as one body when it is
knocked down or killed; the RagdollHelper switches them. The crossing group stands without
limbs: a fall among its brawlers would change the fight the default play is written around."""

from .common import comp

# bone path below the humanoid, mass, collider (type, fields), parent bone path (None for the
# hips: the root of the chain), joint anchor in the bone's frame.
HUMANOID_LIMBS = (
    ("Armature/Hips", 15.0, ("BoxCollider", {"size": [0.35, 0.25, 0.22]}), None, None),
    ("Armature/Hips/Spine/Chest", 20.0, ("BoxCollider", {"size": [0.4, 0.4, 0.24]}),
     "Armature/Hips", [0.0, -0.4, 0.0]),
    ("Armature/Hips/Spine/Chest/Head", 5.0,
     ("SphereCollider", {"center": [0.0, 0.1, 0.0], "radius": 0.12}),
     "Armature/Hips/Spine/Chest", [0.0, 0.0, 0.0]),
    ("Armature/Hips/Spine/Chest/LeftArm", 4.0,
     ("BoxCollider", {"center": [-0.07, -0.17, 0.0], "size": [0.12, 0.34, 0.12]}),
     "Armature/Hips/Spine/Chest", [0.0, 0.0, 0.0]),
    ("Armature/Hips/Spine/Chest/RightArm", 4.0,
     ("BoxCollider", {"center": [0.07, -0.17, 0.0], "size": [0.12, 0.34, 0.12]}),
     "Armature/Hips/Spine/Chest", [0.0, 0.0, 0.0]),
)

# Legs of the people (upper leg, lower leg and foot) and of the player (one leg bone).
PEOPLE_LEGS = tuple(
    ("Armature/Hips/%sUpLeg" % side, 10.0,
     ("BoxCollider", {"center": [0.0, -0.35, 0.05], "size": [0.15, 0.7, 0.2]}),
     "Armature/Hips", [0.0, 0.0, 0.0]) for side in ("Left", "Right"))
PLAYER_LEGS = tuple(
    ("Armature/Hips/%sLeg" % side, 10.0,
     ("BoxCollider", {"center": [0.0, -0.42, 0.0], "size": [0.15, 0.84, 0.2]}),
     "Armature/Hips", [0.0, 0.0, 0.0]) for side in ("Left", "Right"))


def _find(root, path):
    node = root
    for name in path.split("/"):
        node = next(c for c in node.get("children", []) if c["name"] == name)
    return node


def add_limbs(humanoid, limbs, prefix):
    """Puts the limbs' bodies, colliders and joints on the bones of `humanoid` (an obj dict
    whose first child is the skeleton). Bones get ids "PREFIX_rd_N" for the joints' links."""
    for i, (path, _mass, _shape, _parent, _anchor) in enumerate(limbs):
        _find(humanoid, path).setdefault("id", "%s_rd_%d" % (prefix, i))
    for path, mass, (shape, fields), parent, anchor in limbs:
        bone = _find(humanoid, path)
        bone["layer"] = "RagdollLayer"
        parts = [comp("Rigidbody", mass=mass, angular_drag=0.5, is_kinematic=True),
                 comp(shape, enabled=False, **fields), comp("RagdollPartScript")]
        if parent is not None:
            parts.append(comp("CharacterJoint", connected_body="#" + _find(humanoid, parent)["id"],
                              anchor=anchor, swing1_limit=45.0, swing2_limit=45.0))
        bone.setdefault("components", []).extend(parts)
    return humanoid


def ragdoll_helper(**fields):
    return comp("RagdollHelper", ragdollToMecanimBlendTime=0.5, mecanimToGetUpTransitionTime=0.05,
                must_have_enemy="Enemy", **fields)
