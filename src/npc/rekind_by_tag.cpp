/*
 * Looks a character's tag up in a small table and writes the matching kind and behaviour onto it
 * together, so the pair cannot disagree after a match.
 */
#include "npc/rekind_by_tag.hpp"

#include "npc/enemy_subscribe.hpp"
#include "platform/core/game_object.hpp"

#include <array>
#include <string_view>

namespace hc {

namespace {
struct Rekind {
    std::string_view tag;
    AI_Types kind;
    AI_Behaviour_Actions action;
};
constexpr std::array<Rekind, 4> kRekinds{{
    {"Enemy_Civilian", AI_Types::Civilian_AI, AI_Behaviour_Actions::Fear_and_run},
    {"Enemy_Police", AI_Types::Police_AI, AI_Behaviour_Actions::Melee_Fight_and_shooting},
    {"Enemy_Gangster", AI_Types::Gangster_AI, AI_Behaviour_Actions::Melee_Fight_and_shooting},
    {"Enemy_Army", AI_Types::Army_AI, AI_Behaviour_Actions::Melee_Fight_and_shooting},
}};
} // namespace

bool rekind_by_tag(EnemySubscribe& character) {
    // The first equal tag wins and both fields are written before returning; with no match the
    // character keeps what it had.
    for (const Rekind& k : kRekinds)
        if (character.game_object().compare_tag(k.tag)) {
            character.types_of_ai = k.kind;
            character.ai_behaviour_action = k.action;
            return true;
        }
    return false;
}

} // namespace hc
