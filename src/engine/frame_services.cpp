#include "engine/frame_services.h"

namespace engine {

int FrameServices::Add(std::function<void()> service) {
  services_.emplace_back(nextId_, std::move(service));
  return nextId_++;
}

void FrameServices::Remove(int id) {
  std::erase_if(services_, [id](const auto& s) { return s.first == id; });
}

void FrameServices::Run() {
  // By index: a service may add another.
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second();
}

}  // namespace engine
