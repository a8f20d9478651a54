// Paints a picture with Cairo: the ground and what stands on it, the paths, the player's trail,
// cars, people and events, then the corner texts, the scale bar and the legend on top.

#include "platform/picture/picture.hpp"
#include "platform/picture/picture_legend.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>

namespace hc {

namespace {

// Deleters for the two Cairo handles. The context holds its own reference to the surface, so
// either may be released first.
struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

// The source colour stays in the Cairo state until the next call, so each drawing step sets its
// own just before it fills or strokes.
void colour(cairo_t* cr, Rgb c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// The products are truncated, so 255 becomes 191 at the default factor. f has to stay between 0
// and 1 for the result to fit a byte.
Rgb darker(Rgb c, double f = 0.75) {
    return {static_cast<std::uint8_t>(c.r * f), static_cast<std::uint8_t>(c.g * f),
            static_cast<std::uint8_t>(c.b * f)};
}

constexpr Rgb kWhite{255, 255, 255};

// Draws one picture through a borrowed context and a view held by reference; both must outlive the
// painter. The methods share a single Cairo state, so colour, line width and current path carry
// over from one to the next unless they are set again. paint is the way in, and the private
// methods rely on the set-up it does.
class Painter {
public:
    Painter(cairo_t* cr, const PictureView& view) : cr_(cr), v_(view), unit_(view.unit) {}

    // The order of the calls is the stacking order, so what must stay visible comes late. The clip
    // stops map items from spilling into the right-hand column, and it has to be lifted by the
    // restore before column draws, or nothing of the column would appear. The round joins and caps
    // end with the same restore.
    void paint(const Picture& p) {
        colour(cr_, kPictureBackground);
        cairo_paint(cr_);
        cairo_save(cr_);
        cairo_rectangle(cr_, 0, 0, v_.map_width, v_.height);
        cairo_clip(cr_);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        for (const PictureShape& a : p.areas)
            shape(a, 0.8 * unit_);
        for (const PicturePath& path : p.paths)
            line(path.style->colour, path.nodes, true, 1.3 * unit_);
        trail(p);
        for (const PictureShape& c : p.cars)
            shape(c, 1.2 * unit_);
        for (const PictureDot& d : p.characters)
            person(d);
        for (const PictureMark& m : p.marks)
            symbol(*m.style, v_.px(m.at), v_.py(m.at), 6 * unit_);
        if (p.player)
            player(*p.player);
        cairo_restore(cr_);
        column(p);
    }

private:
    // After cairo_new_path there is no current point, so the first cairo_line_to acts as a move.
    // The path is left for the caller to fill or stroke.
    void polygon(const std::vector<GroundPoint>& pts, bool close) {
        cairo_new_path(cr_);
        for (const GroundPoint& q : pts)
            cairo_line_to(cr_, v_.px(q), v_.py(q));
        if (close)
            cairo_close_path(cr_);
    }

    // Outlines under three points have no area and are skipped; convex_outline can return such a
    // one for collinear input. The fill preserves the path so that the same outline can then be
    // stroked as the edge.
    void shape(const PictureShape& s, double edge) {
        if (s.outline.size() < 3)
            return;
        polygon(s.outline, true);
        colour(cr_, s.style->colour);
        cairo_fill_preserve(cr_);
        colour(cr_, darker(s.style->colour));
        cairo_set_line_width(cr_, edge);
        cairo_stroke(cr_);
    }

    void line(Rgb c, const std::vector<GroundPoint>& pts, bool close, double width) {
        if (pts.size() < 2)
            return;
        polygon(pts, close);
        colour(cr_, c);
        cairo_set_line_width(cr_, width);
        cairo_stroke(cr_);
    }

    // The edge is centred on the circle, so half its width lies outside r. An edge_width of 0
    // strokes nothing and leaves the plain fill.
    void disc(double x, double y, double r, Rgb fill, Rgb edge, double edge_width) {
        cairo_new_path(cr_);
        cairo_arc(cr_, x, y, r, 0, 2 * M_PI);
        colour(cr_, fill);
        cairo_fill_preserve(cr_);
        colour(cr_, edge);
        cairo_set_line_width(cr_, edge_width);
        cairo_stroke(cr_);
    }

    void trail(const Picture& p) {
        const PictureStyle* t = find_picture_style(PictureGroup::player, "trail");
        const PictureStyle* m = find_picture_style(PictureGroup::player, "mark");
        line(t->colour, p.trail, false, 3 * unit_);
        // A mark is labelled unless the label would crowd one already written.
        std::vector<std::pair<double, double>> labelled;
        // Set once for the whole loop: neither disc nor outlined_text touches the font.
        text_size(9 * unit_);
        for (const TrailMark& k : p.trail_marks) {
            const double x = v_.px(k.at), y = v_.py(k.at);
            disc(x, y, 3.5 * unit_, m->colour, kWhite, 1 * unit_);
            const double room = 22 * unit_;
            // With a unit of 1 the label is dropped when a labelled mark lies under 44 pixels away
            // across and under 11 down. A mark 30 across and 5 down loses its label, while one 50
            // across keeps it. Only labelled marks are compared, so a skipped one doesn't block
            // those after it; its disc is drawn all the same.
            const bool crowded = std::any_of(labelled.begin(), labelled.end(), [&](auto q) {
                return std::abs(q.first - x) < 2 * room && std::abs(q.second - y) < room / 2;
            });
            if (crowded)
                continue;
            labelled.emplace_back(x, y);
            char label[32];
            std::snprintf(label, sizeof label, "%.0f s", k.time);
            outlined_text(label, x + 5 * unit_, y - 4 * unit_, m->colour);
        }
    }

    void person(const PictureDot& d) {
        // The radius is 0.45 m on the ground but never under 3.5 units, so people stay visible on
        // a wide map. With a unit of 1, a scale of 10 gives 4.5 pixels and a scale of 5 gives 3.5
        // instead of 2.25.
        const double r = std::max(3.5 * unit_, 0.45 * v_.scale);
        const double x = v_.px(d.at), y = v_.py(d.at);
        disc(x, y, r, d.style->colour, kWhite, 0.8 * unit_);
        if (d.outlined) {
            const PictureStyle* o = find_picture_style(PictureGroup::outline, "mission enemy");
            cairo_new_path(cr_);
            // The ring's stroke starts 1.2 units outside r and the disc's white edge ends 0.4
            // outside, which leaves a gap of 0.8 units between them.
            cairo_arc(cr_, x, y, r + 2 * unit_, 0, 2 * M_PI);
            colour(cr_, o ? o->colour : kPictureInk);
            cairo_set_line_width(cr_, 1.6 * unit_);
            cairo_stroke(cr_);
        }
    }

    void player(GroundPoint at) {
        const PictureStyle* s = find_picture_style(PictureGroup::player, "player");
        const double x = v_.px(at), y = v_.py(at);
        // A dark disc goes down first as a backing. The white edge of the second reaches 5.75
        // units, so 0.75 units of dark rim remain around it.
        disc(x, y, 6.5 * unit_, kPictureInk, kPictureInk, 0);
        disc(x, y, 5 * unit_, s->colour, kWhite, 1.5 * unit_);
    }

    // A symbol of size `size` (its half width) centred on (x, y).
    void symbol(const PictureStyle& s, double x, double y, double size) {
        cairo_new_path(cr_);
        colour(cr_, s.colour);
        cairo_set_line_width(cr_, 2 * unit_);
        // Cross, ring and line are only strokes in the style's colour, so they return from their
        // case. The other symbols just build a path and break out to the shared fill and edge
        // below.
        switch (s.symbol) {
        case PictureSymbol::cross:
            cairo_move_to(cr_, x - size, y - size);
            cairo_line_to(cr_, x + size, y + size);
            cairo_move_to(cr_, x + size, y - size);
            cairo_line_to(cr_, x - size, y + size);
            cairo_set_line_width(cr_, 2.5 * unit_);
            cairo_stroke(cr_);
            return;
        case PictureSymbol::ring:
            cairo_arc(cr_, x, y, size * 0.8, 0, 2 * M_PI);
            cairo_stroke(cr_);
            return;
        case PictureSymbol::line:
            cairo_move_to(cr_, x - size * 1.4, y);
            cairo_line_to(cr_, x + size * 1.4, y);
            cairo_set_line_width(cr_, 3 * unit_);
            cairo_stroke(cr_);
            return;
        case PictureSymbol::diamond:
            cairo_move_to(cr_, x, y - size);
            cairo_line_to(cr_, x + size, y);
            cairo_line_to(cr_, x, y + size);
            cairo_line_to(cr_, x - size, y);
            break;
        case PictureSymbol::triangle:
            cairo_move_to(cr_, x, y - size);
            cairo_line_to(cr_, x + size, y + size * 0.8);
            cairo_line_to(cr_, x - size, y + size * 0.8);
            break;
        case PictureSymbol::star:
            // Ten corners 36 degrees apart alternate between the tips and the notches; at size 6
            // their radii are 6.6 and 2.7. The start at -90 degrees points the first tip up,
            // because y grows downwards in the image.
            for (int i = 0; i < 10; ++i) {
                const double a = -M_PI / 2 + i * M_PI / 5;
                const double r = i % 2 ? size * 0.45 : size * 1.1;
                cairo_line_to(cr_, x + r * std::cos(a), y + r * std::sin(a));
            }
            break;
        case PictureSymbol::dot:
            cairo_arc(cr_, x, y, size * 0.7, 0, 2 * M_PI);
            break;
        case PictureSymbol::fill:
        case PictureSymbol::box:
            cairo_rectangle(cr_, x - size * 0.8, y - size * 0.8, size * 1.6, size * 1.6);
            break;
        }
        cairo_close_path(cr_);
        cairo_fill_preserve(cr_);
        // Squares get a darker edge like the areas on the map; the rest get a white one that sets
        // them off from the ground.
        colour(cr_, s.symbol == PictureSymbol::fill || s.symbol == PictureSymbol::box
                        ? darker(s.colour)
                        : kWhite);
        cairo_set_line_width(cr_, 0.8 * unit_);
        cairo_stroke(cr_);
    }

    // Font face and size belong to the state that cairo_restore brings back, so a size chosen
    // while drawing the map doesn't reach the column, which picks its own.
    void text_size(double size) {
        cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, size);
    }

    // Text with a pale halo, readable over anything.
    void outlined_text(const char* s, double x, double y, Rgb c) {
        // The glyphs are taken as a path, since plain text output could not be stroked. The halo
        // goes first and the fill covers its inner half, leaving 1.25 units of white around the
        // letters. x and y give the left end of the baseline.
        cairo_new_path(cr_);
        cairo_move_to(cr_, x, y);
        cairo_text_path(cr_, s);
        colour(cr_, kWhite, 0.85);
        cairo_set_line_width(cr_, 2.5 * unit_);
        cairo_stroke_preserve(cr_);
        colour(cr_, c);
        cairo_fill(cr_);
    }

    // The column right of the map: time and cash, the legend, the scale bar at the bottom.
    void column(const Picture& p) {
        const double x0 = v_.map_width, pad = 8 * unit_;
        cairo_new_path(cr_);
        cairo_rectangle(cr_, x0, 0, v_.width - x0, v_.height);
        colour(cr_, kWhite);
        cairo_fill(cr_);
        // The half pixel centres the one-pixel line on a pixel column; on a whole coordinate it
        // would blur over two.
        cairo_move_to(cr_, x0 + 0.5, 0);
        cairo_line_to(cr_, x0 + 0.5, v_.height);
        colour(cr_, kPictureInk, 0.5);
        cairo_set_line_width(cr_, 1);
        cairo_stroke(cr_);

        char line[64];
        text_size(13 * unit_);
        colour(cr_, kPictureInk);
        // y is a text baseline, hence the font size added to the padding. It moves down only when
        // there is cash, so the legend closes up without it: with a unit of 1 it starts at 33, or
        // at 51 below a cash line.
        double y = pad + 13 * unit_;
        std::snprintf(line, sizeof line, "time %.1f s", p.time);
        cairo_move_to(cr_, x0 + pad, y);
        cairo_show_text(cr_, line);
        if (p.cash) {
            y += 18 * unit_;
            std::snprintf(line, sizeof line, "cash $%lld", static_cast<long long>(*p.cash));
            cairo_move_to(cr_, x0 + pad, y);
            cairo_show_text(cr_, line);
        }
        legend(p, x0 + pad, y + 12 * unit_);
        scale_bar(x0 + pad, v_.width - pad);
    }

    // Needs right to be greater than x and a positive scale, because the logarithm is taken of
    // their quotient. With 184 pixels of room at 4 pixels per metre, 46 m fit: the power of ten is
    // 10, 50 m is too long, 20 m fits, and the bar becomes 80 pixels long.
    void scale_bar(double x, double right) {
        // The longest round length (1, 2 or 5 times a power of ten) that fits the column.
        const double fits = (right - x) / v_.scale;
        double metres = std::pow(10.0, std::floor(std::log10(fits)));
        for (double f : {5.0, 2.0, 1.0})
            if (metres * f <= fits) {
                metres *= f;
                break;
            }
        const double len = metres * v_.scale, y = v_.height - 10 * unit_;
        char label[32];
        std::snprintf(label, sizeof label, "%g m", metres);
        cairo_new_path(cr_);
        colour(cr_, kPictureInk);
        cairo_set_line_width(cr_, 2 * unit_);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        // One open path makes the left tick, the bar and the right tick, so the corners join.
        cairo_move_to(cr_, x, y - 5 * unit_);
        cairo_line_to(cr_, x, y);
        cairo_line_to(cr_, x + len, y);
        cairo_line_to(cr_, x + len, y - 5 * unit_);
        cairo_stroke(cr_);
        text_size(11 * unit_);
        cairo_move_to(cr_, x + 3 * unit_, y - 7 * unit_);
        cairo_show_text(cr_, label);
    }

    void legend(const Picture& p, double x, double y0) {
        text_size(11 * unit_);
        const double row = 16 * unit_, swatch = 22 * unit_;
        const std::vector<LegendEntry> entries = legend_entries(p);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const LegendEntry& e = entries[i];
            // Rows are placed by their centre, the first half a row below y0. The text baseline
            // sits 4 units under that centre to bring the letters level with the sample.
            const double cy = y0 + row * (static_cast<double>(i) + 0.5);
            sample(*e.style, x + swatch / 2, cy);
            // Set again for each row, because sample leaves its own colour behind.
            colour(cr_, kPictureInk);
            cairo_move_to(cr_, x + swatch + 6 * unit_, cy + 4 * unit_);
            cairo_show_text(cr_, e.label.c_str());
        }
    }

    // How a row looks in the legend.
    void sample(const PictureStyle& s, double x, double y) {
        // Chooses by group, since the map draws areas, paths, people and the player with their own
        // methods and not through symbol.
        switch (s.group) {
        case PictureGroup::area:
        case PictureGroup::car: {
            cairo_new_path(cr_);
            // Cars get a swatch 10 units wide against 18 for areas, which tells them apart when
            // their colours are close.
            const double hw = s.group == PictureGroup::car ? 5 * unit_ : 9 * unit_;
            cairo_rectangle(cr_, x - hw, y - 5 * unit_, 2 * hw, 10 * unit_);
            colour(cr_, s.colour);
            cairo_fill_preserve(cr_);
            colour(cr_, darker(s.colour));
            cairo_set_line_width(cr_, 1 * unit_);
            cairo_stroke(cr_);
            return;
        }
        case PictureGroup::path:
            cairo_new_path(cr_);
            cairo_move_to(cr_, x - 9 * unit_, y);
            cairo_line_to(cr_, x + 9 * unit_, y);
            colour(cr_, s.colour);
            cairo_set_line_width(cr_, 1.3 * unit_);
            cairo_stroke(cr_);
            return;
        case PictureGroup::character:
            disc(x, y, 3.5 * unit_, s.colour, kWhite, 0.8 * unit_);
            return;
        case PictureGroup::outline:
            // The ring can surround a character of varying colour, so its sample encloses a disc
            // in the background colour.
            disc(x, y, 3.5 * unit_, kPictureBackground, kWhite, 0.8 * unit_);
            cairo_new_path(cr_);
            cairo_arc(cr_, x, y, 5.5 * unit_, 0, 2 * M_PI);
            colour(cr_, s.colour);
            cairo_set_line_width(cr_, 1.6 * unit_);
            cairo_stroke(cr_);
            return;
        case PictureGroup::player:
            if (s.kind == "player")
                return player_sample(x, y);
            if (s.kind == "mark")
                return disc(x, y, 3.5 * unit_, s.colour, kWhite, 1 * unit_);
            // What is left of the player group, such as the trail, is shown by the symbol in its
            // table row.
            return symbol(s, x, y, 6 * unit_);
        case PictureGroup::marker:
        case PictureGroup::event:
            return symbol(s, x, y, 5 * unit_);
        }
    }

    // Repeats the discs and sizes of player, so a change to one must be made in the other to keep
    // the legend true to the map.
    void player_sample(double x, double y) {
        const PictureStyle* s = find_picture_style(PictureGroup::player, "player");
        disc(x, y, 6.5 * unit_, kPictureInk, kPictureInk, 0);
        disc(x, y, 5 * unit_, s->colour, kWhite, 1.5 * unit_);
    }

    cairo_t* cr_;
    const PictureView& v_;
    double unit_;
};

// The finished surface with the view it was drawn through, whose width and height are also the
// surface's size in pixels.
struct Painted {
    Surface surface;
    PictureView view;
};

// The view comes first because it decides the surface's size. Cairo reports a failed creation
// through an error surface and not a null pointer, hence the status check. Errors during drawing
// stick to the context, so a single check after the painter has run catches them.
Painted paint(const Picture& picture, int long_side) {
    Painted out{nullptr, fit_view(picture, long_side)};
    out.surface.reset(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, out.view.width, out.view.height));
    if (cairo_surface_status(out.surface.get()) != CAIRO_STATUS_SUCCESS)
        throw PictureError(std::string("cannot make a picture surface: ") +
                           cairo_status_to_string(cairo_surface_status(out.surface.get())));
    Context cr(cairo_create(out.surface.get()));
    Painter(cr.get(), out.view).paint(picture);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw PictureError(std::string("cannot draw the picture: ") +
                           cairo_status_to_string(cairo_status(cr.get())));
    // Cairo requires pending drawing to be flushed before the pixel memory is read directly, as
    // paint_picture does.
    cairo_surface_flush(out.surface.get());
    return out;
}

} // namespace

PictureImage paint_picture(const Picture& picture, int long_side) {
    const Painted p = paint(picture, long_side);
    PictureImage img;
    img.width = p.view.width;
    img.height = p.view.height;
    img.pixels.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height));
    const unsigned char* data = cairo_image_surface_get_data(p.surface.get());
    const int stride = cairo_image_surface_get_stride(p.surface.get());
    for (int y = 0; y < img.height; ++y) {
        // The stride is in bytes and may exceed four times the width, so the row is found on the
        // byte pointer before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
        // The top byte of an RGB24 pixel is unused and may hold anything; the mask clears it, so
        // 0xff102030 becomes 0x102030.
        for (int x = 0; x < img.width; ++x)
            img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                       static_cast<std::size_t>(x)] = row[x] & 0xffffffu;
    }
    return img;
}

// Painting comes before the file system is touched, so a drawing error leaves no temporary file.
// The target changes only at the final rename, which keeps an earlier picture intact when the
// write fails.
void write_picture_png(const Picture& picture, const std::filesystem::path& file, int long_side) {
    const Painted p = paint(picture, long_side);
    std::filesystem::path temp = file;
    // Appends to the name itself: map.png becomes map.png.part in the same directory, so the
    // rename stays within one file system.
    temp += ".part";
    const cairo_status_t st = cairo_surface_write_to_png(p.surface.get(), temp.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        // The clean-up's own error is dropped so that the exception reports why the write failed.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw PictureError(file.string() + ": cannot write the picture (" +
                           cairo_status_to_string(st) + ")");
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw PictureError(file.string() + ": cannot write the picture (" + ec.message() + ")");
    }
}

} // namespace hc
