#include "content/scenes.h"
#include "engine/engine.h"
#include "engine/script.h"

namespace content {
namespace {

// Opens the splash once the first scene is up.
class Bootstrap : public engine::Script {
 public:
  void Start() override { engine::SceneManager::LoadScene(1); }
};

}  // namespace

void BuildBootstrap(engine::Engine& e) {
  e.CreateObject("Bootstrap").AddComponent<Bootstrap>();
}

}  // namespace content
