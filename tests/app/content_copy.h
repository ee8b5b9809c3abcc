#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

// A copy of the game's data files in a folder of its own, for spoiling one of them.
class ContentCopy {
 public:
  explicit ContentCopy(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    Fresh();
  }
  ~ContentCopy() { std::filesystem::remove_all(dir_); }
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  // Back to the game's own files.
  void Fresh() {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::copy(BUSRACE_CONTENT_DIR, dir_, std::filesystem::copy_options::recursive);
  }
  void Change(const std::string& file, const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json data;
    std::ifstream(dir_ / file) >> data;
    change(data);
    std::ofstream(dir_ / file) << data.dump(2);
  }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};
