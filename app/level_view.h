#pragma once

struct SDL_Renderer;

namespace app {

// The stunt levels seen from the side: sky, the course, the bus, the loose bodies, the
// walking character and the finish, following the bus (or the character on foot). Draws
// nothing and returns false when no level is running.
bool DrawLevelSideView(SDL_Renderer* renderer, int width, int height);

}  // namespace app
