/*
 * Builds the settings keys that carry a number, a set or a scene name. Each builder hands its
 * parts to Join, which reserves their summed length once and appends them in order, an absent tail
 * adding nothing.
 */
#include "progress/keys.h"

namespace progress {

namespace {

std::string Join(std::string_view head, std::string_view middle, std::string_view tail = {}) {
  std::string key;
  key.reserve(head.size() + middle.size() + tail.size());
  key.append(head).append(middle).append(tail);
  return key;
}

}  // namespace

std::string BusStatusKey(int bus) {
  return Join("Bus", std::to_string(bus), "Status");
}
std::string CarKey(int vehicle) {
  return Join("car", std::to_string(vehicle));
}
std::string CurrentLevelKey(std::string_view set) {
  return Join(kCurrentLevel, set);
}
std::string TotalLevelsKey(std::string_view set) {
  return Join("totalLevels", set);
}
std::string BestTimeKey(std::string_view scene) {
  return Join("BestTime", scene);
}

}  // namespace progress
