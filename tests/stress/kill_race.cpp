// Kills the game at random moments of a run of paying races and checks the store after each
// kill: it opens cleanly, and no write that the game had acknowledged is missing. A write is
// acknowledged by the runner's "ok" line for the command that made it (each line is flushed
// once its command is done).
//
//   kill_race --busrace PATH --work DIR [--seed N] [--kills K] [--races R] [--seconds S]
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

namespace {

namespace fs = std::filesystem;

// R quick races, each paying into "TotalEarning"; `earnings[i]` is what the balance reads
// after race i (-1 asks for it: the runner's failed line then says what it found).
std::string Script(int races, const std::vector<int>& earnings) {
  std::string s = "seed 3\nset TotalEarning 0\nset SelectedVehicle 1\n";
  for (int r = 0; r < races; ++r) {
    s += "set Step " + std::to_string(r + 1) + "\n";
    s += "race trackNo=" + std::to_string(1 + r % 6) +
         " mode=1 laps=1 opponents=2 levelReward=500 raceType=circuit difficulitylevel=Easy\n";
    s += "load mode1\nclick GoButton\ndrive on\nwait 90\n";
    s += "expect setting TotalEarning == " +
         std::to_string(r < static_cast<int>(earnings.size()) ? earnings[r] : -1) + "\n";
  }
  return s;
}

struct Acknowledged {
  int step = 0;
  int earning = -1;  // -1: not yet
};

Acknowledged Acks(const std::string& out) {
  static const std::regex kStep(R"(^ok      set Step (\d+)$)");
  static const std::regex kEarning(
      R"(^ok      (?:set TotalEarning |expect setting TotalEarning == )(\d+)$)");
  Acknowledged a;
  for (const std::string& line : stress::Lines(out)) {
    std::smatch m;
    if (std::regex_match(line, m, kStep)) a.step = std::stoi(m[1]);
    if (std::regex_match(line, m, kEarning)) a.earning = std::stoi(m[1]);
  }
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  stress::KillOptions o;
  o.count = 6;
  if (!stress::ParseKillOptions(argc, argv, "kill_race", "--races", o)) return 2;
  const int races = o.count;
  engine::Log::SetEchoToStderr(false);
  fs::remove_all(o.work);
  fs::create_directories(o.work);
  const fs::path scriptFile = o.work / "races.play";
  const fs::path data = o.work / "data";
  const std::vector<std::string> args{o.busrace,  "--headless",        "--scene",    "Sandbox",
                                      "--script", scriptFile.string(), "--data-dir", data.string()};

  // A run to the end first: what each race pays, and how long the whole run takes.
  std::ofstream(scriptFile) << Script(races, {});
  const auto started = std::chrono::steady_clock::now();
  stress::Ended reference = stress::Run(args, std::chrono::seconds(60));
  const auto took = std::chrono::steady_clock::now() - started;
  std::vector<int> earnings;
  static const std::regex kFound(R"(expect setting TotalEarning == -1  found (\d+)$)");
  for (const std::string& line : stress::Lines(reference.out)) {
    std::smatch m;
    if (std::regex_search(line, m, kFound)) earnings.push_back(std::stoi(m[1]));
  }
  if (static_cast<int>(earnings.size()) != races || earnings.back() <= 0) {
    std::cerr << "the reference run did not pay every race:\n" << reference.out << reference.err;
    return 1;
  }
  std::ofstream(scriptFile, std::ios::trunc) << Script(races, earnings);

  // The store stays from kill to kill: each run starts by setting what it checks.
  int lost = 0;
  const stress::KillCounts counts = stress::KillRuns(
      o, args, took, std::chrono::seconds(60), [] {},
      [&](int k, const stress::Ended& e, engine::SettingsStore& store) {
        const Acknowledged acked = Acks(e.out);
        const int step = store.GetInt("Step");
        const int earning = store.GetInt("TotalEarning");
        if (step < acked.step || (acked.earning >= 0 && earning < acked.earning)) {
          ++lost;
          std::cout << "kill " << k << ": acknowledged Step " << acked.step << " TotalEarning "
                    << acked.earning << ", stored " << step << " and " << earning << "\n";
        }
      },
      data);
  std::cout << counts.kills << " kills (" << counts.finished << " runs ended first), " << lost
            << " acknowledged writes lost, " << counts.unopenable << " stores not opened cleanly"
            << std::endl;
  return lost + counts.unopenable == 0 ? 0 : 1;
}
