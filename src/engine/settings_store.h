#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The player's saved progress: integers and floats under case-sensitive string keys, kept in
// <dir>/settings.db. Reads come from memory (they happen every frame); every write goes to disk
// at once, so a value is safe as soon as the setter returns. Main thread only.
class SettingsStore {
 public:
  // Opens or creates <dir>/settings.db, readable by the user alone. A damaged file is moved
  // aside untouched and the game starts with defaults; a file that cannot be written (a
  // read-only file system) is read and changes last for this run; when no file can be used
  // at all the store keeps values for this run only. Each case is reported in one error line.
  // Never throws.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dir);
  static std::unique_ptr<SettingsStore> InMemory();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // A missing key, or one last written with the other type, reads as the default. While
  // another program keeps the file locked, writes wait in memory and are saved once it is
  // free (said once in the log).
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);

  // Writes that belong together (a bus owned and its price paid, a level paid and the next
  // unlocked, a best time and its recording) go in one change, saved in one transaction: a
  // crash or a full disk leaves all of them or none. Records are named bytes kept apart from
  // the settings.
  class Change {
   public:
    Change& SetInt(std::string_view key, int value);
    Change& SetFloat(std::string_view key, float value);
    Change& SetRecord(std::string_view name, std::span<const std::uint8_t> bytes);
    bool empty() const { return values_.empty() && records_.empty(); }

   private:
    friend class SettingsStore;
    std::vector<std::pair<std::string, std::variant<int, float>>> values_;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> records_;
  };
  // True once the change is saved, or waits in memory for another program's lock like any
  // write (and in a store without a file, where it lasts for this run). False when it cannot
  // be saved: it is logged and nothing of it is kept, not even in memory, so the game goes on
  // as before the change.
  [[nodiscard]] bool Apply(const Change& change);
  // The record's bytes, or nothing when no record has that name.
  const std::vector<std::uint8_t>* GetRecord(std::string_view name) const;

  // A reading of this run only (the bus's speed): kept in memory and never written, so a
  // writer every frame costs no disk transaction.
  void SetLiveFloat(std::string_view key, float value);

  // A key that is read or written every frame (the bus's speed), found once: its entry is
  // looked up again only in another store, or once this store's values were read anew.
  class Slot {
   public:
    explicit constexpr Slot(std::string_view key) : key_(key) {}

   private:
    friend class SettingsStore;
    std::string_view key_;
    std::uint64_t values_ = 0;  // the `valuesId_` of the values `entry_` is in
    void* entry_ = nullptr;
  };
  float GetFloat(Slot& slot, float defaultValue = 0.0f) const;
  void SetLiveFloat(Slot& slot, float value);

  const std::filesystem::path& file() const { return file_; }  // empty when in memory
  bool persistent() const { return db_ != nullptr; }

 private:
  using Value = std::variant<int, float>;
  struct Entry {
    Value value;
    bool saved = false;  // the database holds this value
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  struct Record {
    std::vector<std::uint8_t> bytes;
    bool saved = false;
  };
  enum class Outcome { Ok, Damaged, Failed, ReadOnly };
  // Unchanging: read-only where not even the log's index can be made (a read-only file
  // system); only the file itself is read.
  enum class Access { ReadWrite, ReadOnly, Unchanging };

  SettingsStore() = default;
  Outcome Connect(const std::filesystem::path& file, std::string& reason,
                  Access access = Access::ReadWrite);
  void Disconnect();
  void Put(std::string_view key, Value value);
  enum class Saved { Yes, Locked, Failed };
  Saved Save(std::string_view key, const Value& value);
  // Writes the whole change in one transaction; on anything but success the transaction is
  // rolled back and `reason` says why.
  Saved Write(const Change& change, std::string& reason);
  bool Waiting() const;  // something waits for another program's lock
  void Wait(std::string_view key);
  void WaitRecord(std::string_view name);
  void SaidLocked();
  // Writes refused because another program held the file are tried again at the next write
  // and when the store closes; true when none is left waiting.
  bool SaveWaiting();
  // The slot's entry; null while the key is missing.
  Entry* Find(Slot& slot) const;
  void ValuesReplaced();

  std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> values_;
  // New for every store and every time its values are replaced (entries only ever go then),
  // so a slot found in other values finds its key again.
  std::uint64_t valuesId_ = 0;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, Record, KeyHash, std::equal_to<>> records_;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* putRecord_ = nullptr;
  std::vector<std::string> waiting_;         // keys whose last value is not on disk yet
  std::vector<std::string> waitingRecords_;  // and records
};

// Where the game keeps its data: $XDG_DATA_HOME/busrace, else $HOME/.local/share/busrace;
// empty when neither is set.
std::filesystem::path DefaultDataDir();

}  // namespace engine
