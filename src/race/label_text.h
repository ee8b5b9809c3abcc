#pragma once

#include <iterator>
#include <string>
#include <tuple>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "engine/ui.h"

// Writes a label with a format compiled in (FMT_COMPILE): the clock is rewritten every tick,
// and reading the format string each time costs more than the digits.
template <class Compiled, class... Args>
void WriteLabel(engine::Text& label, const Compiled& format, const Args&... args) {
  fmt::basic_memory_buffer<char, 64> written;
  fmt::format_to(std::back_inserter(written), format, args...);
  label.SetText({written.data(), written.size()});
}

// A label that shows a few numbers and is asked to every frame: the text is formatted again
// only when a number changed, and written again only when the label does not show it, also
// when something else wrote over the label in between.
template <class... Values>
class NumbersLabel {
 public:
  template <class Compiled>
  void Show(engine::Text& label, const Compiled& format, const Values&... values) {
    const std::tuple<Values...> now{values...};
    if (!known_ || now != values_) {
      fmt::basic_memory_buffer<char, 64> written;
      fmt::format_to(std::back_inserter(written), format, values...);
      text_.assign(written.data(), written.size());
      values_ = now;
      known_ = true;
    }
    if (label.text != text_) label.SetText(text_);
  }

 private:
  bool known_ = false;
  std::tuple<Values...> values_{};
  std::string text_;
};
