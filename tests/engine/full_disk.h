#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

// While it lives, no file of this process grows past `bytes` (0: no file takes a byte more),
// as on a disk that is full: a write past it fails with EFBIG instead of stopping the process.
class FullDisk {
 public:
  explicit FullDisk(std::uintmax_t bytes = 0) {
    getrlimit(RLIMIT_FSIZE, &before_);
    signal_ = signal(SIGXFSZ, SIG_IGN);
    rlimit full = before_;
    full.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &full);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, signal_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit before_{};
  sighandler_t signal_ = SIG_DFL;
};
