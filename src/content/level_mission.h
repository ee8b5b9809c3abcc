#pragma once

namespace content {

struct LevelScene;
class SceneBuild;

// Puts the on-foot mission's controllers on a level's mission objects: leaving and boarding
// the bus, the ticket stop, the dance, the buses' bumpers that knock barriers and footballs
// loose, and the arrows of the parking path. Its buttons and dialogs call their handlers.
void AttachMissionControllers(SceneBuild& build, LevelScene& level);

}  // namespace content
