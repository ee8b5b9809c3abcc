#pragma once

#include <SDL.h>

#include "app/window/draw_types.h"
#include "app/window/painter.h"

namespace app::window {

// The stunt menu's four moving pictures, 1 to 4: a bus round a loop, over a jump, in a
// half-pipe and flipping in the city, in the picture's own colour.
void DrawStuntMenuPicture(Painter& paint, const Rect& box, int which, SDL_Color tint,
                          double seconds);

// The level's controls: a steering wheel turned by `turn` radians (clockwise on screen),
// the on-foot joystick with its knob at (x, y) (-1..1 each way, up positive), and the tick
// of a chosen option.
void DrawSteeringWheel(Painter& paint, const Rect& box, float turn);
void DrawJoystick(Painter& paint, const Rect& box, float x, float y);
void DrawTick(Painter& paint, const Rect& box);
// A pedal (the throttle, or the wider brake) fitted to `box`, pushed down while pressed.
void DrawPedal(Painter& paint, const Rect& box, bool throttle, bool pressed);

}  // namespace app::window
