/*
 * Gives storage tests a private folder on disk and small helpers to move whole files between disk
 * and byte vectors. Reference files are read through the same helper as test output, so the two
 * can be compared directly.
 */
#pragma once
// A fresh folder under the system temporary folder for one test, removed with everything in
// it when the test ends.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace hc::test {

class TempFolder {
public:
    // The process id separates parallel test programs, the counter separates folders within one,
    // and the random number avoids names left by an earlier process with the same id.
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("herocity-storage-" + std::to_string(::getpid()) + "-" +
                 std::to_string(counter++) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code form reports failure without throwing, which a destructor must not do.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would share the path, and the first one destroyed would delete the other's folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // The names of every entry in the folder.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            out.insert(e.path().filename().string());
        return out;
    }

private:
    std::filesystem::path path_;
};

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    // Truncation drops any longer earlier content.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> fixture(const std::string& name) {
    return read_bytes(std::filesystem::path(HEROCITY_FIXTURES_DIR) / "nrbf" / name);
}

} // namespace hc::test
