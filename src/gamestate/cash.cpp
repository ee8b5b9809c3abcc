/*
 * Passes cash changes on to the progress counters, which store them.
 */
#include "gamestate/cash.h"

#include "progress/counters.h"

namespace gamestate {

int AddToBalance(std::string_view key, int amount) {
  return progress::AddToStored(key, amount);
}

}  // namespace gamestate
