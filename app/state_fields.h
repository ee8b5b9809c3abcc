#pragma once

namespace app {

class PlayScript;

// The class-level state that outlives a scene, for `expect field Class.field == VALUE`: the
// race parameters, the tournament state, the consent flag and the showroom's and career's
// choices. Lists read as their entries joined by commas ("-1,-1,2,...").
void AddStateFields(PlayScript& script);

}  // namespace app
