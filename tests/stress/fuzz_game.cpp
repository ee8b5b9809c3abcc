// Spoils the data files and the play scripts at random and runs the game on them: it must
// never crash or hang, and every data file it refuses must be answered with one short line
// that names the file and the field.
//
//   fuzz_game --busrace PATH --content DIR --scripts DIR --work DIR [--seed N] [--seconds S]
//
// A fixed seed gives the same cases; --seconds is the time budget (a few in CI, hours by
// hand). Prints one line per failing case and a closing tally.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode hands the bytes over unchanged. A file that cannot be opened reads as "".
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is written out before a child process opens the file.
void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Every random choice draws from the one generator in random_, so a case depends on all the draws
// before it. Adding or dropping a single Pick or Chance call shifts every later case of a seed.
class Fuzzer {
 public:
  explicit Fuzzer(std::uint64_t seed) : random_(seed) {}

  // Gives 0 to n - 1, each equally likely. n must be at least 1, because n - 1 wraps around at
  // zero; callers check for empty text or lists first.
  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

  // Every value of a document, by its pointer.
  static void Paths(const json& value, const json::json_pointer& at,
                    std::vector<json::json_pointer>& out) {
    // The value goes in ahead of its children, so the list is never empty and its first entry is
    // the root. {"a":[5]} gives "", "/a" and "/a/0".
    out.push_back(at);
    if (value.is_object()) {
      for (auto it = value.begin(); it != value.end(); ++it) Paths(it.value(), at / it.key(), out);
    } else if (value.is_array()) {
      for (std::size_t i = 0; i < value.size(); ++i) Paths(value[i], at / i, out);
    }
  }

  // A hostile value; "@@HUGE@@" becomes a number beyond any double once written out.
  json Hostile(const json& near) {
    // Cases 0 to 14 are spelled out; 15 falls to the default, the lowest 32-bit signed integer.
    switch (Pick(16)) {
      case 0:
        // A marker string stands in because a json number cannot hold such a value: the library
        // writes an infinity as null. SpoilJson swaps the marker for digits after the dump.
        return "@@HUGE@@";
      case 1:
        return -1;
      case 2:
        return 0;
      case 3:
        // One above the largest 32-bit signed integer; the next case is the largest unsigned
        // 64-bit one.
        return 2147483648LL;
      case 4:
        return 18446744073709551615ULL;
      case 5:
        // Above zero as a double, but zero once narrowed to a float.
        return 1e-300;
      case 6:
        return "";
      case 7:
        return "a/b";
      case 8:
        // The dump escapes the newline and the control byte, so the document still parses and the
        // reader meets them only in the decoded string.
        return std::string("x\n\x01y");
      case 9:
        // A refusal that quoted this value whole would break the 400-byte limit in JudgeRefusal.
        return std::string(200000, 'z');
      case 10:
        return json::array();
      case 11:
        return json::object();
      case 12:
        return nullptr;
      case 13:
        return true;
      case 14: {
        // A long list of copies of a small value: of the value itself when it is small.
        json item = near.dump().size() < 400 ? near : json(1);
        // Makes 2000 to 10999 copies. The 400-byte limit on the item keeps the list to a few
        // megabytes of compact text.
        return json(std::vector<json>(2000 + Pick(9000), item));
      }
      default:
        return -2147483648LL;
    }
  }

  // Changes values inside a parsed document, so the result gets past the syntax and reaches the
  // checks on fields. Text that does not parse comes back unchanged. Object keys come out sorted,
  // as this json type keeps them in a map.
  std::string SpoilJson(const std::string& text) {
    json doc;
    try {
      doc = json::parse(text);
    } catch (const json::exception&) {
      return text;
    }
    const int changes = 1 + static_cast<int>(Pick(3));
    for (int c = 0; c < changes; ++c) {
      std::vector<json::json_pointer> paths;  // again each time: a change may remove some
      Paths(doc, json::json_pointer(), paths);
      const json::json_pointer& at = paths[Pick(paths.size())];
      // The root stays as it is: it has no parent to be erased from and no last token for back().
      // The draw still uses up one of the changes.
      if (at.empty()) continue;
      json& target = doc[at];
      if (Chance(0.15)) {
        // This copy only tells object from array; the erase has to go through doc itself. Target
        // refers to the erased value, so the loop must move on without touching it.
        json parent = doc[at.parent_pointer()];
        if (parent.is_object()) {
          doc[at.parent_pointer()].erase(at.back());
        } else if (parent.is_array() && !parent.empty()) {
          // The last token of an array path is the index as text, and erase needs it as a number
          // to remove by position.
          doc[at.parent_pointer()].erase(std::stoul(at.back()));
        }
        continue;
      }
      target = Hostile(target);
    }
    std::string out = doc.dump(1);
    // The ten characters are the marker's eight plus its two quotes, so "laps": "@@HUGE@@" becomes
    // "laps": 1e400, a bare number. Each replacement removes one marker, which ends the loop, and
    // each draws its own sign.
    for (std::size_t at; (at = out.find("\"@@HUGE@@\"")) != std::string::npos;) {
      out.replace(at, 10, Chance(0.5) ? "1e400" : "-4e999");
    }
    return out;
  }

  // Works on raw bytes, so unlike SpoilJson it can also break the syntax. Empty text is answered
  // first, since Pick needs a size above zero.
  std::string SpoilText(std::string text) {
    if (text.empty()) return "{";
    switch (Pick(5)) {
      // Takes the first colon at or after a random offset and replaces what follows, up to the
      // next comma or closing brace. With a depth of 3, {"a": 1, "b": 2} would become {"a":[[[]]],
      // "b": 2}; the real depth is 1000 to 100999.
      case 4: {
        // A value nested far deeper than any reader walks.
        const std::size_t colon = text.find(':', Pick(text.size()));
        if (colon == std::string::npos) return text;
        const std::size_t depth = 1000 + Pick(100000);
        const std::size_t end = text.find_first_of(",}", colon);
        text.replace(colon + 1, end == std::string::npos ? 0 : end - colon - 1,
                     std::string(depth, '[') + std::string(depth, ']'));
        return text;
      }
      case 0:
        // Keeps 0 to size - 1 bytes, so at least one is lost and the file may end up empty.
        return text.substr(0, Pick(text.size()));
      case 1:
        // Any byte value can land here, including zero and bytes that are not valid UTF-8.
        text[Pick(text.size())] = static_cast<char>(Pick(256));
        return text;
      case 2:
        text.insert(Pick(text.size()), "1e400");
        return text;
      default:
        // Repeats up to 40 bytes from one place at another; substr makes its own string, so the
        // insertion does not disturb its source.
        text.insert(Pick(text.size()), text.substr(Pick(text.size()), 40));
        return text;
    }
  }

  // Makes one to four edits by whole lines or last words, so much of the script still runs and the
  // odd commands meet a game already under way.
  std::string SpoilScript(const std::string& script) {
    std::vector<std::string> lines = stress::Lines(script);
    static const char* kWords[] = {"1e12", "inf", "nan",        "-1", "2147483648", "0.0001",
                                   "-0",   "\"",  "\"unclosed", "99", "0"};
    static const char* kLines[] = {"wait 0.5",
                                   "frames 3",
                                   "click PlayButton",
                                   "click Back",
                                   "load mode1",
                                   "load Sandbox",
                                   "load \"Main Menu\"",
                                   "race laps=3 opponents=7",
                                   "race trackNo=99",
                                   "drive on",
                                   "key Escape down",
                                   "key Escape up",
                                   "app background",
                                   "app foreground",
                                   "ad close",
                                   "ad reward",
                                   "ad fail-show",
                                   "ad nofill all",
                                   "clock +30",
                                   "sound clear",
                                   "dump",
                                   "set SelectedVehicle -2147483648",
                                   "set TotalEarning 2147483647",
                                   "set UnlockedLevel -5",
                                   "set BusSpeed 1e30",
                                   "expect field ModeSelection.laps == 3",
                                   "expect quit",
                                   "expect slider loadingbar >= 0",
                                   "expect log \"x\" count 0",
                                   "click GoButton",
                                   "click WatchVideoButton",
                                   "click RaceNowButton",
                                   "click ModeButtonClicked(1)"};
    const int changes = 1 + static_cast<int>(Pick(4));
    // Erasing can use up the last line, and Pick must not be called with zero.
    for (int c = 0; c < changes && !lines.empty(); ++c) {
      const std::size_t i = Pick(lines.size());
      switch (Pick(5)) {
        case 0:
          lines.erase(lines.begin() + static_cast<long>(i));
          break;
        case 1:
          lines.insert(lines.begin() + static_cast<long>(i), lines[i]);
          break;
        case 2:
          // Both picks may name the same line, which leaves the script as it was.
          std::swap(lines[i], lines[Pick(lines.size())]);
          break;
        case 3:
          lines.insert(lines.begin() + static_cast<long>(i), kLines[Pick(std::size(kLines))]);
          break;
        default: {
          std::string& line = lines[i];
          const std::size_t space = line.rfind(' ');
          // Only the last word changes: "wait 90" may become "wait 1e12". Comments and single-word
          // lines are kept. A space was found, so line[0] exists.
          if (space != std::string::npos && line[0] != '#') {
            line = line.substr(0, space + 1) + kWords[Pick(std::size(kWords))];
          }
        }
      }
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }

 private:
  // The standard fixes this engine's sequence but not that of the distributions, so a seed repeats
  // its cases only with the same standard library.
  std::mt19937_64 random_;
};

struct Options {
  std::string busrace;
  fs::path content;
  fs::path scripts;
  fs::path work;
  std::uint64_t seed = 1;
  double seconds = 5;
  // Limit for one run of the game, apart from the budget in seconds.
  int hangSeconds = 20;
};

bool Crashed(const stress::Ended& e) {
  // After a timeout the signal is the watcher's own SIGKILL, so it does not count as a crash.
  if (e.signal != 0 && !e.timedOut) return true;
  // A sanitizer may report and let the process carry on to an ordinary exit code, so the text is
  // searched as well.
  for (const char* sign :
       {"runtime error:", "AddressSanitizer", "LeakSanitizer", "terminate called", "Assertion"}) {
    if (e.err.find(sign) != std::string::npos) return true;
  }
  // Codes 0, 1 and 2 pass as orderly ends. Others count as crashes, among them the 127 that Run's
  // child returns when it cannot start the program.
  return !e.timedOut && e.exitCode != 0 && e.exitCode != 1 && e.exitCode != 2;
}

// What is wrong with how the run spoke of the spoiled file, or "" when all is well.
std::string JudgeRefusal(const stress::Ended& e, const std::string& file) {
  std::string first;
  // The log and the start's own complaint go to standard error; the script's lines only echo.
  // A data file names the field, a scene file the node (or the key at its top).
  const std::regex named(
      ".*" + std::regex_replace(file, std::regex("\\."), "\\.") +
      R"(: (field "[^"]+" |node "[^"]+": |the file |cannot be read|unknown key "|"[a-z]+" is ).*)");
  for (const std::string& line : stress::Lines(e.err)) {
    // Lines that do not mention the file are passed over, so a spoiled file the game accepts in
    // silence gives "".
    if (line.find(file + ":") == std::string::npos) continue;
    // Length first: the library's regex recurses once per character of a long line.
    if (line.size() > 400) return "a line of " + std::to_string(line.size()) + " bytes";
    if (!std::regex_match(line, named)) return "does not name the field: " + line.substr(0, 200);
    // Cutting at the file name drops any prefix, so the same complaint reported twice with
    // different prefixes still compares equal.
    const std::size_t at = line.find(file + ":");
    const std::string message = line.substr(at);
    if (first.empty()) first = message;
    if (message != first)
      return "two different messages: " + first.substr(0, 100) + " / " + message.substr(0, 100);
  }
  return {};
}

}  // namespace

// Returns 0 when no case failed, 1 when at least one hung, crashed or gave an unclear refusal, and
// 2 for bad arguments.
int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--busrace")
      o.busrace = value;
    else if (key == "--content")
      o.content = value;
    else if (key == "--scripts")
      o.scripts = value;
    else if (key == "--work")
      o.work = value;
    else if (key == "--seed")
      o.seed = std::stoull(value);
    else if (key == "--seconds")
      o.seconds = std::stod(value);
    else if (key == "--hang-seconds")
      o.hangSeconds = std::stoi(value);
    else {
      std::cerr << "unknown option " << key << "\n";
      return 2;
    }
  }
  if (o.busrace.empty() || o.content.empty() || o.scripts.empty() || o.work.empty()) {
    std::cerr << "usage: fuzz_game --busrace PATH --content DIR --scripts DIR --work DIR "
                 "[--seed N] [--seconds S] [--hang-seconds S]\n";
    return 2;
  }
  // Both lists must end up with at least one entry, because the loop picks from them by size.
  std::vector<fs::path> dataFiles;
  for (const auto& entry : fs::recursive_directory_iterator(o.content)) {
    if (entry.path().extension() == ".json") dataFiles.push_back(entry.path());
  }
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(o.scripts)) {
    if (entry.path().extension() == ".play") scripts.push_back(entry.path());
  }
  // Directory order is unspecified; without sorting, the same seed could pick other files on
  // another machine.
  std::sort(dataFiles.begin(), dataFiles.end());
  std::sort(scripts.begin(), scripts.end());

  Fuzzer fuzz(o.seed);
  int cases = 0, crashes = 0, hangs = 0, unclear = 0, refused = 0;
  const auto start = std::chrono::steady_clock::now();
  const auto budget = std::chrono::duration<double>(o.seconds);
  // The budget is checked only between cases, so the last run may go past it by up to hangSeconds.
  while (std::chrono::steady_clock::now() - start < budget) {
    ++cases;
    const fs::path dir = o.work / "case";
    // Each case starts from a fresh copy, so neither an earlier spoiled file nor stored game data
    // carries over.
    fs::remove_all(dir);
    fs::create_directories(dir / "content");
    fs::copy(o.content, dir / "content", fs::copy_options::recursive);

    // Half the cases spoil a data file, a third a script, the rest both.
    const std::size_t kind = fuzz.Pick(6);
    std::string spoiledFile;
    // Kinds 0, 1, 2 and 5 spoil a data file; 3, 4 and 5 spoil the script.
    if (kind != 3 && kind != 4) {
      const fs::path& file = dataFiles[fuzz.Pick(dataFiles.size())];
      // The path below the content folder serves twice: it places the spoiled copy, and
      // JudgeRefusal looks for it in the error output.
      const fs::path inContent = fs::relative(file, o.content);
      spoiledFile = inContent.string();
      const std::string text = Read(file);
      Write(dir / "content" / inContent,
            fuzz.Chance(0.75) ? fuzz.SpoilJson(text) : fuzz.SpoilText(text));
    }
    const fs::path& original = scripts[fuzz.Pick(scripts.size())];
    std::string script = Read(original);
    if (kind >= 3) script = fuzz.SpoilScript(script);
    Write(dir / "case.play", script);

    std::vector<std::string> args = {o.busrace,       "--headless",
                                     "--script",      (dir / "case.play").string(),
                                     "--data-dir",    (dir / "data").string(),
                                     "--content-dir", (dir / "content").string(),
                                     "--seed",        std::to_string(cases)};
    std::smatch header;
    // Read from the script after spoiling, so an edit can also change the starting scene or drop
    // it.
    if (std::regex_search(script, header, std::regex("^# start: ([^\n]+)"))) {
      args.push_back("--scene");
      args.push_back(header[1]);
    }
    const stress::Ended e = stress::Run(args, std::chrono::seconds(o.hangSeconds));
    const std::string what = "case " + std::to_string(cases) + " (" + original.filename().string() +
                             (spoiledFile.empty() ? "" : ", " + spoiledFile) + ")";
    // Tested before Crashed, and each case counts under one heading only.
    if (e.timedOut) {
      ++hangs;
      std::cout << "HANG    " << what << "\n";
      // The case folder is wiped on the next round, so a failing one is copied aside under its
      // number, with script, content and any stored data.
      fs::copy(dir, o.work / ("hang-" + std::to_string(cases)), fs::copy_options::recursive);
      continue;
    }
    if (Crashed(e)) {
      ++crashes;
      std::cout << "CRASH   " << what << " exit " << e.exitCode << " signal " << e.signal << "\n"
                << e.err.substr(0, 2000) << "\n";
      fs::copy(dir, o.work / ("crash-" + std::to_string(cases)), fs::copy_options::recursive);
      continue;
    }
    if (!spoiledFile.empty()) {
      const std::string problem = JudgeRefusal(e, spoiledFile);
      if (!problem.empty()) {
        ++unclear;
        std::cout << "UNCLEAR " << what << ": " << problem << "\n";
        fs::copy(dir, o.work / ("unclear-" + std::to_string(cases)), fs::copy_options::recursive);
      } else if (e.err.find(spoiledFile + ": ") != std::string::npos) {
        // Counts only refusals that passed the judge; a spoiled file the game accepted adds to no
        // tally but cases.
        ++refused;
      }
    }
  }
  // Only the working folder goes; the saved hang, crash and unclear folders stay for replay.
  fs::remove_all(o.work / "case");
  std::cout << cases << " cases, " << refused << " refused data files, " << crashes << " crashes, "
            << hangs << " hangs, " << unclear << " unclear refusals" << std::endl;
  return crashes + hangs + unclear == 0 ? 0 : 1;
}
