#pragma once

namespace app {

class PlayScript;

// The player's controls in a stunt level: `throttle X`, `brake X` (0 to 1), `tilt X` (-1 leans
// back, 1 forward), `joystick X Y` (on foot), `nitro on|off`; `drive on|off` there is the
// level's autopilot, which works those same controls. `expect level complete|failed|running`
// and `expect level bus x > N` (also <) check how the level stands.
void AddLevelCommands(PlayScript& script);

}  // namespace app
