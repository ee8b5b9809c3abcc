#include "gamestate/cash.h"

#include "engine/settings.h"
#include "progress/counters.h"

namespace gamestate {

int AddToBalance(std::string_view key, int amount) {
  return progress::AddToStored(key, amount);
}

int AddToBalance(engine::SettingsStore::Change& change, std::string_view key, int amount) {
  const int value = progress::SaturatingAdd(engine::Settings::GetInt(key), amount);
  change.SetInt(key, value);
  return value;
}

}  // namespace gamestate
