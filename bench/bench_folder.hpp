#pragma once
// A fresh folder under the system's temporary directory for one benchmark's files, removed
// with everything in it when the object goes.

#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace hc::bench {

class BenchFolder {
public:
    // The name starts with "herocity-LABEL-"; mkdtemp makes it unique.
    explicit BenchFolder(const std::string& label) {
        std::string name =
            (std::filesystem::temp_directory_path() / ("herocity-" + label + "-XXXXXX")).string();
        if (!mkdtemp(name.data()))
            std::abort();
        path_ = name;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace hc::bench
