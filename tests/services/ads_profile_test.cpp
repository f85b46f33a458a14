// The --ads profiles: the three built in, and a JSON file whose every fault is one
// line naming the file and the field.
#include <atomic>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "services/ads/AdsProfile.h"

namespace {

using services::AdsProfile;

// Tests that need a profile on disk write JSON text through this fixture, load it by the path they
// get back and check either the values or the error. The built-in profiles need no file, so their
// test does without it.
class ProfileFile : public ::testing::Test {
 protected:
  std::string write(const std::string& text) {
    // Shared by all tests of the process, while the process id sets parallel runs apart, so no two
    // writes pick the same file name.
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("marvane-ads-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".json");
    // The stream is a temporary, closed at the end of this statement, so the text is on file
    // before the path is returned.
    std::ofstream(path_) << text;
    return path_.string();
  }
  void TearDown() override { std::filesystem::remove(path_); }
  std::filesystem::path path_;
};

TEST(AdsProfileTest, TheBuiltInProfilesFillAlwaysNeverOrAtRandom) {
  const AdsProfile demo = AdsProfile::load("demo").profile;
  // Fills are shares from 0 to 1: demo has 1.0 and none has 0.0, so their outcome does not hang on
  // chance.
  EXPECT_EQ(demo.first.interstitial.fill, 1.0);
  EXPECT_EQ(demo.first.interstitial.load_min, 1.0);
  EXPECT_EQ(demo.first.interstitial.show_seconds, 3.0);
  EXPECT_EQ(demo.first.rewarded.show_seconds, 5.0);
  EXPECT_EQ(demo.second.rewarded.show_seconds, 5.0);
  const AdsProfile none = AdsProfile::load("none").profile;
  EXPECT_EQ(none.first.banner.fill, 0.0);
  EXPECT_EQ(none.second.rewarded.fill, 0.0);
  const AdsProfile flaky = AdsProfile::load("flaky").profile;
  EXPECT_TRUE(flaky.first.start.init_on_other_thread);
  // For flaky only the possibility of each trouble is pinned down, not its rate, so the numbers
  // can be tuned without touching the test.
  EXPECT_GT(flaky.first.interstitial.never_answers, 0.0);
  EXPECT_GT(flaky.second.start.init_failure, 0.0);
  EXPECT_GT(flaky.first.rewarded.callback_delay, 0.0);
}

TEST_F(ProfileFile, AFileSetsTheKnobsItNamesAndKeepsTheDemoValuesOfTheRest) {
  auto loaded = AdsProfile::load(write(R"({
    "first": {"init_seconds": [0.5, 1], "init_on_other_thread": true,
              "interstitial": {"fill": 0.25, "load_seconds": 2, "show_errors": ["NO_CONNECTION"]}},
    "second": {"init_failure": 1, "rewarded": {"skipped": 0.5, "show_seconds": 8}}
  })"));
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  const AdsProfile& p = loaded.profile;
  // A pair sets the lower and the upper end of a range. A single number is accepted too:
  // load_seconds of 2 below gives a load_max of 2.
  EXPECT_EQ(p.first.start.init_min, 0.5);
  EXPECT_EQ(p.first.start.init_max, 1.0);
  EXPECT_TRUE(p.first.start.init_on_other_thread);
  EXPECT_EQ(p.first.interstitial.fill, 0.25);
  EXPECT_EQ(p.first.interstitial.load_max, 2.0);
  EXPECT_EQ(p.first.interstitial.show_errors, std::vector<std::string>{"NO_CONNECTION"});
  // The file says nothing about the banner, so this 1.0 comes from the demo values.
  EXPECT_EQ(p.first.banner.fill, 1.0);
  EXPECT_EQ(p.second.start.init_failure, 1.0);
  EXPECT_EQ(p.second.rewarded.skipped, 0.5);
  EXPECT_EQ(p.second.rewarded.show_seconds, 8.0);
}

TEST_F(ProfileFile, EveryFaultNamesTheFileAndTheField) {
  struct Case {
    const char* what;
    const char* text;
    const char* field;
  };
  // Each row has one fault and the part of the message that must report it. Field names are joined
  // by dots from the network down, with a list entry's index in brackets. The first two rows
  // expect no field path, because they fail as JSON: 1e400 is past the largest double, about
  // 1.8e308.
  const Case cases[] = {
      {"not JSON", "{\"first\": ", "not valid JSON"},
      {"a number no double holds", R"({"first": {"banner": {"fill": 1e400}}})", "not valid JSON (a number out of range)"},
      {"a share above 1", R"({"first": {"banner": {"fill": 1.5}}})", "field first.banner.fill: a share from 0 to 1"},
      {"text for a number", R"({"second": {"rewarded": {"show_seconds": "long"}}})", "field second.rewarded.show_seconds"},
      {"a range the wrong way round", R"({"first": {"rewarded": {"load_seconds": [3, 1]}}})", "field first.rewarded.load_seconds"},
      {"an unknown failure kind", R"({"second": {"interstitial": {"load_errors": ["OOPS"]}}})",
       "field second.interstitial.load_errors[0]"},
      {"a misspelt knob", R"({"first": {"interstitial": {"fil": 1}}})", "field first.interstitial.fil: not a knob"},
      {"an unknown network", R"({"third": {}})", "field third: not a network"},
      {"a kind the second network lacks", R"({"second": {"banner": {}}})", "field second.banner"},
      {"a flag that is not true or false", R"({"first": {"init_on_other_thread": 1}})",
       "field first.init_on_other_thread: true or false"},
  };
  for (const auto& c : cases) {
    // Adds the row's description to any failure, as the assertions are the same lines for every
    // row.
    SCOPED_TRACE(c.what);
    const std::string path = write(c.text);
    auto loaded = AdsProfile::load(path);
    ASSERT_FALSE(loaded.ok());
    // rfind with position 0 can match only at the start, so the message must begin with the path
    // and not merely contain it.
    EXPECT_EQ(loaded.error.rfind(path + ": ", 0), 0u) << loaded.error;
    EXPECT_NE(loaded.error.find(c.field), std::string::npos) << loaded.error;
    EXPECT_EQ(loaded.error.find('\n'), std::string::npos);
  }
}

}  // namespace
