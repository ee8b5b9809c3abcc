#pragma once

namespace content {

// Adds every controller a scene file may name to the registry: content's own and each game
// library's (its RegisterScripts()). Runs before the first scene is built.
void RegisterScripts();

// Content's own controllers.
void RegisterSandboxScripts();
void RegisterRaceSceneScripts();
void RegisterEditorDrawingScripts();

}  // namespace content
