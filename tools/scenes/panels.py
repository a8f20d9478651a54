"""The game scene's panels run by the UI manager: pause (with a cash video), the graphics
settings with their population limits, the quick purchases, and the market room with its own
camera. The market page itself is in hud.py."""

from .common import button, comp, listener, obj, panel, ref, set_active, text

UI = ref("ui_manager")


def on_ui(message):
    return listener(UI, message)


def pause_panel():
    return panel("Pause",
                 text("Pause cash", "0", id="pause_cash"),
                 text("Pause offer", "", id="pause_offer"),
                 button("Resume", on_ui("resume_pause")),
                 button("Settings", on_ui("settings")),
                 button("Pause cash video", on_ui("show_rewarded_to_collect_money")),
                 button("Market", on_ui("market_btn_click")),
                 id="pause_panel", active=False)


def settings_panel():
    return panel("Game settings",
                 button("Great quality", on_ui("Great_Quality")),
                 button("Normal quality", on_ui("Normal_Quality")),
                 button("Low quality", on_ui("Low_Quality")),
                 button("Very low quality", on_ui("VeryLow_Quality")),
                 button("Close settings", on_ui("settingsoff")),
                 id="game_settings", active=False)


def quick_buy_panel():
    return panel("Quick buy",
                 button("Buy health now",
                        listener(ref("player"), "health_increment_functionality")),
                 button("Close quick buy", set_active(ref("quick_buy"), False)),
                 id="quick_buy", active=False)


def hud_buttons():
    """What the HUD offers: pausing, the quick purchases and a cash video with its offer."""
    return [button("Pause button", on_ui("pause_panel")),
            button("Quick buy button", on_ui("instant_buy_things")),
            text("Play offer", "", id="play_offer"),
            button("Cash video", on_ui("show_rewarded_to_collect_money"))]


def market_room(*contents):
    """The room the market is shown in, with its own camera (not the main one)."""
    camera = obj("Market camera", position=[0.0, 1.6, -3.0],
                 components=[comp("Camera", field_of_view=50.0)])
    return obj("Market room", camera, *contents, id="market_room", active=False,
               position=[0.0, -100.0, 0.0])


def ui_manager():
    return obj("UI manager", id="ui_manager", components=[comp(
        "UI_Manager",
        market_button_guidence=ref("market_button_guidence"),
        Guns_selection_guidence=ref("guns_selection_guidence"),
        pistol_btn_guidence=ref("pistol_btn_guidence"),
        market_exit_btn_guidence=ref("exit_market_guidence"),
        pausepanel=ref("pause_panel"), settings_panel=ref("game_settings"),
        player_cam=ref("main_camera"), selection_ui=ref("hud"),
        market_room_with_cam=ref("market_room"), market_ui=ref("market"),
        guns_system=ref("guns_section"), clothes_system=ref("clothes_section"),
        melee_combat_system=ref("melee_section"),
        total_score_pausepanel=ref("pause_cash"), total_score_market=ref("market_cash"),
        text_mesh_reward_money_decide_text_pause=ref("pause_offer"),
        text_mesh_reward_money_decide_text_pause_gameplay=ref("play_offer"),
        text_mesh_reward_money_decide_text_market=ref("market_offer"),
        instant_buy_things_panel=ref("quick_buy"))])
