/*
 * Holds the constant table that decides what a picture shows and in which colour and symbol, and
 * answers look-ups in it. The rows have static storage, so the row pointers handed out stay valid
 * for the whole run and the picture data can keep them. Row order carries meaning twice: the scene
 * reader stops at the first row that matches, and it later sorts areas by row address to get their
 * drawing order. Look-ups by name are linear scans that compare group and kind, and events use the
 * same scan within their own group.
 */
#include "platform/picture/picture_style.hpp"

#include <array>

namespace hc {

namespace {

using G = PictureGroup;
using S = PictureSymbol;

// Static geometry is muted so that people, cars and events stand out on it. Characters and cars
// take the first row that matches, so refinements (a thug is a civilian or gangster of another
// kind; a parked car is a city car standing still) come before the rows they refine.
constexpr std::array kStyles{
    // Static geometry, drawn in this order (the ground under everything).
    PictureStyle{G::area, "ground", "ground", {226, 223, 210}, S::fill, {.layer = "Ground"}},
    PictureStyle{G::area, "road", "road", {196, 196, 196}, S::fill, {.name_prefix = "Road"}},
    PictureStyle{
        G::area, "sidewalk", "sidewalk", {214, 208, 196}, S::fill, {.name_prefix = "Sidewalk"}},
    PictureStyle{G::area, "building", "building", {160, 166, 184}, S::fill, {.tag = "Buildings"}},
    PictureStyle{G::area, "obstacle", "other solid", {190, 182, 164}, S::fill, {}},

    // Waypoint paths: walkers' paths are named so; every other path is a car path.
    PictureStyle{G::path,
                 "walking path",
                 "walking path",
                 {110, 170, 110},
                 S::line,
                 {.name_prefix = "Walk", .component = "Path_maker"}},
    PictureStyle{
        G::path, "car path", "car path", {130, 130, 200}, S::line, {.component = "Path_maker"}},

    PictureStyle{G::character,
                 "thug",
                 "thug",
                 {140, 86, 75},
                 S::dot,
                 {.component = "EnemySubscribe", .field = "types_of_ai", .value = "Thugs_AI"}},
    PictureStyle{
        G::character, "civilian", "civilian", {44, 160, 44}, S::dot, {.tag = "Enemy_Civilian"}},
    PictureStyle{
        G::character, "gangster", "gangster", {148, 103, 189}, S::dot, {.tag = "Enemy_Gangster"}},
    PictureStyle{
        G::character, "police", "police officer", {31, 119, 180}, S::dot, {.tag = "Enemy_Police"}},
    PictureStyle{G::character, "soldier", "soldier", {85, 107, 47}, S::dot, {.tag = "Enemy_Army"}},
    PictureStyle{G::outline,
                 "mission enemy",
                 "mission enemy (ringed)",
                 {20, 20, 20},
                 S::ring,
                 {.component = "EnemySubscribe", .field = "mission_enemy", .value = "true"}},

    PictureStyle{G::car,
                 "player car",
                 "player's car",
                 {228, 26, 28},
                 S::box,
                 {.component = "main_car_ai_script", .field = "check_player", .value = "true"}},
    PictureStyle{G::car, "police car", "police car", {23, 130, 200}, S::box, {.tag = "Five_Star"}},
    PictureStyle{G::car,
                 "parked car",
                 "parked car",
                 {150, 150, 110},
                 S::box,
                 {.component = "main_car_ai_script", .field = "environment_car", .value = "true"}},
    PictureStyle{G::car, "traffic car", "traffic car", {255, 127, 14}, S::box, {.tag = "AI_Cars"}},

    PictureStyle{
        G::marker, "gun pickup", "gun pickup", {60, 60, 60}, S::ring, {.tag = "Pickable_guns"}},
    PictureStyle{
        G::marker, "rifle pickup", "gun pickup", {60, 60, 60}, S::ring, {.tag = "Pickable_Rifles"}},
    PictureStyle{G::marker, "cash pickup", "cash pickup", {214, 170, 0}, S::ring, {.tag = "Money"}},

    PictureStyle{G::player, "trail", "player's path", {228, 26, 28}, S::line},
    PictureStyle{G::player, "mark", "every 10 s", {120, 0, 0}, S::dot},
    PictureStyle{G::player, "player", "player", {228, 26, 28}, S::dot, {.tag = "Player"}},

    PictureStyle{G::event, "death", "death", {20, 20, 20}, S::cross},
    PictureStyle{G::event, "cash_drop", "cash drop", {214, 170, 0}, S::diamond},
    PictureStyle{G::event, "crime", "crime", {200, 0, 60}, S::triangle},
    PictureStyle{G::event, "explosion", "explosion", {255, 90, 0}, S::star},
};

} // namespace

// Gives the whole table, with all groups mixed, so a caller must filter by group. Some rows have
// an empty match (the trail, the events, the "obstacle" area) and would fit every object if tested
// without that filter.
std::span<const PictureStyle> picture_styles() {
    return kStyles;
}

// Both group and kind must be equal, letter for letter; the label plays no part. So "gun pickup"
// among the markers finds the Pickable_guns row and not the rifle row that shares its label, while
// "police" asked for as an event gives null although a character row has that kind.
const PictureStyle* find_picture_style(PictureGroup group, std::string_view kind) {
    // By reference, because the address of the row itself is returned; a copy would be gone after
    // the loop.
    for (const PictureStyle& s : kStyles)
        if (s.group == group && s.kind == kind)
            return &s;
    return nullptr;
}

// The type is used directly as the row's kind: "cash_drop" finds the diamond row, "cash drop"
// finds nothing. The recorder leaves out events for which this is null.
const PictureStyle* event_style(std::string_view type) {
    return type.empty() ? nullptr : find_picture_style(PictureGroup::event, type);
}

} // namespace hc
