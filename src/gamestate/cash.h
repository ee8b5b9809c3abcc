#pragma once

#include <string_view>

#include "engine/settings_store.h"

namespace gamestate {

// Adds `amount` (a cost when negative) to the stored cash balance `key` and returns the new
// balance. The balance stays within an int: a reward that would pass the largest int leaves
// the largest int, never a negative balance.
int AddToBalance(std::string_view key, int amount);

// The same within `change`, for a payment saved together with what it buys or unlocks: the
// stored balance is read now and its new value goes in the change.
int AddToBalance(engine::SettingsStore::Change& change, std::string_view key, int amount);

}  // namespace gamestate
