/*
 * Sets up a runtime for one test, runs the given installers on it in list order, and resets shared
 * statics at both ends of its life.
 */
#include "support/test_world.hpp"

#include "platform/core/random.hpp"
#include "platform/core/statics.hpp"

#include <gtest/gtest.h>

namespace hc::test {

namespace {
std::string current_test_name() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? info->name() : "test";
}
} // namespace

TempDir::TempDir() : TempFolder(current_test_name()) {}

RuntimeOptions TestWorld::with_data_dir(RuntimeOptions o, std::optional<TempDir>& own) {
    // A folder named by the caller is used as it is. own is declared before runtime_, so it can be
    // filled here and outlives the runtime.
    if (o.data_dir.empty()) {
        own.emplace();
        o.data_dir = own->path();
    }
    return o;
}

TestWorld::TestWorld(std::initializer_list<Install> services, RuntimeOptions options)
    : runtime_(with_data_dir(std::move(options), own_data_)) {
    reset_statics();
    Random::reset_for_tests();
    for (Install install : services)
        install(runtime_);
}

TestWorld::~TestWorld() {
    // Runs before the members are destroyed, while runtime_ still exists.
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
