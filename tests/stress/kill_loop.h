#pragma once

// What the kill tests share: their command line, and the loop that runs the game's script,
// kills it at a random moment of its reference run and opens the store it left.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "process.h"

namespace stress {

struct KillOptions {
  std::string busrace;
  std::filesystem::path work;
  std::uint64_t seed = 1;
  int kills = 50;
  int count = 0;         // races or levels, named by `countOption`
  double seconds = 0.0;  // ends the kills early once that long has passed (0: no bound)
};

// Reads `--busrace PATH --work DIR [--seed N] [--kills K] [countOption C] [--seconds S]`;
// false (with the usage said) when an option is unknown or a required one missing.
inline bool ParseKillOptions(int argc, char** argv, const std::string& program,
                             const std::string& countOption, KillOptions& o) {
  bool good = true;
  for (int i = 1; i + 1 < argc && good; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--busrace")
      o.busrace = value;
    else if (key == "--work")
      o.work = value;
    else if (key == "--seed")
      o.seed = std::stoull(value);
    else if (key == "--kills")
      o.kills = std::stoi(value);
    else if (key == countOption)
      o.count = std::stoi(value);
    else if (key == "--seconds")
      o.seconds = std::stod(value);
    else {
      std::cerr << "unknown option " << key << "\n";
      good = false;
    }
  }
  if (!good || o.busrace.empty() || o.work.empty() || o.count < 1) {
    std::cerr << "usage: " << program << " --busrace PATH --work DIR [--seed N] [--kills K] ["
              << countOption << " N] [--seconds S]\n";
    return false;
  }
  return true;
}

// The store left in `data`, or null (said on stdout) when it does not open cleanly.
inline std::unique_ptr<engine::SettingsStore> OpenLeftStore(const std::filesystem::path& data,
                                                            int kill) {
  engine::LogCapture said;
  auto store = engine::SettingsStore::Open(data);
  bool clean = store->persistent();
  for (const std::string& line : said.Lines())
    clean = clean && line.find("Stored settings") == std::string::npos;
  if (clean) return store;
  std::cout << "kill " << kill << ": the store did not open cleanly\n";
  return nullptr;
}

struct KillCounts {
  int kills = 0;
  int finished = 0;  // runs that ended before their kill
  int unopenable = 0;
};

// Kills `args`'s run after a random moment within `took` (its reference run's length), once per
// kill, and hands each store that opens cleanly to `check`. `beforeRun` starts each kill's run
// (a fresh data folder, say).
inline KillCounts KillRuns(
    const KillOptions& o, const std::vector<std::string>& args,
    std::chrono::steady_clock::duration took, std::chrono::seconds deadline,
    const std::function<void()>& beforeRun,
    const std::function<void(int kill, const Ended&, engine::SettingsStore&)>& check,
    const std::filesystem::path& data) {
  std::mt19937_64 random(o.seed);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(took);
  std::uniform_int_distribution<long> moment(1, std::max<long>(2, span.count()));
  KillCounts counts;
  const auto killing = std::chrono::steady_clock::now();
  for (; counts.kills < o.kills; ++counts.kills) {
    if (o.seconds > 0 &&
        std::chrono::steady_clock::now() - killing > std::chrono::duration<double>(o.seconds)) {
      break;
    }
    beforeRun();
    const Ended e = Run(args, deadline, std::chrono::microseconds(moment(random)));
    if (!e.killed) ++counts.finished;
    auto store = OpenLeftStore(data, counts.kills);
    if (store == nullptr) {
      ++counts.unopenable;
      continue;
    }
    check(counts.kills, e, *store);
  }
  return counts;
}

}  // namespace stress
