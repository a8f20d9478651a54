"""The menu scene: the advert manager, the splash, the main menu with its consent panel, cash
video, settings, outside pages and exit, the character choice and the loading bars."""

from .adverts import advert_manager
from .common import button, comp, listener, obj, panel, ref, set_active, text

MENU = ref("main_menu")


def on_menu(message):
    return listener(MENU, message)


def loading_panel(name, id, bar_id):
    return obj(name, obj("Bar", id=bar_id, components=[comp("Image", fill_amount=0.0)]),
               id=id, active=False,
               components=[comp("Panel"),
                           comp("Change_Scene_Loading_bar", loadingProgbar=ref(bar_id),
                                scene_name="Game")])


def main_menu():
    consent = panel("Consent", text("Consent text", "We use your data to show adverts."),
                    button("Accept", on_menu("gdpr_yes")), id="gdpr")
    return obj(
        "Main menu",
        text("Menu cash", "", id="menu_cash"),
        text("Video offer amount", "+0", id="menu_offer"),
        button("Play", on_menu("play_btn_sound"), on_menu("Play_btn")),
        button("Settings", on_menu("Settings_btn")),
        button("Watch video", on_menu("rewarded_video_prompt")),
        button("Rate us", on_menu("RateUs")),
        button("More games", on_menu("MoreApps")),
        button("Privacy policy", on_menu("privacy_policy_btn")),
        button("Video channel", on_menu("youtube_sharing_btn")),
        button("Exit", on_menu("Exit_Game")),
        consent,
        id="main_menu", active=False,
        components=[comp("Panel"), comp("AudioSource"), comp(
            "menu_manager",
            text_mesh_money_score=ref("menu_cash"),
            text_mesh_reward_money_decide_text=ref("menu_offer"),
            settings_panel=ref("menu_settings"),
            audio_source=MENU, btn_sound_clip="button_click",
            loading_panel_scene1=ref("loading"), loading_panel_scene2=ref("loading_second"),
            gdpr_panel=ref("gdpr"),
            character_Selection_panel=ref("characters"),
            ad_prompt=ref("video_offer"),
            internet_panel=ref("internet_notice"),
            ExitPanel=ref("exit_panel"))])


def side_panels():
    settings = panel("Settings panel",
                     button("Great quality", on_menu("great_quality_seeting")),
                     button("Normal quality", on_menu("normal_quality_seeting")),
                     button("Low quality", on_menu("low_quality_seeting")),
                     button("Very low quality", on_menu("verylow_quality_seeting")),
                     button("Close settings", on_menu("Exit_Settings_btn")),
                     id="menu_settings", active=False)
    offer = panel("Video offer", text("Video offer text", "Watch a video for cash"),
                  button("Watch for cash", on_menu("show_rewarded_to_collect_money"),
                         set_active(ref("video_offer"), False)),
                  button("No thanks", set_active(ref("video_offer"), False)),
                  id="video_offer", active=False)
    internet = panel("Internet notice", text("Internet text", "Connect to the internet"),
                     button("OK", on_menu("ok")), id="internet_notice", active=False)
    exit_panel = panel("Exit panel", text("Exit question", "Quit the game?"),
                       button("Yes", on_menu("ExitYes")),
                       button("No", set_active(ref("exit_panel"), False)),
                       id="exit_panel", active=False)
    characters = panel("Characters",
                       button("Hero", on_menu("superboy_scene")),
                       # The second character's scene comes after the video offer's pause.
                       button("Falcon", on_menu("Falcon_scene_reward")),
                       button("Back", on_menu("back_btn")),
                       id="characters", active=False)
    return [settings, offer, internet, exit_panel, characters]


def menu_scene():
    canvas = obj(
        "Canvas",
        obj("Splash", id="splash",
            components=[comp("Panel"), comp("splash_screen_script", main_menu_things="#main_menu")]),
        main_menu(),
        *side_panels(),
        loading_panel("Loading", "loading", "loading_bar"),
        loading_panel("Loading second", "loading_second", "loading_bar_second"),
    )
    startup = obj("Startup", components=[
        comp("save_splash", splash="#splash", menu="#main_menu", save=0),
        comp("initialize"),
    ])
    return {"scene": "Menu", "assets": {"clips": {"button_click": {"length": 0.1}}},
            "objects": [advert_manager(), startup, canvas]}
