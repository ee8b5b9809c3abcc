#include "gamestate/saving.h"

#include "engine/platform.h"
#include "engine/settings.h"

namespace gamestate {

bool SaveTogether(const engine::SettingsStore::Change& change) {
  if (engine::Settings::Apply(change)) return true;
  engine::Toast::ShowLong(kNotSavedToast);
  return false;
}

}  // namespace gamestate
