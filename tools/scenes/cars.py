"""The car yard east of the city block: a walled lot with the arcade car (CarController, driven
by the "Vertical" and "Horizontal" axes), its chase camera (CarCam, kept off the main camera's
tag), and a tyre display (rotate_tryes) by the gate. The walls are buildings, so the camera's
line of sight stops at them."""

from .common import box, comp, mask, obj, ref

# The lot: x from 76 to 112 east of the eastern blocks (which end at x = 67), z from -60 to 60.
YARD_X = (76.0, 112.0)
YARD_Z = (-60.0, 60.0)
WALL_HEIGHT = 3.0
CAR_START = [94.0, 0.31, -45.0]
LINE_OF_SIGHT = mask("Default", "Buildings")


def walls():
    (x0, x1), (z0, z1) = YARD_X, YARD_Z
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    h = WALL_HEIGHT
    sides = [
        ("Yard wall W", (x0, h / 2, cz), (0.5, h, z1 - z0)),
        ("Yard wall E", (x1, h / 2, cz), (0.5, h, z1 - z0)),
        ("Yard wall S", (cx, h / 2, z0), (x1 - x0, h, 0.5)),
        ("Yard wall N", (cx, h / 2, z1), (x1 - x0, h, 0.5)),
    ]
    return [box(name, pos, size, tag="Buildings", layer="Buildings") for name, pos, size in sides]


def wheel(name, position, pivot=None):
    """A rolling wheel; a front one sits on a steering pivot."""
    rolling = obj(name + " wheel", id="arcade_" + name.lower().replace(" ", "_") + "_wheel")
    if pivot is None:
        rolling["position"] = position
        return rolling
    return obj(name + " pivot", rolling, id="arcade_" + pivot, position=position)


def arcade_car():
    # Tamer than the component's defaults (an engine of 24 m/s² up to 50 m/s): a yard car.
    controller = comp("CarController", power=450.0, maxSpeed=16.0, maxSpeedToTurn=0.25,
                      carGrip=70.0, turnSpeed=2.5,
                      frontleftwheel=ref("arcade_front_left_wheel"),
                      frontrightwheel=ref("arcade_front_right_wheel"),
                      rearleftwheel=ref("arcade_rear_left_wheel"),
                      rearRightwheel=ref("arcade_rear_right_wheel"),
                      LFWheelTransform=ref("arcade_lf_pivot"),
                      RFWheelTransform=ref("arcade_rf_pivot"))
    return obj("Arcade car",
               wheel("Front left", [-0.85, -0.1, 1.35], pivot="lf_pivot"),
               wheel("Front right", [0.85, -0.1, 1.35], pivot="rf_pivot"),
               wheel("Rear left", [-0.85, -0.1, -1.35]),
               wheel("Rear right", [0.85, -0.1, -1.35]),
               id="arcade_car", tag="Untagged", layer="Vehicles", position=CAR_START,
               components=[
                   comp("Rigidbody", mass=1200.0, drag=0.1, angular_drag=3.0),
                   comp("BoxCollider", size=[1.9, 0.6, 4.2]),
                   controller,
               ])


def car_camera():
    back = [CAR_START[0], CAR_START[1] + 2.5, CAR_START[2] - 6.0]
    return obj("Car camera", id="car_camera", position=back, rotation=[15.0, 0.0, 0.0],
               components=[comp("Camera", enabled=False, field_of_view=60.0),
                           comp("CarCam", target=ref("arcade_car"), smooth=0.3, distance=6.0,
                                height=1.5, Angle=15.0, lineOfSightMask=LINE_OF_SIGHT)])


def tyre_display():
    x, z = YARD_X[0] + 3.0, YARD_Z[0] + 3.0
    tyres = [obj("Tyre %d" % (i + 1), id="display_tyre_%d" % (i + 1),
                 position=[0.0, 0.6 + i * 0.9, 0.0], rotation=[0.0, 0.0, 90.0])
             for i in range(3)]
    return obj("Tyre display", *tyres, position=[x, 0.0, z], components=[
        comp("rotate_tryes", trye_speed=45.0,
             tryes=[ref("display_tyre_%d" % (i + 1)) for i in range(3)]),
    ])


def car_yard():
    return obj("Car yard", *walls(), arcade_car(), car_camera(), tyre_display())
