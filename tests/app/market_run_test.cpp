// Two plays of the default script on one data folder, with reports: the consent is asked once,
// adverts of every kind are shown, the market's purchases are kept across runs, and the cash
// is what the runs granted, paid and spent. Then short scripted runs where the advert networks
// fail.

#include "program_runner.hpp"
#include "support/test_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hc::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using json = nlohmann::json;

// "type" or "type kind=... outcome=..." for the events of a report, in order.
std::vector<std::string> event_names(const json& report, const std::string& type) {
    // The report must be a parsed object with an "events" array, and each event needs a "type":
    // operator[] on a const json does not add a missing key. No matching event gives an empty
    // list.
    std::vector<std::string> out;
    for (const json& e : report["events"])
        if (e["type"] == type) {
            // Parts are added in the order of this key list, not the report's, so the text is
            // predictable: an advert of kind rewarded with outcome completed gives "advert
            // rewarded completed". Other fields, such as a price, are left out.
            std::string s = type;
            for (const char* k : {"kind", "outcome", "offer", "item"})
                if (e.contains(k))
                    s += " " + e[k].get<std::string>();
            out.push_back(s);
        }
    return out;
}

// Gives 0 when no event has the type, but an event that has it must also carry the field as a
// number.
std::int64_t sum_of(const json& report, const std::string& type, const std::string& field) {
    std::int64_t sum = 0;
    for (const json& e : report["events"])
        if (e["type"] == type)
            sum += e[field].get<std::int64_t>();
    return sum;
}

// The two plays and the saves listing are made once and shared by the tests below, which only read
// them and so can run in any order or alone.
class MarketPlays : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tmp_ = std::make_unique<TempDir>();
        const fs::path data = tmp_->path() / "data";
        // Both runs use one data folder, so the second starts from what the first saved; each has
        // its own report file so that neither overwrites the other.
        for (int i = 0; i < 2; ++i) {
            const fs::path report = tmp_->path() / ("report" + std::to_string(i) + ".json");
            runs_[i] = run({"play", "--data-dir", data.string(), "--scenes", HEROCITY_SCENES_DIR,
                            "--report", report.string()},
                           tmp_->path());
            // With exceptions off, a missing or broken report becomes a discarded value, which a
            // test can report, instead of an exception that ends the set-up.
            reports_[i] = json::parse(read_file(report), nullptr, false);
        }
        // Listed after both plays, so the values compared below are the totals of two runs, not of
        // one.
        saves_ = run({"saves", "--data-dir", data.string()}, tmp_->path());
    }
    // Lets the folder go when the suite ends rather than at program exit; the results are held in
    // memory and do not need it.
    static void TearDownTestSuite() { tmp_.reset(); }

    static inline std::unique_ptr<TempDir> tmp_;
    static inline RunResult runs_[2], saves_;
    static inline json reports_[2];
};

TEST_F(MarketPlays, BothRunsEndByQuittingFromTheMenu) {
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(runs_[i].status, 0) << runs_[i].err;
        // Checked before anything else relies on the reports, since a discarded value has no
        // events to look through.
        ASSERT_FALSE(reports_[i].is_discarded()) << "run " << i;
        EXPECT_THAT(runs_[i].out, HasSubstr("a second advert manager removes itself"));
        EXPECT_THAT(runs_[i].out, HasSubstr("application quit"));
        EXPECT_THAT(line_starting(runs_[i].out, "summary: "), HasSubstr("scene Menu"));
    }
}

TEST_F(MarketPlays, TheConsentIsAskedOnceAcrossBothRuns) {
    // A second run that broke off early would also show no consent events, so it must first be
    // known to have ended well.
    ASSERT_EQ(runs_[1].status, 0);
    EXPECT_EQ(event_names(reports_[0], "consent_asked").size(), 1u);
    EXPECT_EQ(event_names(reports_[0], "consent_given").size(), 1u);
    EXPECT_TRUE(event_names(reports_[1], "consent_asked").empty());
    EXPECT_TRUE(event_names(reports_[1], "consent_given").empty());
}

TEST_F(MarketPlays, AdvertsOfEveryKindShowAndTheirOutcomesAreReported) {
    ASSERT_EQ(runs_[0].status, 0);
    // Only the presence of each entry is checked here, not its position or how often it occurs.
    const auto adverts = event_names(reports_[0], "advert");
    for (const char* e :
         {"advert banner shown", "advert app_open shown", "advert interstitial shown",
          "advert rewarded shown", "advert rewarded completed", "advert rewarded skipped"})
        EXPECT_THAT(adverts, Contains(e));
    // Two cash offers paid: the pause panel's completed video and the menu's skipped one.
    EXPECT_EQ(event_names(reports_[0], "reward"),
              (std::vector<std::string>{"reward game", "reward menu"}));
    // The game paused, resumed, and lowered its quality with the population limits.
    EXPECT_EQ(event_names(reports_[0], "pause").size(), 1u);
    EXPECT_EQ(event_names(reports_[0], "resume").size(), 1u);
    // Takes the first quality event. Without one the result is a null json, and value() throws on
    // that, so the test fails instead of comparing defaults. For a field that is merely absent, -1
    // stands in and matches none of the expected numbers.
    const json quality = [&] {
        for (const json& e : reports_[0]["events"])
            if (e["type"] == "quality")
                return e;
        return json{};
    }();
    EXPECT_EQ(quality.value("level", -1), 2);
    EXPECT_EQ(quality.value("cars", -1), 5);
    EXPECT_EQ(quality.value("human", -1), 5);
}

TEST_F(MarketPlays, PurchasesAreKeptAcrossRunsAndTheSecondRunBuysOnlyWhatIsLeft) {
    ASSERT_EQ(runs_[1].status, 0);
    // The whole list is compared in order, so an extra, missing or reordered purchase fails.
    EXPECT_EQ(event_names(reports_[0], "purchase"),
              (std::vector<std::string>{"purchase Rivolver", "purchase Rivolver damage",
                                        "purchase Rivolver clip size", "purchase Rivolver bullets",
                                        "purchase Rivolver range", "purchase Combo2",
                                        "purchase hero_red", "purchase health", "purchase stamina",
                                        "purchase Pistol bullets"}));
    // The revolver, the combo and the suit are owned: their Buy buttons are gone.
    EXPECT_EQ(event_names(reports_[1], "purchase"),
              (std::vector<std::string>{"purchase Rivolver damage", "purchase Rivolver clip size",
                                        "purchase Rivolver bullets", "purchase Rivolver range",
                                        "purchase health", "purchase stamina",
                                        "purchase Pistol bullets"}));
    // The second run plays the same script, so it still tries to buy the revolver; a click that
    // finds no button is logged and the run carries on.
    EXPECT_THAT(runs_[1].out, HasSubstr("no clickable button \"Buy Rivolver\""));
    // Upgrades of health and stamina cost twice as much the second time.
    for (const char* item : {"health", "stamina"}) {
        // Each item is bought once per run, as the lists above require, so each slot is filled by
        // one event. A missing purchase would leave its slot at 0.
        std::int64_t prices[2] = {0, 0};
        for (int i = 0; i < 2; ++i)
            for (const json& e : reports_[i]["events"])
                if (e["type"] == "purchase" && e["item"] == item)
                    prices[i] = e["price"];
        EXPECT_EQ(prices[1], 2 * prices[0]) << item;
    }

    ASSERT_EQ(saves_.status, 0) << saves_.err;
    const auto lines = lines_of(saves_.out);
    for (const char* line : {"  \"Combo2\" = \"Combo2\"", "  \"hero_red\" = \"hero_red\"",
                             "  \"Clothes_save\" = \"hero_red\"", "  \"gdpr\" = \"gdpr\"",
                             "  \"health\" = 140", "  \"stamina\" = 140"})
        EXPECT_THAT(lines, Contains(line));
    // Two damage upgrades of 5 and two clip-size upgrades of 1 on the revolver, owned.
    EXPECT_THAT(saves_.out, HasSubstr("Rivolver.dat: serialized_objects gun_prize_data=2500 "));
    // By the steps just given, damage 55 is 45 with two upgrades of 5, and clip size 8 is 6 with
    // two of 1. Had the second run started from a fresh record, one upgrade of each would be
    // missing.
    EXPECT_THAT(saves_.out, HasSubstr("clip_size_data=8 damage_data=55 gun_range_data=110 "
                                      "equipped_or_not=true"));
}

TEST_F(MarketPlays, TheCashIsTheGrantsAndRewardsLessThePrices) {
    ASSERT_EQ(runs_[1].status, 0);
    // Rebuilds the balance from the events of both reports and compares it with the stored one, so
    // cash that changes without an event shows up as a difference.
    std::int64_t expected = 0;
    // Both runs are added up because the second continues with the cash the first one saved.
    for (const json& r : reports_) {
        expected += 80000; // each start of the game scene
        expected += sum_of(r, "reward", "amount") + sum_of(r, "cash_pickup", "amount");
        expected -= sum_of(r, "purchase", "price");
        // A revive event counts only when its "by" field is "cash"; value() gives an empty text
        // for an event without that field, which is then skipped.
        for (const json& e : r["events"]) // a revival bought with cash
            if (e["type"] == "revive" && e.value("by", "") == "cash")
                expected -= e["price"].get<std::int64_t>();
    }
    // An empty result means no such line was printed; the test stops there, because substr below
    // would throw on it.
    const std::string saved = line_starting(saves_.out, "  \"money\" = ");
    ASSERT_FALSE(saved.empty()) << saves_.out;
    EXPECT_EQ(std::stoll(saved.substr(std::string("  \"money\" = ").size())), expected);
    // Each purchase reports the cash it left.
    for (const json& r : reports_) {
        // Points into the report instead of copying the event, which is fine because the report is
        // not changed while the pointer is used.
        const json* last = nullptr;
        for (const json& e : r["events"])
            if (e["type"] == "purchase")
                last = &e;
        // Stops before the pointer is followed when the run had no purchase. The balance is then
        // checked for the last purchase of the run.
        ASSERT_NE(last, nullptr);
        EXPECT_GE((*last)["cash_after"].get<std::int64_t>(), 0);
    }
}

// Short runs with the advert networks scripted to fail.
struct FailingRun {
    // Used unchanged as the test name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* script;
    // The full list in order, so an advert that shows when it should not fails the test as well.
    std::vector<std::string> adverts;    // the advert events of the run
    // Looked for as parts of the output, so their order and the rest of each line do not matter.
    std::vector<std::string> log_lines;  // lines the run must print
    std::vector<std::string> not_logged; // lines it must not
};

void PrintTo(const FailingRun& r, std::ostream* os) {
    *os << r.name;
}

class FailingAdverts : public ::testing::TestWithParam<FailingRun> {};

// Runs one script in a folder of its own and compares the adverts, the log and the reward. Both
// scripts click two videos, "Watch video" and "Watch for cash", but exactly one reward may be
// reported.
TEST_P(FailingAdverts, TheGameGoesOnAndTheMenuStillPaysItsOffer) {
    const FailingRun& c = GetParam();
    TempDir tmp;
    write_file(tmp.path() / "script.json", c.script);
    const fs::path report = tmp.path() / "report.json";
    // The last click, Exit, comes at 6, so the limit of 9 seconds leaves the script time to
    // finish. The data folder is new, so each case starts as a first play.
    const RunResult r = run({"play", "--data-dir", (tmp.path() / "data").string(), "--scenes",
                             HEROCITY_SCENES_DIR, "--script", (tmp.path() / "script.json").string(),
                             "--seconds", "9", "--report", report.string()},
                            tmp.path());
    // Must come before the report is read: this parse call throws on bad input, and the run's
    // error text says more than that exception would.
    ASSERT_EQ(r.status, 0) << r.err;
    const json rep = json::parse(read_file(report));
    EXPECT_EQ(event_names(rep, "advert"), c.adverts) << r.out;
    for (const std::string& line : c.log_lines)
        EXPECT_THAT(r.out, HasSubstr(line));
    for (const std::string& line : c.not_logged)
        EXPECT_THAT(r.out, Not(HasSubstr(line)));
    // The menu's cash video pays its offer whatever the advert did.
    EXPECT_EQ(event_names(rep, "reward"), std::vector<std::string>{"reward menu"});
}

// The advert outcomes are set at 0, ahead of the clicks. The first click waits until 3.5 because
// on a first play the main menu appears only after about 3 seconds of splash. With no network the
// banner, interstitial and app-open adverts must not even be requested, so only the two clicked
// videos are reported as failed.
INSTANTIATE_TEST_SUITE_P(
    Scripts, FailingAdverts,
    ::testing::Values(
        FailingRun{"no_network",
                   R"({"events": [{"at": 0, "advert": "network", "will": "offline"},
                       {"at": 3.5, "click": "Watch video"}, {"at": 4, "click": "Watch for cash"},
                       {"at": 6, "click": "Exit"}]})",
                   {"advert rewarded failed", "advert rewarded failed"},
                   {"Error showing Ad Unit Rewarded_Android: INTERNAL_ERROR - no internet "
                    "connection",
                    "OnRavixAdsShowFailure"},
                   {"Reuesting banner", "Showing interstitial", "Showing OpenApp"}},
        FailingRun{"interstitial_and_banner_fail_to_load",
                   R"({"events": [{"at": 0, "advert": "banner", "will": "fail_to_load"},
                       {"at": 0, "advert": "interstitial", "will": "fail_to_load"},
                       {"at": 0, "advert": "rewarded", "will": "fail_to_show"},
                       {"at": 3.5, "click": "Watch video"}, {"at": 4, "click": "Watch for cash"},
                       {"at": 6, "click": "Exit"}]})",
                   {"advert banner failed", "advert app_open shown", "advert interstitial failed",
                    "advert rewarded failed"},
                   {"Banner Ad failed to load No fill", "Could not load ad due to No fill"},
                   {"Showing interstitial", "rewared Player"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace hc::test
