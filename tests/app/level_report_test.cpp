// The level report holds the difficulty curve: what each set asks of the player rises along
// the set, and a change to a level that flattens it is caught.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "app/level_report.h"
#include "content_copy.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + '\n';
  return out;
}

class LevelCurveTest : public ::testing::TestWithParam<std::string> {};

// Each set on its own, so that the three run side by side.
TEST_P(LevelCurveTest, TheSetHoldsTheCurve) {
  const std::vector<app::ReportRow> rows = app::LevelReport({}, GetParam());
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(Lines(app::CurveProblems(rows)), "") << app::FormatReport(rows);
}

INSTANTIATE_TEST_SUITE_P(Sets, LevelCurveTest, ::testing::Values("loop", "stunt", "pipe"),
                         [](const auto& info) { return info.param; });

// A late stunt level made plain flat ground is one that the throttle alone finishes, that
// bus 1 finishes as well as the best bus, and that takes the autopilot a small share of its
// limit: the check names each of those.
TEST(LevelCurveTest, AFlattenedLevelBreaksTheCurve) {
  ContentCopy content("level_curve");
  content.Change("levels.json", [](nlohmann::json& levels) {
    for (int i : {9, 11}) {
      nlohmann::json& level = levels["stunt"][i];
      level["pieces"] = nlohmann::json::array({{{"kind", "flat"}, {"length", 160}}});
      level["finish"] = 120;
      level.erase("barriers");
      level.erase("footballs");
    }
  });
  const std::vector<app::ReportRow> rows = app::LevelReport(content.dir(), "stunt");
  const std::string problems = Lines(app::CurveProblems(rows));
  EXPECT_NE(problems.find("Levelstunt12: full-throttle bus 1 finishes it"), std::string::npos)
      << problems;
  EXPECT_NE(problems.find("Levelstunt12: autopilot bus 6 takes"), std::string::npos) << problems;
  EXPECT_NE(problems.find("needs a better bus than bus 1; at least 2 must"), std::string::npos)
      << problems;
}

// The table has a row per level with its limit and a cell per driver; a level the best bus
// finishes shows its time, a failure says what ended it and where.
TEST(LevelReportTest, TheTableShowsEachDriversOutcome) {
  std::vector<app::ReportRow> rows(1);
  rows[0].scene = "Levelstunt3";
  rows[0].set = "stunt";
  rows[0].number = 3;
  rows[0].limit = 19.0f;
  rows[0].runs = {{app::LevelRun::End::Time, 19.0f, 56.0f},
                  {app::LevelRun::End::Crash, 7.3f, 71.0f},
                  {app::LevelRun::End::Fall, 7.2f, 55.4f},
                  {app::LevelRun::End::Complete, 12.3f, 200.0f},
                  {app::LevelRun::End::Complete, 9.2f, 200.0f}};
  const std::string table = app::FormatReport(rows);
  for (const char* cell : {"Levelstunt3", "19.0", "time 19.0 @56", "crash 7.3 @71", "fall 7.2 @55",
                           "done 12.3", "done 9.2", "0/1", "1/1"}) {
    EXPECT_NE(table.find(cell), std::string::npos) << cell << " in\n" << table;
  }
}

}  // namespace
