"""Cars and bikes the player takes: a car parked at the kerb with a civilian at the wheel, a
motorbike further up the street with its seat trigger and its camera (both brought by the HUD's
"Call vehicles" button), the HUD's driving, walking and riding panels with their buttons, and
the enter and exit animations that raise the door events.

The parked car is a city car placed for the scene (a mission car: not pooled, it never drives by
itself). It stands at the east kerb facing north, its driver's door towards the road."""

from .common import button, comp, listener, obj, panel, ref, set_active
from .traffic import car_template

PLAYER = ref("player")
PARKED_CAR = "car_parked"
PARKED_AT = [9.0, 0.0, -8.5]
# The motorbike stands further up the street, where the car's stretch ends.
BIKE_AT = [6.5, 0.0, 49.5]

CLIPS = {"car_door_open": 0.4, "car_door_close": 0.3}


def _rename_ids(node, old, new):
    """Rewrites ids and references that start with `old` (the template's id prefix)."""
    if isinstance(node, dict):
        return {k: _rename_ids(v, old, new) for k, v in node.items()}
    if isinstance(node, list):
        return [_rename_ids(v, old, new) for v in node]
    if isinstance(node, str):
        if node == old or node.startswith(old + "_"):
            return new + node[len(old):]
        if node == "#" + old or node.startswith("#" + old + "_"):
            return "#" + new + node[len(old) + 1:]
    return node


def parked_car():
    car = _rename_ids(car_template(0, "Green"), "car_0", PARKED_CAR)
    car["name"] = "Parked car"
    car["position"] = list(PARKED_AT)
    script = next(c for c in car["components"] if c["type"] == "main_car_ai_script")
    script["fields"]["mission_car"] = True
    script["fields"]["Drivers"] = [ref("civilian")]
    # Switched on while the player walks round to the door, so the crowd steers clear of it.
    car["components"].append(comp("NavMeshObstacle", enabled=False, carve=False,
                                  radius=1.2, height=1.5, center=[0.0, 0.75, 0.0]))
    trigger = next(c for c in car["children"] if c["name"] == "car_Trigger")
    # The spot beside the door faces the car, so the player turns to the door there.
    trigger["children"][1]["rotation"] = [0.0, 90.0, 0.0]
    return car


def bike():
    rider = obj("Rider", id="bike_rider", active=False, position=[0.0, 0.6, -0.1])
    view = obj("Bike view", id="bike_view", position=[2.5, 1.5, -2.5], rotation=[15.0, -45.0, 0.0])
    seat = obj("Bike seat", tag="bike_sit_trigger", layer="Ignore Raycast",
               position=[0.0, 0.6, 0.0],
               components=[comp("SphereCollider", is_trigger=True, radius=1.5)])
    return obj("Motorbike", rider, view, seat, id="bike_0", layer="Vehicles", position=list(BIKE_AT),
               components=[
                   comp("Rigidbody", mass=150.0, use_gravity=False, is_kinematic=True,
                        constraints=63),
                   comp("BoxCollider", center=[0.0, 0.5, 0.0], size=[0.6, 1.0, 2.0]),
                   comp("BikeController", this_Bike=0, driver=ref("bike_rider"),
                        settings={"camera_views": [ref("bike_view")], "rider": ref("bike_rider")},
                        max_speed=12.0, acceleration=5.0, turn_speed=70.0),
               ])


def bike_camera():
    return obj("Bike camera", id="bike_camera", active=False,
               position=[BIKE_AT[0], 1.5, BIKE_AT[2] - 4.0],
               components=[comp("Camera", field_of_view=60.0),
                           comp("BikeCamera", target=ref("bike_0"), distance=4.0, height=1.5)])


def near_bullet_sound():
    return obj("Near bullet sound", id="near_bullet_sound",
               components=[comp("AudioSource", play_on_awake=False, loop=True)])


def world_objects():
    # Hidden until called from the HUD: bodies that stand in the city from the start change the
    # course of everything the physics touches before the player needs them.
    return [obj("Vehicles to take", parked_car(), bike(), id="vehicles_to_take", active=False),
            bike_camera(), near_bullet_sound()]


def hud_panels():
    """The driving controls (the car's four buttons are the touch controls "Race", "Brake",
    "Left" and "Right"), the walking controls, the riding controls, and the Drive and Ride
    buttons' listeners."""
    driving = panel("Driving controls",
                    obj("Race"), obj("Brake"), obj("Left"), obj("Right"),
                    button("Exit car", listener(PLAYER, "Exit_car"), id="car_exit_btn",
                           active=False),
                    id="drive_car_ui", active=False)
    walking = panel("Walking controls", obj("Move"), obj("Rotate"), obj("Run"), obj("Flash"),
                    id="player_control_ui")
    riding = panel("Riding controls", obj("Race"), obj("Brake"), obj("Left"), obj("Right"),
                   button("Get off bike", listener(PLAYER, "exit_bike"), id="bike_exit_btn"),
                   id="bike_ui", active=False)
    call = button("Call vehicles", set_active(ref("vehicles_to_take")),
                  set_active(ref("call_vehicles_btn"), False), id="call_vehicles_btn")
    return [driving, walking, riding, call]


def drive_button():
    return button("Drive", listener(PLAYER, "drive_car"), id="drive_btn", active=False)


def ride_button():
    return button("Ride", listener(PLAYER, "drive_bike"), id="ride_btn", active=False)


def player_fields():
    return {
        "car_exit_btn": ref("car_exit_btn"),
        "bike_exit_btn": ref("bike_exit_btn"),
        "near_bullet_sound": ref("near_bullet_sound"),
        "drive_car_ui": ref("drive_car_ui"),
        "player_control_ui": ref("player_control_ui"),
        "bike_ui": ref("bike_ui"),
        "car_door_audio_source": ref("audio_effects"),
        "car_door_open_sound": "car_door_open",
        "car_door_close_sound": "car_door_close",
        "Bikes": [ref("bike_0")],
        "bike_camera": ref("bike_camera"),
        "MyMesh": ref("player_body"),
    }


# ---- the player's enter and exit animations ----

def parameters(param):
    return [param("drive_car", "bool"), param("exit_car", "bool")]


def states(state, go, event, is_true, is_false):
    """Getting in: the door opens at once, the player slides into the seat, and the door rolls
    shut 1.3 s in; then the sitting pose while he drives. Getting out: the door opens at once
    and closes behind him 1.2 s in, when he stands beside the car."""
    return [
        state("Enter_Car", 1.5, events=[event(0.05, "door_open_event"),
                                        event(0.87, "door_roll_event")],
              transitions=[go("Grounded", is_false("drive_car"), is_false("exit_car")),
                           go("Drive_Car", exit_time=1.0)]),
        state("Drive_Car", 1.0, loop=True,
              transitions=[go("Exit_Car", is_true("exit_car")),
                           go("Grounded", is_false("drive_car"), is_false("exit_car"))]),
        state("Exit_Car", 1.6, events=[event(0.03, "out_of_car"),
                                       event(0.75, "out_car_door_close")],
              transitions=[go("Grounded", is_false("exit_car"), duration=0.1)]),
    ]


def grounded_transitions(go, is_true):
    return [go("Enter_Car", is_true("drive_car"))]
