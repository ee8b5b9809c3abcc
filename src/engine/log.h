#pragma once

#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

// One line per call, to standard error and to every attached sink. Lines may come
// from any thread; sinks are called under the log's own lock, so a sink must not log.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Headless runs and tests keep standard error quiet unless asked.
  static void SetEchoToStderr(bool echo);
};

}  // namespace engine

#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Keeps every line written while it lives; for tests and the play-script runner.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  std::vector<std::string> Lines() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int sink_ = 0;
};

}  // namespace engine
