#pragma once

#include <filesystem>

namespace hc {

struct AppOptions {
    std::filesystem::path data_dir; // empty: the user's data folder
    std::filesystem::path scenes_dir = "scenes";
    std::filesystem::path script; // empty: the scenes folder's default script
    double seconds = 0;           // 0: the script's length plus a few seconds
    std::filesystem::path report; // empty: no report file
};

int run_play(const AppOptions& options);
int run_saves(const AppOptions& options);

} // namespace hc
