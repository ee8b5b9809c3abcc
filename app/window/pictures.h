#pragma once

#include <SDL.h>

#include <string_view>

#include "app/window/canvas.h"
#include "app/window/draw_types.h"
#include "app/window/ground_view.h"

namespace app::window {

// The pictures an image may name, drawn from shapes: "showroom_bus_N" (a bus from the side,
// in the colour of showroom bus N), "garage_bus_N" (garage bus N on its turntable), "bus",
// "lock", "opponent_N" (a rival's portrait), "flame1".."flame4" (the nitro flame), "pause",
// "close", "arrow_left", "arrow_right", "stunt_menu_1".."stunt_menu_4" (the stunt menu's
// moving pictures, in the image's colour `tint`), "steeringWheel" and "joystick" (as the
// player works them), "tick". False when the name is none of them.
bool DrawPicture(const Canvas& canvas, std::string_view name, const Rect& box,
                 SDL_Color tint = {255, 255, 255, 255});

// The colour of showroom bus N, and of rival N's portrait.
SDL_Color BusColour(int index);

void DrawBusSide(Painter& paint, const Rect& box, SDL_Color body);
void DrawLock(Painter& paint, const Rect& box);
void DrawPortrait(Painter& paint, const Rect& box, int who);
void DrawFlame(Painter& paint, const Rect& box, int frame);
void DrawPauseIcon(Painter& paint, const Rect& box, SDL_Color c);
void DrawCross(Painter& paint, const Rect& box, SDL_Color c);
void DrawArrow(Painter& paint, const Rect& box, bool right, SDL_Color c);

// Behind the menus: a dusk sky over a road running to the horizon, filling `screen`.
void DrawBackdrop(Painter& paint, const Rect& screen, float uiScale);

// A bus seen from above on the ground: centre, forward and right along the ground, its
// length and width in metres.
struct BusLook {
  SDL_Color body{230, 190, 40, 255};
  bool player = false;
  bool braking = false;
  bool nitro = false;
};
void DrawBusTop(Painter& paint, const GroundView& view, engine::vec2 centre, engine::vec2 forward,
                float length, float width, const BusLook& look);

}  // namespace app::window
