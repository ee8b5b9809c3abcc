#pragma once

#include <string_view>

namespace gamestate {

// Adds `amount` (a cost when negative) to the stored cash balance `key` and returns the new
// balance. The balance stays within an int: a reward that would pass the largest int leaves
// the largest int, never a negative balance.
int AddToBalance(std::string_view key, int amount);

}  // namespace gamestate
