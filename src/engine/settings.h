#pragma once

#include <string_view>

#include "engine/settings_store.h"

namespace engine {

// The stored settings every screen reads and writes, by key, on the store of this run.
// Until a store is attached (and after Use(nullptr)) calls go to a store kept in memory for the
// process, so code and tests that never attach one still run; nothing of that reaches disk.
class Settings {
 public:
  static void Use(SettingsStore* store);
  // The store in use: the attached one, else the in-memory one. Never null.
  static SettingsStore* store();

  static int GetInt(std::string_view key);  // missing: 0
  static int GetInt(std::string_view key, int defaultValue);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key);  // missing: 0.0
  static void SetFloat(std::string_view key, float value);
  static void SetLiveFloat(std::string_view key, float value);  // memory only, see the store
  // The same through a slot that finds its key once per store (see SettingsStore::Slot).
  static float GetFloat(SettingsStore::Slot& slot);
  static void SetLiveFloat(SettingsStore::Slot& slot, float value);
  static bool HasKey(std::string_view key);
  // Writes that stand or fall together (see SettingsStore::Change); false when they could not
  // be saved and nothing changed.
  [[nodiscard]] static bool Apply(const SettingsStore::Change& change);
  static const std::vector<std::uint8_t>* GetRecord(std::string_view name);
};

}  // namespace engine
