#include "engine/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kForThisRun = "settings will last only for this run";

// Finalizes on every path out of Connect.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  ~Statement() { sqlite3_finalize(handle); }
};

bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite's integrity report spans lines ("*** in database main ***\n..."); a complaint is one.
std::string OneLine(std::string_view text) {
  std::string line;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (c == '\n' || c == '\r' || c == '\t') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else if (u >= 0x20 && u != 0x7f) {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  constexpr std::size_t kLongest = 200;
  if (line.size() > kLongest) {
    line.resize(kLongest);
    line += "...";
  }
  return line;
}

// A path as the file name of an SQLite URI: the characters a URI gives a meaning to are
// escaped.
std::string UriPath(const fs::path& file) {
  std::string path;
  for (char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      path += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      path += c;
    }
  }
  return path;
}

bool IsLock(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Creates the missing folders of `dir` readable by the user alone, as the XDG rules ask of the
// user's data; folders that exist keep their mode.
void CreateFolders(const fs::path& dir, std::error_code& ec) {
  fs::path path;
  for (const fs::path& part : dir) {
    path /= part;
    if (fs::is_directory(path, ec)) continue;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      ec.assign(errno, std::generic_category());
      return;
    }
  }
  ec.clear();
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(fs::path path, std::string_view suffix) {
  path += std::string(suffix);
  return path;
}

// Renames without ever replacing what is already at `to`; returns 0 or an errno value.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err != EINVAL && err != ENOSYS) return err;
  // The file system cannot refuse to replace; check first instead.
  if (Exists(to)) return EEXIST;
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec ? ec.value() : 0;
}

constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

// Moves a damaged file and its journal files to the first settings.db.bad[-N] name that is
// free for all of them. Returns the new name, or nullopt with the reason.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  for (int n = 0; n <= 1000; ++n) {
    fs::path target = WithSuffix(file, n == 0 ? std::string(".bad") : fmt::format(".bad-{}", n));
    bool taken = Exists(target);
    for (auto suffix : kCompanions) taken = taken || Exists(WithSuffix(target, suffix));
    if (taken) continue;
    int err = RenameNoReplace(file, target);
    if (err == EEXIST) continue;
    if (err != 0) {
      error = std::strerror(err);
      return std::nullopt;
    }
    // A journal left beside a fresh database would be replayed into it, so it goes too.
    for (auto suffix : kCompanions) {
      fs::path companion = WithSuffix(file, suffix);
      if (!Exists(companion)) continue;
      err = RenameNoReplace(companion, WithSuffix(target, suffix));
      if (err != 0) {
        error = fmt::format("moved it to {} but not {}: {}", target.string(), companion.string(),
                            std::strerror(err));
        return std::nullopt;
      }
    }
    return target;
  }
  error = "every spare name is taken";
  return std::nullopt;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->ValuesReplaced();
  return store;
}

void SettingsStore::ValuesReplaced() {
  static std::uint64_t lastValuesId = 0;  // main thread only, as the store
  valuesId_ = ++lastValuesId;
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& dir) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->ValuesReplaced();
  try {
    if (dir.empty()) {
      Log::Error(
          fmt::format("Stored settings: no data folder (neither XDG_DATA_HOME nor HOME is "
                      "set); {}",
                      kForThisRun));
      return store;
    }
    std::error_code ec;
    CreateFolders(dir, ec);
    if (ec) {
      Log::Error(fmt::format("Stored settings: cannot create the folder {} ({}); {}", dir.string(),
                             ec.message(), kForThisRun));
      return store;
    }
    fs::path file = fs::absolute(dir / "settings.db", ec);
    if (ec) file = dir / "settings.db";

    std::string reason;
    Outcome outcome = store->Connect(file, reason);
    if (outcome == Outcome::ReadOnly) {
      // A read-only file system or file: the progress in it is still the player's.
      std::string readReason;
      outcome = store->Connect(file, readReason, Access::ReadOnly);
      if (outcome != Outcome::Ok) outcome = store->Connect(file, readReason, Access::Unchanging);
      if (outcome == Outcome::Ok) {
        Log::Error(fmt::format(
            "Stored settings: {} is read-only; its progress is read, but changes cannot be "
            "saved and last only for this run",
            file.string()));
        return store;
      }
      reason += "; reading it: " + readReason;
    }
    if (outcome == Outcome::Failed || outcome == Outcome::ReadOnly) {
      Log::Error(fmt::format("Stored settings: cannot open {} ({}); {}", file.string(), reason,
                             kForThisRun));
      return store;
    }
    if (outcome == Outcome::Damaged) {
      std::string moveError;
      std::optional<fs::path> aside = MoveAside(file, moveError);
      if (!aside) {
        Log::Error(fmt::format(
            "Stored settings: {} is damaged or not a settings database ({}) and could not be "
            "moved aside ({}); {}",
            file.string(), reason, moveError, kForThisRun));
        return store;
      }
      std::string freshReason;
      if (store->Connect(file, freshReason) != Outcome::Ok) {
        Log::Error(fmt::format(
            "Stored settings: {} is damaged or not a settings database ({}); moved it to {}, but "
            "cannot start a new one ({}); {}",
            file.string(), reason, aside->string(), freshReason, kForThisRun));
        return store;
      }
      Log::Error(fmt::format(
          "Stored settings: {} is damaged or not a settings database ({}); moved it to {} and "
          "started with defaults",
          file.string(), reason, aside->string()));
    }
    store->file_ = file;
  } catch (const std::exception& e) {
    store->Disconnect();
    store->values_.clear();
    store->ValuesReplaced();
    Log::Error(
        fmt::format("Stored settings: cannot open the store ({}); {}", e.what(), kForThisRun));
  }
  return store;
}

SettingsStore::~SettingsStore() {
  if (db_ != nullptr && (!waiting_.empty() || !waitingRecords_.empty())) {
    // The last chance for what waited: as long a wait as any other write.
    sqlite3_busy_timeout(db_, 2000);
    if (!SaveWaiting()) {
      Log::Error(fmt::format(
          "Stored settings: {} is still locked by another program; {} changed values are lost",
          file_.string(), waiting_.size() + waitingRecords_.size()));
    }
  }
  Disconnect();
}

void SettingsStore::Disconnect() {
  sqlite3_finalize(put_);
  put_ = nullptr;
  sqlite3_finalize(putRecord_);
  putRecord_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

SettingsStore::Outcome SettingsStore::Connect(const fs::path& file, std::string& reason,
                                              Access access) {
  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  if (access == Access::ReadWrite) {
    // SQLite would create the file readable by everyone; the player's progress is theirs alone.
    if (int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) {
      ::close(fd);
    }
    rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  } else {
    // Without the right to write beside it SQLite cannot share the log's index; a file that
    // stays as it is needs none.
    std::string uri = "file:" + UriPath(file) + "?mode=ro";
    if (access == Access::Unchanging) uri += "&immutable=1";
    rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  }
  if (rc != SQLITE_OK) {
    reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return Outcome::Failed;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  // Closing the last connection would copy a leftover write-ahead log into the file; a file we
  // turn down must stay exactly as it was, so that only happens once it is accepted.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // `schema` marks the steps where a plain error means the file holds some other database.
  auto fail = [&](int code, bool schema = false) {
    reason = sqlite3_errmsg(db);
    sqlite3_close_v2(db);  // closes once any open statement is finalized
    bool damaged = IsDamage(code) || (schema && (code & 0xff) == SQLITE_ERROR);
    return damaged ? Outcome::Damaged : Outcome::Failed;
  };
  auto reject = [&](std::string why, Outcome outcome) {
    reason = std::move(why);
    sqlite3_close_v2(db);
    return outcome;
  };

  // Without write access SQLite quietly opens the file read-only; every save would then fail.
  if (access == Access::ReadWrite && sqlite3_db_readonly(db, "main") == 1) {
    return reject("the file is read-only", Outcome::ReadOnly);
  }

  // Everything up to the journal switch only reads, so a file turned down is moved aside as it
  // was.
  {
    Statement check;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.handle, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check.handle);
    if (rc != SQLITE_ROW) return fail(rc);
    auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.handle, 0));
    if (verdict == nullptr || std::strcmp(verdict, "ok") != 0) {
      return reject(verdict != nullptr ? OneLine(verdict) : "integrity check failed",
                    Outcome::Damaged);
    }
  }
  bool fresh = false;
  bool hasRecords = false;  // stores saved before records were kept have none
  {
    // A database with tables but none of ours belongs to something else.
    Statement tables;
    rc = sqlite3_prepare_v2(db,
                            "SELECT count(*), coalesce(sum(name = 'settings' AND type = 'table'), "
                            "0), coalesce(sum(name = 'records' AND type = 'table'), 0) FROM "
                            "sqlite_master",
                            -1, &tables.handle, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(tables.handle);
    if (rc != SQLITE_ROW) return fail(rc);
    fresh = sqlite3_column_int64(tables.handle, 0) == 0;
    bool ours = sqlite3_column_int64(tables.handle, 1) == 1;
    hasRecords = sqlite3_column_int64(tables.handle, 2) == 1;
    if (!fresh && !ours) return reject("it has no settings table", Outcome::Damaged);
  }

  decltype(values_) loaded;
  if (!fresh) {
    Statement select;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &select.handle, nullptr);
    if (rc != SQLITE_OK) return fail(rc, true);
    while ((rc = sqlite3_step(select.handle)) == SQLITE_ROW) {
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 0));
      if (text == nullptr) continue;
      std::string key(text, static_cast<std::size_t>(sqlite3_column_bytes(select.handle, 0)));
      switch (sqlite3_column_type(select.handle, 1)) {
        case SQLITE_INTEGER: {
          sqlite3_int64 v = sqlite3_column_int64(select.handle, 1);
          if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            loaded[std::move(key)] = Entry{static_cast<int>(v), true};
          }
          break;
        }
        case SQLITE_FLOAT:
          loaded[std::move(key)] =
              Entry{static_cast<float>(sqlite3_column_double(select.handle, 1)), true};
          break;
        default:  // nothing this game writes
          break;
      }
    }
    if (rc != SQLITE_DONE) return fail(rc);
  }
  decltype(records_) loadedRecords;
  if (hasRecords) {
    Statement select;
    rc = sqlite3_prepare_v2(db, "SELECT name, bytes FROM records", -1, &select.handle, nullptr);
    if (rc != SQLITE_OK) return fail(rc, true);
    while ((rc = sqlite3_step(select.handle)) == SQLITE_ROW) {
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 0));
      if (text == nullptr || sqlite3_column_type(select.handle, 1) != SQLITE_BLOB) continue;
      std::string name(text, static_cast<std::size_t>(sqlite3_column_bytes(select.handle, 0)));
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(select.handle, 1));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(select.handle, 1));
      Record record{{}, true};
      if (bytes != nullptr) record.bytes.assign(bytes, bytes + size);
      loadedRecords[std::move(name)] = std::move(record);
    }
    if (rc != SQLITE_DONE) return fail(rc);
  }
  if (access != Access::ReadWrite) {
    // Read for this run; nothing is ever written to it.
    sqlite3_close_v2(db);
    values_ = std::move(loaded);
    records_ = std::move(loadedRecords);
    ValuesReplaced();
    return Outcome::Ok;
  }

  // WAL with full syncs: a committed write survives a crash or a power cut. SQLite answers
  // with the mode it is left in rather than failing when WAL cannot be used here.
  {
    Statement mode;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode.handle, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(mode.handle);
    if (rc != SQLITE_ROW) return fail(rc);
    auto* now = reinterpret_cast<const char*>(sqlite3_column_text(mode.handle, 0));
    if (now == nullptr || std::strcmp(now, "wal") != 0) {
      return reject(fmt::format("cannot keep a write-ahead log there (journal mode is {})",
                                now != nullptr ? now : "unknown"),
                    Outcome::Failed);
    }
  }
  rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  // `value` has no declared type, so it keeps what was written: INTEGER or REAL.
  rc = sqlite3_exec(db,
                    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, "
                    "value NOT NULL) WITHOUT ROWID",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, true);
  // Records are larger than a setting (a level's recording): an ordinary table keeps them off
  // the key's pages.
  rc = sqlite3_exec(db,
                    "CREATE TABLE IF NOT EXISTS records (name TEXT PRIMARY KEY NOT NULL, "
                    "bytes BLOB NOT NULL)",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, true);

  if (!fresh) {
    // Without the key as its primary key every write would add a row instead of replacing
    // one: the table is rebuilt, keeping the last value written under each key.
    Statement keyed;
    rc = sqlite3_prepare_v2(db,
                            "SELECT coalesce(sum(pk = 1 AND name = 'key'), 0), "
                            "coalesce(sum(pk > 0), 0) FROM pragma_table_info('settings')",
                            -1, &keyed.handle, nullptr);
    if (rc != SQLITE_OK) return fail(rc, true);
    rc = sqlite3_step(keyed.handle);
    if (rc != SQLITE_ROW) return fail(rc, true);
    const bool byKey =
        sqlite3_column_int64(keyed.handle, 0) == 1 && sqlite3_column_int64(keyed.handle, 1) == 1;
    sqlite3_finalize(keyed.handle);
    keyed.handle = nullptr;
    if (!byKey) {
      rc = sqlite3_exec(db,
                        "BEGIN IMMEDIATE; "
                        "CREATE TABLE settings_rebuilt (key TEXT PRIMARY KEY NOT NULL, "
                        "value NOT NULL) WITHOUT ROWID; "
                        "INSERT OR REPLACE INTO settings_rebuilt (key, value) SELECT key, value "
                        "FROM settings WHERE key IS NOT NULL AND value IS NOT NULL ORDER BY rowid; "
                        "DROP TABLE settings; "
                        "ALTER TABLE settings_rebuilt RENAME TO settings; COMMIT",
                        nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(rc, true);
      }
      Log::Info(fmt::format(
          "Stored settings: the table of {} did not keep one value per key; rebuilt it with the "
          "last value of each",
          file.string()));
    }
  }

  sqlite3_stmt* put = nullptr;
  rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", -1,
                          SQLITE_PREPARE_PERSISTENT, &put, nullptr);
  if (rc != SQLITE_OK) return fail(rc, true);
  sqlite3_stmt* putRecord = nullptr;
  rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO records (name, bytes) VALUES (?1, ?2)", -1,
                          SQLITE_PREPARE_PERSISTENT, &putRecord, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(put);
    return fail(rc, true);
  }

  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  db_ = db;
  put_ = put;
  putRecord_ = putRecord;
  values_ = std::move(loaded);
  records_ = std::move(loadedRecords);
  ValuesReplaced();
  return Outcome::Ok;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second.value);
  return v != nullptr ? *v : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second.value);
  return v != nullptr ? *v : defaultValue;
}

bool SettingsStore::HasKey(std::string_view key) const {
  return values_.contains(key);
}

void SettingsStore::SetInt(std::string_view key, int value) {
  Put(key, value);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  Put(key, value);
}

void SettingsStore::SetLiveFloat(std::string_view key, float value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), Entry{value, false});
  } else {
    it->second = Entry{value, false};
  }
}

SettingsStore::Entry* SettingsStore::Find(Slot& slot) const {
  if (slot.values_ == valuesId_) return static_cast<Entry*>(slot.entry_);
  auto it = values_.find(slot.key_);
  if (it == values_.end()) return nullptr;
  // Entries stay where they are as others are added.
  slot.values_ = valuesId_;
  slot.entry_ = const_cast<Entry*>(&it->second);
  return static_cast<Entry*>(slot.entry_);
}

float SettingsStore::GetFloat(Slot& slot, float defaultValue) const {
  const Entry* entry = Find(slot);
  if (entry == nullptr) return defaultValue;
  const float* v = std::get_if<float>(&entry->value);
  return v != nullptr ? *v : defaultValue;
}

void SettingsStore::SetLiveFloat(Slot& slot, float value) {
  if (Entry* entry = Find(slot)) {
    *entry = Entry{value, false};
    return;
  }
  SetLiveFloat(slot.key_, value);
  Find(slot);
}

void SettingsStore::Put(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), Entry{value, false}).first;
  } else {
    const Entry& old = it->second;
    // Rewriting a value that is already on disk would only cost a sync.
    bool same = old.value.index() == value.index() &&
                (std::holds_alternative<int>(value)
                     ? std::get<int>(old.value) == std::get<int>(value)
                     : std::bit_cast<std::uint32_t>(std::get<float>(old.value)) ==
                           std::bit_cast<std::uint32_t>(std::get<float>(value)));
    if (same && old.saved) return;
    it->second.value = value;
  }
  if (Waiting() && !SaveWaiting()) {
    // Still locked: this value waits with the others, without another wait of the game.
    it->second.saved = false;
    Wait(key);
    return;
  }
  switch (Save(key, value)) {
    case Saved::Yes:
      it->second.saved = true;
      break;
    case Saved::Locked:
      it->second.saved = false;
      Wait(key);
      SaidLocked();
      break;
    case Saved::Failed:
      it->second.saved = false;
      break;
  }
}

bool SettingsStore::Waiting() const {
  return db_ != nullptr && (!waiting_.empty() || !waitingRecords_.empty());
}

void SettingsStore::Wait(std::string_view key) {
  if (std::find(waiting_.begin(), waiting_.end(), key) == waiting_.end()) {
    waiting_.emplace_back(key);
  }
}

void SettingsStore::WaitRecord(std::string_view name) {
  if (std::find(waitingRecords_.begin(), waitingRecords_.end(), name) == waitingRecords_.end()) {
    waitingRecords_.emplace_back(name);
  }
}

void SettingsStore::SaidLocked() {
  Log::Error(fmt::format(
      "Stored settings: {} is locked by another program; changes are kept and saved as soon "
      "as it is free",
      file_.string()));
  // Until then a write tries once and does not hold the game up.
  sqlite3_busy_timeout(db_, 0);
}

bool SettingsStore::SaveWaiting() {
  // What waits is saved in one transaction, so changes that waited together stay together.
  Change waiting;
  for (const std::string& key : waiting_) {
    auto it = values_.find(key);
    if (it != values_.end() && !it->second.saved)
      waiting.values_.emplace_back(key, it->second.value);
  }
  for (const std::string& name : waitingRecords_) {
    auto it = records_.find(name);
    if (it != records_.end() && !it->second.saved) {
      waiting.records_.emplace_back(name, it->second.bytes);
    }
  }
  std::string reason;
  const Saved saved = Write(waiting, reason);
  if (saved == Saved::Locked) return false;
  for (const auto& [key, value] : waiting.values_)
    values_.find(key)->second.saved = saved == Saved::Yes;
  for (const auto& [name, bytes] : waiting.records_) {
    records_.find(name)->second.saved = saved == Saved::Yes;
  }
  waiting_.clear();
  waitingRecords_.clear();
  sqlite3_busy_timeout(db_, 2000);
  if (saved == Saved::Failed) {
    Log::Error(fmt::format(
        "Stored settings: {} is free again but cannot save {} changed values ({}); they last "
        "only for this run",
        file_.string(), waiting.values_.size() + waiting.records_.size(), OneLine(reason)));
  } else {
    Log::Info(
        fmt::format("Stored settings: {} is free again; every change is saved", file_.string()));
  }
  return true;
}

SettingsStore::Change& SettingsStore::Change::SetInt(std::string_view key, int value) {
  values_.emplace_back(key, value);
  return *this;
}

SettingsStore::Change& SettingsStore::Change::SetFloat(std::string_view key, float value) {
  values_.emplace_back(key, value);
  return *this;
}

SettingsStore::Change& SettingsStore::Change::SetRecord(std::string_view name,
                                                        std::span<const std::uint8_t> bytes) {
  records_.emplace_back(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  return *this;
}

const std::vector<std::uint8_t>* SettingsStore::GetRecord(std::string_view name) const {
  auto it = records_.find(name);
  return it != records_.end() ? &it->second.bytes : nullptr;
}

bool SettingsStore::Apply(const Change& change) {
  if (change.empty()) return true;
  Saved saved = Saved::Yes;
  if (Waiting() && !SaveWaiting()) {
    saved = Saved::Locked;  // waits with the others, without another wait of the game
  } else if (db_ != nullptr) {
    std::string reason;
    saved = Write(change, reason);
    if (saved == Saved::Failed) {
      std::string names;
      for (const auto& [key, value] : change.values_) names += fmt::format("\"{}\", ", key);
      for (const auto& [name, bytes] : change.records_) names += fmt::format("\"{}\", ", name);
      names.resize(names.size() - 2);
      Log::Error(fmt::format("Stored settings: cannot save {} to {} ({}); none of them is changed",
                             names, file_.string(), OneLine(reason)));
      return false;
    }
    if (saved == Saved::Locked) SaidLocked();
  }
  const bool onDisk = saved == Saved::Yes;
  for (const auto& [key, value] : change.values_) {
    auto it = values_.find(key);
    if (it == values_.end()) {
      values_.emplace(key, Entry{value, onDisk});
    } else {
      it->second = Entry{value, onDisk};
    }
    if (!onDisk) Wait(key);
  }
  for (const auto& [name, bytes] : change.records_) {
    records_.insert_or_assign(name, Record{bytes, onDisk});
    if (!onDisk) WaitRecord(name);
  }
  return true;
}

SettingsStore::Saved SettingsStore::Write(const Change& change, std::string& reason) {
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  auto step = [&](sqlite3_stmt* statement) {
    rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) reason = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
  };
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
  } else {
    bool written = true;
    for (const auto& [key, value] : change.values_) {
      if (!written) break;
      sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(put_, 2, *i);
      } else {
        sqlite3_bind_double(put_, 2, static_cast<double>(std::get<float>(value)));
      }
      written = step(put_);
    }
    for (const auto& [name, bytes] : change.records_) {
      if (!written) break;
      sqlite3_bind_text(putRecord_, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
      // No bytes at all are still a record, not a missing one.
      if (bytes.empty()) {
        sqlite3_bind_zeroblob(putRecord_, 2, 0);
      } else {
        sqlite3_bind_blob64(putRecord_, 2, bytes.data(), bytes.size(), SQLITE_STATIC);
      }
      written = step(putRecord_);
    }
    if (written) {
      rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) reason = sqlite3_errmsg(db_);
    }
    // A failed write or commit may leave the transaction open; nothing of it may stay.
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK || rc == SQLITE_DONE) return Saved::Yes;
  return IsLock(rc) ? Saved::Locked : Saved::Failed;
}

SettingsStore::Saved SettingsStore::Save(std::string_view key, const Value& value) {
  if (db_ == nullptr) return Saved::Yes;
  // A single statement outside BEGIN is its own transaction: durable once it is done.
  sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(put_, 2, *i);
  } else {
    sqlite3_bind_double(put_, 2, static_cast<double>(std::get<float>(value)));
  }
  int rc = sqlite3_step(put_);
  std::string reason = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
  sqlite3_reset(put_);
  sqlite3_clear_bindings(put_);
  if (rc == SQLITE_DONE) return Saved::Yes;
  if (IsLock(rc)) return Saved::Locked;
  Log::Error(
      fmt::format("Stored settings: cannot save \"{}\" to {} ({}); the value lasts only "
                  "for this run",
                  key, file_.string(), OneLine(reason)));
  return Saved::Failed;
}

fs::path DefaultDataDir() {
  // A relative XDG_DATA_HOME is not valid and is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return fs::path(xdg) / "busrace";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return fs::path(home) / ".local" / "share" / "busrace";
  }
  return {};
}

}  // namespace engine
