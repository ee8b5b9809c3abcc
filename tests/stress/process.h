#pragma once

// Runs the game as a child process and watches it: what it prints, how it ends, and a
// deadline after which it is killed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace stress {

struct Ended {
  bool timedOut = false;
  bool killed = false;  // by the watcher, on purpose
  int exitCode = -1;    // when it exited
  int signal = 0;       // when a signal ended it
  std::string out;
  std::string err;
};

// `killAfter` > 0 sends SIGKILL that long after the start (a deliberate kill); `deadline`
// is the longest it may run before it counts as hung.
inline Ended Run(const std::vector<std::string>& argv, std::chrono::milliseconds deadline,
                 std::chrono::microseconds killAfter = std::chrono::microseconds(0)) {
  Ended ended;
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ended.err = "pipe failed";
    return ended;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  bool outOpen = true;
  bool errOpen = true;
  while (outOpen || errOpen) {
    const auto now = Clock::now();
    if (killAfter.count() > 0 && !ended.killed && now - start >= killAfter) {
      kill(pid, SIGKILL);
      ended.killed = true;
    }
    if (!ended.timedOut && now - start >= deadline) {
      kill(pid, SIGKILL);
      ended.timedOut = true;
    }
    pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    int wait = 50;
    if (killAfter.count() > 0 && !ended.killed) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAfter - (now - start));
      wait = static_cast<int>(std::max<long>(0, std::min<long>(wait, left.count())));
    }
    if (poll(fds, 2, wait) < 0) continue;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = read(i == 0 ? out[0] : err[0], buffer, sizeof buffer);
      if (n <= 0) {
        (i == 0 ? outOpen : errOpen) = false;
      } else {
        (i == 0 ? ended.out : ended.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  return ended;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace stress
