#pragma once

namespace content {

struct LevelScene;

// Puts the on-foot mission's controllers on a level's mission objects: leaving and boarding
// the bus, the ticket stop, the dance, the buses' bumpers that knock barriers and footballs
// loose, and the arrows of the parking path.
void AttachMissionControllers(LevelScene& level);

}  // namespace content
