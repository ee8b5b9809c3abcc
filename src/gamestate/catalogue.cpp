#include "gamestate/catalogue.h"

#include <bit>

#include <fmt/format.h>

#include "gamestate/race_state.h"
#include "progress/counters.h"

namespace gamestate {

namespace {

struct Current {
  std::shared_ptr<const Catalogue> catalogue = std::make_shared<const Catalogue>();
  unsigned generation = 0;
};
Current& TheCurrent() {
  static Current current;
  return current;
}

ListEntry Entry(std::size_t index) {
  return {{"index", fmt::format("{}", index)}, {"number", fmt::format("{}", index + 1)}};
}

}  // namespace

const Level* LevelSet::Find(int number) const {
  if (number < 1 || number > lastLevel()) return nullptr;
  return &levels[static_cast<std::size_t>(number - 1)];
}

std::string LevelSet::SceneOf(int number) const {
  if (const Level* level = Find(number)) return level->scene;
  return fmt::format("Level{}{}", word, number);
}

int LevelSet::RewardOf(int number) const {
  if (const Level* level = Find(number)) return level->reward;
  return progress::SaturatingMultiply(number, kRewardPerLevel);
}

namespace {
const Level*& Running() {
  static const Level* running = nullptr;
  return running;
}
}  // namespace

const Level* RunningLevel() {
  return Running();
}

void SetRunningLevel(const Level* level) {
  Running() = level;
}

std::uint64_t CourseFingerprint(const Level& level) {
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&h](std::uint32_t word) {
    for (int i = 0; i < 4; ++i) h = (h ^ ((word >> (8 * i)) & 0xffu)) * 1099511628211ull;
  };
  auto mixFloat = [&mix](float v) { mix(std::bit_cast<std::uint32_t>(v == 0.0f ? 0.0f : v)); };
  mix(static_cast<std::uint32_t>(level.pieces.size()));
  for (const stunt::Piece& p : level.pieces) {
    mix(static_cast<std::uint32_t>(p.kind));
    for (float v : {p.length, p.height, p.radius, p.gap, p.waves, p.period, p.pace}) mixFloat(v);
  }
  mixFloat(level.finish);
  return h;
}

const Level* PlayedLevel(const LevelSet& set, int number) {
  const Level* running = RunningLevel();
  if (running != nullptr && running->stunt == set.stunt && running->number == number) {
    return running;
  }
  return set.Find(number);
}

const LevelSet* Catalogue::SetOf(int stunt) const {
  for (const LevelSet& set : sets) {
    if (set.stunt == stunt) return &set;
  }
  return nullptr;
}

const LevelSet* Catalogue::SetNamed(std::string_view word) const {
  for (const LevelSet& set : sets) {
    if (set.word == word) return &set;
  }
  return nullptr;
}

const Level* Catalogue::LevelOf(std::string_view scene) const {
  if (!freeMode.scene.empty() && freeMode.scene == scene) return &freeMode;
  for (const LevelSet& set : sets) {
    for (const Level& level : set.levels) {
      if (level.scene == scene) return &level;
    }
  }
  return nullptr;
}

std::vector<const Level*> Catalogue::LevelScenes() const {
  std::vector<const Level*> out;
  if (!freeMode.scene.empty()) out.push_back(&freeMode);
  for (const LevelSet& set : sets) {
    for (const Level& level : set.levels) out.push_back(&level);
  }
  return out;
}

void Catalogue::LinkLevels() {
  for (LevelSet& set : sets) {
    for (std::size_t i = 0; i < set.levels.size(); ++i) {
      set.levels[i].next = i + 1 < set.levels.size() ? &set.levels[i + 1] : nullptr;
    }
  }
}

std::optional<std::vector<ListEntry>> Catalogue::List(std::string_view name) const {
  std::vector<ListEntry> out;
  if (const LevelSet* set = SetNamed(name)) {
    for (std::size_t i = 0; i < set->levels.size(); ++i) {
      ListEntry e = Entry(i);
      e["scene"] = set->levels[i].scene;
      e["reward"] = fmt::format("{}", set->levels[i].reward);
      out.push_back(std::move(e));
    }
  } else if (name == "tournaments") {
    for (std::size_t i = 0; i < race.tournaments.size(); ++i) {
      const Tournament& t = race.tournaments[i];
      ListEntry e = Entry(i);
      e["fee"] = fmt::format("{}", t.fee);
      e["reward"] = fmt::format("{}", t.reward);
      e["difficulty"] = t.difficulty;
      out.push_back(std::move(e));
    }
  } else if (name == "levelList") {
    for (int i = 0; i < levelList; ++i) out.push_back(Entry(static_cast<std::size_t>(i)));
  } else if (name == "tracks") {
    for (int i = 0; i < race.trackCount; ++i) out.push_back(Entry(static_cast<std::size_t>(i)));
  } else if (name == "lapCounts" || name == "opponentCounts") {
    // The choices of the quick race's setup: one to the most the race scene holds.
    const int most = name == "lapCounts" ? RaceParameters::kMaxLaps : RaceParameters::kMaxOpponents;
    for (int i = 0; i < most; ++i) out.push_back(Entry(static_cast<std::size_t>(i)));
  } else if (name == "opponents") {
    for (std::size_t i = 0; i < race.opponentNames.size(); ++i) {
      ListEntry e = Entry(i);
      e["name"] = race.opponentNames[i];
      out.push_back(std::move(e));
    }
  } else {
    return std::nullopt;
  }
  return out;
}

const Catalogue& TheCatalogue() {
  return *TheCurrent().catalogue;
}

void SetCatalogue(std::shared_ptr<const Catalogue> catalogue) {
  TheCurrent().catalogue = std::move(catalogue);
  ++TheCurrent().generation;
}

unsigned CatalogueGeneration() {
  return TheCurrent().generation;
}

}  // namespace gamestate
