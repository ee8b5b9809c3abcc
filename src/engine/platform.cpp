/*
 * Keeps what the game exchanges with the desktop around it: quit and foreground flags, opened
 * links, toasts and the open player view, all in one static state used without a lock. OpenURL
 * passes a link through IsWebLink, records it and hands it to the installed opener. The player
 * views fetch their lines from sources set beforehand.
 */
#include "engine/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "engine/log.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawnp so that the launcher
// inherits this process's environment.
extern char** environ;

namespace engine {
namespace {

struct PlatformState {
  bool quit = false;
  bool foreground = true;
  std::vector<std::pair<int, std::function<void(bool)>>> focusListeners;
  int nextListener = 1;
  Application::LinkOpener opener;
  std::vector<std::string> openedLinks;
  std::vector<std::string> toasts;
  PlayerViews::Source achievements;
  PlayerViews::Source leaderboard;
  PlayerViews::View openView = PlayerViews::View::None;
  std::vector<RecordLine> viewLines;
};

PlatformState& State() {
  static PlatformState state;
  return state;
}

// Only the text is lowered, so the prefix must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool Application::IsWebLink(std::string_view url) {
  std::string_view rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  // A host is needed, and no spaces or control characters anywhere.
  if (rest.empty() || rest.front() == '/') return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, UTF-8 bytes above 0x7f would be negative and be refused as control
    // characters without this cast.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool Application::OpenURL(std::string_view url) {
  if (!IsWebLink(url)) {
    Log::Error(fmt::format("Not opening \"{}\": only http and https links are opened", url));
    return false;
  }
  PlatformState& s = State();
  // Recorded before the opener runs, and also when none is set, so the list holds each link that
  // passed the check.
  s.openedLinks.emplace_back(url);
  if (s.opener) s.opener(s.openedLinks.back());
  return true;
}

void Application::OpenWithSystemBrowser(const std::string& url) {
  // The link goes to the browser launcher as one argument; no shell ever reads it.
  std::string program = "xdg-open";
  // The argument list must end in a null pointer. The cast only meets the parameter type;
  // posix_spawnp does not change the strings.
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // The error number comes back as the result, with 0 for success, so errno is not consulted.
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    Log::Error(fmt::format("Could not start the browser for {}", url));
    return;
  }
  // The launcher returns soon but not at once: a thread of its own waits for it, so that it
  // neither holds up the frame nor stays behind as a zombie.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

void Application::SetLinkOpener(LinkOpener opener) {
  State().opener = std::move(opener);
}
const std::vector<std::string>& Application::openedLinks() {
  return State().openedLinks;
}

void Application::Quit() {
  State().quit = true;
}
bool Application::quitRequested() {
  return State().quit;
}

void Application::SetForeground(bool foreground) {
  PlatformState& s = State();
  // Setting the same value again calls nobody; listeners hear of changes only.
  if (s.foreground == foreground) return;
  // Stored before the calls, so a listener that asks isForeground gets the new value.
  s.foreground = foreground;
  auto listeners = s.focusListeners;  // a listener may remove itself
  for (auto& [id, listener] : listeners) listener(foreground);
}

bool Application::isForeground() {
  return State().foreground;
}

int Application::AddFocusListener(std::function<void(bool)> listener) {
  PlatformState& s = State();
  s.focusListeners.emplace_back(s.nextListener, std::move(listener));
  return s.nextListener++;
}

void Application::RemoveFocusListener(int id) {
  auto& l = State().focusListeners;
  std::erase_if(l, [id](const auto& entry) { return entry.first == id; });
}

// The link opener and both view sources stay installed. The listener counter also runs on, so an
// id from before a reset cannot remove a listener added after it.
void Application::Reset() {
  PlatformState& s = State();
  s.quit = false;
  s.foreground = true;
  s.focusListeners.clear();
  s.openedLinks.clear();
  s.toasts.clear();
  s.openView = PlayerViews::View::None;
  s.viewLines.clear();
  Screen::sleepTimeout = Screen::SystemSetting;
}

void PlayerViews::SetAchievementsSource(Source source) {
  State().achievements = std::move(source);
}
void PlayerViews::SetLeaderboardSource(Source source) {
  State().leaderboard = std::move(source);
}

void PlayerViews::ShowAchievementsUI() {
  PlatformState& s = State();
  s.openView = View::Achievements;
  // The source is asked once, on opening; the lines then stay as they were until a view is shown
  // again or closed. Without a source the view opens empty.
  s.viewLines = s.achievements ? s.achievements() : std::vector<RecordLine>{};
}

void PlayerViews::ShowLeaderboardUI() {
  PlatformState& s = State();
  // One view is open at a time, so this replaces the achievements view and its lines if they were
  // showing.
  s.openView = View::Leaderboard;
  s.viewLines = s.leaderboard ? s.leaderboard() : std::vector<RecordLine>{};
}

void PlayerViews::Close() {
  State().openView = View::None;
  State().viewLines.clear();
}

PlayerViews::View PlayerViews::open() {
  return State().openView;
}

std::string_view PlayerViews::Name(View view) {
  switch (view) {
    case View::Achievements:
      return "achievements";
    case View::Leaderboard:
      return "leaderboard";
    case View::None:
      // Leaves the switch to share the final return, which also covers a value outside the enum.
      break;
  }
  return "none";
}

const std::vector<RecordLine>& PlayerViews::lines() {
  return State().viewLines;
}

void Toast::ShowLong(std::string_view message) {
  // Kept until Clear or Application::Reset, as nothing here expires a toast with time.
  State().toasts.emplace_back(message);
  Log::Info(fmt::format("Toast: {}", message));
}

const std::vector<std::string>& Toast::shown() {
  return State().toasts;
}
void Toast::Clear() {
  State().toasts.clear();
}

}  // namespace engine
