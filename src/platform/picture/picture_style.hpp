#pragma once
// What a picture of the city shows and how: one table. A row says which scene objects (or which
// run events) it stands for, in what colour and with what symbol, and what the legend calls
// them. A subsystem that brings new people, cars or events to the city adds rows here; the
// reader and the painter need no change.

#include <cstdint>
#include <span>
#include <string_view>

namespace hc {

enum class PictureGroup : std::uint8_t {
    area,      // static geometry (the footprint of static colliders), drawn in row order
    path,      // walking and car paths: a root component whose active descendants are nodes
    character, // active characters, as dots
    outline,   // characters that also match this row are outlined (mission enemies)
    car,       // active cars, as oriented rectangles
    marker,    // things lying about (pickups), as symbols
    player,    // the player: its dot, its trail and the trail's marks
    event,     // run events by type, as symbols
};

enum class PictureSymbol : std::uint8_t {
    fill,
    line,
    dot,
    box,
    cross,
    diamond,
    triangle,
    star,
    ring
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    constexpr bool operator==(const Rgb&) const = default;
};

// Which objects a row stands for; every non-empty part must hold. `field` is a registered field
// of `component`, compared as text ("true", "4", an enumeration's value name).
struct PictureMatch {
    std::string_view tag;
    std::string_view layer;
    std::string_view name_prefix;
    std::string_view component;
    std::string_view field;
    std::string_view value;
};

struct PictureStyle {
    PictureGroup group;
    // What the row is ("building", "police"); for events, the event type.
    std::string_view kind;
    std::string_view label;
    Rgb colour;
    PictureSymbol symbol;
    PictureMatch match{};
};

// The rows, in the order the reader tries them: within a group the first match wins.
std::span<const PictureStyle> picture_styles();
// The row of a group and kind, or null.
const PictureStyle* find_picture_style(PictureGroup group, std::string_view kind);
// The row of an event type, or null: a picture shows only the events the table names (a run
// has many more, such as every shot).
const PictureStyle* event_style(std::string_view type);

// Colours of what is not a scene object.
inline constexpr Rgb kPictureBackground{246, 245, 240};
inline constexpr Rgb kPictureInk{40, 40, 40};

} // namespace hc
