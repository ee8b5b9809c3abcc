#include "content/data_file.h"

#include <cstdio>
#include <map>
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
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) throw DataError(fmt::format("{}: cannot be read", file.string()));
  std::string text;
  char chunk[16384];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
    text.append(chunk, got);
  std::fclose(in);
  // The file as it was parsed last, while its text is the same.
  static std::map<std::string, std::pair<std::string, DataFile>, std::less<>> parsed;
  auto known = parsed.find(file.string());
  if (known != parsed.end() && known->second.first == text) return known->second.second;
  DataFile data = Parse(text, file.string());
  parsed[file.string()] = {std::move(text), data};
  return data;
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
