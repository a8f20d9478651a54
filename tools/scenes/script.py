"""The default input script of `herocity play`: the start-up clicks, then a walk through the
game scene. Times are seconds of real time since launch; the game scene is entered at about
6 s (the menu's 3 s splash, then the 2 s the loading bar holds the scene back)."""


def at(t, **event):
    e = {"at": t}
    e.update(event)
    return e


def stick(t, v=0.0, h=0.0):
    """The move stick: the joystick "Move" and the axes the mover reads."""
    touched = v != 0.0 or h != 0.0
    return [at(t, axis="Vertical", value=v), at(t, axis="Horizontal", value=h),
            at(t, joystick="Move", touched=touched, x=h, y=v)]


def default_script():
    events = [
        at(3.5, click="Play"),
        at(4.0, click="Hero"),
    ]
    # Walk up the street onto the pistol lying ahead; the pickup draws it.
    events += stick(7.0, v=1.0)
    events += stick(10.0)
    # Aim and fire through a clip and its reload, then a few more rounds.
    events += [at(10.8, joystick="Rotate", touched=True, x=0.2, y=0.0),
               at(12.0, axis="Mouse X", value=0.5), at(12.5, axis="Mouse X", value=0.0)]
    events += [at(17.5, joystick="Rotate", touched=False)]
    # Run up the street (onto the rifle), then stop.
    events += stick(18.0, v=1.0)
    events += [at(18.0, press="Run"), at(21.0, release="Run")]
    events += stick(21.5)
    # Jump on the spot.
    events += [at(22.5, press="Jump"), at(22.6, release="Jump")]
    # Look around, then walk a little to the side.
    events += [at(24.0, axis="Mouse X", value=1.0), at(25.5, axis="Mouse X", value=0.0),
               at(25.5, axis="Mouse Y", value=0.4), at(26.0, axis="Mouse Y", value=0.0)]
    events += stick(26.5, v=0.5, h=0.5)
    events += stick(28.5)
    return {"events": events}
