/*
 * Draws pictures of a running play, either at requested moments or as one end picture. After each
 * frame the recorder observes the scene, so it has the path so far when a picture falls due.
 * Without requested moments the end picture may be written more than once to the same file: each
 * game scene being left writes it, and a later one overwrites it. The scene switch must therefore
 * be announced while the old scene is still in place.
 */
#include "app/run_pictures.hpp"

#include "app/event_log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

#include <algorithm>
#include <cstdio>

namespace hc {

namespace {

// Half a frame of slack, so that "at 12" is the frame that reaches 12 s.
constexpr double kSlack = 0.5 / 60.0;

// Gives up to six significant digits without trailing zeros: 12.0 becomes "12" and 12.5 stays
// "12.5".
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

RunPictures::RunPictures(const AppOptions& options, double seconds)
    : file_(options.picture), size_(options.picture_size), moments_(options.picture_at),
      at_end_(!options.picture.empty() && options.picture_at.empty()) {
    // Sorted and without duplicates, so after_frame only has to look at the front: {12, 5, 12}
    // becomes {5, 12}.
    std::sort(moments_.begin(), moments_.end());
    moments_.erase(std::unique(moments_.begin(), moments_.end()), moments_.end());
    if (!file_.empty())
        recorder_.reserve(seconds);
}

std::string RunPictures::check(const AppOptions& o, double seconds) {
    if (o.picture.empty())
        return {};
    // The same slack as in after_frame, so a moment accepted here can still be reached by the last
    // frame.
    for (double t : o.picture_at)
        if (t > seconds + kSlack)
            return "--picture-at " + number(t) + " is after the end of the run (" +
                   number(seconds) + " s)";
    const std::filesystem::path folder = o.picture.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder))
        return o.picture.string() + ": the folder " + folder.string() + " does not exist";
    return {};
}

std::filesystem::path RunPictures::file_at(const std::filesystem::path& file, double t) {
    std::filesystem::path out = file.parent_path();
    out /= file.stem().string() + "-" + number(t) + file.extension().string();
    return out;
}

void RunPictures::after_frame(Runtime& runtime, const EventLog& events) {
    if (file_.empty())
        return;
    const double now = runtime.time().unscaled_time_precise();
    recorder_.observe(runtime.scene(), now);
    // A loop, because one long frame can pass several moments; they then all show the same state.
    // The moment 12 falls due once the clock reads about 11.992, and is removed after drawing so
    // that it is drawn once.
    while (!moments_.empty() && now + kSlack >= moments_.front()) {
        draw(runtime, events, file_at(file_, moments_.front()));
        moments_.erase(moments_.begin());
    }
}

namespace {
// A game scene holds the player; the menu does not.
bool is_game_scene(const Scene& scene) {
    return scene.find_with_tag("Player") != nullptr;
}
} // namespace

void RunPictures::before_scene_replaced(Runtime& runtime, const EventLog& events) {
    if (at_end_ && is_game_scene(runtime.scene())) {
        draw(runtime, events, file_);
        game_scene_drawn_ = true;
    }
}

void RunPictures::at_end(Runtime& runtime, const EventLog& events) {
    // With a game scene already drawn and the menu showing, the file is left as it is. If no game
    // scene was ever left, whatever scene is current gets drawn.
    if (at_end_ && (!game_scene_drawn_ || is_game_scene(runtime.scene())))
        draw(runtime, events, file_);
}

void RunPictures::draw(Runtime& runtime, const EventLog& log, const std::filesystem::path& file) {
    std::vector<PictureEvent> events;
    for (const LoggedEvent& e : log.events())
        if (e.where)
            events.push_back({e.run_time, e.type, *e.where});
    const double now = runtime.time().unscaled_time_precise();
    Picture p = recorder_.take(runtime.scene(), now, events);
    p.cash = Save_Playerpref::Get_Save_int(Enum_save_var::score);
    write_picture_png(p, file, size_);
}

} // namespace hc
