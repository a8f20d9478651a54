"""The HUD's wanted stars and health: the star image the population manager fills a fifth per
star, the health bar, the offer to refill health by a video that freezes the game when health
runs out, and the lose panel with its two revivals (a third of the cash, or a video)."""

from .common import button, comp, listener, obj, panel, ref, text

PLAYER = ref("player")


def star_image():
    return obj("Wanted stars", id="police_stars", components=[
        comp("ScreenTransform", position=[960.0, 1040.0, 0.0], size=[300.0, 50.0, 0.0]),
        comp("Image", fill_amount=0.0),
    ])


def health_bar():
    return obj("Health bar", id="health_bar", components=[
        comp("ScreenTransform", position=[220.0, 1040.0, 0.0], size=[300.0, 30.0, 0.0]),
        comp("Image", fill_amount=1.0),
    ])


def health_offer():
    return panel("Refill health",
                 text("Offer", "Watch a video to get your health back"),
                 button("Watch for health", listener(PLAYER, "continue_get_health_reward")),
                 button("Decline health video", listener(PLAYER, "cross_health_reward")),
                 id="health_offer", active=False)


def lose_panel():
    return panel("Lose panel",
                 text("Wasted", "You died"),
                 text("Revival price", "", id="money_deduction"),
                 button("Revive for cash", listener(PLAYER, "Retrieve_with_money"),
                        id="retrieve_money"),
                 button("Revive by video", listener(PLAYER, "Retrieve_With_Rewarded_video"),
                        id="retrieve_rewarded"),
                 id="lose_panel", active=False)


def hud_objects():
    return [star_image(), health_bar(), health_offer(), lose_panel()]


def player_fields():
    return {
        "player_health_bar": ref("health_bar"),
        "watch_video_get_health": ref("health_offer"),
        "lose_panel": ref("lose_panel"),
        "money_deduction_text": ref("money_deduction"),
        "retrieve_money_btn": ref("retrieve_money"),
        "retrieve_rewarded_btn": ref("retrieve_rewarded"),
    }
