// Runs the built program as a player would: whole runs over a temporary data folder, and bad
// inputs that must be refused with one line naming the file and the place.

#include "program_runner.hpp"
#include "state/game_state.hpp"
#include "support/test_world.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hc::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The time of the first log line "[  t s] ...TEXT..." of a run; -1 when there is none.
double time_of(const std::string& out, const std::string& text) {
    for (const std::string& line : lines_of(out))
        if (line.starts_with("[") && line.find(text) != std::string::npos)
            return std::strtod(line.c_str() + 1, nullptr);
    return -1;
}

std::string summary_of(const std::string& out) {
    return line_starting(out, "summary: ");
}

class Program : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path data = tmp.path() / "data";
    RunResult play(const fs::path& scenes = HEROCITY_SCENES_DIR,
                   std::vector<std::string> more = {}) {
        std::vector<std::string> args{"play", "--data-dir", data.string(), "--scenes",
                                      scenes.string()};
        args.insert(args.end(), more.begin(), more.end());
        return run(args, tmp.path());
    }
};

TEST_F(Program, TwoRunsReachTheGameWithTheSplashOnceAndTheCashGrantedEachTime) {
    const RunResult first = play();
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_THAT(first.out, HasSubstr("scene entered: Game"));
    EXPECT_DOUBLE_EQ(time_of(first.out, "panel shown: Splash"), 0.0);
    EXPECT_NEAR(time_of(first.out, "panel shown: Main menu"), 3.0, 0.02);
    // The loading bar holds the game scene back for 2 s however quickly it loads.
    const double loading = time_of(first.out, "panel shown: Loading");
    ASSERT_GT(loading, 0);
    EXPECT_NEAR(time_of(first.out, "scene entered: Game") - loading, 2.0, 0.06);
    // 80000 granted at start and the 40 the pedestrian shot at the crossing dropped, less a
    // third (26680) paid for the revival after the police shot the player down.
    EXPECT_THAT(summary_of(first.out), ::testing::MatchesRegex("summary: scene Game after "
                                                               "[0-9.]+ s, cash \\$53360"));

    const RunResult second = play();
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_THAT(second.out, Not(HasSubstr("Splash")))
        << "the splash is shown on the first run only";
    EXPECT_DOUBLE_EQ(time_of(second.out, "panel shown: Main menu"), 0.0);
    EXPECT_THAT(second.out, HasSubstr("scene entered: Game"));
    // 80000 more, 40 more, and a third of 133400 (44466) for the revival.
    EXPECT_THAT(summary_of(second.out), ::testing::EndsWith(", cash $88934"));

    const RunResult saves = run({"saves", "--data-dir", data.string()}, tmp.path());
    ASSERT_EQ(saves.status, 0) << saves.err;
    const std::vector<std::string> lines = lines_of(saves.out);
    EXPECT_THAT(lines, ::testing::Contains("  \"savesplash\" = 2"));
    EXPECT_THAT(lines, ::testing::Contains("  \"" + Enum_save_var::score + "\" = 88934"));
}

TEST_F(Program, AnUnusableDataFolderIsRefusedByBothCommands) {
    write_file(data, "not a folder");
    for (const char* command : {"play", "saves"}) {
        SCOPED_TRACE(command);
        const RunResult r = run(
            {command, "--data-dir", data.string(), "--scenes", HEROCITY_SCENES_DIR}, tmp.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
        EXPECT_THAT(r.err, HasSubstr(data.string()));
    }
}

// One bad input: a text edit of a copied scene file, or a script file of its own; the one
// error line must be "herocity: FILE: " and then match `place` (a regular expression, where
// @LINE is the line of the edit).
struct BadInput {
    const char* label;
    const char* file;    // a file of the scenes folder, or "script.json" for --script
    const char* find;    // text replaced in the scene file (its first occurrence)
    const char* replace; // the replacement, or the whole script
    const char* place;
    bool menu_runs; // the fault lies beyond the menu, so the menu scene runs first
};

void PrintTo(const BadInput& b, std::ostream* os) {
    *os << b.label;
}

class BadInputs : public Program, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputs, ExitWithStatusTwoAndOneLineNamingTheFileAndThePlace) {
    const BadInput& b = GetParam();
    const fs::path scenes = tmp.path() / "scenes";
    fs::copy(HEROCITY_SCENES_DIR, scenes, fs::copy_options::recursive);
    fs::path file;
    std::vector<std::string> more;
    int line = 0;
    if (std::string_view(b.file) == "script.json") {
        file = tmp.path() / b.file;
        write_file(file, b.replace);
        more = {"--script", file.string()};
    } else {
        file = scenes / b.file;
        std::string text = read_file(file);
        const auto at = text.find(b.find);
        ASSERT_NE(at, std::string::npos) << "the shipped " << b.file << " has no " << b.find;
        line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
        text.replace(at, std::string_view(b.find).size(), b.replace);
        write_file(file, text);
    }

    const RunResult r = play(scenes, more);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    const std::vector<std::string> err = lines_of(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    const std::string head = "herocity: " + file.string() + ": ";
    ASSERT_THAT(err[0], ::testing::StartsWith(head));
    std::string place = b.place;
    if (const auto at = place.find("@LINE"); at != std::string::npos)
        place.replace(at, 5, std::to_string(line));
    EXPECT_THAT(err[0].substr(head.size()), ::testing::MatchesRegex(place));
    EXPECT_EQ(summary_of(r.out), "") << "a refused run does not finish";
    EXPECT_EQ(r.out.find("scene entered") != std::string::npos, b.menu_runs) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadInputs,
    ::testing::Values(
        BadInput{"malformed scene JSON", "Menu.json", "\"save\": 0", "\"save\": 0,,",
                 "/: well-formed JSON \\(syntax error at line @LINE, column [0-9]+\\)", false},
        BadInput{"unknown component type", "Menu.json", "\"type\": \"initialize\"",
                 "\"type\": \"initialise\"",
                 "/objects/[0-9]+/components/[0-9]+/type: a known component type "
                 "\\(\"initialise\" is not\\)",
                 false},
        BadInput{"unknown field", "Menu.json", "\"save\": 0", "\"save\": 0, \"saev\": 1",
                 "/objects/[0-9]+/components/[0-9]+/fields/saev: a field of save_splash "
                 "\\(it has no field \"saev\"\\)",
                 false},
        BadInput{"wrong field type", "Menu.json", "\"save\": 0", "\"save\": \"2\"",
                 "/objects/[0-9]+/components/[0-9]+/fields/save: a whole number, not a string",
                 false},
        BadInput{"dangling reference", "Menu.json", "\"#splash\"", "\"#no_splash\"",
                 "/objects/[0-9]+/components/[0-9]+/fields/splash: a reference to an object "
                 "of this file \\(\"#no_splash\" names none\\)",
                 false},
        BadInput{"fault in the scene the loading bar loads", "Game.json", "\"Cash_Manager\"",
                 "\"Cash_Managr\"",
                 "/objects/[0-9]+/components/[0-9]+/type: a known component type "
                 "\\(\"Cash_Managr\" is not\\)",
                 true},
        BadInput{"malformed script", "script.json", "", R"({"events": [{"at": 1, "click": }]})",
                 "/: well-formed JSON .*", false},
        BadInput{"script event of the wrong type", "script.json", "",
                 R"({"events": [{"at": "soon", "click": "Play"}]})", "/events/0/at: .+", false}),
    [](const ::testing::TestParamInfo<BadInput>& info) {
        std::string name = info.param.label;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
} // namespace hc::test
