// Whole plays with pictures, seeds and the quiet switch: the same seed and script give the same
// run (output, saves and picture byte for byte), a picture only reads the run, and the picture
// options are checked before a run starts.

#include "program_runner.hpp"
#include "support/test_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace hc::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Every file under `dir`, by its path below it.
std::map<std::string, std::string> files_in(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).string()] = read_file(e.path());
    return out;
}

// The width and height a PNG file's header gives; zeros when it is not a PNG.
std::pair<int, int> png_size(const fs::path& file) {
    const std::string b = read_file(file);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0)
        return {0, 0};
    const auto be32 = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

class PictureRun : public ::testing::Test {
protected:
    TempDir tmp;
    // A play of the default script on its own fresh data folder `name`.
    RunResult play(const std::string& name, std::vector<std::string> more = {}) {
        const fs::path dir = tmp.path() / name;
        fs::create_directories(dir);
        std::vector<std::string> args{"play", "--data-dir", (dir / "data").string(), "--scenes",
                                      HEROCITY_SCENES_DIR};
        args.insert(args.end(), more.begin(), more.end());
        return run(args, dir);
    }
    fs::path in(const std::string& name, const std::string& file) {
        return tmp.path() / name / file;
    }
};

TEST_F(PictureRun, TheSameSeedAndScriptGiveTheSameRunByteForByte) {
    const RunResult a = play("a", {"--seed", "3", "--picture", in("a", "run.png").string(),
                                   "--report", in("a", "report.json").string()});
    const RunResult b = play("b", {"--seed", "3", "--picture", in("b", "run.png").string(),
                                   "--report", in("b", "report.json").string()});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.err, "") << "no progress line when standard error is not a terminal";
    EXPECT_EQ(a.out, b.out);
    const auto saves = files_in(tmp.path() / "a" / "data");
    EXPECT_GE(saves.size(), 2u);
    EXPECT_TRUE(saves == files_in(tmp.path() / "b" / "data")) << "saved files differ";
    EXPECT_EQ(read_file(in("a", "run.png")), read_file(in("b", "run.png")));
    const std::string report = read_file(in("a", "report.json"));
    EXPECT_NE(report, "");
    EXPECT_TRUE(report == read_file(in("b", "report.json"))) << "the reports differ";
    EXPECT_EQ(png_size(in("a", "run.png")).first, 1024);

    // Drawing reads the run and changes nothing in it.
    const RunResult plain = play("plain", {"--seed", "3"});
    EXPECT_EQ(plain.out, a.out);
}

// The city's people draw their temperaments and guns from the seeded generator, so another seed
// makes another run.
TEST_F(PictureRun, AnotherSeedGivesAnotherRunOnceTheCityHasPeople) {
    const RunResult a = play("s0", {"--seed", "0", "--seconds", "40", "--quiet", "--report",
                                    in("s0", "report.json").string()});
    const RunResult b = play("s1", {"--seed", "1", "--seconds", "40", "--quiet", "--report",
                                    in("s1", "report.json").string()});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_NE(read_file(in("s0", "report.json")), read_file(in("s1", "report.json")));
}

TEST_F(PictureRun, MomentsAreDrawnInsteadOfTheEndEachInItsOwnFile) {
    const fs::path base = in("m", "city.png");
    fs::create_directories(base.parent_path());
    const RunResult r = play("m", {"--picture", base.string(), "--picture-at", "12.5",
                                   "--picture-at", "8", "--picture-size", "400", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(base));
    for (const char* name : {"city-8.png", "city-12.5.png"}) {
        const auto [w, h] = png_size(in("m", name));
        EXPECT_EQ(std::max(w, h), 400) << name;
    }
    // Quiet: the summary and what follows it, no log line before it.
    EXPECT_THAT(r.out, StartsWith("summary: scene "));
    EXPECT_THAT(r.out, Not(HasSubstr("scene entered")));
}

TEST_F(PictureRun, PictureOptionsAreCheckedBeforeTheRun) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::string png = in("bad", "run.png").string();
    const Case cases[] = {
        {{"--picture-at", "5"}, 1, "--picture-at and --picture-size need --picture FILE.png"},
        {{"--picture", png, "--picture-at", "500"}, 1, "--picture-at 500 is after the end"},
        {{"--picture", png, "--picture-at", "soon"}, 1, "--picture-at needs a time in seconds"},
        {{"--picture", png, "--picture-size", "20"}, 1, "--picture-size needs a whole number"},
        {{"--seed", "-1"}, 1, "--seed needs a whole number"},
        {{"--picture", (tmp.path() / "nowhere" / "run.png").string()}, 1, "does not exist"},
    };
    for (const Case& c : cases) {
        const RunResult r = play("bad", c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.args.back();
        EXPECT_EQ(r.out, "") << "nothing ran: " << c.args.back();
    }
}

} // namespace
} // namespace hc::test
