/*
 * Gathers the distinct styles a picture refers to, then walks the style table to build the
 * entries, so their order doesn't depend on what was found first.
 */
#include "platform/picture/picture_legend.hpp"

#include <algorithm>

namespace hc {

std::vector<LegendEntry> legend_entries(const Picture& p) {
    std::vector<const PictureStyle*> used;
    // Null is skipped, so an item without a style or a failed lookup adds no row.
    const auto use = [&](const PictureStyle* s) {
        if (s && std::find(used.begin(), used.end(), s) == used.end())
            used.push_back(s);
    };
    for (const auto& a : p.areas)
        use(a.style);
    for (const auto& path : p.paths)
        use(path.style);
    for (const auto& c : p.cars)
        use(c.style);
    for (const auto& d : p.characters) {
        use(d.style);
        if (d.outlined)
            use(find_picture_style(PictureGroup::outline, "mission enemy"));
    }
    for (const auto& m : p.marks)
        use(m.style);
    if (p.player)
        use(find_picture_style(PictureGroup::player, "player"));
    // A single point draws no line, so it earns no entry.
    if (p.trail.size() >= 2)
        use(find_picture_style(PictureGroup::player, "trail"));
    if (!p.trail_marks.empty())
        use(find_picture_style(PictureGroup::player, "mark"));

    std::vector<LegendEntry> out;
    for (const PictureStyle& s : picture_styles()) {
        // Compares addresses, not contents: a style must point into the table itself, and a copy
        // of a row would be left out.
        if (std::find(used.begin(), used.end(), &s) == used.end())
            continue;
        // Rows that look alike and share a label (two kinds of gun pickup) show once.
        const bool shown = std::any_of(out.begin(), out.end(), [&](const LegendEntry& e) {
            return e.label == s.label && e.style->colour == s.colour && e.style->symbol == s.symbol;
        });
        if (!shown)
            out.push_back({&s, std::string(s.label)});
    }
    return out;
}

} // namespace hc
