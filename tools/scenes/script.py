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


def axes(t, v=0.0, h=0.0):
    """The two analogue axes alone, without the move stick."""
    return [at(t, axis="Vertical", value=v), at(t, axis="Horizontal", value=h)]


def default_script():
    events = [
        at(3.5, click="Play"),
        at(4.0, click="Hero"),
    ]
    # Walk up the street onto the pistol lying ahead; the pickup draws it.
    events += stick(7.0, v=1.0)
    events += stick(10.0)
    # Aim and fire through a clip and its reload, then walk on a few steps still aiming.
    events += [at(10.8, joystick="Rotate", touched=True, x=0.2, y=0.0)]
    events += stick(16.0, v=0.6)
    events += stick(17.5)
    events += [at(18.0, joystick="Rotate", touched=False)]
    # Run up the street over the rifle, which the character draws on the way, then stop.
    events += stick(19.0, v=1.0)
    events += [at(19.0, press="Run"), at(22.0, release="Run")]
    events += stick(22.5)
    # Jump on the spot.
    events += [at(23.5, press="Jump"), at(23.6, release="Jump")]
    # Look around, then walk a little to the side of where the camera looks.
    events += [at(25.0, axis="Mouse X", value=1.0), at(26.5, axis="Mouse X", value=0.0),
               at(26.5, axis="Mouse Y", value=0.4), at(27.0, axis="Mouse Y", value=0.0)]
    events += stick(27.5, v=0.5, h=0.5)
    events += stick(29.5)
    # Swap back to the pistol from the quick-action panel, then browse the market's gun tabs.
    # Buttons that share a name with a gun are clicked by their path.
    events += [at(30.0, click="Quick action button"), at(30.5, click="Quick Pistol"),
               at(31.0, click="Shop button"), at(31.5, click="/Canvas/Market/Gun tabs/Rifle"),
               at(32.0, click="/Canvas/Market/Gun tabs/Pistol"), at(32.5, click="Close market")]
    # The yard's arcade car reads the same two axes as the player's mover, so it has rolled up
    # the yard with each walk and stands at its north wall. Back it out turning (reversing
    # steers the other way), drive off to the left, and let it roll to a stop. (The player
    # walks a few steps on the spot meanwhile.)
    events += axes(34.0, v=-1.0, h=0.6)
    events += axes(37.0, v=1.0, h=-0.5)
    events += axes(39.0)
    return {"events": events}
