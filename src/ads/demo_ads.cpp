/*
 * Forwards each button press to the manager, which is looked up again on every press, so a press
 * does nothing when there is no manager.
 */
#include "ads/demo_ads.h"

#include "ads/ad_manager.h"

void DemoADS::RequestBannerAd() {
  if (AdManager* ads = AdManager::Instance()) ads->RequestBannerAdMainMenu();
}

void DemoADS::RequestInterstial() {
  if (AdManager* ads = AdManager::Instance()) ads->RequestInterstitial();
}

void DemoADS::ShowInterstial() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
}

void DemoADS::RequestRewarded() {
  if (AdManager* ads = AdManager::Instance()) ads->CreateAndLoadRewardedAd();
}

void DemoADS::ShowRewarded() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewardedAd();
}

// Requesting is the whole operation here; the panel has no separate show step for a rectangle.
void DemoADS::ShowRecatngle() {
  if (AdManager* ads = AdManager::Instance()) ads->RequestRectangleAd();
}
