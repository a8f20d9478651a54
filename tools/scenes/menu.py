"""The menu scene: splash, main menu, the character choice and the loading bar."""

from .adverts import advert_manager
from .common import button, comp, obj, set_active


def menu_scene():
    canvas = obj(
        "Canvas",
        obj("Splash", id="splash",
            components=[comp("Panel"), comp("splash_screen_script", main_menu_things="#main_menu")]),
        obj("Main menu", button("Play", set_active("#characters")),
            id="main_menu", active=False, components=[comp("Panel")]),
        obj("Characters", button("Hero", set_active("#loading")),
            id="characters", active=False, components=[comp("Panel")]),
        obj("Loading", obj("Bar", id="loading_bar", components=[comp("Image", fill_amount=0.0)]),
            id="loading", active=False,
            components=[comp("Panel"),
                        comp("Change_Scene_Loading_bar", loadingProgbar="#loading_bar",
                             scene_name="Game")]),
    )
    startup = obj("Startup", components=[
        comp("save_splash", splash="#splash", menu="#main_menu", save=0),
        comp("initialize"),
    ])
    return {"scene": "Menu", "objects": [advert_manager(), startup, canvas]}
