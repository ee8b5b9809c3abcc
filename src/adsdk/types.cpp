/*
 * Translates formats and app states to their names, reads format names back, and works out
 * adaptive banner sizes from the simulated network's screen.
 */
#include "adsdk/types.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "adsdk/network.h"

namespace adsdk {
namespace {

// Indexed by the enumerator's value in both directions, so the order must follow Format.
constexpr std::array<std::string_view, kFormatCount> kFormatNames = {
    "banner", "rectangle", "interstitial", "rewarded", "appopen"};

}  // namespace

std::string_view FormatName(Format format) {
  return kFormatNames[static_cast<std::size_t>(format)];
}

std::optional<Format> ParseFormat(std::string_view name) {
  for (std::size_t i = 0; i < kFormatNames.size(); ++i) {
    if (kFormatNames[i] == name) return static_cast<Format>(i);
  }
  return std::nullopt;
}

std::string_view AppStateName(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

AdSize AdSize::AnchoredAdaptive(ScreenOrientation orientation, int width) {
  bool portrait = orientation == ScreenOrientation::Portrait;
  // Resolved before the test for widths of zero or less, which FullWidth (-1) would otherwise
  // fail.
  if (width == FullWidth) {
    width = portrait ? SimulatedNetwork::kScreenShortSide : SimulatedNetwork::kScreenLongSide;
  }
  if (width <= 0) return {0, 0, Kind::AnchoredAdaptive};  // fails to load
  // Taller on wider screens, within what fits a phone and a tablet.
  double share = portrait ? 0.15 : 0.08;
  // Full width in portrait gives 412 * 0.15 = 61.8, so 62; in landscape 915 * 0.08 = 73.2, so 73.
  // A portrait width of 320 gives 48, which the clamp lifts to 50.
  int height = static_cast<int>(std::lround(width * share));
  height = std::clamp(height, portrait ? 50 : 32, 90);
  return {width, height, Kind::AnchoredAdaptive};
}

AdSize AdSize::CurrentOrientationAnchoredAdaptive(int width) {
  return AnchoredAdaptive(SimulatedNetwork::Get().orientation(), width);
}

}  // namespace adsdk
