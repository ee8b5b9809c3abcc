// Spoils the data files and the play scripts at random and runs the game on them: it must
// never crash or hang, and every data file it refuses must be answered with one short line
// that names the file and the field. Besides values and bytes, it changes the scene and
// prefab files' structure (prefabs that use each other, duplicate names, long names, parts
// taken away, wide and deep node lists, far-off sizes) and puts a pipe, a folder, a link to
// nothing or to /dev/zero in a file's place; a change the game must refuse runs a tour of
// every scene, levels included, and passing it without a word is a finding too, as is an
// error that is not a refusal ending the script ("cannot run: unexpected error").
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
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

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

  // Every node of a scene or prefab file (objects with a name, a prefab use or a fill), with
  // the list it stands in.
  static void Nodes(json& value, std::vector<json*>& out) {
    if (value.is_object()) {
      if (value.contains("name") || value.contains("prefab")) out.push_back(&value);
      for (auto& [key, child] : value.items()) Nodes(child, out);
    } else if (value.is_array()) {
      for (json& child : value) Nodes(child, out);
    }
  }

  // A change of a scene or prefab file's structure. `mustRefuse` says whether the game may
  // not build it.
  std::string SpoilStructure(const std::string& text, const std::string& prefab,
                             const std::vector<std::string>& users,
                             const std::vector<std::string>& fills, bool& mustRefuse) {
    mustRefuse = false;
    json doc;
    try {
      doc = json::parse(text);
    } catch (const json::exception&) {
      return text;
    }
    std::vector<json*> nodes;
    Nodes(doc, nodes);
    if (nodes.empty()) return text;
    json& node = *nodes[Pick(nodes.size())];
    auto children = [&](json& n) -> json& {
      if (!n.contains("children") || !n["children"].is_array()) n["children"] = json::array();
      return n["children"];
    };
    switch (Pick(9)) {
      case 0:  // a prefab that uses itself, or one that uses it
        if (prefab.empty()) return text;
        children(node).push_back(
            {{"prefab", Chance(0.5) || users.empty() ? prefab : users[Pick(users.size())]}});
        mustRefuse = true;
        break;
      case 1:  // a fill where the file had none, perhaps inside what that fill makes
        if (fills.empty()) return text;
        children(node).push_back({{"fill", fills[Pick(fills.size())]}});
        break;
      case 2: {  // a named child twice
        json& list = children(node);
        std::vector<std::size_t> named;
        for (std::size_t i = 0; i < list.size(); ++i) {
          if (list[i].is_object() && list[i].contains("name") && !list[i].contains("repeat")) {
            named.push_back(i);
          }
        }
        if (named.empty()) return text;
        list.push_back(list[named[Pick(named.size())]]);
        mustRefuse = true;
        break;
      }
      case 3:  // a long name, or a prefab name no file may have
        if (node.contains("prefab") && Chance(0.5)) {
          node["prefab"] = std::string(256 + Pick(5000), 'p');
          mustRefuse = true;
        } else {
          node["name"] = std::string(200 + Pick(5000), 'n');
        }
        break;
      case 4: {  // a part taken away
        json& list = children(node);
        if (list.empty()) return text;
        list.erase(Pick(list.size()));
        break;
      }
      case 5: {  // wider than any screen
        json& list = children(node);
        const std::size_t wide = 501 + Pick(20000);
        for (std::size_t i = 0; i < wide; ++i) {
          list.push_back({{"name", "w" + std::to_string(i)}, {"size", {1, 1}}});
        }
        mustRefuse = true;
        break;
      }
      case 6: {  // nested deep
        json chain = {{"name", "d"}};
        const std::size_t deep = 10 + Pick(60);
        for (std::size_t i = 0; i < deep; ++i) chain = {{"name", "d"}, {"children", {chain}}};
        children(node).push_back(chain);
        mustRefuse = deep > 32;
        break;
      }
      case 7: {  // a rectangle far off the screen, or beyond any float
        static const char* kKeys[] = {"size", "anchor", "offset"};
        static const double kFar[] = {1e30, 3.5e38, -1e30, 1e300};
        node[kKeys[Pick(3)]] = {kFar[Pick(4)], Chance(0.5) ? 0.5 : kFar[Pick(4)]};
        mustRefuse = !node.contains("fill") && !node.contains("repeat");
        break;
      }
      default:  // a font beyond an int, a color beyond 1
        if (Chance(0.5)) {
          node["fontSize"] = 4294967297ULL;
        } else {
          node["color"] = {1e30, 0, 0, 1};
        }
        mustRefuse = !node.contains("fill") && !node.contains("repeat");
        break;
    }
    return doc.dump(1);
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
  if (e.signal != 0 && !e.timedOut) return true;
  for (const char* sign :
       {"runtime error:", "AddressSanitizer", "LeakSanitizer", "terminate called", "Assertion"}) {
    if (e.err.find(sign) != std::string::npos) return true;
  }
  // An exception that ended the script without being a refusal of a file.
  if (e.out.find("cannot run: unexpected error") != std::string::npos) return true;
  return !e.timedOut && e.exitCode != 0 && e.exitCode != 1 && e.exitCode != 2;
}

// The longest refusal, from the file's name on (the game cuts its lines whole at this).
constexpr std::size_t kLongestLine = 300;

// What is wrong with how the run spoke of the spoiled file, or "" when all is well.
// `files` are the spoiled file and, for a prefab, the scene files: a prefab's node is named
// by the scene that builds it. `named` tells whether any line named one of them.
std::string JudgeRefusal(const stress::Ended& e, const std::vector<std::string>& files,
                         bool& named) {
  named = false;
  // The log and the start's own complaint go to standard error; the script's lines only echo.
  // A refusal that ended the script stands on its "cannot run:" line too.
  std::vector<std::string> lines = stress::Lines(e.err);
  for (const std::string& line : stress::Lines(e.out)) {
    if (line.find("cannot run: ") != std::string::npos) lines.push_back(line);
  }
  for (const std::string& file : files) {
    std::string first;
    // A data file names the field, a scene file the node (or the key at its top).
    const std::regex kinds(
        R"(: (field "[^"]+" |node "[^"]+": |the file |cannot be read|unknown key "|"[a-z]+" is ).*)");
    for (const std::string& line : lines) {
      const std::size_t at = line.find(file + ":");
      if (at == std::string::npos) continue;
      named = true;
      std::size_t from = line.rfind(' ', at);
      from = from == std::string::npos ? 0 : from + 1;
      // Length first: the library's regex recurses once per character of a long line.
      if (line.size() - from > kLongestLine) {
        return "a line of " + std::to_string(line.size() - from) + " bytes";
      }
      const std::string message = line.substr(at);
      if (!std::regex_match(message.substr(file.size()), kinds)) {
        return "does not name the field: " + line.substr(0, 200);
      }
      if (first.empty()) first = message;
      if (message != first) {
        return "two different messages: " + first.substr(0, 100) + " / " + message.substr(0, 100);
      }
    }
  }
  return {};
}

}  // namespace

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
  std::vector<fs::path> dataFiles;
  for (const auto& entry : fs::recursive_directory_iterator(o.content)) {
    if (entry.path().extension() == ".json") dataFiles.push_back(entry.path());
  }
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(o.scripts)) {
    if (entry.path().extension() == ".play") scripts.push_back(entry.path());
  }
  std::sort(dataFiles.begin(), dataFiles.end());
  std::sort(scripts.begin(), scripts.end());

  // The tour: every scene of the game, the menus first, then every level the catalogue has.
  std::vector<std::string> scenes;
  for (const auto& entry : fs::directory_iterator(o.content / "scenes")) {
    scenes.push_back(entry.path().stem().string());
  }
  std::sort(scenes.begin(), scenes.end());
  const std::vector<std::string> sceneFiles = scenes;
  {
    const json levels = json::parse(Read(o.content / "levels.json"));
    for (const char* set : {"loop", "stunt", "pipe"}) {
      for (std::size_t i = 1; i <= levels[set].size(); ++i) {
        scenes.push_back("Level" + std::string(set) + std::to_string(i));
      }
    }
    scenes.push_back("CityStuntMode");
  }
  std::string tour = "frames 2\n";
  for (const std::string& scene : scenes) {
    tour += "load " + (scene.find(' ') != std::string::npos ? "\"" + scene + "\"" : scene) +
            "\nframes 2\n";
  }
  tour += "drive on\nframes 30\n";

  // Which prefabs use which (by name, anywhere in their text), and the fills the files name:
  // a cycle is made by adding a use of a prefab that uses the file's own prefab.
  std::map<std::string, std::set<std::string>> usedBy;
  std::set<std::string> fillNames;
  const std::regex use("\"prefab\": *\"([^\"]+)\""), fillUse("\"fill\": *\"([^\"]+)\"");
  for (const fs::path& file : dataFiles) {
    const std::string text = Read(file);
    const std::string self = file.parent_path().filename() == "prefabs" ? file.stem().string() : "";
    for (std::sregex_iterator m(text.begin(), text.end(), use), end; m != end; ++m) {
      if (!self.empty()) usedBy[(*m)[1]].insert(self);
    }
    for (std::sregex_iterator m(text.begin(), text.end(), fillUse), end; m != end; ++m) {
      fillNames.insert((*m)[1]);
    }
  }
  // The prefabs a scene's C++ part makes besides those the files use, fills included.
  static const std::set<std::string> kMadeInCode = {
      "ShowroomCar", "LevelCard",     "BracketSlot", "PositionRow",
      "LineupEntry", "ResultRow",     "GarageBus",   "GarageBusInfo",
      "Joystick",    "ExitCarButton", "PathButton",  "EnterCarButton",
      "SpeedMeter",  "ChallanDialog", "DanceDialog", "LevelScreen"};
  // Those a prefab holding it reaches, through the prefabs that use it.
  auto users = [&](const std::string& prefab) {
    std::set<std::string> seen;
    std::vector<std::string> todo = {prefab};
    while (!todo.empty()) {
      const std::string at = todo.back();
      todo.pop_back();
      for (const std::string& user : usedBy[at]) {
        if (seen.insert(user).second) todo.push_back(user);
      }
    }
    return std::vector<std::string>(seen.begin(), seen.end());
  };
  // A file the tour reads: every data and scene file, and every prefab something uses.
  auto read = [&](const fs::path& inContent) {
    if (inContent.parent_path() != "prefabs") return true;
    const std::string name = inContent.stem().string();
    return usedBy.count(name) > 0 || kMadeInCode.count(name) > 0;
  };
  const std::vector<std::string> fills(fillNames.begin(), fillNames.end());

  Fuzzer fuzz(o.seed);
  int cases = 0, crashes = 0, hangs = 0, unclear = 0, refused = 0, silent = 0;
  const auto start = std::chrono::steady_clock::now();
  const auto budget = std::chrono::duration<double>(o.seconds);
  while (std::chrono::steady_clock::now() - start < budget) {
    ++cases;
    const fs::path dir = o.work / "case";
    fs::remove_all(dir);
    fs::create_directories(dir / "content");
    fs::copy(o.content, dir / "content", fs::copy_options::recursive);

    // Case 1 tours the game's own files: nothing may be refused. Then: half the cases spoil
    // a value or the bytes of a data file, a sixth its structure or its kind of file, a
    // sixth a script, the rest a file and a script.
    const std::size_t kind = cases == 1 ? 99 : fuzz.Pick(6);
    std::string spoiledFile;
    bool mustRefuse = false;
    bool touring = cases == 1 || fuzz.Chance(0.3);
    if (kind < 3 || kind == 5) {
      const fs::path& file = dataFiles[fuzz.Pick(dataFiles.size())];
      const fs::path inContent = fs::relative(file, o.content);
      spoiledFile = inContent.string();
      const std::string text = Read(file);
      const fs::path target = dir / "content" / inContent;
      const bool sceneOrPrefab =
          inContent.parent_path() == "scenes" || inContent.parent_path() == "prefabs";
      if (kind == 2 && sceneOrPrefab) {
        const std::string prefab =
            inContent.parent_path() == "prefabs" ? inContent.stem().string() : "";
        Write(target, fuzz.SpoilStructure(text, prefab, users(prefab), fills, mustRefuse));
      } else if (kind == 2) {
        // Something else than a file where the file should be, or junk after a NUL.
        fs::remove(target);
        switch (fuzz.Pick(5)) {
          case 0:
            mkfifo(target.c_str(), 0600);
            break;
          case 1:
            fs::create_directory(target);
            break;
          case 2:
            fs::create_symlink(dir / "nothing-here", target);
            break;
          case 3:
            fs::create_symlink("/dev/zero", target);
            break;
          default:
            Write(target, text + std::string(1, '\0') + "{ \"junk\": [1, 2");
        }
        mustRefuse = true;
      } else {
        Write(target, fuzz.Chance(0.75) ? fuzz.SpoilJson(text) : fuzz.SpoilText(text));
      }
      // What must be refused is looked for in every scene.
      mustRefuse = mustRefuse && read(inContent);
      touring = touring || mustRefuse;
    }
    const fs::path& original = scripts[fuzz.Pick(scripts.size())];
    std::string script = touring ? tour : Read(original);
    if (kind == 3 || kind == 4) script = fuzz.SpoilScript(script);
    Write(dir / "case.play", script);

    std::vector<std::string> args = {o.busrace,       "--headless",
                                     "--script",      (dir / "case.play").string(),
                                     "--data-dir",    (dir / "data").string(),
                                     "--content-dir", (dir / "content").string(),
                                     "--seed",        std::to_string(cases)};
    std::smatch header;
    if (std::regex_search(script, header, std::regex("^# start: ([^\n]+)"))) {
      args.push_back("--scene");
      args.push_back(header[1]);
    }
    const stress::Ended e = stress::Run(args, std::chrono::seconds(o.hangSeconds));
    const std::string what = "case " + std::to_string(cases) + " (" +
                             (touring ? "tour" : original.filename().string()) +
                             (spoiledFile.empty() ? "" : ", " + spoiledFile) + ")";
    auto keep = [&](const std::string& as) {
      std::error_code ignored;  // a pipe is not copied; the case is told by its script
      fs::copy(dir, o.work / (as + "-" + std::to_string(cases)),
               fs::copy_options::recursive | fs::copy_options::copy_symlinks, ignored);
    };
    if (e.timedOut) {
      ++hangs;
      std::cout << "HANG    " << what << std::endl;
      keep("hang");
      continue;
    }
    if (Crashed(e)) {
      ++crashes;
      std::cout << "CRASH   " << what << " exit " << e.exitCode << " signal " << e.signal << "\n"
                << e.err.substr(0, 2000) << "\n"
                << e.out.substr(e.out.size() > 1000 ? e.out.size() - 1000 : 0) << std::endl;
      keep("crash");
      continue;
    }
    if (cases == 1 && (e.exitCode != 0 || e.err.find(".json: ") != std::string::npos)) {
      std::cout << "the game's own files do not pass the tour:\n" << e.out << e.err << "\n";
      return 2;
    }
    if (!spoiledFile.empty()) {
      std::vector<std::string> files = {spoiledFile};
      if (fs::path(spoiledFile).parent_path() == "prefabs") {
        for (const std::string& scene : sceneFiles) files.push_back("scenes/" + scene + ".json");
        // The level scenes have no file of their own: they go by their screen's prefab.
        if (spoiledFile != "prefabs/LevelScreen.json") files.push_back("prefabs/LevelScreen.json");
      }
      bool named = false;
      const std::string problem = JudgeRefusal(e, files, named);
      if (!problem.empty()) {
        ++unclear;
        std::cout << "UNCLEAR " << what << ": " << problem << std::endl;
        keep("unclear");
      } else if (named) {
        ++refused;
      } else if (mustRefuse) {
        ++silent;
        std::cout << "SILENT  " << what << ": built without a word" << std::endl;
        keep("silent");
      }
    }
  }
  fs::remove_all(o.work / "case");
  std::cout << cases << " cases, " << refused << " refused data files, " << crashes << " crashes, "
            << hangs << " hangs, " << unclear << " unclear refusals, " << silent
            << " accepted without a word" << std::endl;
  return crashes + hangs + unclear + silent == 0 ? 0 : 1;
}
