/*
 * Polls the setting on every Update, so a change takes effect while the panel is already open.
 */
#include "ads/on_enable_disable_button.h"

#include "engine/gameobject.h"
#include "engine/settings.h"

void OnEnableDisableButton::Awake() {
  button_ = gameObject().GetComponent<engine::Button>();
}

void OnEnableDisableButton::Update() {
  if (button_ && engine::Settings::GetInt(prefVariable) == 1) button_->interactable = false;
}
