#pragma once
// The pictures of a play: `--picture FILE` draws the end of the run, `--picture-at T` (any
// number of them) the moments T instead, each as FILE-T.png. Watching the run between pictures
// costs one tag look-up a frame.

#include "app/commands.hpp"
#include "platform/picture/picture_recorder.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace hc {

class EventLog;
class Runtime;

class RunPictures {
public:
    RunPictures(const AppOptions& options, double seconds);

    // Empty when the options are fine for a run of `seconds`, else the usage error.
    static std::string check(const AppOptions& options, double seconds);
    // The file of the picture at time t: run.png -> run-12.5.png.
    static std::filesystem::path file_at(const std::filesystem::path& file, double t);

    // After each frame; draws the pictures due. Throws PictureError.
    void after_frame(Runtime& runtime, const EventLog& events);
    // At the end of the run; draws the end picture when no moment was asked for. A run that
    // ends back in the menu keeps the picture of the last game scene it left.
    void at_end(Runtime& runtime, const EventLog& events);
    // Right before a scene switch: a game scene being left is drawn as the end picture so far.
    void before_scene_replaced(Runtime& runtime, const EventLog& events);

private:
    void draw(Runtime& runtime, const EventLog& events, const std::filesystem::path& file);

    std::filesystem::path file_;
    int size_;
    std::vector<double> moments_; // ascending, still to draw
    bool at_end_;
    bool game_scene_drawn_ = false;
    PictureRecorder recorder_;
};

} // namespace hc
