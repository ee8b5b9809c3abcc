#include "gamestate/cash.h"

#include <climits>

#include "engine/settings.h"

namespace gamestate {

int AddToBalance(std::string_view key, int amount) {
  const long long sum = static_cast<long long>(engine::Settings::GetInt(key)) + amount;
  const int balance = static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
  engine::Settings::SetInt(key, balance);
  return balance;
}

}  // namespace gamestate
