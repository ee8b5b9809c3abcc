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
  friend class SceneLoader;
  int buildIndex_ = -1;
  int framesElapsed_ = 0;
  float progress_ = 0.0f;
  bool done_ = false;
};

// The build list, the scene running and the load asked for. The engine asks at the start of
// each frame which scene to switch to: an immediate load wins over an asynchronous one.
class SceneLoader {
 public:
  explicit SceneLoader(int asyncLoadFrames) : asyncLoadFrames_(asyncLoadFrames) {}

  BuildList& buildList() { return buildList_; }
  const SceneInfo& activeScene() const { return activeScene_; }
  int asyncLoadFrames() const { return asyncLoadFrames_; }

  bool RequestLoad(int buildIndex);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex);

  // The build position to switch to in this frame, or -1; moves an asynchronous load on.
  int Due();
  // The scene at `buildIndex` is the running one from now on.
  void Enter(int buildIndex);
  // After the switch: an asynchronous load that made it is done.
  void Entered();

 private:
  bool InList(int buildIndex) const;

  BuildList buildList_;
  SceneInfo activeScene_;
  int asyncLoadFrames_;
  int pendingLoad_ = -1;
  std::shared_ptr<AsyncOperation> pendingAsync_;
  std::shared_ptr<AsyncOperation> entering_;
};

// Scene loading as the controllers call it, on the running engine.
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
