/*
 * Gives a component its object's name and switches behaviours on and off.
 */
#include "engine/component.h"

#include "engine/gameobject.h"

namespace engine {

const std::string& Component::objectName() const {
  return gameObject_->name;
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // An unattached behaviour has no host to tell, so only the flag changes.
  if (gameObject_ != nullptr) gameObject_->host().Refresh(*this);
}

}  // namespace engine
