#pragma once

#include <optional>
#include <string_view>

namespace engine {
class GameObject;
}

// Small things every menu screen does.
namespace gamestate {

// Scene references are set when the scene is built; a screen built without one of its
// panels still runs, it just has nothing to show there.
void Show(engine::GameObject* object);
void Hide(engine::GameObject* object);

// The cue player's click and browsing cues; silent when the scene has no cue player.
void ClickCue();
void BrowseCue();

// A label's text as a decimal whole number (blanks around it allowed, a sign allowed);
// nothing when the text is anything else or does not fit an int.
std::optional<int> ParseWholeNumber(std::string_view text);

}  // namespace gamestate
