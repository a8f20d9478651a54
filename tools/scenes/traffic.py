"""The city's traffic cars: templates for the population manager's pool. A car is a rigid body
on four ray-cast wheels (sphere colliders that carry it), a body shell two levels below the
root (what shots and contacts meet), a front sensor that makes it brake and honk for the player
or a car ahead, the driver's seat and door, the entry trigger with the spot beside the door,
and the effects. Tuned for city speeds of about 8 m/s on the straight road."""

from .common import comp, obj, ref
from .wreck import wreck_group

WHEEL_RADIUS = 0.35
WHEELS = (("LF", -0.8, 1.3), ("RF", 0.8, 1.3), ("LB", -0.8, -1.3), ("RB", 0.8, -1.3))
COLOURS = ("Red", "Blue", "White")
# The driver templates: the first is always seated (the last is drawn only when alone).
DRIVERS = ("civilian", "gangster")


def car_template(i, colour, cid=None, tag="AI_Cars", drivers=DRIVERS, mass=600.0,
                 position=None):
    cid = cid or "car_%d" % i
    shell = obj("Shell", id=cid + "_shell", tag=tag, layer="Vehicles", components=[
        comp("BoxCollider", center=[0.0, 0.9, 0.0], size=[1.8, 0.8, 4.2])])
    meshes = [obj(name + " mesh", id="%s_%s_mesh" % (cid, name.lower()),
                  position=[x, WHEEL_RADIUS, z]) for name, x, z in WHEELS]
    colliders = [obj(name + " wheel", layer="Vehicles", position=[x, WHEEL_RADIUS, z],
                     components=[
                         comp("SphereCollider", radius=WHEEL_RADIUS),
                         comp("wheel_script", body_and_wheel_meshes=ref(cid),
                              wheelObj=ref("%s_%s_mesh" % (cid, name.lower())),
                              wheelHangDistance=1.0)])
                 for name, x, z in WHEELS]
    sensor = obj("Sensor_collider", layer="CarSensor", position=[0.0, 0.9, 4.6], components=[
        comp("BoxCollider", is_trigger=True, size=[1.6, 1.2, 4.0]),
        comp("front_sensor_trigger")])
    trigger = obj("car_Trigger", obj("Door point", position=[0.0, 0.0, 0.0]),
                  obj("Stand point", id=cid + "_stand", position=[-1.4, -0.6, 0.0]),
                  tag="car_sit_trigger", layer="Ignore Raycast", position=[-1.2, 0.6, 0.4],
                  components=[comp("SphereCollider", is_trigger=True, radius=1.2)])
    seat = obj("car_sit_transform", id=cid + "_seat", position=[-0.4, 0.5, 0.2])
    door = obj("car_door", id=cid + "_door", position=[-0.9, 0.9, 0.6])
    centre = obj("center_of_mass", id=cid + "_com", position=[0.0, 0.3, 0.1])
    smoke = obj("car_health_down_smoke", id=cid + "_smoke", active=False,
                position=[0.0, 1.1, 1.8])
    sparks = obj("collision_particle", obj("Sparks", components=[
        comp("ParticleSystem", play_on_awake=False)]), id=cid + "_sparks", position=[0.0, 0.6, 2.1])
    wreck, pieces = wreck_group(cid)
    script = comp(
        "main_car_ai_script",
        horsepower=370.0, steering=50.0, tireGrip=1500.0,
        player_horse_power=1400.0, player_steering=60.0, player_tire_grip=1600.0,
        Drivers=[ref(d) for d in drivers], all_exploding_objects=pieces,
        car_audio_source=ref(cid), car_collision_audiosource=ref(cid), car_horn="car_horn",
        car_collide_sound="car_crash",
        human_collide_sound="car_thud", main_body_collider=ref(cid + "_shell"),
        Body=ref(cid + "_body"), Wheel_Meshes=ref(cid + "_wheel_meshes"),
        Wheel_Colliders=ref(cid + "_wheel_colliders"), Exploded_objects_parent=ref(cid + "_wreck"),
        Sensor_collider=ref(cid + "_sensor"), car_health_down_smoke=ref(cid + "_smoke"),
        collision_particle=ref(cid + "_sparks"), car_Trigger=ref(cid + "_trigger"),
        car_door=ref(cid + "_door"), car_sit_transform=ref(cid + "_seat"),
        center_of_mass=ref(cid + "_com"))
    sensor["id"] = cid + "_sensor"
    trigger["id"] = cid + "_trigger"
    return obj("%s car" % colour,
               obj("Body", shell, id=cid + "_body"),
               obj("Wheel_Meshes", *meshes, id=cid + "_wheel_meshes"),
               obj("Wheel_Colliders", *colliders, id=cid + "_wheel_colliders"),
               wreck, sensor, door, seat, centre, smoke, sparks, trigger,
               id=cid, tag=tag, layer="Vehicles",
               position=position or [0.0, 0.0, -200.0 - 10 * i],
               components=[comp("Rigidbody", mass=mass, drag=0.2, angular_drag=2.0),
                           comp("AudioSource", play_on_awake=False, loop=False),
                           script])


def car_templates():
    return [car_template(i, colour) for i, colour in enumerate(COLOURS)]


# The cars' sounds: the horn, a car-on-car impact and an impact on a building.
CLIPS = {"car_horn": 0.6, "car_crash": 0.5, "car_thud": 0.4}
