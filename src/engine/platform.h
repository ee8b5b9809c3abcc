#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Services of the device the game runs on.
class Application {
 public:
  // Opens a web link in the user's browser. Only http and https links are opened, and the
  // browser is started without a shell. False when the link is refused.
  static bool OpenURL(std::string_view url);
  static bool IsWebLink(std::string_view url);
  static void Quit();
  static bool quitRequested();

  // Foreground and background changes; listeners hear them on the main thread.
  static void SetForeground(bool foreground);
  static bool isForeground();
  static int AddFocusListener(std::function<void(bool foreground)> listener);
  static void RemoveFocusListener(int id);

  // What opens links: headless runs only record them; the window starts a browser.
  using LinkOpener = std::function<void(const std::string&)>;
  static void SetLinkOpener(LinkOpener opener);
  static void OpenWithSystemBrowser(const std::string& url);
  static const std::vector<std::string>& openedLinks();

  static void Reset();
};

class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  static inline int sleepTimeout = SystemSetting;
};

// The platform's player views: the achievements and a leaderboard of best results, kept on
// this device. The game says where their lines come from; a view reads them as it opens, so it
// always shows the progress as stored. The window draws the open view over the game.
struct RecordLine {
  std::string title;
  std::string value;      // "3 / 13", "12000"
  bool achieved = false;  // achievements only
};

class PlayerViews {
 public:
  enum class View { None, Achievements, Leaderboard };
  using Source = std::function<std::vector<RecordLine>()>;

  static void SetAchievementsSource(Source source);
  static void SetLeaderboardSource(Source source);
  static void ShowAchievementsUI();
  static void ShowLeaderboardUI();
  static void Close();

  static View open();
  static std::string_view Name(View view);  // "achievements", "leaderboard", "none"
  // The lines of the open view, as read when it opened; empty when none is open.
  static const std::vector<RecordLine>& lines();
};

// The device's short notices at the bottom of the screen.
class Toast {
 public:
  static void ShowLong(std::string_view message);
  static const std::vector<std::string>& shown();
  static void Clear();
};

}  // namespace engine
