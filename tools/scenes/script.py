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
    from .script_drive import DURATION as drive, drive_steps
    from .script_traffic import traffic_steps
    from .script_wreck import wreck_steps

    events = [
        at(3.5, click="Play"),
        at(4.0, click="Hero"),
    ]
    # Walk up the street onto the pistol lying ahead; the pickup draws it.
    events += stick(7.0, v=1.0)
    events += stick(10.0)
    # Aim and fire through a clip and its reload, then walk on a few steps still aiming.
    events += [at(10.8, joystick="Rotate", touched=True, x=0.2, y=0.0)]
    # Half the second clip is kept, so a second play still has rounds for the crossing.
    events += stick(16.0, v=0.6)
    events += [at(16.4, joystick="Rotate", touched=False)]
    events += stick(17.5)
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
    # The crossing ahead: shoot the pedestrian standing there; the people around flee or fight
    # back (the officer shoots, the brawlers close in), then walk over the cash the body left.
    # Look back up the street first (the camera turned away above).
    events += [at(33.0, axis="Mouse X", value=-1.0), at(34.5, axis="Mouse X", value=0.0),
               at(34.5, axis="Mouse Y", value=-0.4), at(35.05, axis="Mouse Y", value=0.0)]
    events += [at(35.5, joystick="Rotate", touched=True, x=0.0, y=0.0),
               at(36.0, joystick="Rotate", touched=False)]
    # The brawlers that closed in take a clip; then the walk up to where the body lies.
    events += [at(44.0, joystick="Rotate", touched=True, x=0.0, y=0.0),
               at(47.0, joystick="Rotate", touched=False)]
    events += stick(47.5, v=1.0, h=0.1)
    # A brawler who kept on punching is knocked out with the Combo button's chain: its first
    # blow, the super punch, throws him; the rest of the chain swings on.
    events += [at(50.0, click="Combo"), at(50.8, click="Combo")]
    events += stick(54.0)
    # Super powers: take off and fly ahead for a while, land, burn with the laser eyes, then
    # run at flash speed while the world slows down.
    events += [at(56.0, click="Fly on")]
    events += stick(56.5, v=1.0)
    events += stick(58.5)
    events += [at(59.0, click="Fly off")]
    events += [at(59.6, axis="Mouse Y", value=0.8), at(60.1, axis="Mouse Y", value=0.0),
               at(60.5, hold="Laser button"), at(62.0, let_go="Laser button"),
               at(62.2, axis="Mouse Y", value=-0.8), at(62.7, axis="Mouse Y", value=0.0)]
    events += stick(63.0, v=1.0)
    events += [at(63.0, press="Flash"), at(64.5, release="Flash")]
    events += stick(65.0)
    events += consent()
    # Crimes up to five stars, then death and a paid revival.
    events += wanted_and_revival(74.0)
    # The revival keeps the camera as the fall left it: looking 79 degrees east of north, as
    # the steps that follow expect.
    # Traffic brakes and honks for the player standing in the road.
    events += traffic_steps(154.0)
    # The player shoots a parked car until it explodes.
    events += wreck_steps(174.0)
    # A parked car taken from its driver and driven, then a motorbike ridden.
    events += drive_steps(194.0)
    # A car braking in the near lane can shove him off the seat: a step to the right, back in
    # front of the door, before Drive is pressed.
    events += stick(201.55, v=0.0, h=1.0)
    events += stick(202.15)
    # The pause panel, the market and the way back to the menu.
    t = 194.0 + drive
    events += pause_and_settings(t)
    events += market_guns(t + 6.5)
    events += market_goods(t + 10.5)
    # More rounds for the pistol, so the next play still has some left for the crossing.
    events += [at(t + 17.5, click="Guns section"),
               at(t + 18.0, click="/Canvas/Market/Gun tabs/Pistol"),
               at(t + 18.25, click="/Canvas/Market/Guns/Pistol details/Bullets upgrade"),
               at(t + 18.5, click="Equip Pistol"), at(t + 19.0, click="Close market")]
    events += back_to_the_menu(t + 20.0)
    # The yard's arcade car reads the same two axes as the player's mover, so it has rolled up
    # the yard with each walk and stands at its north wall. Back it out turning (reversing
    # steers the other way), drive off to the left, and let it roll to a stop. (The player
    # walks a few steps on the spot meanwhile.)
    events += axes(67.5, v=-1.0, h=0.6)
    events += axes(70.5, v=1.0, h=-0.5)
    events += axes(72.5)
    return {"events": events}


def pause_and_settings(t):
    """Pause; watch the pause panel's cash video (the game stands still while it plays); lower
    the quality, which lowers the population limits; resume."""
    return [at(t, click="Pause button"),
            at(t + 0.5, click="Pause cash video"),
            at(t + 5.0, click="Settings"),
            at(t + 5.5, click="Low quality"),
            at(t + 6.0, click="Resume")]


def market_guns(t):
    """Into the market: buy the revolver and upgrade each of its values once. The upgrade
    buttons share their names: clicked by path."""
    page = "/Canvas/Market/Guns/Rivolver details/"
    return [at(t, click="Shop button"),
            at(t + 0.5, click="Guns section"),
            at(t + 1.0, click="/Canvas/Market/Gun tabs/Rivolver"),
            at(t + 1.5, click="Buy Rivolver"),
            at(t + 2.0, click=page + "Damage upgrade"),
            at(t + 2.5, click=page + "Clip size upgrade"),
            at(t + 3.0, click=page + "Bullets upgrade"),
            at(t + 3.5, click=page + "Range upgrade")]


def market_goods(t):
    """Preview, buy and fight with the second combo; preview, buy and wear the red suit;
    raise health and stamina in the store. A later run owns the combo and the suit (their
    Buy buttons are gone) and pays twice as much for each upgrade."""
    return [at(t + 0.5, click="Combos section"),
            at(t + 1.0, click="Show combo 2"),
            at(t + 1.5, click="Buy combo 2"),
            at(t + 2.0, click="Equip combo 2"),
            at(t + 2.5, click="Clothes section"),
            at(t + 3.0, click="Preview red suit"),
            at(t + 3.5, click="Buy red suit"),
            at(t + 4.0, click="Wear red suit"),
            at(t + 4.5, click="Open store"),
            at(t + 5.0, click="Upgrade health"),
            at(t + 5.5, click="Upgrade stamina"),
            at(t + 6.0, click="Close store")]


def consent():
    """The privacy consent, accepted when the menu first shows after the splash; a later run
    finds it given and the panel hidden (the click then finds no button)."""
    return [at(3.3, click="Accept")]


def back_to_the_menu(t):
    """Back to the menu (a second advert manager comes with it and removes itself); a cash
    video there is skipped half-way, which the menu pays all the same; then quit through the
    exit panel, which shows an interstitial."""
    return [at(t, click="Menu button"),
            at(t + 2.0, click="Rate us"),
            at(t + 2.5, advert="rewarded", will="skip"),
            at(t + 2.5, click="Watch video"),
            at(t + 3.0, click="Watch for cash"),
            at(t + 8.0, click="Exit"),
            at(t + 9.0, click="Yes")]


def wanted_and_revival(t0):
    """Crimes up to five stars, the police on foot, the player's death and a paid revival.
    The laser burns the crowd on the corner ahead, then, turning on round, the people behind
    down the street (each kill is a crime: one, two, three, four stars, and five at the
    eighteenth); it is let go before the stamina runs out, and the refill video is watched in
    case its offer shows. A second, wider sweep back over the street burns one more, which
    holds the five stars while the police close in. Walking on towards the police and soldiers
    brought on foot, the player is shot down; the health video is declined, the lose panel pays
    a third of the cash for the revival, and two seconds later he stands at his start. The
    offer and the revival buttons are pressed every second through the time the player may
    fall: a button that is not showing is not pressed. Times are from `t0`."""
    t = t0 - 66.0
    events = [at(t + 66.0, hold="Laser button"), at(t + 66.0, axis="Mouse X", value=0.3),
              at(t + 73.0, axis="Mouse X", value=0.1),
              at(t + 74.3, let_go="Laser button"), at(t + 74.3, axis="Mouse X", value=0.0),
              at(t + 75.5, click="Watch for full stamina"),
              at(t + 79.0, hold="Laser button"), at(t + 79.0, axis="Mouse X", value=-0.3),
              at(t + 83.5, let_go="Laser button"), at(t + 83.5, axis="Mouse X", value=0.0),
              at(t + 84.5, click="Watch for full stamina")]
    events += stick(t + 85.0, v=0.6)
    events += stick(t + 98.0)
    # The police take a while to close in, longer when the health was raised in the store: the
    # window runs well past the fall of a second play, and on into the traffic step should the
    # player have wandered out of the police's sight. It opens a while after the earliest fall:
    # by then the soldiers who shot him have given up, and do not follow him to his start.
    for i in range(46):
        when = t + 114.0 + i
        events += [at(when, click="Decline health video"),
                   at(when + 0.5, click="Revive for cash")]
    return events
