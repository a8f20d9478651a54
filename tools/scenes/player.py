"""The player character, its camera rig and the aiming crosshair.

The player object carries the body (a capsule on a rigid body, and a trigger sphere that meets
pickups), the mover and stick input, the animator, a navigation agent (used only when the
player walks to a car door, so it starts disabled) and obstacle, and the player component.
Its skeleton is a plain hierarchy of bones named in the animator controller; the gun models
hang under the right hand, hidden until drawn."""

from . import drive, hud, melee, pools
from .common import comp, mask, obj, ref
from .guns import GUNS, gun_id
from .ragdoll import HUMANOID_LIMBS, PLAYER_LEGS, add_limbs, ragdoll_helper

SHOOT_MASK = mask("Default", "Enemy", "RagdollLayer", "Ground", "Buildings", "Vehicles",
                  "five_star_cop")
SOLID_MASK = mask("Default", "Ground", "Buildings")


def gun_model(gun):
    flash = obj("Flash", id=gun_id(gun, "flash"), active=False,
                components=[comp("ParticleSystem", duration=0.05)])
    muzzle = obj("Muzzle", flash, id=gun_id(gun, "muzzle"),
                 position=[0.0, 0.05, 0.3 if gun.short else 0.7])
    return obj(gun.name, muzzle, id=gun_id(gun, "gun"), active=False)


def skeleton():
    hand_r = obj("RightHand", *[gun_model(g) for g in GUNS], position=[0.0, -0.55, 0.1])
    hand_l = obj("LeftHand", position=[0.0, -0.55, 0.1])
    head = obj("Head", obj("Eye L", id="eye_l", position=[-0.04, 0.08, 0.1]),
               obj("Eye R", id="eye_r", position=[0.04, 0.08, 0.1]), position=[0.0, 0.25, 0.0])
    # The bones hang still (there are no animation curves), so the blows strike from where a
    # fighter's fists and feet reach: the fists out at chest height, the kicks at knee height,
    # both a good half metre ahead.
    fists = [obj("Left fist", position=[-0.15, -0.25, 0.6]),
             obj("Right fist", position=[0.15, -0.25, 0.6])]
    chest = obj("Chest", head, obj("RightArm", hand_r, position=[0.22, 0.15, 0.0]),
                obj("LeftArm", hand_l, position=[-0.22, 0.15, 0.0]), *fists,
                position=[0.0, 0.25, 0.0])
    spine = obj("Spine", chest, position=[0.0, 0.15, 0.0])
    legs = [obj("LeftLeg", obj("LeftFoot", position=[0.0, -0.85, 0.05]), position=[-0.1, 0.0, 0.0]),
            obj("RightLeg", obj("RightFoot", position=[0.0, -0.85, 0.05]), position=[0.1, 0.0, 0.0])]
    kicks = [obj("Left kick", position=[-0.1, -0.45, 0.7]),
             obj("Right kick", position=[0.1, -0.45, 0.7])]
    return obj("Armature", obj("Hips", spine, *legs, *kicks, position=[0.0, 0.95, 0.0]))


def gun_entry(gun):
    market = hud.market_gun_ids(gun)
    return {
        "Gun": ref(gun_id(gun, "gun")),
        "gun_prize": gun.price,
        "total_bullets": gun.bullets,
        "clip_size": gun.clip,
        "damage": gun.damage,
        "gun_Range": gun.range,
        "how_much_bullets_add": gun.clip * 2,
        "how_much_damage_add": 5,
        "how_much_clipsize_add": max(1, gun.clip // 6),
        "how_much_range_add": 10,
        "max_damage_reach": gun.damage * 3,
        "max_clipsize_reach": gun.clip * 2,
        "max_gunrange_reach": gun.range * 2,
        "bullets_gain_cost": 300,
        "damage_gain_cost": 800,
        "clipsize_gain_cost": 600,
        "range_gain_cost": 500,
        "offsetX_for_spine": gun.spine[0],
        "offsetY_for_spine": gun.spine[1],
        "offsetZ_for_spine": gun.spine[2],
        "fire_sound": gun.fire_sound,
        "reload_sound": gun.reload_sound,
        "muzzleEffectPlace": ref(gun_id(gun, "muzzle")),
        "muzzle_Effect": ref(gun_id(gun, "flash")),
        **market,
        "equipped_gun_bool": gun.owned,
    }


def controller_fields():
    f = {
        "guns": [gun_entry(g) for g in GUNS],
        "Player_render": ref("player_body"),
        "player_health": 100.0,
        "player_stamina": 100.0,
        "player_health_increment_storething": 20,
        "player_stamina_increment_storething": 20,
        "buy_price_health_storething": 2000,
        "buy_price_stamina_storething": 1500,
        "camera_pivot": ref("camera_pivot"),
        "main_cam": ref("main_camera"),
        "crosshair": ref("crosshair"),
        "audio_source": ref("audio_main"),
        "audio_source2": ref("audio_effects"),
        "pickup_sound_effect": "pickup",
        "zoom": 72,
        "zoom_smooth": 5,
        "default_zoom_cam": 65,
        "flash_run_sound": ref("audio_flash_run"),
        "laser_audio": ref("audio_laser"),
        "lazer_object": ref("laser"),
        "lazer_character_spine_rotation_x": 0,
        "lazer_character_spine_rotation_y": 20,
        "lazer_character_spine_rotation_z": 0,
        "fly_particle_lefthand": ref("trail_left_hand"),
        "fly_particle_righthand": ref("trail_right_hand"),
        "fly_particle_leftfoot": ref("trail_left_foot"),
        "fly_particle_rightfoot": ref("trail_right_foot"),
        "Fly_Spikes": ref("fly_spikes"),
        "render_laser_eye1": ref("laser_beam_1"),
        "render_laser_eye2": ref("laser_beam_2"),
        "eye1_pos": ref("eye_l"),
        "eye2_pos": ref("eye_r"),
        "fly_audio": ref("audio_fly"),
        "jet_pack": ref("jet_pack"),
        "right_kick_hit_audio": "kick_hit",
        "jump_start_sound": "jump",
        "walk_sound": "step_1",
        "walk_sound2": "step_2",
        "button_sound_1": "click_1",
        "button_sound_2": "click_2",
        "button_sound_3": "click_3",
        "layer_to_shoot_m_Mask": SHOOT_MASK,
        "blood_impact_sound": "blood_hit",
        "car_collide_sound": "car_hit",
    }
    f.update(pools.player_fields())
    f.update(hud.player_fields())
    f.update(melee.player_fields())
    f.update(drive.player_fields())
    return f


def effects_on_body():
    """Flight trails, the laser beams and the jet spikes: hidden until a power shows them."""
    trails = [obj("Trail " + n, id="trail_" + i, active=False,
                  components=[comp("ParticleSystem", loop=True)])
              for n, i in (("left hand", "left_hand"), ("right hand", "right_hand"),
                           ("left foot", "left_foot"), ("right foot", "right_foot"))]
    laser = obj("Laser", obj("Beam 1", id="laser_beam_1", components=[comp("LineRenderer")]),
                obj("Beam 2", id="laser_beam_2", components=[comp("LineRenderer")]), id="laser",
                active=False)
    spikes = obj("Fly spikes", id="fly_spikes", active=False)
    jet_pack = obj("Jet pack", id="jet_pack", active=False, position=[0.0, 1.3, -0.2])
    return [*trails, laser, spikes, jet_pack]


def audio(name, object_id, loop=False):
    fields = {"play_on_awake": False}
    if loop:
        fields["loop"] = True
    return obj(name, id=object_id, components=[comp("AudioSource", **fields)])


def player():
    body = obj("Body", id="player_body",
               components=[comp("Renderer", material_main_texture="hero_default")])
    # The skeleton comes first: the ragdoll takes its limbs from the first child.
    children = [
        skeleton(),
        body,
        audio("Audio", "audio_main"),
        audio("Audio effects", "audio_effects"),
        audio("Flash run audio", "audio_flash_run", loop=True),
        audio("Laser audio", "audio_laser", loop=True),
        audio("Jet audio", "audio_fly", loop=True),
        *effects_on_body(),
        *melee.effects(),
    ]
    components = [
        comp("Rigidbody", mass=70.0, angular_drag=0.05),
        comp("CapsuleCollider", center=[0.0, 0.9, 0.0], radius=0.3, height=1.8),
        comp("SphereCollider", is_trigger=True, center=[0.0, 0.9, 0.0], radius=0.6),
        comp("Animator", controller="Player", apply_root_motion=True),
        comp("ThirdPersonCharacter", jump_joystick_guide=ref("jump_joystick_guide"),
             m_GroundCheckDistance=0.35, ground_layer=SOLID_MASK, m_JumpPower=6.0),
        comp("ThirdPersonUserControl"),
        comp("NavMeshAgent", enabled=False, speed=3.5, radius=0.4, height=1.8),
        comp("NavMeshObstacle", carve=False, radius=0.4, height=1.8, center=[0.0, 0.9, 0.0]),
        comp("Player_Tps_Controller", **controller_fields()),
        ragdoll_helper(),
    ]
    return add_limbs(obj("Player", *children, id="player", tag="Player", layer="Player",
                         position=[0.0, 0.0, 0.0], components=components),
                     HUMANOID_LIMBS + PLAYER_LEGS, "player")


def camera_rig():
    crosshair = obj("Crosshair", id="crosshair",
                    components=[comp("CrossHair", image=ref("crosshair_image"), size=1.0)])
    camera = obj("Main Camera", crosshair, id="main_camera", tag="MainCamera",
                 position=[0.6, 0.4, -3.2],
                 components=[comp("Camera", field_of_view=65.0),
                             comp("camera_shake_effect_action")])
    pivot = obj("Pivot", camera, id="camera_pivot", position=[0.0, 1.5, 0.0])
    return obj("FreeLookCameraRig", pivot, id="camera_rig", components=[
        comp("FreeLookCam", m_AutoTargetPlayer=True, m_UpdateType="FixedUpdate",
             m_MoveSpeed=10.0, m_TurnSpeed=1.5, m_TurnSmoothing=12.0, m_TiltMax=75.0,
             m_TiltMin=45.0, lineOfSightMask=SOLID_MASK,
             rotate_cam_guide=ref("rotate_cam_guide")),
    ])
