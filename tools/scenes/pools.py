"""Templates of the player's effects and the objects their pools hang under. Templates are
inactive: a copy in a pool is free while inactive, and a shown effect switches itself off."""

from .common import comp, obj, ref

POOL_SIZE = 3


def templates():
    return [
        obj("Blood impact", id="blood_impact", active=False, components=[
            # Switches itself off at the end of its cycle so the pool can reuse it.
            comp("ParticleSystem", duration=0.5, stop_action="disable"),
        ]),
        obj("Muzzle flash", id="muzzle_flash", active=False, components=[
            comp("ParticleSystem", duration=0.05),
            comp("muzzleparticle_off", time_off=0.05, sniperbullet=ref("tracer")),
        ]),
        # One-off copies: each removes itself when its effect has played.
        obj("Tracer", id="tracer", components=[
            comp("LineRenderer", positions=[[0.0, 0.0, 0.0], [0.0, 0.0, 30.0]]),
            comp("ParticleSystem", duration=0.1, stop_action="destroy"),
        ]),
        obj("Car sparks", id="car_sparks", components=[
            comp("ParticleSystem", duration=0.3, stop_action="destroy")]),
    ]


def pool_parents():
    return obj("Effects", obj("Blood impacts", id="blood_pool"),
               obj("Muzzle flashes", id="muzzle_pool"))


def player_fields():
    """The controller's pool fields."""
    return {
        "blood_impact": ref("blood_impact"),
        "blood_impact_amount_for_pooling": POOL_SIZE,
        "parent_object_in_which_blood_impact_spawned": ref("blood_pool"),
        "Muzzle_Flashes1": ref("muzzle_flash"),
        "muzzle_flas_amount_for_pooling": POOL_SIZE,
        "parent_defined_for_taking_muzzle_flashes": ref("muzzle_pool"),
        "car_collide_particle": ref("car_sparks"),
    }
