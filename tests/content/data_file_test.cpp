// Whatever is wrong in a data file, and whatever the parser makes of it, the game says it in
// one line that names the file and the field.
#include "content/data_file.h"

#include <gtest/gtest.h>

#include <string>

#include "content/ad_config.h"

namespace {

using content::DataError;
using content::DataFile;

// The message of the DataError that `read` throws; empty when it throws nothing.
template <class Read>
std::string Refusal(Read read) {
  // Only DataError is caught. Any other exception escapes and fails the test, so a raw parser
  // error cannot pass as a proper refusal.
  try {
    read();
  } catch (const DataError& e) {
    return e.what();
  }
  return {};
}

TEST(DataFileTest, WhatTheParserRefusesNamesTheFieldItWasReading) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Paths join keys with dots and count array elements from 0, so the second level's laps is
  // "levels[1].laps". Numbers such as 1e309 exceed the largest double, about 1.8e308. Broken
  // syntax is blamed on the last field reached, or on the element about to begin, as in
  // "levels[0]" for an array cut short; an empty text has no field to name.
  const Case cases[] = {
      {R"({"levels": [{"laps": 1}, {"laps": 1e400}]})",
       R"(career.json: field "levels[1].laps" holds a number too large to use)"},
      {R"({"grid": {"player": [-1e999, 2]}})",
       R"(career.json: field "grid.player[0]" holds a number too large to use)"},
      {R"({"a": [[1, 2], [3, {"b": [1, 2, 1e309]}]]})",
       R"(career.json: field "a[1][1].b[2]" holds a number too large to use)"},
      {R"({"levels": [{"laps": 1,}]})", R"(career.json: field "levels[0].laps" is not valid JSON)"},
      {R"({"levels": [)", R"(career.json: field "levels[0]" is not valid JSON)"},
      {"", "career.json: the file is not valid JSON"},
  };
  // Nesting that would only exhaust the stack of whatever walks the document.
  const std::string deep =
      R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  for (const Case& c : cases) {
    const std::string message = Refusal([&] { DataFile::Parse(c.text, "career.json"); });
    // If nothing was thrown the message is empty and the search fails, so a text that is wrongly
    // accepted is caught too.
    EXPECT_NE(message.find(c.says), std::string::npos) << c.text << "\n" << message;
  }
  const std::string message = Refusal([&] { DataFile::Parse(deep, "scenes/Sandbox.json"); });
  EXPECT_NE(message.find(R"(scenes/Sandbox.json: field "objects[0][0][0])"), std::string::npos)
      << message;
  // The 100000 brackets go far past the limit of 64, so the refusal has to come from counting
  // depth and not from running out of stack.
  EXPECT_NE(message.find("is nested more than 64 levels deep"), std::string::npos) << message;
}

TEST(DataFileTest, WholeNumbersBeyondASignedRangeAreOutOfRangeNotNegative) {
  // This is 2^64 - 1, which would turn into -1 if forced into a signed 64-bit integer. The message
  // must quote it as written.
  const DataFile data = DataFile::Parse(R"({"laps": 18446744073709551615})", "career.json");
  const std::string message = Refusal([&] { data.Int(data.root(), "", "laps", 1, 3); });
  EXPECT_NE(message.find(R"(field "laps" is 18446744073709551615, outside 1 to 3)"),
            std::string::npos)
      << message;
}

// A number beyond a double in the advertising data is a data error like any other.
TEST(DataFileTest, AdvertisingDataWithAHugeNumberIsNamed) {
  // Parse runs first, as the argument, and already refuses the number, so ReadAdConfig never gets
  // a document to read.
  const std::string message = Refusal([] {
    content::ReadAdConfig(DataFile::Parse(
        R"({"privacyPolicyLink": "https://x.org", "useTestAds": 1e400})", "ads.json"));
  });
  EXPECT_NE(message.find(R"(ads.json: field "useTestAds" holds a number too large)"),
            std::string::npos)
      << message;
}

// Values quoted back stay on one line and short, however long or strange they are.
TEST(DataFileTest, QuotedValuesAreCutAndKeptOnOneLine) {
  // 10 * 1024 * 1024 is 10485760, the byte count the message must give in place of the full text.
  const std::string huge(10 * 1024 * 1024, 'x');
  nlohmann::json doc = {{"raceType", huge}, {"kind", "two\nlines\x01"}};
  // Dumping escapes the control characters and parsing restores them, so the document really holds
  // a raw newline and a raw 0x01 byte.
  const DataFile data = DataFile::Parse(doc.dump(), "career.json");
  std::string message = Refusal([&] {
    data.OneOf(data.root(), "", "raceType", {"circuit", "knockout"});
  });
  EXPECT_LT(message.size(), 300u) << message.substr(0, 300);
  EXPECT_NE(message.find("(10485760 bytes)"), std::string::npos);
  message = Refusal([&] { data.OneOf(data.root(), "", "kind", {"circuit"}); });
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  // In this raw string the backslashes are literal: the newline must appear as the four characters
  // \x0a.
  EXPECT_NE(message.find(R"("two\x0alines\x01")"), std::string::npos) << message;
}

TEST(DataFileTest, NamesOfObjectsAreCheckedLikeShowroomNames) {
  struct Case {
    nlohmann::json name;
    const char* says;
  };
  const Case cases[] = {
      {"", "a name must be printable"},
      {"Red/line", "a name must be printable"},
      {" Redline", "a name must be printable"},
      {"Redline ", "a name must be printable"},
      {"Red\tline", "a name must be printable"},
      {"Red\nline", "a name must be printable"},
      {std::string(41, 'r'), "longer than 40 bytes"},
      {"Bluebird", "repeats the name \"Bluebird\""},
      {7, "is not a text"},
  };
  for (const Case& c : cases) {
    const DataFile data = DataFile::Parse(nlohmann::json{{"name", c.name}}.dump(), "race.json");
    // Rebuilt for each case, so the only name that can count as a repeat is "Bluebird".
    std::vector<std::string> seen = {"Bluebird"};
    const std::string message =
        Refusal([&] { data.Name(data.root()["name"], "opponentBuses[2]", "name", seen); });
    EXPECT_NE(message.find(R"(race.json: field "opponentBuses[2].name")"), std::string::npos)
        << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  const DataFile fine = DataFile::Parse(R"({"name": "Red line 2"})", "race.json");
  // An accepted name is added to the list passed in, which is how a later duplicate is noticed;
  // callers must share one list across the names that have to differ.
  std::vector<std::string> seen;
  EXPECT_EQ(fine.Name(fine.root()["name"], "", "name", seen), "Red line 2");
  EXPECT_EQ(seen, std::vector<std::string>{"Red line 2"});
}

}  // namespace
