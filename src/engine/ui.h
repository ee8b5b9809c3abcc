#pragma once

#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// Where a UI object sits on screen: anchor as a fraction of its parent's rectangle
// (0,0 top left), an offset from it in pixels, and a size in pixels. Headless runs keep it
// for the window front end only.
class UIRect : public Component {
 public:
  vec2 anchor{0.5f, 0.5f};
  vec2 offset{0.0f};
  vec2 size{100.0f, 30.0f};
};

// A text label.
class Text : public Behaviour {
 public:
  std::string text;
  int fontSize = 18;
  Color color{};

  // Writes in place, so a label rewritten every frame keeps its storage.
  void SetText(std::string_view value) { text.assign(value.data(), value.size()); }
  template <class... Args>
  void Format(fmt::format_string<Args...> format, Args&&... args) {
    // Written on the stack first, then copied in one go: a label rewritten every frame keeps
    // its storage and is not grown a character at a time.
    fmt::basic_memory_buffer<char, 128> written;
    fmt::format_to(std::back_inserter(written), format, std::forward<Args>(args)...);
    text.assign(written.data(), written.size());
  }
};

// Text placed in the world (a name over a map marker).
class Text3D : public Text {
 public:
  bool mapOnly = false;  // seen only through a map camera
};

class Slider : public Behaviour {
 public:
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  float value() const { return value_; }
  // The value always stays in the range, and whole when whole numbers are asked for.
  void SetRange(float min, float max);
  void SetWholeNumbers(bool whole);
  void SetValue(float value);

  std::function<void(float)> onValueChanged;

 private:
  float Clamp(float v) const;
  float min_ = 0.0f;
  float max_ = 1.0f;
  bool whole_ = false;
  float value_ = 0.0f;
};

// A button calls one handler, bound with at most one argument when the scene is built.
class Button : public Behaviour {
 public:
  bool interactable = true;
  std::function<void()> onClick;

  // Presses the button; false when it is hidden, off or not interactable.
  bool Click();
  bool CanClick() const;
};

class Image : public Behaviour {
 public:
  Color color{};
  std::string sprite;
};

}  // namespace engine
