"""The game's canvas: the HUD (cash, ammunition counter, crosshair, stamina, the quick-action
panel and its button, money notices, the stamina panels, the menu button), the tutorial
pointers and the market page whose labels the player's start-up fills in."""

from . import market as goods
from . import panels
from . import drive, health_hud
from .common import button, comp, listener, obj, panel, ref, set_active, text
from .guns import GUNS

PLAYER = ref("player")
MONEY_NOTICES = 3


def market_gun_ids(gun):
    """The controller's `guns` entry fields that point into the market page."""
    n = gun.name
    return {
        "gun_price_text": ref("price_" + n),
        "gun_damage_text_store": ref("damage_" + n),
        "gun_max_damage_text_store": ref("max_damage_" + n),
        "damage_increment_cost_text_store": ref("damage_cost_" + n),
        "damage_increment_btn": ref("damage_btn_" + n),
        "gun_clipsize_text_store": ref("clip_" + n),
        "gun_max_clipsize_text_store": ref("max_clip_" + n),
        "clipsize_increment_cost_text_store": ref("clip_cost_" + n),
        "clipsize_increment_btn": ref("clip_btn_" + n),
        "gun_bullets_text_store": ref("bullets_" + n),
        "bullets_increment_cost_text_store": ref("bullets_cost_" + n),
        "bullets_increment_btn": ref("bullets_btn_" + n),
        "gun_range_text_store": ref("range_" + n),
        "gun_max_range_text_store": ref("max_range_" + n),
        "range_increment_cost_text_store": ref("range_cost_" + n),
        "range_increment_btn": ref("range_btn_" + n),
        "buy_btn": ref("buy_" + n),
        "Eqp_btn": ref("equip_" + n),
    }


def market_gun(gun):
    n = gun.name

    def label(title, what):
        return text(title, "", id=what + "_" + n)

    def on_player(message):
        return listener(PLAYER, message, string_arg=n)

    # The detail page's last child is its Buy button: the gun tabs switch it on and off. The
    # upgrade buttons share their names across pages: a script clicks them by path.
    return obj(n + " details",
               label("Price", "price"),
               label("Damage", "damage"), label("Max damage", "max_damage"),
               label("Damage cost", "damage_cost"),
               button("Damage upgrade", on_player("damage_increment_store"),
                      id="damage_btn_" + n, interactable=False),
               label("Clip size", "clip"), label("Max clip size", "max_clip"),
               label("Clip size cost", "clip_cost"),
               button("Clip size upgrade", on_player("clipsize_increment_store"),
                      id="clip_btn_" + n, interactable=False),
               label("Bullets", "bullets"), label("Bullets cost", "bullets_cost"),
               button("Bullets upgrade", on_player("bullets_increment_store"),
                      id="bullets_btn_" + n, interactable=False),
               label("Range", "range"), label("Max range", "max_range"),
               label("Range cost", "range_cost"),
               button("Range upgrade", on_player("gunrange_increment_store"),
                      id="range_btn_" + n, interactable=False),
               button("Equip " + n, on_player("Equipped"), id="equip_" + n, active=False),
               button("Buy " + n, on_player("Buy"), id="buy_" + n),
               id="details_" + n, active=gun is GUNS[0])


def gun_tabs():
    """One tab per gun, named like it: showing its page hides the others."""
    def tab(gun):
        return obj(gun.name, id="tab_" + gun.name, components=[
            comp("Button", on_click=[listener(ref("tab_" + gun.name), "press")]),
            comp("gun_on", gun_detail=ref("details_" + gun.name),
                 other_gun_details=[ref("details_" + g.name) for g in GUNS if g is not gun],
                 pistol_btn_guidence=ref("pistol_btn_guidence"),
                 pistol_buy_guidence=ref("pistol_buy_guidence"),
                 money_guidence=ref("money_guidence")),
        ])
    return obj("Gun tabs", *[tab(g) for g in GUNS])


def market():
    sections = [button("Guns section", panels.on_ui("guns_button_clicked")),
                button("Clothes section", panels.on_ui("clothes_button_clicked")),
                button("Combos section", panels.on_ui("Melee_Combat_button_clicked"))]
    close = button("Close market", panels.on_ui("Market_Exit_btn"))
    # The three sections start hidden; a section button shows one at a time.
    return panel("Market", text("Market cash", "$0", id="market_cash"),
                 text("Market offer", "", id="market_offer"),
                 button("Market cash video", panels.on_ui("show_rewarded_to_collect_money")),
                 *sections, gun_tabs(),
                 obj("Guns", *[market_gun(g) for g in GUNS], id="guns_section", active=False),
                 goods.combos_section(), goods.clothes_section(), goods.store(),
                 goods.hero_preview(), close, id="market", active=False)


def quick_action_panel():
    gun_buttons = [button("Quick " + g.name,
                          listener(PLAYER, "Equipped_guns_for_instant_action", string_arg=g.name),
                          id="quick_" + g.name, interactable=False)
                   for g in GUNS]
    combos = goods.quick_combos()
    close = button("Close quick action", listener(PLAYER, "cross_instant_action_panel"))
    return panel("Quick action", *gun_buttons, *combos, close, id="quick_action", active=False)


def stamina_panels():
    empty = panel("No stamina", text("Notice", "Out of stamina"), id="no_stamina", active=False)
    offer = panel("Refill stamina",
                  button("Watch for full stamina",
                         listener(PLAYER, "continue_watch_reward_fillup_stamina")),
                  button("Watch for half stamina",
                         listener(PLAYER, "continue_watch_reward_fillup_stamina_50")),
                  button("No thanks", listener(PLAYER, "cross_reward_panel")),
                  id="stamina_offer", active=False)
    return [empty, offer]


def tutorial_guides():
    names = ("move_joystick_guide", "overview_joystick_guide", "run_joystick_guide",
             "fly_btn_guide", "instant_selection_guidence", "instant_pistol_selection_guidence",
             "jump_joystick_guide", "rotate_cam_guide", "pistol_btn_guidence",
             "pistol_buy_guidence", "money_guidence", "exit_market_guidence",
             "market_button_guidence", "guns_selection_guidence")
    return obj("Tutorial guides", *[obj(n, id=n, active=False) for n in names])


def hud():
    ammo = obj("Ammo", text("Clip", "0", id="ammo_clip"), text("Reserve", " / 0", id="ammo_reserve"),
               id="ammo", active=False,
               components=[comp("ScreenTransform", position=[1700.0, 980.0, 0.0],
                                size=[200.0, 60.0, 0.0])])
    # Pinned to the centre of the 1920 x 1080 screen, where shots are aimed.
    crosshair = obj("Crosshair image", id="crosshair_image", components=[
        comp("ScreenTransform", position=[960.0, 540.0, 0.0], size=[64.0, 64.0, 0.0]),
        comp("Image"),
        comp("Animator", controller="Crosshair", apply_root_motion=False),
    ])
    icons = obj("Gun icons", *[obj(g.name, id="icon_" + g.name, active=False,
                                   components=[comp("Image")]) for g in GUNS],
                *goods.combo_icons())
    notices = obj("Money notices", *[text("Money notice %d" % (i + 1), "", id="money_%d" % i,
                                          active=False) for i in range(MONEY_NOTICES)])
    # Take-off and landing swap places; the laser fires while its button is held down.
    laser = obj("Laser button", components=[comp(
        "Button", on_click=[], on_pointer_down=[listener(PLAYER, "laser_btn_down")],
        on_pointer_up=[listener(PLAYER, "laser_btn_up")])])
    power_buttons = [button("Fly on", listener(PLAYER, "fly_click"), id="fly_on_btn"),
                     button("Fly off", listener(PLAYER, "fly_off"), id="fly_off_btn",
                            active=False),
                     laser]
    vehicle_buttons = [drive.drive_button(), drive.ride_button(),
                       button("Kick", listener(PLAYER, "super_kick"), id="kick_btn",
                              active=False)]
    return panel("HUD",
                 text("Cash", "$0", id="cash_text"),
                 text("Cash gameplay", "0", id="cash_gameplay"),
                 ammo, crosshair, icons, notices,
                 obj("Stamina bar", id="stamina_bar", components=[comp("Image", fill_amount=1.0)]),
                 button("Quick action button", listener(PLAYER, "Instant_action")),
                 button("Combo", listener(PLAYER, "combo")),
                 quick_action_panel(),
                 *stamina_panels(),
                 *power_buttons,
                 *vehicle_buttons,
                 *drive.hud_panels(),
                 *health_hud.hud_objects(),
                 button("Menu button", listener(PLAYER, "menu")),
                 button("Shop button", panels.on_ui("market_btn_click")),
                 *panels.hud_buttons(),
                 id="hud")


def canvas():
    return obj("Canvas", hud(), market(), panels.pause_panel(), panels.settings_panel(),
               panels.quick_buy_panel(), tutorial_guides())


def player_fields():
    """The controller's fields that point into the canvas."""
    return {
        "clothes_system": [{"texture": goods.DRESS, "amount_to_buy_this_dress": 3000,
                            "buy_button": ref("buy_red_suit"),
                            "equipped_btn": ref("equipped_red_suit")}],
        "clothes_texture": ["hero_default", "hero_red"],
        "Player_clone_render_market": ref("hero_preview"),
        "total_health_text_show": ref("health_total"),
        "total_stamina_text_show": ref("stamina_total"),
        "show_price_btn_health_text": ref("health_price"),
        "show_price_btn_stamina_text": ref("stamina_price"),
        "buy_combo2_btn": ref("buy_combo2"),
        "Equipped_combo2_btn": ref("equipped_combo2"),
        "buy_combo3_btn": ref("buy_combo3"),
        "Equipped_combo3_btn": ref("equipped_combo3"),
        "total_score_market": ref("market_cash"),
        "total_score_gameplay": ref("cash_gameplay"),
        "money_informer_text": [ref("money_%d" % i) for i in range(MONEY_NOTICES)],
        "car_drive_btn": ref("drive_btn"),
        "bike_drive_btn": ref("ride_btn"),
        "kick_btn": ref("kick_btn"),
        "flyon_btn": ref("fly_on_btn"),
        "flyoff_btn": ref("fly_off_btn"),
        "move_joystick_guide": ref("move_joystick_guide"),
        "overview_joystick_guide": ref("overview_joystick_guide"),
        "run_joystick_guide": ref("run_joystick_guide"),
        "fly_btn_guide": ref("fly_btn_guide"),
        "crosshair_ui_anim": ref("crosshair_image"),
        "bullets_counter_object": ref("ammo"),
        "bullets_in_clip_remain": ref("ammo_clip"),
        "total_bullets": ref("ammo_reserve"),
        "instant_selection_icons": [ref("icon_" + g.name) for g in GUNS] +
                                   [ref("icon_combo%d" % n) for n in goods.COMBOS],
        "instant_action_gun_combo_panel": ref("quick_action"),
        "instant_gun_buttons": [ref("quick_" + g.name) for g in GUNS],
        "Combo_2_instant_btn": ref("quick_combo2"),
        "Combo_3_instant_btn": ref("quick_combo3"),
        "instant_selection_guidence": ref("instant_selection_guidence"),
        "instant_pistol_selection_guidence": ref("instant_pistol_selection_guidence"),
        "player_stamina_bar": ref("stamina_bar"),
        "no_stamina_panel": ref("no_stamina"),
        "watch_video_get_full_stamina": ref("stamina_offer"),
        "buy_gun_guidence_btn": ref("pistol_buy_guidence"),
        "exit_market_guidence": ref("exit_market_guidence"),
        **goods.player_fields(),
        **health_hud.player_fields(),
    }
