/*
 * Checks that each recorded event becomes one JSON line at the end of analytics.jsonl and is also
 * kept in a bounded list in memory. Analytics is used through static calls, so its clock, open
 * file and recent events outlive a test, and the fixture resets them around each one. The tests
 * read the file back from disk, often while it is still open, which shows that a line is flushed
 * before record() returns. The failure tests have no file, a blocked directory or a full disk, and
 * expect one log line while the events stay in memory.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/Log.h"
#include "services/Analytics.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using services::Analytics;

// sys_days counts days in UTC, so this is 10:00:00 UTC whatever the machine's zone.
const system_clock::time_point kDecember23 = sys_days{2026y / 12 / 23} + 10h;

// A fresh data directory, a fixed clock and an empty event memory for each test.
class AnalyticsSink : public ::testing::Test {
 protected:
  // The process id and test name keep parallel runs apart, and remove_all clears what an earlier
  // process with the same id may have left. The directory is not created here, so open() has to
  // create it.
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    data_dir_ = fs::temp_directory_path() /
                ("marvane_analytics_" + std::to_string(getpid()) + "_" + test->name());
    fs::remove_all(data_dir_);
    Analytics::set_clock([] { return kDecember23; });
    Analytics::clear_recent();
  }
  // The file is closed before its directory is removed. Resetting the clock also drops the test's
  // lambda, which in one test refers to a local variable that is gone by now.
  void TearDown() override {
    Analytics::close();
    Analytics::set_clock({});
    Analytics::clear_recent();
    fs::remove_all(data_dir_);
  }

  // The file's lines as they are on disk right now.
  std::vector<std::string> lines() const {
    // A missing file gives an empty list and not an error, because getline fails at once on a
    // stream that did not open.
    std::ifstream in(data_dir_ / "analytics.jsonl", std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  fs::path data_dir_;
};

TEST_F(AnalyticsSink, WritesOneExactLinePerEventWhileTheFileStaysOpen) {
  Analytics::open(data_dir_);
  ASSERT_TRUE(Analytics::is_writing());
  Analytics::record("level_start_v59", {{"level_index", 12}});
  EXPECT_EQ(lines(), std::vector<std::string>{
                         R"({"time":"2026-12-23T10:00:00Z","event":"level_start_v59","level_index":12})"})
      << "the line must be on disk before the next event";

  // The fields must come out in the order given, after "time" and "event". Sorted keys would put
  // "car" before "time_left" and break the exact comparison.
  Analytics::record("level_end", {{"time_left", 12.5}, {"car", std::string("patrol")}, {"stars", -3}});
  Analytics::record("menu_open");
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         R"({"time":"2026-12-23T10:00:00Z","event":"level_start_v59","level_index":12})",
                         R"({"time":"2026-12-23T10:00:00Z","event":"level_end","time_left":12.5,"car":"patrol","stars":-3})",
                         R"({"time":"2026-12-23T10:00:00Z","event":"menu_open"})"}));
}

TEST_F(AnalyticsSink, StampsEachEventWithTheClockInUtc) {
  auto now = kDecember23;
  // The lambda holds a reference, so changing `now` moves the clock without setting it again.
  Analytics::set_clock([&now] { return now; });
  Analytics::open(data_dir_);
  Analytics::record("a");
  // 10:00:00 plus 90 minutes, 5 seconds and 700 ms is 11:30:05.7; the fraction is dropped, not
  // rounded up to 06.
  now += 90min + 5s + 700ms;
  Analytics::record("b");
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_EQ(lines()[1], R"({"time":"2026-12-23T11:30:05Z","event":"b"})");
}

TEST_F(AnalyticsSink, EscapesOddStringsAndKeepsEachEventOnOneLine) {
  Analytics::open(data_dir_);
  // The literal is split after \xff because a hex escape takes every hex digit that follows, and
  // "b" is one. The lone 0xFF byte is not valid UTF-8 and is written as U+FFFD, so the line stays
  // valid JSON.
  Analytics::record("odd \"name\"\n", {{"p\u00E4th\\x", std::string("tab\tquote\"ctrl\x01 \u00E9\u202F")},
                                       {"bad_utf8", std::string("a\xff" "b")}});
  const auto written = lines();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0],
            "{\"time\":\"2026-12-23T10:00:00Z\",\"event\":\"odd \\\"name\\\"\\n\","
            "\"p\u00E4th\\\\x\":\"tab\\tquote\\\"ctrl\\u0001 \u00E9\u202F\",\"bad_utf8\":\"a\uFFFDb\"}");
  const auto parsed = nlohmann::json::parse(written[0]);
  EXPECT_EQ(parsed["event"], "odd \"name\"\n");
  EXPECT_EQ(parsed["p\u00E4th\\x"], "tab\tquote\"ctrl\x01 \u00E9\u202F");
}

TEST_F(AnalyticsSink, WritesNonFiniteDoublesAsNull) {
  Analytics::open(data_dir_);
  // JSON has no NaN or infinity. The keys must stay, with null as the value, so that the line can
  // still be parsed.
  Analytics::record("physics", {{"speed", std::numeric_limits<double>::quiet_NaN()},
                                {"mass", std::numeric_limits<double>::infinity()}});
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], R"({"time":"2026-12-23T10:00:00Z","event":"physics","speed":null,"mass":null})");
}

TEST_F(AnalyticsSink, AppendsToTheFileOfAnEarlierRun) {
  Analytics::open(data_dir_);
  Analytics::record("first_run");
  Analytics::close();
  // Closing and opening again stands for a second run: open() must append, as truncating would
  // lose "first_run".
  Analytics::open(data_dir_);
  Analytics::record("second_run");
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_EQ(lines()[0], R"({"time":"2026-12-23T10:00:00Z","event":"first_run"})");
  EXPECT_EQ(lines()[1], R"({"time":"2026-12-23T10:00:00Z","event":"second_run"})");
}

TEST_F(AnalyticsSink, KeepsEventsInMemoryAndLogsOnceWhenNoFileIsOpen) {
  engine::LogCapture log;
  // open() is never called in this test, so both events meet the missing file, but only the first
  // may log it.
  Analytics::record("a", {{"n", 1}});
  Analytics::record("b", {{"x", 0.25}});
  EXPECT_FALSE(Analytics::is_writing());
  EXPECT_EQ(log.count("analytics is not being written"), 1) << log.all();

  const auto events = Analytics::recent();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].dump(), R"({"time":"2026-12-23T10:00:00Z","event":"a","n":1})");
  EXPECT_EQ(events[1]["x"], 0.25);
}

TEST_F(AnalyticsSink, AFileThatCannotBeOpenedIsLoggedOnceAndEventsStayInMemory) {
  fs::create_directories(data_dir_.parent_path());
  // A plain file at the directory's path makes opening fail even for root, whom file permissions
  // would not stop. remove_all in TearDown deletes it like a directory.
  std::ofstream(data_dir_) << "a file where the data directory should be";
  // The capture starts before open(), so the count of one covers the failed open and both records
  // together.
  engine::LogCapture log;
  Analytics::open(data_dir_);
  Analytics::record("a");
  Analytics::record("b");
  EXPECT_FALSE(Analytics::is_writing());
  EXPECT_EQ(log.count("analytics is not being written"), 1) << log.all();
  EXPECT_TRUE(log.contains("analytics.jsonl")) << log.all();
  EXPECT_EQ(Analytics::recent().size(), 2u);
}

TEST_F(AnalyticsSink, AWriteFaultIsLoggedOnceAndEventsStayInMemory) {
  fs::create_directories(data_dir_);
  // Opening /dev/full succeeds and only writing fails, so this fault appears after open(), unlike
  // the one in the test before.
  fs::create_symlink("/dev/full", data_dir_ / "analytics.jsonl");  // every flush fails: disk full
  engine::LogCapture log;
  Analytics::open(data_dir_);
  Analytics::record("a");
  Analytics::record("b");
  EXPECT_EQ(log.count("analytics is not being written"), 1) << log.all();
  EXPECT_EQ(Analytics::recent().size(), 2u);
}

TEST_F(AnalyticsSink, WritingStartsAgainWhenAFileOpensAfterAFault) {
  engine::LogCapture log;
  Analytics::record("before");
  Analytics::open(data_dir_);
  Analytics::record("after");
  Analytics::close();
  // "before" logs the first stretch without a file. The successful open ends it, so "closed"
  // starts a new stretch and logs again, which makes two.
  Analytics::record("closed");
  EXPECT_EQ(log.count("analytics is not being written"), 2) << "once per stretch without a file:\n" << log.all();
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], R"({"time":"2026-12-23T10:00:00Z","event":"after"})");
}

TEST_F(AnalyticsSink, KeepsOnlyTheLatestEventsInMemory) {
  const int extra = 10;
  // The values run from 0 to kRecentLimit + 9. The first ten are pushed out, so the oldest one
  // left is 10 and the newest is kRecentLimit + 9.
  for (int i = 0; i < static_cast<int>(Analytics::kRecentLimit) + extra; ++i) Analytics::record("tick", {{"i", i}});
  const auto events = Analytics::recent();
  ASSERT_EQ(events.size(), Analytics::kRecentLimit);
  EXPECT_EQ(events.front()["i"], extra);
  EXPECT_EQ(events.back()["i"], static_cast<int>(Analytics::kRecentLimit) + extra - 1);
}

}  // namespace
