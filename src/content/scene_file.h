#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/gameobject.h"
#include "engine/scene.h"
#include "engine/script_info.h"
#include "engine/ui.h"

namespace engine {
class Engine;
class GameObject;
class Script;
}  // namespace engine

namespace content {

class DataError;

// What a scene's C++ part sees while its scene file is built: the tree exists, the fields and
// buttons are not bound yet, so what it adds may be referred to by path.
class SceneLoader;

class SceneBuild {
 public:
  SceneBuild(engine::Engine& e, std::string file) : engine_(e), file_(std::move(file)) {}

  engine::Engine& engine() const { return engine_; }
  const std::string& file() const { return file_; }
  // A node of the tree by its path from the top ("Canvas/raceHud"); a DataError naming the
  // scene file when there is none.
  engine::GameObject& Node(std::string_view path) const;
  // The object at `path` from `from` ("." itself, "../x" a sibling, "/Canvas/x" from the top);
  // nullptr when nothing is there.
  engine::GameObject* Resolve(engine::GameObject& from, std::string_view path) const;
  // A controller added in C++ whose handlers the file's buttons may call.
  void Controller(engine::Script& script, const engine::ScriptInfo& info);

  // Builds `node` (a node of the file's format, prefab uses included) as the last child of
  // `parent` (a top object when nullptr, which paths then find as "/name"); its fields and
  // buttons are bound with the rest of the file's.
  engine::GameObject& Create(const nlohmann::json& node, engine::GameObject* parent);
  // The prefab as it stands, for a fill that then renames it and sets its texts itself
  // (cheaper than overrides when there are many).
  engine::GameObject& CreatePrefab(const std::string& name, engine::GameObject* parent);

  // The component T of the object at `path` below `made` ("." is `made` itself), for C++ that
  // writes into what a prefab or the file gave it. A DataError naming the prefab's file (when
  // `made` came from CreatePrefab) or the scene's, and the node, when it is not there.
  template <class T>
  T& Part(engine::GameObject& made, std::string_view path) const {
    engine::GameObject* at = Resolve(made, path);
    T* part = at != nullptr ? at->GetComponent<T>() : nullptr;
    if (part == nullptr) MissingPart(made, path, at != nullptr, KindOf<T>());
    return *part;
  }

  // One line naming the node at `path` below `made`, as Part names it.
  [[noreturn]] void FailPart(engine::GameObject& made, std::string_view path,
                             std::string_view problem) const;

  [[noreturn]] void Fail(const engine::GameObject& node, std::string_view problem) const;
  // The same for a fill among the scene's top objects (no node holds it).
  [[noreturn]] void Fail(const engine::GameObject* node, std::string_view problem) const;

 private:
  friend class SceneLoader;
  template <class T>
  static std::string_view KindOf() {
    if constexpr (std::is_same_v<T, engine::Text>) {
      return "a label";
    } else if constexpr (std::is_same_v<T, engine::Image>) {
      return "a picture";
    } else if constexpr (std::is_same_v<T, engine::UIRect>) {
      return "a rectangle";
    } else if constexpr (std::is_same_v<T, engine::Button>) {
      return "a button";
    } else if constexpr (std::is_same_v<T, engine::Slider>) {
      return "a bar";
    } else {
      return T::Info().className;
    }
  }
  void AddRoot(engine::GameObject& made);
  [[noreturn]] void MissingPart(engine::GameObject& made, std::string_view path, bool found,
                                std::string_view kind) const;
  struct Made {
    std::string prefab, root;  // the prefab and its root's own name, before C++ renames it
  };
  struct Carried {
    engine::Script* script;
    const engine::ScriptInfo* info;
  };
  engine::Engine& engine_;
  SceneLoader* loader_ = nullptr;
  std::string file_;
  std::vector<engine::GameObject*> roots_;
  std::unordered_map<const engine::GameObject*, Made> prefabsMade_;
  std::vector<Carried> controllers_;
};

// The C++ part of a scene: run after the tree is built and before the bindings.
using ProceduralPart = std::function<void(SceneBuild&)>;
// Objects made from data where the file says `{ "fill": "NAME" }`, in the file's order: each
// is called with the node that holds the fill (nullptr among the scene's top objects).
using Fill = std::function<void(SceneBuild&, engine::GameObject* parent)>;
using Fills = std::map<std::string, Fill, std::less<>>;

// Builds the scene file `name` of content/scenes/ into the running scene. A bad file throws
// DataError with one line naming the file and the node.
void BuildSceneFile(engine::Engine& e, std::string_view name, const ProceduralPart& part = {},
                    const Fills& fills = {});
// The same, but a bad file leaves the scene holding its one message, logged at error level,
// and nothing else.
void BuildSceneFileOrShowError(engine::Engine& e, std::string_view name,
                               const ProceduralPart& part = {}, const Fills& fills = {});

// A scene made of `objects` (a list of nodes, as a scene file's "objects") rather than of a file:
// the scenes that are one prefab and the catalogue's data. Messages and the kept expansions go
// by the prefab file `prefab`, which every such scene shares.
void BuildSceneNodes(engine::Engine& e, std::string_view prefab, const nlohmann::json& objects,
                     const ProceduralPart& part = {});
// The same as a build-list entry; a bad node or data leaves the scene holding its one message.
engine::SceneBuilder SceneFromNodes(std::string prefab, nlohmann::json objects,
                                    ProceduralPart part = {});

// A builder for the build list: the scene file, then its C++ part. A bad file leaves the scene
// holding its one message, logged at error level, and nothing else.
engine::SceneBuilder SceneFromFile(std::string name, ProceduralPart part = {}, Fills fills = {});

// Logs the one line naming the file and the field and shows it; the scene holds nothing else.
void ShowDataError(engine::Engine& e, const DataError& error);

}  // namespace content
