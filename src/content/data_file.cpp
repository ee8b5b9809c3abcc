#include "content/data_file.h"

#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace content {
namespace {

std::filesystem::path& Dir() {
  static std::filesystem::path dir = BUSRACE_CONTENT_DIR;
  return dir;
}

std::string FieldPath(std::string_view where, std::string_view field) {
  if (where.empty()) return std::string(field);
  return fmt::format("{}.{}", where, field);
}

}  // namespace

const std::filesystem::path& ContentDir() {
  return Dir();
}
void SetContentDir(std::filesystem::path dir) {
  Dir() = std::move(dir);
}

namespace {

struct OnceCache {
  int depth = 0;
  std::map<std::string, DataFile, std::less<>> files;
};
OnceCache& Once() {
  static OnceCache cache;
  return cache;
}

}  // namespace

ReadOnce::ReadOnce() {
  ++Once().depth;
}
ReadOnce::~ReadOnce() {
  if (--Once().depth == 0) Once().files.clear();
}

DataFile DataFile::Load(const std::filesystem::path& file) {
  OnceCache& once = Once();
  if (once.depth > 0) {
    if (auto known = once.files.find(file.string()); known != once.files.end()) {
      return known->second;
    }
  }
  DataFile data = Read(file);
  if (once.depth > 0) once.files.emplace(file.string(), data);
  return data;
}

DataFile DataFile::Read(const std::filesystem::path& file) {
  // The file as it was parsed last, while it holds the same text.
  static std::map<std::string, std::pair<FileText, DataFile>, std::less<>> parsed;
  auto known = parsed.find(file.native());
  if (known != parsed.end() && known->second.first.Unchanged()) return known->second.second;
  std::optional<FileText> read = FileText::Read(file);
  if (!read) throw DataError(fmt::format("{}: cannot be read", file.string()));
  if (known != parsed.end() && known->second.first.text() == read->text()) {
    known->second.first = std::move(*read);
    return known->second.second;
  }
  DataFile data = Parse(read->text(), file.string());
  parsed.insert_or_assign(file.native(), std::pair{std::move(*read), data});
  return data;
}

namespace {

using Identity = FileText::Identity;

// Longer than the coarsest step of any file system's change times (two seconds): a file
// whose change time is older than this when it is read shows any later change as a later
// change time.
constexpr long long kSettledNs = 2'000'000'000;

long long Ns(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

Identity Of(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_size), Ns(st.st_mtim), Ns(st.st_ctim)};
}

// The file system's clock, read before the stat it is compared with; only whether a file
// must be compared by its text depends on it.
long long NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now);
}

bool Settled(const Identity& id, long long readAt) {
  return id.changedNs < readAt - kSettledNs;
}

// Reads up to `limit` bytes into `into`; false on a read error.
bool ReadUpTo(int fd, std::string& into, std::size_t limit) {
  into.resize(limit);
  std::size_t at = 0;
  while (at < limit) {
    const ssize_t got = ::read(fd, into.data() + at, limit - at);
    if (got < 0) return false;
    if (got == 0) break;
    at += static_cast<std::size_t>(got);
  }
  into.resize(at);
  return true;
}

class Fd {
 public:
  explicit Fd(const std::filesystem::path& file)
      : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // The open file's identity; nothing when it is not a regular file.
  std::optional<Identity> Stat() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Of(st);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<FileText> FileText::Read(const std::filesystem::path& file) {
  const long long now = NowNs();
  Fd fd(file);
  std::optional<Identity> id = fd.Stat();
  if (!id) return std::nullopt;
  FileText read;
  read.path_ = file;
  read.identity_ = *id;
  // One byte more than the size, so a file that grew while it was read is read whole.
  std::string text;
  if (!ReadUpTo(fd.get(), text, static_cast<std::size_t>(id->size) + 1)) return std::nullopt;
  for (std::string more; text.size() > static_cast<std::size_t>(id->size);) {
    if (!ReadUpTo(fd.get(), more, 16384)) return std::nullopt;
    if (more.empty()) break;
    text += more;
  }
  read.text_ = std::move(text);
  read.settled_ = Settled(read.identity_, now);
  return read;
}

bool FileText::Unchanged() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || Of(st) != identity_) return false;
  if (settled_) return true;
  // Changed too recently for the times to tell: the text decides.
  const long long now = NowNs();
  Fd fd(path_);
  if (fd.Stat() != identity_) return false;
  static std::string buffer;
  if (!ReadUpTo(fd.get(), buffer, text_.size() + 1) || buffer != text_) return false;
  settled_ = Settled(identity_, now);
  return true;
}

DataFile DataFile::Parse(std::string_view text, std::string name) {
  DataFile data;
  data.name_ = std::move(name);
  try {
    data.root_ = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
  } catch (const nlohmann::json::parse_error& e) {
    throw DataError(fmt::format("{}: not valid JSON (at byte {})", data.name_, e.byte));
  }
  return data;
}

void DataFile::Fail(std::string_view where, std::string_view field,
                    std::string_view problem) const {
  throw DataError(fmt::format("{}: field \"{}\" {}", name_, FieldPath(where, field), problem));
}

std::string DataFile::Item(std::string_view where, std::string_view field, std::size_t index) {
  return fmt::format("{}[{}]", FieldPath(where, field), index);
}

const nlohmann::json& DataFile::Field(const nlohmann::json& object, std::string_view where,
                                      std::string_view field) const {
  if (!object.is_object()) Fail(where, field, "is in something that is not an object");
  auto found = object.find(field);
  if (found == object.end()) Fail(where, field, "is missing");
  return *found;
}

int DataFile::Int(const nlohmann::json& object, std::string_view where, std::string_view field,
                  int min, int max) const {
  const nlohmann::json& v = Field(object, where, field);
  if (!v.is_number_integer()) Fail(where, field, "is not a whole number");
  auto value = v.get<long long>();
  if (value < min || value > max) {
    Fail(where, field, fmt::format("is {}, outside {} to {}", value, min, max));
  }
  return static_cast<int>(value);
}

float DataFile::Float(const nlohmann::json& object, std::string_view where, std::string_view field,
                      float min, float max) const {
  const nlohmann::json& v = Field(object, where, field);
  if (!v.is_number()) Fail(where, field, "is not a number");
  auto value = v.get<double>();
  if (!(value >= min && value <= max)) {
    Fail(where, field, fmt::format("is {}, outside {} to {}", value, min, max));
  }
  return static_cast<float>(value);
}

std::string DataFile::Text(const nlohmann::json& object, std::string_view where,
                           std::string_view field) const {
  const nlohmann::json& v = Field(object, where, field);
  if (!v.is_string()) Fail(where, field, "is not a text");
  return v.get<std::string>();
}

std::string DataFile::OneOf(const nlohmann::json& object, std::string_view where,
                            std::string_view field,
                            std::initializer_list<std::string_view> allowed) const {
  std::string value = Text(object, where, field);
  for (std::string_view a : allowed) {
    if (a == value) return value;
  }
  Fail(where, field, fmt::format("is \"{}\", not one of: {}", value, fmt::join(allowed, ", ")));
}

const nlohmann::json& DataFile::Array(const nlohmann::json& object, std::string_view where,
                                      std::string_view field, std::size_t minSize,
                                      std::size_t maxSize) const {
  const nlohmann::json& v = Field(object, where, field);
  if (!v.is_array()) Fail(where, field, "is not a list");
  if (v.size() < minSize || v.size() > maxSize) {
    Fail(where, field,
         maxSize == SIZE_MAX
             ? fmt::format("has {} entries, fewer than {}", v.size(), minSize)
             : fmt::format("has {} entries, not {} to {}", v.size(), minSize, maxSize));
  }
  return v;
}

const nlohmann::json& DataFile::Object(const nlohmann::json& object, std::string_view where,
                                       std::string_view field) const {
  const nlohmann::json& v = Field(object, where, field);
  if (!v.is_object()) Fail(where, field, "is not an object");
  return v;
}

}  // namespace content
