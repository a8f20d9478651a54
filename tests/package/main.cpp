// A program outside the tree that links the installed package: registers the game, plays two
// seconds of the game scene headless and checks that the player is there.

#include "game/game_types.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/headless/headless.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: consumer SCENES_DIR DATA_DIR\n");
        return 1;
    }
    hc::register_game_types();
    hc::RuntimeOptions options;
    options.scenes_dir = argv[1];
    options.data_dir = argv[2];
    auto runtime = hc::make_headless_runtime(options);
    runtime->load_scene_now("Game");
    runtime->run_seconds(2);
    const hc::GameObject* player = runtime->scene().find_with_tag("Player");
    std::printf("package: player %s\n", player ? "found" : "missing");
    return player ? 0 : 1;
}
