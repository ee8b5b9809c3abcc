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

DataFile DataFile::Parse(std::string_view text, std::string name) {
  DataFile data;
  data.name_ = std::move(name);
  // Where the parser is, so that whatever it throws names the field it was reading.
  struct Level {
    bool list = false;
    std::size_t index = 0;
    std::string key;
  };
  std::vector<Level> levels;
  auto where = [&levels] {
    std::string path;
    for (const Level& level : levels) {
      if (level.list) {
        path += fmt::format("[{}]", level.index);
      } else if (!level.key.empty()) {
        if (!path.empty()) path += '.';
        path += level.key;
      }
    }
    return path;
  };
  // Nothing the game reads is more than a few levels deep; a deeper file would only exhaust the
  // stack of whatever walks it.
  constexpr std::size_t kDeepest = 64;
  auto deeper = [&](bool list) {
    if (levels.size() >= kDeepest) {
      throw DataError(fmt::format("{}: field {} is nested more than {} levels deep", data.name_,
                                  Quote(where()), kDeepest));
    }
    levels.push_back({list, 0, {}});
  };
  auto track = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
        deeper(false);
        return true;
      case Event::array_start:
        deeper(true);
        return true;
      case Event::key:
        if (!levels.empty() && parsed.is_string()) levels.back().key = parsed.get<std::string>();
        return true;
      case Event::object_end:
      case Event::array_end:
        if (!levels.empty()) levels.pop_back();
        break;
      case Event::value:
        break;
    }
    if (!levels.empty() && levels.back().list) ++levels.back().index;
    return true;
  };
  try {
    data.root_ = nlohmann::json::parse(text, track);
  } catch (const nlohmann::json::exception& e) {
    // 406 is a number beyond the range of a double; anything else is broken syntax.
    const std::string field = where();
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
