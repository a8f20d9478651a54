#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace hc {

struct AppOptions {
    std::filesystem::path data_dir; // empty: the user's data folder
    std::filesystem::path scenes_dir = "scenes";
    std::filesystem::path script;   // empty: the scenes folder's default script
    double seconds = 0;             // 0: the script's length plus a few seconds
    std::uint32_t seed = 0;         // the start of the random generator and its clock
    bool quiet = false;             // print the summary only
    std::filesystem::path picture;  // empty: no picture
    std::vector<double> picture_at; // run times to draw; empty: the end of the run
    int picture_size = 1024;        // pixels on the long side
    std::filesystem::path report;   // empty: no report file
};

int run_play(const AppOptions& options);
int run_saves(const AppOptions& options);

} // namespace hc
