"""The city block: a ground slab, a main street along +z with cross streets, and buildings
standing on both sides. Buildings are static boxes (no body) tagged "Buildings" on the
"Buildings" layer; their roofs are solid but not walkable for the navigation mesh."""

from .common import box, comp, obj

GROUND_SIZE = 240.0
BLOCK = 22.0  # building footprint, metres
# Block centres: columns either side of the main street (x in -13..13 is open), rows along z
# with 8 m cross streets between them.
COLUMNS = (-26.0, 26.0, -56.0, 56.0)
ROWS = (-50.0, -20.0, 10.0, 40.0, 70.0)
# Heights cycle through these so the skyline is uneven but the file stays deterministic.
HEIGHTS = (18.0, 30.0, 12.0, 24.0, 40.0, 15.0, 27.0)


def ground():
    return box("Ground", (0.0, -0.5, 0.0), (GROUND_SIZE, 1.0, GROUND_SIZE), tag="Untagged",
               layer="Ground")


def buildings():
    out = []
    n = 0
    for ci, x in enumerate(COLUMNS):
        for ri, z in enumerate(ROWS):
            h = HEIGHTS[n % len(HEIGHTS)]
            side = "W" if x < 0 else "E"
            out.append(box("Building %s%d-%d" % (side, abs(int(x)), ri + 1), (x, h / 2, z),
                           (BLOCK, h, BLOCK), tag="Buildings", layer="Buildings"))
            n += 1
    return obj("City", *out, components=[comp("NavMeshArea", area=-1)])


def navigation():
    # Cells of 0.4 m keep the build of the 240 m slab quick while the street stays wide. The
    # crowd walks every slot each frame, so it holds what one block's population needs rather
    # than the default thousand.
    return obj("Navigation", components=[comp("NavMeshSettings", agent_radius=0.4,
                                                   cell_size=0.4, cell_height=0.2,
                                                   max_agents=256)])
