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
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "process.h"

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
  std::string busrace;
  fs::path work;
  std::uint64_t seed = 1;
  int kills = 50;
  int races = 6;
  double seconds = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--busrace")
      busrace = value;
    else if (key == "--work")
      work = value;
    else if (key == "--seed")
      seed = std::stoull(value);
    else if (key == "--kills")
      kills = std::stoi(value);
    else if (key == "--races")
      races = std::stoi(value);
    else if (key == "--seconds")
      seconds = std::stod(value);
    else {
      std::cerr << "unknown option " << key << "\n";
      return 2;
    }
  }
  if (busrace.empty() || work.empty()) {
    std::cerr << "usage: kill_race --busrace PATH --work DIR [--seed N] [--kills K] [--races R] "
                 "[--seconds S]\n";
    return 2;
  }
  engine::Log::SetEchoToStderr(false);
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path scriptFile = work / "races.play";
  const fs::path data = work / "data";
  auto args = [&] {
    return std::vector<std::string>{busrace,    "--headless",        "--scene",    "Sandbox",
                                    "--script", scriptFile.string(), "--data-dir", data.string()};
  };

  // A run to the end first: what each race pays, and how long the whole run takes.
  std::ofstream(scriptFile) << Script(races, {});
  const auto started = std::chrono::steady_clock::now();
  stress::Ended reference = stress::Run(args(), std::chrono::seconds(60));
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

  std::mt19937_64 random(seed);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(took);
  std::uniform_int_distribution<long> moment(1, std::max<long>(2, span.count()));
  int lost = 0, unopenable = 0, finished = 0;
  int k = 0;
  const auto killing = std::chrono::steady_clock::now();
  for (; k < kills; ++k) {
    if (seconds > 0 &&
        std::chrono::steady_clock::now() - killing > std::chrono::duration<double>(seconds)) {
      break;
    }
    const stress::Ended e =
        stress::Run(args(), std::chrono::seconds(60), std::chrono::microseconds(moment(random)));
    if (!e.killed) ++finished;
    const Acknowledged acked = Acks(e.out);

    engine::LogCapture said;
    auto store = engine::SettingsStore::Open(data);
    bool clean = store->persistent();
    for (const std::string& line : said.Lines())
      clean = clean && line.find("Stored settings") == std::string::npos;
    if (!clean) {
      ++unopenable;
      std::cout << "kill " << k << ": the store did not open cleanly\n";
      continue;
    }
    const int step = store->GetInt("Step");
    const int earning = store->GetInt("TotalEarning");
    if (step < acked.step || (acked.earning >= 0 && earning < acked.earning)) {
      ++lost;
      std::cout << "kill " << k << ": acknowledged Step " << acked.step << " TotalEarning "
                << acked.earning << ", stored " << step << " and " << earning << "\n";
    }
  }
  std::cout << k << " kills (" << finished << " runs ended first), " << lost
            << " acknowledged writes lost, " << unopenable << " stores not opened cleanly"
            << std::endl;
  return lost + unopenable == 0 ? 0 : 1;
}
