#pragma once
// What the fuzz targets share: a quiet log, and a scratch folder of this process that is
// removed when it exits.

#include "platform/core/log.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace hc::fuzz {

// Drops every log line: the targets run millions of inputs, each with its diagnostics.
inline void quiet_log() {
    static LogSinkScope quiet([](LogLevel, std::string_view) {});
}

// A fresh folder under the temporary folder for this process, removed at exit.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "herocity-fuzz-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return path;
}

// Removes everything inside `folder`, keeping the folder.
inline void empty(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(e.path(), ec);
}

} // namespace hc::fuzz
