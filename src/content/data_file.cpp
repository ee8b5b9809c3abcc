#include "content/data_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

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

DataFile DataFile::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw DataError(fmt::format("{}: cannot be read", file.string()));
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

namespace {

// Builds the document as the library's own reader does, and keeps track of where it is, so
// that whatever the parser throws names the field it was reading. (The library's reader with a
// callback would do, but it rescans a list at the end of each of its objects: a list of many
// objects would take quadratic time.)
class TrackingReader {
 public:
  using json = nlohmann::json;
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
    Deeper(false);
    return dom_.start_object(n);
  }
  bool key(json::string_t& k) {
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
    if (levels_.size() >= kDeepest) {
      throw DataError(fmt::format("{}: field {} is nested more than {} levels deep", file_,
                                  DataFile::Quote(Where()), kDeepest));
    }
    levels_.push_back({list, 0, {}});
  }
  bool Ended(bool ok) {
    if (!levels_.empty()) levels_.pop_back();
    return Value(ok);
  }
  bool Value(bool ok) {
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
  TrackingReader reader(data.root_, data.name_);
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
  return data;
}

std::string DataFile::Quote(std::string_view value) {
  constexpr std::size_t kLongest = 60;
  std::string out = "\"";
  std::size_t shown = 0;
  for (char c : value) {
    if (shown == kLongest) {
      out += fmt::format("...\" ({} bytes)", value.size());
      return out;
    }
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      out += fmt::format("\\x{:02x}", u);
    } else {
      out += c;
    }
    ++shown;
  }
  out += '"';
  return out;
}

void DataFile::Fail(std::string_view where, std::string_view field,
                    std::string_view problem) const {
  throw DataError(fmt::format("{}: field {} {}", name_, Quote(FieldPath(where, field)), problem));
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
  // A count too large for a signed number would turn negative when read as one.
  if (v.is_number_unsigned() &&
      v.get<unsigned long long>() > static_cast<unsigned long long>(max)) {
    Fail(where, field,
         fmt::format("is {}, outside {} to {}", v.get<unsigned long long>(), min, max));
  }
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
  Fail(where, field, fmt::format("is {}, not one of: {}", Quote(value), fmt::join(allowed, ", ")));
}

const nlohmann::json& DataFile::Array(const nlohmann::json& object, std::string_view where,
                                      std::string_view field, std::size_t minSize,
                                      std::size_t maxSize) const {
  const nlohmann::json& v = Field(object, where, field);
  if (!v.is_array()) Fail(where, field, "is not a list");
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

std::string DataFile::Name(const nlohmann::json& value, std::string_view where,
                           std::string_view field, std::vector<std::string>& seen) const {
  if (!value.is_string()) Fail(where, field, "is not a text");
  std::string name = value.get<std::string>();
  const bool printable = std::none_of(name.begin(), name.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f || c == '/';
  });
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
  seen.push_back(name);
  return name;
}

const nlohmann::json& DataFile::Object(const nlohmann::json& object, std::string_view where,
                                       std::string_view field) const {
  const nlohmann::json& v = Field(object, where, field);
  if (!v.is_object()) Fail(where, field, "is not an object");
  return v;
}

}  // namespace content
