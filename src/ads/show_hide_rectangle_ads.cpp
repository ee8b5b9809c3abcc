#include "ads/show_hide_rectangle_ads.h"

#include "ads/ad_manager.h"

void ShowHideRectangleAds::OnEnable() {
  // A fresh rectangle each time the panel opens.
  if (AdManager* ads = AdManager::Instance()) ads->RequestRectangleAd();
}

void ShowHideRectangleAds::OnDisable() {
  if (AdManager* ads = AdManager::Instance()) ads->HideRectangle();
}
