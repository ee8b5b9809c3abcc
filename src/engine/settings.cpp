/*
 * Forwards each static call to one store, chosen anew every time, so Use takes effect at the next
 * call.
 */
#include "engine/settings.h"

#include <memory>

namespace engine {
namespace {

SettingsStore* attached = nullptr;

SettingsStore& Active() {
  if (attached != nullptr) return *attached;
  // Built on the first call without an attached store; its values are not carried over to one
  // attached later.
  static const std::unique_ptr<SettingsStore> fallback = SettingsStore::InMemory();
  return *fallback;
}

}  // namespace

void Settings::Use(SettingsStore* store) {
  // Not owned: call Use(nullptr) before the store is destroyed.
  attached = store;
}
SettingsStore* Settings::store() {
  return &Active();
}

int Settings::GetInt(std::string_view key) {
  return Active().GetInt(key);
}
int Settings::GetInt(std::string_view key, int defaultValue) {
  return Active().GetInt(key, defaultValue);
}
void Settings::SetInt(std::string_view key, int value) {
  Active().SetInt(key, value);
}
float Settings::GetFloat(std::string_view key) {
  return Active().GetFloat(key);
}
void Settings::SetFloat(std::string_view key, float value) {
  Active().SetFloat(key, value);
}
void Settings::SetLiveFloat(std::string_view key, float value) {
  Active().SetLiveFloat(key, value);
}
float Settings::GetFloat(SettingsStore::Slot& slot) {
  // After a switch of stores the slot's values id no longer matches, so its key is looked up
  // again.
  return Active().GetFloat(slot);
}
void Settings::SetLiveFloat(SettingsStore::Slot& slot, float value) {
  Active().SetLiveFloat(slot, value);
}
bool Settings::HasKey(std::string_view key) {
  return Active().HasKey(key);
}
bool Settings::Apply(const SettingsStore::Change& change) {
  // True also when a locked file makes the changes wait in memory.
  return Active().Apply(change);
}
const std::vector<std::uint8_t>* Settings::GetRecord(std::string_view name) {
  return Active().GetRecord(name);
}

}  // namespace engine
