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

// The device's short notices at the bottom of the screen.
class Toast {
 public:
  static void ShowLong(std::string_view message);
  static const std::vector<std::string>& shown();
  static void Clear();
};

}  // namespace engine
