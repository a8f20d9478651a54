#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it when
// the object goes. One type for tests and benchmarks; mkdtemp makes each name unique.

#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace hc::test {

class TempFolder {
public:
    // The name starts with "herocity-LABEL-" (a '/' in the label becomes '_').
    explicit TempFolder(std::string label = "tmp") {
        for (char& c : label)
            if (c == '/')
                c = '_';
        std::string name =
            (std::filesystem::temp_directory_path() / ("herocity-" + label + "-XXXXXX")).string();
        if (!mkdtemp(name.data()))
            std::abort();
        path_ = name;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace hc::test
