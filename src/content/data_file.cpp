#include "content/data_file.h"

#include <algorithm>
#include <fstream>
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
  // Starts as the directory set at build time; SetContentDir replaces it for later calls.
  static std::filesystem::path dir = BUSRACE_CONTENT_DIR;
  return dir;
}

// An empty `where` stands for the top level, so "" and "clip" give "clip", while "stops[2]" and
// "clip" give "stops[2].clip".
std::string FieldPath(std::string_view where, std::string_view field) {
  if (where.empty()) return std::string(field);
  return fmt::format("{}.{}", where, field);
}

}  // namespace

namespace {

// One line, cut at a character boundary with the length it had.
std::string OneLine(const std::string& line) {
  std::string out = DataFile::Escaped(line);
  if (out.size() <= DataError::kLongestLine) return out;
  const std::string tail = fmt::format("... ({} bytes)", out.size());
  std::size_t cut = DataError::kLongestLine - tail.size();
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  out.resize(cut);
  return out + tail;
}

}  // namespace

DataError::DataError(const std::string& line) : std::runtime_error(OneLine(line)) {}

const std::filesystem::path& ContentDir() {
  return Dir();
}
void SetContentDir(std::filesystem::path dir) {
  Dir() = std::move(dir);
}

namespace {

// `depth` counts the ReadOnce guards alive; `files` is filled and consulted only while it is above
// zero.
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
  // Guards may nest: an inner one leaves the files in place for the outer, and the last to go
  // drops them.
  if (--Once().depth == 0) Once().files.clear();
}

DataFile DataFile::Load(const std::filesystem::path& file) {
  OnceCache& once = Once();
  if (once.depth > 0) {
    // Within a scope a path keeps its first answer even if the file changes on disk, so everything
    // built in that scope sees one version.
    if (auto known = once.files.find(file.string()); known != once.files.end()) {
      return known->second;
    }
  }
  DataFile data = Read(file);
  // Reached after a successful read only, so a failure is not remembered. The stored copy shares
  // its document with the one returned.
  if (once.depth > 0) once.files.emplace(file.string(), data);
  return data;
}

DataFile DataFile::Read(const std::filesystem::path& file) {
  // The file as it was parsed last, while it holds the same text.
  static std::map<std::string, std::pair<FileText, DataFile>, std::less<>> parsed;
  auto known = parsed.find(file.native());
  // The cheap way out: no parsing, and for a settled file not even a read.
  if (known != parsed.end() && known->second.first.Unchanged()) return known->second.second;
  std::optional<FileText> read = FileText::Read(file);
  if (!read) throw DataError(fmt::format("{}: cannot be read", file.string()));
  // The file was touched or replaced but says the same, so the parsed document stays and just the
  // stored identity is renewed. Without that renewal each later load would read the file again.
  if (known != parsed.end() && known->second.first.text() == read->text()) {
    known->second.first = std::move(*read);
    return known->second.second;
  }
  // A throw here leaves the previous entry as it was, so restoring the old text finds its document
  // again.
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

// Device and inode reveal a file replaced by another of the same name. The change time is kept
// beside the modification time because a program can set the latter back, which itself moves the
// former.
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
  // A file changed at 10 s and read at 11 s is not settled, as 10 is not below 9; read at 13 s it
  // is, as 10 is below 11.
  return id.changedNs < readAt - kSettledNs;
}

// Reads up to `limit` bytes into `into`; false on a read error.
bool ReadUpTo(int fd, std::string& into, std::size_t limit) {
  into.resize(limit);
  std::size_t at = 0;
  while (at < limit) {
    // A read may deliver less than was asked for, so the loop goes on until the limit or the end
    // of the file.
    const ssize_t got = ::read(fd, into.data() + at, limit - at);
    if (got < 0) return false;
    if (got == 0) break;
    at += static_cast<std::size_t>(got);
  }
  // Cut to what arrived: a result shorter than `limit` tells the caller that the file ended.
  into.resize(at);
  return true;
}

class Fd {
 public:
  explicit Fd(const std::filesystem::path& file)
      : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // The open file's identity; nothing when it is not a regular file. (It is opened without
  // waiting, so a pipe in a file's place is refused rather than waited on for ever.)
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
  // Taken before the text. If the file is written during the read, the stored identity is the
  // older one, and a later check can notice the difference.
  std::optional<Identity> id = fd.Stat();
  if (!id) return std::nullopt;
  FileText read;
  read.path_ = file;
  read.identity_ = *id;
  // One byte more than the size, so a file that grew while it was read is read whole.
  std::string text;
  if (!ReadUpTo(fd.get(), text, static_cast<std::size_t>(id->size) + 1)) return std::nullopt;
  // With a size of 100, the first read asks for 101 bytes. Getting 100 skips this loop; getting
  // 101 means the file grew, and blocks are added until one comes back empty.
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
  // Looks at the path rather than an open descriptor, so a file renamed over the old one is seen,
  // and a deleted one counts as changed.
  if (::stat(path_.c_str(), &st) != 0 || Of(st) != identity_) return false;
  if (settled_) return true;
  // Changed too recently for the times to tell: the text decides.
  const long long now = NowNs();
  Fd fd(path_);
  // The path may have been replaced since the stat above, so the file now open must be the same
  // one too. A failed Stat compares as different.
  if (fd.Stat() != identity_) return false;
  // Kept between calls to reuse its memory, which is another reason not to call this concurrently.
  static std::string buffer;
  // The extra byte exposes a file that begins with the old text but goes on after it.
  if (!ReadUpTo(fd.get(), buffer, text_.size() + 1) || buffer != text_) return false;
  // Once enough time has passed, this spares later calls the comparison by text.
  settled_ = Settled(identity_, now);
  return true;
}

namespace {

// Builds the document as the library's own reader does, and keeps track of where it is, so
// that whatever the parser throws names the field it was reading. (The library's reader with a
// callback would do, but it rescans a list at the end of each of its objects: a list of many
// objects would take quadratic time.)
class TrackingReader {
 public:
  using json = nlohmann::json;
  // Keeps references to both arguments, so the document and the file name must outlive the reader.
  TrackingReader(json& root, const std::string& file) : dom_(root), file_(file) {}

  bool null() { return Value(dom_.null()); }
  bool boolean(bool v) { return Value(dom_.boolean(v)); }
  bool number_integer(json::number_integer_t v) { return Value(dom_.number_integer(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Value(dom_.number_unsigned(v)); }
  bool number_float(json::number_float_t v, const json::string_t& s) {
    return Value(dom_.number_float(v, s));
  }
  bool string(json::string_t& v) { return Value(dom_.string(v)); }
  bool binary(json::binary_t& v) { return Value(dom_.binary(v)); }
  bool start_object(std::size_t n) {
    // Runs before the document grows, so a level too many is refused before it is built.
    Deeper(false);
    return dom_.start_object(n);
  }
  bool key(json::string_t& k) {
    // Noted before the value is read, so a failure inside that value names this key. It stays
    // until the next key of the same object.
    if (!levels_.empty()) levels_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() { return Ended(dom_.end_object()); }
  bool start_array(std::size_t n) {
    Deeper(true);
    return dom_.start_array(n);
  }
  bool end_array() { return Ended(dom_.end_array()); }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
    return dom_.parse_error(position, token, e);  // throws
  }

  // Joins the open levels from the outside in. While the \"x\" of the second object in \"stops\"
  // is read, the levels are the key \"stops\", the list index 1 and the key \"x\", giving
  // \"stops[1].x\". An object whose first key has not been read adds nothing.
  std::string Where() const {
    std::string path;
    for (const Level& level : levels_) {
      if (level.list) {
        path += fmt::format("[{}]", level.index);
      } else if (!level.key.empty()) {
        if (!path.empty()) path += '.';
        path += level.key;
      }
    }
    return path;
  }

 private:
  struct Level {
    bool list = false;
    std::size_t index = 0;
    std::string key;
  };
  // Nothing the game reads is more than a few levels deep; a deeper file would only exhaust
  // the stack of whatever walks it.
  static constexpr std::size_t kDeepest = 64;

  void Deeper(bool list) {
    // The 64th level is still accepted and the 65th throws.
    if (levels_.size() >= kDeepest) {
      throw DataError(fmt::format("{}: field {} is nested more than {} levels deep", file_,
                                  DataFile::Quote(Where()), kDeepest));
    }
    levels_.push_back({list, 0, {}});
  }
  bool Ended(bool ok) {
    // The closed level goes first, so that Value counts the finished object or list as one element
    // of the list around it.
    if (!levels_.empty()) levels_.pop_back();
    return Value(ok);
  }
  bool Value(bool ok) {
    // The index thus points at the element to be read next. Members of an object are told apart by
    // key and need no count.
    if (!levels_.empty() && levels_.back().list) ++levels_.back().index;
    return ok;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  const std::string& file_;
  std::vector<Level> levels_;
};

}  // namespace

DataFile DataFile::Parse(std::string_view text, std::string name) {
  DataFile data;
  data.name_ = std::move(name);
  // The reader takes a NUL for the end of the text: what follows would go unread.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw DataError(fmt::format("{}: the file holds a NUL byte (byte {})", data.name_, nul));
  }
  nlohmann::json root;
  TrackingReader reader(root, data.name_);
  try {
    nlohmann::json::sax_parse(text, &reader);
  } catch (const nlohmann::json::exception& e) {
    // 406 is a number beyond the range of a double; anything else is broken syntax.
    const std::string field = reader.Where();
    std::string problem = "holds a number too large to use";
    if (e.id != 406) {
      const auto* syntax = dynamic_cast<const nlohmann::json::parse_error*>(&e);
      problem = fmt::format("is not valid JSON (near byte {})", syntax ? syntax->byte : 0);
    }
    if (field.empty()) throw DataError(fmt::format("{}: the file {}", data.name_, problem));
    throw DataError(fmt::format("{}: field {} {}", data.name_, Quote(field), problem));
  }
  data.root_ = std::make_shared<const nlohmann::json>(std::move(root));
  return data;
}

std::string DataFile::Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Made unsigned so that the bytes of UTF-8 text, negative where char is signed, pass
    // unchanged. A line feed becomes \\x0a, which keeps a message on one line.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      out += fmt::format("\\x{:02x}", u);
    } else {
      out += c;
    }
  }
  return out;
}

std::string DataFile::Quote(std::string_view value) {
  constexpr std::size_t kLongest = 60;
  std::string out = "\"";
  // Cut before escaping, so the limit counts bytes of the value, not of the output. A value of 75
  // bytes shows its first 60, followed by ...\" (75 bytes).
  out += Escaped(value.substr(0, kLongest));
  if (value.size() > kLongest) {
    out += fmt::format("...\" ({} bytes)", value.size());
  } else {
    out += '"';
  }
  return out;
}

void DataFile::Fail(std::string_view where, std::string_view field,
                    std::string_view problem) const {
  // The single exit for bad values. It always throws, and the readers rely on that: they go on to
  // use the value without another test.
  throw DataError(fmt::format("{}: field {} {}", name_, Quote(FieldPath(where, field)), problem));
}

std::string DataFile::Item(std::string_view where, std::string_view field, std::size_t index) {
  return fmt::format("{}[{}]", FieldPath(where, field), index);
}

// The result refers into the document, so it must not be used after the last DataFile sharing that
// document is gone.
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
  // The way the number is written counts: 3 is accepted, while 3.0 is stored as a floating-point
  // number and refused.
  if (!v.is_number_integer()) Fail(where, field, "is not a whole number");
  // A count too large for a signed number would turn negative when read as one.
  if (v.is_number_unsigned() &&
      v.get<unsigned long long>() > static_cast<unsigned long long>(max)) {
    // For example, 18446744073709551615 would become -1 as a signed number and could pass a range
    // that allows negatives.
    Fail(where, field,
         fmt::format("is {}, outside {} to {}", v.get<unsigned long long>(), min, max));
  }
  auto value = v.get<long long>();
  if (value < min || value > max) {
    Fail(where, field, fmt::format("is {}, outside {} to {}", value, min, max));
  }
  // Cannot lose anything, as the value lies between two ints.
  return static_cast<int>(value);
}

float DataFile::Float(const nlohmann::json& object, std::string_view where, std::string_view field,
                      float min, float max) const {
  const nlohmann::json& v = Field(object, where, field);
  if (!v.is_number()) Fail(where, field, "is not a number");
  auto value = v.get<double>();
  // Written as a negation so that a NaN, for which both comparisons are false, is refused. The
  // range is tested on the double, so a huge value is reported before it is narrowed. Whole
  // numbers are welcome here.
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
    // The match is exact, including case. Callers can treat the result as one of their own words
    // and leave the last one untested.
    if (a == value) return value;
  }
  Fail(where, field, fmt::format("is {}, not one of: {}", Quote(value), fmt::join(allowed, ", ")));
}

const nlohmann::json& DataFile::Array(const nlohmann::json& object, std::string_view where,
                                      std::string_view field, std::size_t minSize,
                                      std::size_t maxSize) const {
  const nlohmann::json& v = Field(object, where, field);
  if (!v.is_array()) Fail(where, field, "is not a list");
  // Both bounds are inclusive. Callers may use the first `minSize` places without checking; the
  // entries themselves are not examined here.
  if (v.size() < minSize || v.size() > maxSize) {
    if (minSize == maxSize) {
      Fail(where, field, fmt::format("has {} entries, not {} to {}", v.size(), minSize, maxSize));
    }
    Fail(where, field,
         v.size() < minSize ? fmt::format("has {} entries, fewer than {}", v.size(), minSize)
                            : fmt::format("has {} entries, more than {}", v.size(), maxSize));
  }
  return v;
}

// Takes the value itself, so it also suits list entries; `where` and `field` serve the messages
// alone. Names that must differ from each other have to be checked with the same `seen`.
std::string DataFile::Name(const nlohmann::json& value, std::string_view where,
                           std::string_view field, std::vector<std::string>& seen) const {
  if (!value.is_string()) Fail(where, field, "is not a text");
  std::string name = value.get<std::string>();
  const bool printable = std::none_of(name.begin(), name.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f || c == '/';
  });
  // The test for an empty name comes first because front and back need at least one character.
  const bool trimmed = !name.empty() && name.front() != ' ' && name.back() != ' ';
  if (!printable || !trimmed) {
    Fail(where, field,
         fmt::format("is {}: a name must be printable text without \"/\" and without blanks at "
                     "either end",
                     Quote(name)));
  }
  if (name.size() > kLongestName) {
    Fail(where, field, fmt::format("is {}, longer than {} bytes", Quote(name), kLongestName));
  }
  if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
    Fail(where, field, fmt::format("repeats the name {}", Quote(name)));
  }
  // Added after all checks, so a refused name does not count as taken.
  seen.push_back(name);
  return name;
}

const nlohmann::json& DataFile::Object(const nlohmann::json& object, std::string_view where,
                                       std::string_view field) const {
  const nlohmann::json& v = Field(object, where, field);
  // Checked here so that the result can be passed on as the `object` of further reads.
  if (!v.is_object()) Fail(where, field, "is not an object");
  return v;
}

}  // namespace content
