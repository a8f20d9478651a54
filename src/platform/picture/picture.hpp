#pragma once
// A top-down picture of a run at one moment: what the scene reader and the run's recorder
// found, on the ground plane in metres (x to the right, z up the image), and the painter that
// turns it into pixels or a PNG file.

#include "platform/picture/picture_style.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hc {

struct GroundPoint {
    float x = 0, z = 0;
};

// A filled outline: the footprint of a static collider, or a car.
struct PictureShape {
    const PictureStyle* style = nullptr;
    std::vector<GroundPoint> outline;
};

struct PicturePath {
    const PictureStyle* style = nullptr;
    std::vector<GroundPoint> nodes; // a closed loop
};

struct PictureDot {
    const PictureStyle* style = nullptr;
    GroundPoint at;
    bool outlined = false; // also matches an outline row (a mission enemy)
};

// A symbol where something lies or happened.
struct PictureMark {
    const PictureStyle* style = nullptr;
    GroundPoint at;
};

struct TrailMark {
    GroundPoint at;
    double time = 0;
};

struct Picture {
    double time = 0;                  // seconds since the start of the run
    std::optional<std::int64_t> cash; // the money value, when there is one
    std::vector<PictureShape> areas;  // static geometry, in drawing order
    std::vector<PicturePath> paths;
    std::vector<PictureShape> cars;
    std::vector<PictureDot> characters;
    std::vector<PictureMark> marks; // pickups, then events
    std::vector<GroundPoint> trail; // the player's path so far
    std::vector<TrailMark> trail_marks;
    std::optional<GroundPoint> player;
};

// Where the ground lands in the image: the map on the left, `map_width` pixels wide, at
// `scale` pixels per metre with the ground point (left, top) at pixel (0, 0); the column on its
// right holds the time, cash, legend and scale bar, so that nothing covers the map.
struct PictureView {
    int width = 0, height = 0;
    int map_width = 0;
    double unit = 1; // pixels per nominal pixel of marks and texts (1 at the default size)
    double scale = 1;
    double left = 0, top = 0; // x and z at the top-left corner
    double px(GroundPoint p) const { return (p.x - left) * scale; }
    double py(GroundPoint p) const { return (top - p.z) * scale; }
};

// The view that shows everything in the picture with a margin, `long_side` pixels on the
// longer side.
PictureView fit_view(const Picture& picture, int long_side);

// Pixels as 0xRRGGBB, row by row.
struct PictureImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kDefaultPictureSize = 1024;
inline constexpr int kMinPictureSize = 320;
inline constexpr int kMaxPictureSize = 8192;

PictureImage paint_picture(const Picture& picture, int long_side = kDefaultPictureSize);
// Writes the picture as a PNG file, whole (through a temporary file beside it). Throws
// PictureError naming the file.
void write_picture_png(const Picture& picture, const std::filesystem::path& file,
                       int long_side = kDefaultPictureSize);

} // namespace hc
