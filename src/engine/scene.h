#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// A scene of the build list: a name and the builder that creates its objects.
struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

using SceneBuilder = std::function<void(Engine&)>;

class BuildList {
 public:
  int Add(std::string name, SceneBuilder builder);
  int IndexOf(std::string_view name) const;  // -1 when not in the list
  int size() const { return static_cast<int>(entries_.size()); }
  const std::string& NameAt(int index) const { return entries_.at(index).name; }
  const SceneBuilder& BuilderAt(int index) const { return entries_.at(index).builder; }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  std::vector<Entry> entries_;
};

// A scene load in progress: progress runs from 0 to 0.9 over the load's frames; the new
// scene switches in at the start of the frame after, when activation is allowed.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  int buildIndex_ = -1;
  int framesElapsed_ = 0;
  float progress_ = 0.0f;
  bool done_ = false;
};

// Scene loading as the controllers call it.
class SceneManager {
 public:
  static bool LoadScene(std::string_view name);
  static bool LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static const SceneInfo& GetActiveScene();
  static int sceneCountInBuildSettings();
};

}  // namespace engine
