#include <string>
#include <utility>

#include "ads/ad_manager.h"
#include "content/ad_config.h"
#include "content/data_file.h"
#include "content/menu_widgets.h"
#include "content/scenes.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/ui.h"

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
  return adsdk::AdPosition::Center;
}

BannerAdType ReadBannerType(const DataFile& file, std::string_view field) {
  return file.OneOf(file.root(), "", field, {"SimpleBanner", "SmartBanner"}) == "SmartBanner"
             ? BannerAdType::SmartBanner
             : BannerAdType::SimpleBanner;
}

std::vector<std::string> ReadIds(const DataFile& file, std::string_view field,
                                 std::size_t minSize) {
  const nlohmann::json& list = file.Array(file.root(), "", field, minSize);
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string() || list[i].get<std::string>().empty()) {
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
  if (!root.is_object() || !root.contains("useTestAds")) file.Fail("", "useTestAds", "is missing");
  if (!root["useTestAds"].is_boolean()) file.Fail("", "useTestAds", "is not true or false");
  config.useTestAds = root["useTestAds"].get<bool>();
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
  config.rectangleAdId = file.Text(root, "", "rectangleAdId");
  if (!config.useTestAds && config.rectangleAdId.empty()) {
    file.Fail("", "rectangleAdId", "is empty");
  }
  return config;
}

void BuildBootstrap(engine::Engine& e) {
  AdManagerConfig config = ReadAdConfig(DataFile::Load(ContentDir() / "ads.json"));

  engine::GameObject& holder = e.CreateObject("AdManager");
  auto& manager = holder.AddComponent<AdManager>();
  manager.config = std::move(config);

  // The dialog hangs under the manager's object, so it is kept (hidden) with it.
  engine::GameObject& dialog = widgets::Node(e, "consentDialog", holder, {0.5f, 0.5f}, {640, 360});
  dialog.AddComponent<engine::Image>().color = {0.1f, 0.1f, 0.15f, 0.95f};
  widgets::Node(e, "titleTxt", dialog, {0.5f, 0.15f}, {560, 40})
      .AddComponent<engine::Text>()
      .SetText("Your privacy");
  auto& message = widgets::Node(e, "messageTxt", dialog, {0.5f, 0.42f}, {560, 120})
                      .AddComponent<engine::Text>();
  message.SetText(
      "We show advertisements to keep the game free. May our advertising partners use "
      "your data to show you advertisements that suit you? Otherwise you see "
      "advertisements that are not personalised.");
  message.fontSize = 16;
  auto& accept = widgets::Node(e, "AcceptGDPRConsent", dialog, {0.3f, 0.8f}, {200, 50});
  accept.AddComponent<engine::Button>().onClick = [&manager] { manager.AcceptGDPRConsent(); };
  accept.AddComponent<engine::Text>().SetText("Accept");
  auto& decline = widgets::Node(e, "DoNotAcceptGDPRConsenet", dialog, {0.7f, 0.8f}, {200, 50});
  decline.AddComponent<engine::Button>().onClick = [&manager] {
    manager.DoNotAcceptGDPRConsenet();
  };
  decline.AddComponent<engine::Text>().SetText("Decline");
  dialog.SetActive(false);
  manager.consentDialog = &dialog;
}

}  // namespace content
