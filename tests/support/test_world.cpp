#include "support/test_world.hpp"

#include "platform/core/random.hpp"
#include "platform/core/statics.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace hc::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "herocity-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                       "-" + (info ? info->name() : "x");
    for (char& c : name)
        if (c == '/')
            c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TestWorld::TestWorld(RuntimeOptions options) : runtime_(std::move(options)) {
    reset_statics();
    Random::reset_for_tests();
}

TestWorld::~TestWorld() {
    reset_statics();
}

void TestWorld::load(std::string_view json, const std::string& name) {
    load_scene_text(scene(), json, "test.json", name);
}

GameObject& TestWorld::object(std::string_view path) {
    GameObject* o = scene().find_path(path);
    if (!o)
        throw std::runtime_error("no object at " + std::string(path));
    return *o;
}

} // namespace hc::test
