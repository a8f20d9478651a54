"""The market's combos, clothes and store (health and stamina upgrades), the combo preview's
dummy fighter in the market room, and the HUD icons of the combos. Every button is bound to
the player's operation or the preview's."""

from .common import button, comp, listener, obj, panel, ref, text
from .controllers import param

PLAYER = ref("player")
COMBOS = (1, 2, 3)
DRESS = "hero_red"  # the dress on sale; its key and its texture share the name


def on_player(message, **arg):
    return listener(PLAYER, message, **arg)


def combo_icons():
    """Shown on the HUD for the combo fought with; the gun icons' list holds them too, so a gun
    taken into the hand hides them."""
    return [obj("Combo %d icon" % n, id="icon_combo%d" % n, active=False,
                components=[comp("Image")]) for n in COMBOS]


def equip_combo(n, name=None, **props):
    return button(name or "Equip combo %d" % n,
                  on_player("fight_combo%d_Equipped" % n, object_arg=ref("icon_combo%d" % n)),
                  **props)


def combos_section():
    reel = ref("dummy_fighter")
    previews = [button("Show combo %d" % n, listener(reel, "Show_Reel_combo%d" % n))
                for n in COMBOS]
    return obj("Combos", *previews,
               equip_combo(1),
               button("Buy combo 2", on_player("fight_combo2_Buy"), id="buy_combo2"),
               equip_combo(2, id="equipped_combo2", active=False),
               button("Buy combo 3", on_player("fight_combo3_Buy"), id="buy_combo3"),
               equip_combo(3, id="equipped_combo3", active=False),
               id="melee_section", active=False)


def quick_combos():
    """The quick-action panel's combo buttons, clickable once the combo is owned."""
    return [equip_combo(n, "Quick combo %d" % n, id="quick_combo%d" % n, interactable=False)
            for n in (2, 3)]


def clothes_section():
    dress = {"string_arg": DRESS}
    return obj("Clothes",
               button("Preview red suit", on_player("just_show_reel_on_player", **dress)),
               button("Buy red suit", on_player("change_material_texture", **dress),
                      id="buy_red_suit"),
               button("Wear red suit", on_player("change_material_texture", **dress),
                      id="equipped_red_suit", active=False),
               id="clothes_section", active=False)


def store():
    """The health and stamina upgrades open over the gun posters."""
    upgrades = panel("Upgrades",
                     text("Health", "", id="health_total"),
                     text("Health price", "", id="health_price"),
                     button("Upgrade health", on_player("health_increment_functionality")),
                     text("Stamina", "", id="stamina_total"),
                     text("Stamina price", "", id="stamina_price"),
                     button("Upgrade stamina", on_player("stamina_increment_functionality")),
                     button("Close store", listener(ref("market_store"), "cross")),
                     id="upgrades", active=False)
    posters = obj("Gun posters", obj("Rifle poster", id="poster_rifle"),
                  obj("Machine gun poster", id="poster_machinegun"))
    opener = button("Open store", listener(ref("market_store"), "open_store"))
    return obj("Store", posters, opener, upgrades, id="market_store", components=[comp(
        "stroreopen", guns_poster_features=[ref("poster_rifle"), ref("poster_machinegun")],
        store=ref("upgrades"))])


def hero_preview():
    """The market's copy of the player, dressed at start in the clothes worn."""
    return obj("Hero preview", id="hero_preview", components=[
        comp("Renderer", material_main_texture="hero_default"),
        comp("market_clothes_start_texture_selection", clothes=["hero_default", DRESS],
             player_clone=ref("hero_preview"))])


def dummy_fighter():
    """In the market room: plays the combo chosen for a second, stands for eight."""
    return obj("Dummy fighter",
               obj("Standing spider", id="standing_spider", active=False),
               obj("Sitting spider", id="sitting_spider"),
               id="dummy_fighter",
               components=[comp("Animator", controller="Dummy", apply_root_motion=False),
                           comp("Melee_combat_system_market_ui",
                                dummy_player_anim=ref("dummy_fighter"),
                                Standing_Spider=ref("standing_spider"),
                                Sitting_Spider=ref("sitting_spider"))])


def dummy_controller():
    return {"parameters": [param("Combo%d" % n, "bool") for n in COMBOS],
            "default_state": "Idle",
            "states": [{"name": "Idle", "length": 1.0, "loop": True}]}


def player_fields():
    return {"price_combo_2": 4000, "price_combo_3": 6000}
