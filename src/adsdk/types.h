#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace adsdk {

// The kinds of advertisement the service fills. A banner view with the medium-rectangle
// size counts as a rectangle; any other banner view as a banner.
enum class Format { Banner, Rectangle, Interstitial, Rewarded, AppOpen };
inline constexpr int kFormatCount = 5;

// "banner", "rectangle", "interstitial", "rewarded", "appopen".
std::string_view FormatName(Format format);
std::optional<Format> ParseFormat(std::string_view name);
constexpr bool IsFullScreen(Format format) {
  return format == Format::Interstitial || format == Format::Rewarded || format == Format::AppOpen;
}

enum class ScreenOrientation { Portrait, Landscape };

// Where a banner view sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A banner view's size in density-independent pixels.
struct AdSize {
  enum class Kind { Standard, AnchoredAdaptive };

  // Asks for the full width of the screen in an adaptive size.
  static constexpr int FullWidth = -1;

  int width = 0;
  int height = 0;
  Kind kind = Kind::Standard;

  static constexpr AdSize Banner() { return {320, 50, Kind::Standard}; }
  static constexpr AdSize MediumRectangle() { return {300, 250, Kind::Standard}; }
  // A banner as wide as asked (FullWidth: the screen's width in that orientation) with the
  // height the service picks for that width.
  static AdSize AnchoredAdaptive(ScreenOrientation orientation, int width);
  // The same for the device's current orientation.
  static AdSize CurrentOrientationAnchoredAdaptive(int width);

  friend bool operator==(const AdSize&, const AdSize&) = default;
};

// A request; the extras are the service's named options, such as "npa".
struct AdRequest {
  std::map<std::string, std::string> extras;
};

// Why a load or a show failed.
struct AdError {
  int code = 0;
  std::string message;
};

// What an impression earned.
struct AdValue {
  enum class Precision { Unknown, Estimated, Precise };
  std::string currencyCode;
  std::int64_t value = 0;  // micros of the currency
  Precision precision = Precision::Estimated;
};

// What a rewarded advertisement grants.
struct Reward {
  std::string type;
  double amount = 0.0;
};

enum class AppState { Foreground, Background };
// "Foreground" or "Background".
std::string_view AppStateName(AppState state);

struct AdapterStatus {
  enum class State { NotReady, Ready };
  State state = State::NotReady;
  std::string description;
  int latencyMillis = 0;
};

// What initialisation reports: one entry per network adapter.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
};

}  // namespace adsdk
