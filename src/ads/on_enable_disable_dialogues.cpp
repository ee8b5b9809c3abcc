/*
 * Checks the setting on every Update rather than once at opening.
 */
#include "ads/on_enable_disable_dialogues.h"

#include "engine/gameobject.h"
#include "engine/settings.h"

void OnEnableDisableDialogues::Update() {
  if (engine::Settings::GetInt(prefVariable) == 1) gameObject().SetActive(false);
}
