#pragma once

#include <string_view>

#include "engine/settings_store.h"

namespace gamestate {

// What the player reads when a purchase or a payment could not be saved.
inline constexpr std::string_view kNotSavedToast =
    "Progress not saved: the device has no room. Free some space and try again.";

// Saves writes that stand or fall together (a purchase, a payment and its unlock). When the
// device refuses them nothing of them is kept and the player is told by a toast; false then.
[[nodiscard]] bool SaveTogether(const engine::SettingsStore::Change& change);

}  // namespace gamestate
