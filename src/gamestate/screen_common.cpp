/*
 * Gives menu screens helpers that tolerate missing pieces: a null object or an absent cue player
 * makes the call do nothing, so callers need no checks.
 */
#include "gamestate/screen_common.h"

#include <charconv>
#include <climits>

#include "audio/audio_script.h"
#include "engine/gameobject.h"

namespace gamestate {

void Show(engine::GameObject* object) {
  if (object != nullptr) object->SetActive(true);
}

void Hide(engine::GameObject* object) {
  if (object != nullptr) object->SetActive(false);
}

void ClickCue() {
  if (AudioScript::instance != nullptr) AudioScript::instance->PlayClickSound();
}

void BrowseCue() {
  if (AudioScript::instance != nullptr) AudioScript::instance->PlaySettingsClickSound();
}

// Strips blanks, takes off one sign, then requires a digit, because from_chars would accept a
// minus of its own and let "+-5" through. " -42 " gives -42, while "12a" fails as the parse stops
// before the end.
std::optional<int> ParseWholeNumber(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // The wider type holds 2147483648 before the sign is applied, so the smallest int, -2147483648,
  // can still be read.
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace gamestate
