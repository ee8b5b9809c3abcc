#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

// A data file that cannot be used: the message names the file and the field, and the game
// does not start on what was read so far.
class DataError : public std::runtime_error {
 public:
  // The whole line is kept to kLongestLine bytes, however much of the file it quotes.
  static constexpr std::size_t kLongestLine = 300;
  explicit DataError(const std::string& line);
};

// One JSON data file of content/, read whole and checked field by field. Every getter throws
// DataError naming the file and the field ("levels[3].laps") when the value is missing, of
// the wrong kind or out of range.
class DataFile {
 public:
  static DataFile Load(const std::filesystem::path& file);
  // Reads the file even while a ReadOnce lives.
  static DataFile Read(const std::filesystem::path& file);
  // For tests: a file's text without the file.
  static DataFile Parse(std::string_view text, std::string name);

  const nlohmann::json& root() const { return *root_; }
  const std::string& name() const { return name_; }

  // `where` is the path of `object` in the file ("" for the root, "levels[3]").
  int Int(const nlohmann::json& object, std::string_view where, std::string_view field, int min,
          int max) const;
  float Float(const nlohmann::json& object, std::string_view where, std::string_view field,
              float min, float max) const;
  std::string Text(const nlohmann::json& object, std::string_view where,
                   std::string_view field) const;
  // A text that must be one of the allowed ones.
  std::string OneOf(const nlohmann::json& object, std::string_view where, std::string_view field,
                    std::initializer_list<std::string_view> allowed) const;
  // Every list has a ceiling: the data decides how much the game builds and sweeps each frame.
  static constexpr std::size_t kLongestList = 1000;
  const nlohmann::json& Array(const nlohmann::json& object, std::string_view where,
                              std::string_view field, std::size_t minSize,
                              std::size_t maxSize = kLongestList) const;
  // A text that becomes an object name, which scripts and paths look up: not empty, one line
  // of printable characters without "/" and without blanks at either end, at most
  // kLongestName bytes, and none of `seen` (which it joins).
  static constexpr std::size_t kLongestName = 40;
  std::string Name(const nlohmann::json& value, std::string_view where, std::string_view field,
                   std::vector<std::string>& seen) const;
  const nlohmann::json& Object(const nlohmann::json& object, std::string_view where,
                               std::string_view field) const;

  // The value of a field of any kind; missing, or in something that is not an object, fails.
  const nlohmann::json& Field(const nlohmann::json& object, std::string_view where,
                              std::string_view field) const;

  [[noreturn]] void Fail(std::string_view where, std::string_view field,
                         std::string_view problem) const;
  static std::string Item(std::string_view where, std::string_view field, std::size_t index);
  // A value from the file as it may appear in a message: quoted, control characters escaped,
  // and cut short, so that the message stays one line of reasonable length.
  static std::string Quote(std::string_view value);
  // The text with its control characters written as \xNN, so that it stays on one line.
  static std::string Escaped(std::string_view text);

 private:
  std::string name_;
  // Shared: a file read again unchanged is not parsed again.
  std::shared_ptr<const nlohmann::json> root_ = std::make_shared<const nlohmann::json>();
};

// While one lives (a scene being built), each data file is read and parsed once: a second
// Load of the same file gets the first one's contents.
class ReadOnce {
 public:
  ReadOnce();
  ~ReadOnce();
  ReadOnce(const ReadOnce&) = delete;
  ReadOnce& operator=(const ReadOnce&) = delete;
};

// A file's text as read, with the file's identity from one stat just before (device, inode,
// size, modification and change times): while a later stat says the same, the file still holds
// that text. A file changed too shortly before it was read for its times to tell a later change
// apart is compared by its text instead, until its times are old enough.
class FileText {
 public:
  // Nothing when the file cannot be read.
  static std::optional<FileText> Read(const std::filesystem::path& file);
  const std::filesystem::path& path() const { return path_; }
  const std::string& text() const { return text_; }
  // Whether the file still holds text().
  bool Unchanged();

  struct Identity {
    unsigned long long device = 0, inode = 0;
    long long size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const Identity&) const = default;
  };

 private:
  std::filesystem::path path_;
  std::string text_;
  Identity identity_;
  bool settled_ = false;  // the identity alone tells
};

// Where the data files are; set once when the scenes are registered.
const std::filesystem::path& ContentDir();
void SetContentDir(std::filesystem::path dir);

}  // namespace content
