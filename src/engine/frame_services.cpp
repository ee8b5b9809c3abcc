/*
 * Registers per-frame services under ids that count up from 1, so removing a stale id does
 * nothing.
 */
#include "engine/frame_services.h"

namespace engine {

int FrameServices::Add(std::function<void()> service) {
  services_.emplace_back(nextId_, std::move(service));
  return nextId_++;
}

void FrameServices::Remove(int id) {
  std::erase_if(services_, [id](const auto& s) { return s.first == id; });
}

}  // namespace engine
