#pragma once

// The advertising service: views, full-screen formats, requests, the app-state notifier,
// the main-thread executor, the device clock and the simulated network behind them.
#include "adsdk/ad_service.h"
#include "adsdk/ads.h"
#include "adsdk/event.h"
#include "adsdk/network.h"
#include "adsdk/types.h"
