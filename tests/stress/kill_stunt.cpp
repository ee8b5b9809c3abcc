// Kills the game at random moments of a run of garage purchases and paying level chains (loop
// and pipe) and checks the store after each kill: it opens cleanly, no write the game had
// acknowledged is missing, and it holds no torn state. The run starts from known values, so
// every stored state the game can reach satisfies one ledger:
//
//   UserCash = start - prices of the buses owned + what the completed levels paid
//
// and each set's current level is its unlocked count or one below. A bus owned without its
// price paid, a level paid without its unlock (or the reverse), or a level paid twice breaks it.
// Each level's run is its first, so its best: a level paid for holds its best time and the
// ghost of that run (which says the same time), a level not paid for neither.
//
//   kill_stunt --busrace PATH --work DIR [--seed N] [--kills K] [--levels L] [--seconds S]
//
// --seconds ends the kills early once that long has passed (CI's bound; 0: no bound).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "kill_loop.h"
#include "progress/ghost_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStartCash = 100000;
// The garage's buses 2 to 6, as content/garage.json prices them.
constexpr int kBusPrices[] = {2500, 5000, 10000, 20000, 40000};
constexpr int kFirstPipeLevelBonus = 1000;  // Next from pipe level 1

struct Chain {
  const char* word;  // the set's word in its keys
  int stunt;
};
constexpr Chain kChains[] = {{"loop", 1}, {"pipe", 3}};

// Every bus bought, then `levels` levels of each chain played and left with Next.
std::string Script(int levels) {
  std::string s = "seed 3\nset UserCash " + std::to_string(kStartCash) +
                  "\nset SelectedMode 2\nset SelectedBus 1\n";
  for (const Chain& c : kChains) {
    s += std::string("set CurrentLevel") + c.word + " 1\nset totalLevels" + c.word + " 1\n";
  }
  s += "load BusSelection\nframes 2\n";
  for (int bus = 2; bus <= 6; ++bus) {
    s += "click RightButtonClicked\nclick BuyButtonClicked\nclick YesButtonClickedBuyDialog\n";
    s += "expect setting Bus" + std::to_string(bus) + "Status == 1\n";
  }
  for (const Chain& c : kChains) {
    s += "set stunt " + std::to_string(c.stunt) + "\n";
    s += std::string("load Level") + c.word + "1\nframes 2\n";
    for (int level = 1; level <= levels; ++level) {
      s += "click OkButtonClicked\ndrive on\nwait 40\nexpect level complete\n";
      s += std::string("expect setting totalLevels") + c.word + " == " + std::to_string(level + 1) +
           "\n";
      s += "click NextButtonClicked\nframes 2\n";
      s += std::string("expect setting CurrentLevel") + c.word +
           " == " + std::to_string(level + 1) + "\n";
    }
  }
  return s;
}

// The highest value of each key the runner acknowledged with "expect setting KEY == N"; only
// keys that never go down are expected.
std::vector<std::pair<std::string, int>> Acks(const std::string& out) {
  static const std::regex kExpect(R"(^ok      expect setting (\w+) == (\d+)$)");
  std::vector<std::pair<std::string, int>> acked;
  for (const std::string& line : stress::Lines(out)) {
    std::smatch m;
    if (std::regex_match(line, m, kExpect)) acked.emplace_back(m[1], std::stoi(m[2]));
  }
  return acked;
}

// Levels 1 to `total` of the set: those below `total` are paid for and hold their best time
// with its ghost, level `total` holds neither.
std::string BestRunsTorn(const engine::SettingsStore& store, const std::string& word, int total) {
  for (int level = 1; level <= total; ++level) {
    const std::string scene = "Level" + word + std::to_string(level);
    const bool paid = level < total;
    const bool best = store.HasKey("BestTime" + scene);
    const std::vector<std::uint8_t>* bytes = store.GetRecord(scene);
    const bool ghost = bytes != nullptr && !bytes->empty();
    if (best != paid || ghost != paid) {
      return scene + (paid ? " paid" : " not paid") + (best ? " with" : " without") +
             " its best time and" + (ghost ? " with" : " without") + " its ghost";
    }
    if (!ghost) continue;
    const auto run = progress::DecodeGhost(*bytes);
    if (!run || run->seconds != store.GetFloat("BestTime" + scene)) {
      return scene + "'s ghost does not read back as its best time";
    }
  }
  return "";
}

// What is wrong with the stored state; empty when it is one the game can reach.
std::string Torn(const engine::SettingsStore& store) {
  // A fresh install until the script's first lines are saved.
  if (!store.HasKey("UserCash")) return "";
  long expected = kStartCash;
  for (int bus = 2; bus <= 6; ++bus) {
    const int status = store.GetInt("Bus" + std::to_string(bus) + "Status");
    if (status != 0 && status != 1)
      return "Bus" + std::to_string(bus) + "Status " + std::to_string(status);
    if (status == 1) expected -= kBusPrices[bus - 2];
  }
  std::string levels;
  for (const Chain& c : kChains) {
    const int total = store.GetInt(std::string("totalLevels") + c.word, 1);
    const int current = store.GetInt(std::string("CurrentLevel") + c.word, 1);
    if (total < 1 || (current != total && current != total - 1)) {
      return std::string("totalLevels") + c.word + " " + std::to_string(total) +
             " with CurrentLevel" + c.word + " " + std::to_string(current);
    }
    for (int level = 1; level < total; ++level) expected += 1000L * level;
    if (c.word == std::string("pipe") && current >= 2) expected += kFirstPipeLevelBonus;
    if (const std::string what = BestRunsTorn(store, c.word, total); !what.empty()) return what;
    levels += std::string(" totalLevels") + c.word + " " + std::to_string(total) + " CurrentLevel" +
              c.word + " " + std::to_string(current);
  }
  const int cash = store.GetInt("UserCash");
  if (cash != expected) {
    return "UserCash " + std::to_string(cash) + " where the buses owned and" + levels + " make " +
           std::to_string(expected);
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  stress::KillOptions o;
  o.count = 3;
  if (!stress::ParseKillOptions(argc, argv, "kill_stunt", "--levels", o)) return 2;
  const int levels = o.count;
  engine::Log::SetEchoToStderr(false);
  fs::remove_all(o.work);
  fs::create_directories(o.work);
  const fs::path scriptFile = o.work / "chains.play";
  const fs::path data = o.work / "data";
  const std::vector<std::string> args{o.busrace,  "--headless",        "--scene",    "Sandbox",
                                      "--script", scriptFile.string(), "--data-dir", data.string()};

  // A run to the end first: every step must pass, and it says how long the run takes.
  std::ofstream(scriptFile) << Script(levels);
  const auto started = std::chrono::steady_clock::now();
  const stress::Ended reference = stress::Run(args, std::chrono::seconds(120));
  const auto took = std::chrono::steady_clock::now() - started;
  {
    auto store = engine::SettingsStore::Open(data);
    const std::string torn = Torn(*store);
    if (reference.exitCode != 0 || !torn.empty() ||
        store->GetInt("totalLevelspipe") != levels + 1) {
      std::cerr << "the reference run did not buy and play everything (" << torn << "):\n"
                << reference.out << reference.err;
      return 1;
    }
  }

  // Each kill's run starts from a fresh store, so the ledger's start values hold.
  int lost = 0, torn = 0;
  const stress::KillCounts counts = stress::KillRuns(
      o, args, took, std::chrono::seconds(120), [&] { fs::remove_all(data); },
      [&](int k, const stress::Ended& e, engine::SettingsStore& store) {
        for (const auto& [key, value] : Acks(e.out)) {
          if (store.GetInt(key) < value) {
            ++lost;
            std::cout << "kill " << k << ": acknowledged " << key << " " << value << ", stored "
                      << store.GetInt(key) << "\n";
            break;
          }
        }
        if (const std::string what = Torn(store); !what.empty()) {
          ++torn;
          std::cout << "kill " << k << ": torn store: " << what << "\n";
        }
      },
      data);
  std::cout << counts.kills << " kills (" << counts.finished << " runs ended first), " << torn
            << " torn stores, " << lost << " acknowledged writes lost, " << counts.unopenable
            << " stores not opened cleanly" << std::endl;
  return lost + counts.unopenable + torn == 0 ? 0 : 1;
}
