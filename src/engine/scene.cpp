/*
 * Keeps an ordered list of scene builders and decides which scene a frame should switch to.
 * Requests only store an index; Due hands it out later, Enter then records the scene as active,
 * and Entered marks a background load as done. Due moves that load from pending to entering so
 * Entered can find it.
 */
#include "engine/scene.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log.h"

namespace engine {

int BuildList::Add(std::string name, SceneBuilder builder) {
  entries_.push_back({std::move(name), std::move(builder)});
  return size() - 1;
}

int BuildList::IndexOf(std::string_view name) const {
  for (int i = 0; i < size(); ++i) {
    if (entries_[i].name == name) return i;
  }
  return -1;
}

bool SceneLoader::InList(int buildIndex) const {
  if (buildIndex >= 0 && buildIndex < buildList_.size()) return true;
  Log::Error(fmt::format("Scene at build position {} cannot be loaded: the build list has {}",
                         buildIndex, buildList_.size()));
  return false;
}

bool SceneLoader::RequestLoad(int buildIndex) {
  if (!InList(buildIndex)) return false;
  pendingLoad_ = buildIndex;
  return true;
}

std::shared_ptr<AsyncOperation> SceneLoader::RequestLoadAsync(int buildIndex) {
  if (!InList(buildIndex)) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex_ = buildIndex;
  // A newer request takes the slot, so an earlier operation still waiting here no longer advances.
  pendingAsync_ = op;
  return op;
}

int SceneLoader::Due() {
  entering_.reset();  // one whose scene failed to build never finishes
  if (pendingLoad_ >= 0) {
    const int index = pendingLoad_;
    pendingLoad_ = -1;
    // The scene that asked for a load in the background is left: its load goes with it
    // instead of switching away from the new scene later.
    pendingAsync_.reset();
    return index;
  }
  if (!pendingAsync_) return -1;
  AsyncOperation& op = *pendingAsync_;
  ++op.framesElapsed_;
  // At least one frame, which also keeps the division below from dividing by zero.
  const int frames = std::max(1, asyncLoadFrames_);
  // With 4 load frames the calls give 0.225, 0.45, 0.675 and 0.9; it then holds at 0.9 while
  // activation is not allowed.
  op.progress_ = std::min(0.9f, 0.9f * static_cast<float>(op.framesElapsed_) / frames);
  if (op.framesElapsed_ < frames || !op.allowSceneActivation) return -1;
  entering_ = std::move(pendingAsync_);
  return entering_->buildIndex_;
}

void SceneLoader::Enter(int buildIndex) {
  activeScene_ = {buildList_.NameAt(buildIndex), buildIndex};
}

void SceneLoader::Entered() {
  if (!entering_) return;
  entering_->progress_ = 1.0f;
  entering_->done_ = true;
  entering_.reset();
}

}  // namespace engine
