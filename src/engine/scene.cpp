/*
 * Keeps the ordered list of scenes and turns load requests into calls on the engine. A scene's
 * position in the list is its build index; requests by name are resolved to that index first,
 * while requests by index go straight to the engine.
 */
#include "engine/scene.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

int BuildList::Add(std::string name, SceneBuilder builder) {
  // Growing the vector can move its entries, so references from NameAt or BuilderAt must not be
  // kept across an Add.
  entries_.push_back({std::move(name), std::move(builder)});
  return size() - 1;
}

int BuildList::IndexOf(std::string_view name) const {
  for (int i = 0; i < size(); ++i) {
    // With duplicate names the first one added wins.
    if (entries_[i].name == name) return i;
  }
  return -1;
}

namespace {

int IndexOrReport(std::string_view name) {
  int index = Engine::Get().buildList().IndexOf(name);
  if (index < 0) {
    Log::Error(fmt::format("Scene '{}' cannot be loaded: it is not in the build list", name));
  }
  return index;
}

}  // namespace

bool SceneManager::LoadScene(std::string_view name) {
  int index = IndexOrReport(name);
  return index >= 0 && Engine::Get().RequestLoad(index);
}

bool SceneManager::LoadScene(int buildIndex) {
  return Engine::Get().RequestLoad(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  int index = IndexOrReport(name);
  // An unknown name gives a null operation, so callers must check before using it.
  return index >= 0 ? Engine::Get().RequestLoadAsync(index) : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return Engine::Get().RequestLoadAsync(buildIndex);
}

const SceneInfo& SceneManager::GetActiveScene() {
  return Engine::Get().activeScene();
}

int SceneManager::sceneCountInBuildSettings() {
  return Engine::Get().buildList().size();
}

}  // namespace engine
