#include "content/scenes.h"

namespace content {

void RegisterScenes(engine::BuildList& list, const std::filesystem::path&) {
  list.Add("Sandbox", BuildSandbox);
}

}  // namespace content
