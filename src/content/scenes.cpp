#include "content/scenes.h"

#include "content/data_file.h"

namespace content {

void RegisterScenes(engine::BuildList& list, const std::filesystem::path& contentDir) {
  SetContentDir(contentDir);
  list.Add("Sandbox", BuildSandbox);
}

}  // namespace content
