/*
 * Turns content/ads.json into the advertising manager's settings and builds the Bootstrap scene
 * around them. ReadAdConfig takes the fields one by one through DataFile, whose checks throw at
 * the first unusable value, so a config that is returned has passed them all. BuildBootstrap reads
 * the settings first, then loads the scene and moves them into the AdManager found there.
 */
#include <string>
#include <utility>

#include "ads/ad_manager.h"
#include "content/ad_config.h"
#include "content/data_file.h"
#include "content/scene_file.h"
#include "content/scenes.h"
#include "engine/engine.h"
#include "engine/platform.h"

namespace content {
namespace {

adsdk::AdPosition ReadPosition(const DataFile& file, std::string_view field) {
  std::string name =
      file.OneOf(file.root(), "", field,
                 {"top", "bottom", "topleft", "topright", "bottomleft", "bottomright", "center"});
  if (name == "top") return adsdk::AdPosition::Top;
  if (name == "bottom") return adsdk::AdPosition::Bottom;
  if (name == "topleft") return adsdk::AdPosition::TopLeft;
  if (name == "topright") return adsdk::AdPosition::TopRight;
  if (name == "bottomleft") return adsdk::AdPosition::BottomLeft;
  if (name == "bottomright") return adsdk::AdPosition::BottomRight;
  // What is left is "center": OneOf has already refused any name outside the list. A new position
  // must be added both to that list and to this chain.
  return adsdk::AdPosition::Center;
}

BannerAdType ReadBannerType(const DataFile& file, std::string_view field) {
  return file.OneOf(file.root(), "", field, {"SimpleBanner", "SmartBanner"}) == "SmartBanner"
             ? BannerAdType::SmartBanner
             : BannerAdType::SimpleBanner;
}

// Returns the identifiers in file order, which matters because users pick units by place.
// `minSize` may be 0, and then an empty list is accepted, but the field itself must still be
// there.
std::vector<std::string> ReadIds(const DataFile& file, std::string_view field,
                                 std::size_t minSize) {
  // A format tries its units in turn; a few are plenty.
  constexpr std::size_t kMostUnits = 16;
  const nlohmann::json& list = file.Array(file.root(), "", field, minSize, kMostUnits);
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string() || list[i].get<std::string>().empty()) {
      // Names the entry by its index from zero: a bad second banner unit is reported as
      // "bannerAdIds[1]".
      file.Fail("", DataFile::Item("", field, i), "is not a unit identifier");
    }
    ids.push_back(list[i].get<std::string>());
  }
  return ids;
}

}  // namespace

AdManagerConfig ReadAdConfig(const DataFile& file) {
  const nlohmann::json& root = file.root();
  AdManagerConfig config;
  config.privacyPolicyLink = file.Text(root, "", "privacyPolicyLink");
  // The link leaves the game for the browser: only a web link will do.
  if (!engine::Application::IsWebLink(config.privacyPolicyLink)) {
    file.Fail("", "privacyPolicyLink", "is not an http or https link");
  }
  config.screenOrientation =
      file.OneOf(root, "", "screenOrientation", {"portrait", "landscape"}) == "portrait"
          ? adsdk::ScreenOrientation::Portrait
          : adsdk::ScreenOrientation::Landscape;
  // Checked before the lookups below, because indexing a constant JSON object with a key it lacks
  // is undefined.
  if (!root.is_object() || !root.contains("useTestAds")) file.Fail("", "useTestAds", "is missing");
  if (!root["useTestAds"].is_boolean()) file.Fail("", "useTestAds", "is not true or false");
  config.useTestAds = root["useTestAds"].get<bool>();
  // The banner types come before the unit lists, since the game-play type decides how many banner
  // units are required.
  config.mainMenuBannerType = ReadBannerType(file, "mainMenuBannerType");
  config.gamePlayBannerType = ReadBannerType(file, "gamePlayBannerType");
  config.bannerAdPositionMainMenu = ReadPosition(file, "bannerAdPositionMainMenu");
  config.gamePlayBannerAdPosition = ReadPosition(file, "gamePlayBannerAdPosition");
  config.rectangleAdPosition = ReadPosition(file, "rectangleAdPosition");

  // Banners always use their own units; a simple game-play banner takes the second one.
  config.bannerAdIds =
      ReadIds(file, "bannerAdIds", config.gamePlayBannerType == BannerAdType::SimpleBanner ? 2 : 1);
  // In test mode every other format uses the service's test units.
  std::size_t least = config.useTestAds ? 0 : 1;
  config.interstitalAdIds = ReadIds(file, "interstitalAdIds", least);
  config.rewardedAdIds = ReadIds(file, "rewardedAdIds", least);
  config.appOpenAdIds = ReadIds(file, "appOpenAdIds", least);
  // The field must be present even in test mode; test mode merely allows it to be an empty text.
  config.rectangleAdId = file.Text(root, "", "rectangleAdId");
  if (!config.useTestAds && config.rectangleAdId.empty()) {
    file.Fail("", "rectangleAdId", "is empty");
  }
  return config;
}

void BuildBootstrap(engine::Engine& e) {
  // Read before the scene is touched, so an unusable file throws before any object is built.
  AdManagerConfig config = ReadAdConfig(DataFile::Load(ContentDir() / "ads.json"));
  // The callback borrows `config` and moves from it. That works because the builder is called in
  // this same statement, while the local still exists; it must not be stored or run a second time.
  SceneFromFile("Bootstrap", [&config](SceneBuild& build) {
    engine::GameObject& holder = build.Node("AdManager");
    auto* manager = holder.GetComponent<AdManager>();
    if (manager == nullptr) build.Fail(holder, "carries no AdManager");
    manager->config = std::move(config);
  })(e);
}

}  // namespace content
