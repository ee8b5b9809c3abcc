#pragma once

#include <functional>
#include <string>

#include "engine/math.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Slider;
class Text;
}  // namespace engine

// The pieces menu scenes are made of. Every piece gets a screen rectangle for the window;
// anchors are fractions of the parent's rectangle.
namespace content::widgets {

engine::GameObject& Node(engine::Engine& e, std::string name, engine::GameObject& parent,
                         engine::vec2 anchor, engine::vec2 size);
// A panel filling its parent; hidden unless `shown`.
engine::GameObject& Panel(engine::Engine& e, std::string name, engine::GameObject& parent,
                          bool shown);
engine::Text& Label(engine::Engine& e, std::string name, engine::GameObject& parent,
                    engine::vec2 anchor, std::string text, engine::vec2 size = {260, 30});
engine::Button& Button(engine::Engine& e, std::string name, engine::GameObject& parent,
                       engine::vec2 anchor, std::string caption, std::function<void()> onClick,
                       engine::vec2 size = {180, 44});
// A bar of whole numbers from `min` to `max`, starting at `min`.
engine::Slider& Bar(engine::Engine& e, std::string name, engine::GameObject& parent,
                    engine::vec2 anchor, float min, float max, engine::vec2 size = {400, 20});
// A button that hides `panel`: how the game's dialogs without a handler of their own close.
engine::Button& CloseButton(engine::Engine& e, engine::GameObject& panel,
                            engine::vec2 anchor = {0.9f, 0.1f});

// A loading display: its panel, its bar of 0 to 100 and, when asked, its percentage label.
struct Loading {
  engine::GameObject* panel = nullptr;
  engine::Slider* bar = nullptr;
  engine::Text* percentage = nullptr;
};
Loading LoadingPanel(engine::Engine& e, std::string panelName, std::string barName,
                     engine::GameObject& parent, bool withPercentage);

}  // namespace content::widgets
