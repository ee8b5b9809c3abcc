/*
 * Builds menu pieces directly in code. Each piece starts as a Node, an object with a placed
 * rectangle, and the other functions add the components that make it a panel, label, button or
 * bar. Most return the component a caller will go on using rather than its object, and
 * LoadingPanel combines several pieces into one display.
 */
#include "content/menu_widgets.h"

#include "engine/engine.h"
#include "engine/ui.h"

namespace content::widgets {

engine::GameObject& Node(engine::Engine& e, std::string name, engine::GameObject& parent,
                         engine::vec2 anchor, engine::vec2 size) {
  engine::GameObject& o = e.CreateObject(std::move(name), &parent);
  auto& rect = o.AddComponent<engine::UIRect>();
  rect.anchor = anchor;
  rect.size = size;
  return o;
}

engine::GameObject& Panel(engine::Engine& e, std::string name, engine::GameObject& parent,
                          bool shown) {
  // The size is a fixed 1280 by 720 about the parent's centre, so a parent of another size is not
  // matched exactly.
  engine::GameObject& o = Node(e, std::move(name), parent, {0.5f, 0.5f}, {1280, 720});
  o.AddComponent<engine::Image>().color = {0.1f, 0.12f, 0.16f, 0.92f};
  o.SetActive(shown);
  return o;
}

engine::Text& Label(engine::Engine& e, std::string name, engine::GameObject& parent,
                    engine::vec2 anchor, std::string text, engine::vec2 size) {
  auto& label = Node(e, std::move(name), parent, anchor, size).AddComponent<engine::Text>();
  label.SetText(text);
  return label;
}

// The caption is a Text on the button's own object, not a child label, so it shares the button's
// rectangle.
engine::Button& Button(engine::Engine& e, std::string name, engine::GameObject& parent,
                       engine::vec2 anchor, std::string caption, std::function<void()> onClick,
                       engine::vec2 size) {
  engine::GameObject& o = Node(e, std::move(name), parent, anchor, size);
  auto& button = o.AddComponent<engine::Button>();
  button.onClick = std::move(onClick);
  o.AddComponent<engine::Text>().SetText(caption);
  return button;
}

engine::Slider& Bar(engine::Engine& e, std::string name, engine::GameObject& parent,
                    engine::vec2 anchor, float min, float max, engine::vec2 size) {
  auto& bar = Node(e, std::move(name), parent, anchor, size).AddComponent<engine::Slider>();
  // The range is set before the value, so `min` is applied against the new limits and not the
  // slider's initial ones.
  bar.SetRange(min, max);
  bar.SetWholeNumbers(true);
  bar.SetValue(min);
  return bar;
}

engine::Button& CloseButton(engine::Engine& e, engine::GameObject& panel, engine::vec2 anchor) {
  // The click handler runs long after this call, so it keeps its own pointer to the panel. The
  // button is a child of that same panel.
  engine::GameObject* target = &panel;
  return Button(e, "CloseButton", panel, anchor, "X", [target] { target->SetActive(false); },
                {44, 44});
}

Loading LoadingPanel(engine::Engine& e, std::string panelName, std::string barName,
                     engine::GameObject& parent, bool withPercentage) {
  // The panel starts hidden and the caller shows it. `percentage` stays null unless asked for, so
  // users of the result must test it before writing to it.
  Loading loading;
  loading.panel = &Panel(e, std::move(panelName), parent, false);
  Label(e, "loadingTxt", *loading.panel, {0.5f, 0.45f}, "Loading...");
  loading.bar = &Bar(e, std::move(barName), *loading.panel, {0.5f, 0.6f}, 0, 100);
  if (withPercentage) {
    loading.percentage = &Label(e, "loadingPercentageText", *loading.panel, {0.5f, 0.68f}, " 0 %");
  }
  return loading;
}

}  // namespace content::widgets
