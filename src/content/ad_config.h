#pragma once

#include "ads/ad_manager.h"
#include "content/data_file.h"

namespace content {

// The advertising manager's settings from content/ads.json. Throws DataError naming the
// field when a value is missing or unusable.
AdManagerConfig ReadAdConfig(const DataFile& file);

}  // namespace content
