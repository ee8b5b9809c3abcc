/*
 * Checks, against real SQLite files in a temporary folder, that settings survive reopening, a
 * kill, a lock, damage, a full disk and a folder that cannot be written. The usual path is to open
 * a store on the fixture's folder, write, end the store or its process, then open again and
 * compare, so that the values must come from the file. A log sink in the fixture gathers what the
 * store says; a test empties it just before the step under study and then counts the lines. The
 * last tests attach a store to the process-wide Settings and detach it before that store goes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/full_disk.h"
#include "engine/in_child.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/settings_store.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Settings;
using engine::SettingsStore;

// Owns its text, because the sink is handed a view that need not outlive the call.
struct Line {
  LogLevel level;
  std::string text;
};

// Unlike LogCapture, keeps the level: the store's complaints must be errors.
class Lines {
 public:
  Lines() {
    // The sink captures `this`, so the object has to stay in place until the destructor removes
    // the sink; the mutex member already rules out copying and moving.
    sink_ = Log::AddSink([this](LogLevel level, std::string_view text) {
      // Held here and in Take, so a message logged on another thread cannot touch the vector while
      // it is being swapped out.
      std::lock_guard lock(mutex_);
      lines_.push_back({level, std::string(text)});
    });
  }
  ~Lines() { Log::RemoveSink(sink_); }
  std::vector<Line> Take() {
    std::lock_guard lock(mutex_);
    // Leaves an empty vector behind, so a call returns what was logged since the previous one.
    // Tests also call it just to drop earlier lines.
    return std::exchange(lines_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<Line> lines_;
  int sink_ = 0;
};

// Reads raw characters, skipping no whitespace. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the caller goes on.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoToStderr(false);
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // tests within one process apart.
    dir_ = fs::path(::testing::TempDir()) /
           ("busrace-settings-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Set explicitly so that the umask does not decide it; a later test expects exactly 0755 to be
    // left alone.
    fs::permissions(dir_, fs::perms(0755));
  }
  void TearDown() override {
    // A test may have taken write access from the folder, and without it the entries inside could
    // not be removed.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
    Log::SetEchoToStderr(true);
  }
  fs::path db() const { return dir_ / "settings.db"; }

  fs::path dir_;
  // Built with the fixture, before SetUp and the test body, so the sink already listens when a
  // test opens its first store.
  Lines lines_;
};

TEST_F(SettingsStoreTest, LiveReadingsStayInMemory) {
  {
    // The block destroys this store before the second Open, which therefore finds what was stored
    // and not what was merely in memory.
    auto store = SettingsStore::Open(dir_);
    store->SetFloat("Saved", 2.0f);
    store->SetLiveFloat("BusSpeed", 40.0f);
    store->SetLiveFloat("Saved", 7.0f);  // a live write over a stored key is not stored
    EXPECT_EQ(store->GetFloat("BusSpeed"), 40.0f);
    EXPECT_EQ(store->GetFloat("Saved"), 7.0f);
  }
  auto store = SettingsStore::Open(dir_);
  EXPECT_FALSE(store->HasKey("BusSpeed"));
  EXPECT_EQ(store->GetFloat("Saved"), 2.0f);
}

TEST_F(SettingsStoreTest, ValuesSurviveReopening) {
  {
    auto store = SettingsStore::Open(dir_);
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->file(), fs::absolute(db()));
    store->SetInt("TotalEarning", 1500);
    store->SetInt("UserCash", 5);
    store->SetInt("UserCash", -9);
    store->SetFloat("BusSpeed", 12.3f);
    // 12.3 has no exact binary form and 1e-7 would become zero in a text with six decimals, so the
    // exact comparisons below catch a lossy round trip.
    store->SetFloat("tiny", 1e-7f);
  }
  auto store = SettingsStore::Open(dir_);
  ASSERT_TRUE(store->persistent());
  EXPECT_EQ(store->GetInt("TotalEarning"), 1500);
  EXPECT_EQ(store->GetInt("UserCash"), -9);
  EXPECT_EQ(store->GetFloat("BusSpeed"), 12.3f);
  EXPECT_EQ(store->GetFloat("tiny"), 1e-7f);
  // Keys are case-sensitive, and a value of the other type reads as the default.
  EXPECT_FALSE(store->HasKey("totalearning"));
  EXPECT_TRUE(store->HasKey("BusSpeed"));
  EXPECT_EQ(store->GetInt("BusSpeed", 3), 3);
  EXPECT_EQ(store->GetFloat("TotalEarning", 0.5f), 0.5f);
  EXPECT_TRUE(lines_.Take().empty());

  // The file itself is in write-ahead-log mode, as the durability of each write relies on it.
  sqlite3* raw = nullptr;
  // The mode is recorded in the database file, so a separate read-only connection reports what the
  // store chose, not a default of its own.
  ASSERT_EQ(sqlite3_open_v2(db().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  // The text compared above belongs to the statement, so finalizing comes after it; closing comes
  // last, as SQLite refuses to close a connection with open statements.
  sqlite3_finalize(mode);
  sqlite3_close(raw);
}

TEST_F(SettingsStoreTest, WriteIsKeptWhenTheProcessIsKilledRightAfter) {
  pid_t pid = fork();
  if (pid == 0) {
    auto store = SettingsStore::Open(dir_);
    store->SetInt("UnlockedLevel", 3);
    store->SetInt("UnlockedLevel", 4);
    store->SetFloat("BusSpeed", 2.5f);
    // SIGKILL cannot be caught and runs no destructor, so nothing done on closing can help: each
    // Set must have handed its value to the file system by the time it returned.
    kill(getpid(), SIGKILL);
    _exit(1);  // not reached
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Makes sure the child got as far as the kill; a child that ended in another way would prove
  // nothing about the writes.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  auto store = SettingsStore::Open(dir_);
  ASSERT_TRUE(store->persistent());
  EXPECT_EQ(store->GetInt("UnlockedLevel"), 4);
  EXPECT_EQ(store->GetFloat("BusSpeed"), 2.5f);
}

// A store with many keys, so that it spans several pages.
void FillStore(const fs::path& dir) {
  // The keys have 38 to 40 characters, together 10*38 + 90*39 + 200*40 = 11890 bytes, nearly three
  // pages of 4096 before any overhead. The store closes on return, so callers can work on the
  // file.
  auto store = SettingsStore::Open(dir);
  for (int i = 0; i < 300; ++i)
    store->SetInt("a fairly long key for page spreading " + std::to_string(i), i);
}

// Overwrites every page after the first, leaving the header intact.
void SmashPages(const fs::path& file) {
  std::string bytes = ReadBytes(file);
  // In a helper a failed ASSERT returns from the helper alone; the test that called it goes on,
  // marked as failed.
  ASSERT_GT(bytes.size(), 4096u * 3);
  // The cast keeps the low byte, so the pattern changes from byte to byte: 4096 * 7 ends in a zero
  // byte and gives 0xA5, while the next index gives 0xA5 ^ 7 = 0xA2.
  for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
  WriteBytes(file, bytes);
}

TEST_F(SettingsStoreTest, DamagedStoreIsMovedAsideUntouchedAndDefaultsStart) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> make;
  };
  // Each case prepares settings.db in an empty folder. They differ in how far SQLite gets: no
  // database at all, a good header over ruined pages, the same with a log left beside it, and a
  // sound database that holds someone else's table.
  const std::vector<Case> cases = {
      {"garbage bytes with a journal beside them",
       [](const fs::path& dir) {
         WriteBytes(dir / "settings.db", std::string(5000, 'x') + "not a database");
         WriteBytes(dir / "settings.db-wal", "stray journal");
       }},
      {"a store whose pages were overwritten",
       [](const fs::path& dir) {
         FillStore(dir);
         SmashPages(dir / "settings.db");
       }},
      {"a damaged store with the log of a killed run beside it",
       [](const fs::path& dir) {
         FillStore(dir);
         pid_t pid = fork();
         if (pid == 0) {
           auto store = SettingsStore::Open(dir);
           store->SetInt("k", 1);
           // A normal close would fold the log into the database and delete it. The kill leaves it
           // there with the value of "k", which the new store must not pick up.
           kill(getpid(), SIGKILL);
         }
         waitpid(pid, nullptr, 0);
         ASSERT_GT(fs::file_size(dir / "settings.db-wal"), 0u);
         SmashPages(dir / "settings.db");
       }},
      {"another program's database",
       [](const fs::path& dir) {
         sqlite3* raw = nullptr;
         sqlite3_open((dir / "settings.db").c_str(), &raw);
         sqlite3_exec(raw, "CREATE TABLE scores (name TEXT, points INTEGER)", nullptr, nullptr,
                      nullptr);
         sqlite3_close(raw);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(dir_);
    // An earlier casualty keeps its name.
    WriteBytes(dir_ / "settings.db.bad", "kept from before");
    // Taken after the case is made and before Open, as the reference for the file that is moved
    // aside.
    const std::string original = ReadBytes(db());
    const std::optional<std::string> journal =
        fs::exists(dir_ / "settings.db-wal") ? std::optional(ReadBytes(dir_ / "settings.db-wal"))
                                             : std::nullopt;
    // Making the case may itself have opened stores; what they logged must not count below.
    lines_.Take();

    auto store = SettingsStore::Open(dir_);
    std::vector<Line> said = lines_.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].level, LogLevel::Error);
    EXPECT_NE(said[0].text.find(fs::absolute(db()).string()), std::string::npos) << said[0].text;
    // The plain .bad name is taken by the file written above, so the next free name carries a
    // number.
    EXPECT_NE(said[0].text.find("settings.db.bad-1"), std::string::npos) << said[0].text;

    EXPECT_EQ(ReadBytes(dir_ / "settings.db.bad"), "kept from before");
    EXPECT_EQ(ReadBytes(dir_ / "settings.db.bad-1"), original);
    if (journal) {
      // The log moves along under the matching name, since SQLite looks for a log at the
      // database's name plus "-wal".
      EXPECT_EQ(ReadBytes(dir_ / "settings.db.bad-1-wal"), *journal);
    }

    ASSERT_TRUE(store->persistent());
    EXPECT_FALSE(store->HasKey("a fairly long key for page spreading 7"));
    EXPECT_EQ(store->GetInt("k"), 0);
    store->SetInt("TotalEarning", 77);
    // Assignment alone would open the new store while the old one is still alive, because the
    // right side runs first.
    store.reset();
    store = SettingsStore::Open(dir_);
    EXPECT_EQ(store->GetInt("TotalEarning"), 77);
    EXPECT_TRUE(lines_.Take().empty());
    // Neither writing to the fresh store nor reopening it may touch what was set aside.
    EXPECT_EQ(ReadBytes(dir_ / "settings.db.bad-1"), original);
  }
}

// SQLite's own report of a damaged file spans two lines; the complaint stays one.
TEST_F(SettingsStoreTest, TheComplaintAboutADamagedStoreIsOneLine) {
  FillStore(dir_);
  std::string bytes = ReadBytes(db());
  // The count is a big-endian number in bytes 36 to 39 of the header, so setting its last byte
  // makes it 3.
  bytes[39] = 3;  // the header counts free pages that are not there
  WriteBytes(db(), bytes);
  lines_.Take();
  auto store = SettingsStore::Open(dir_);
  std::vector<Line> said = lines_.Take();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].text.find("freelist"), std::string::npos) << said[0].text;
  EXPECT_EQ(said[0].text.find('\n'), std::string::npos) << said[0].text;
  // With no earlier casualty in the folder, the name gets no number.
  EXPECT_TRUE(fs::exists(dir_ / "settings.db.bad"));
}

// A table that does not keep one row per key would grow a row with every write.
TEST_F(SettingsStoreTest, ATableWithoutItsKeyIsRebuiltKeepingTheLastValues) {
  sqlite3* raw = nullptr;
  sqlite3_open(db().c_str(), &raw);
  sqlite3_exec(raw,
               "CREATE TABLE settings (key TEXT, value); INSERT INTO settings VALUES "
               "('TotalEarning', 5), ('UserCash', 1), ('TotalEarning', 9)",
               nullptr, nullptr, nullptr);
  sqlite3_close(raw);

  auto store = SettingsStore::Open(dir_);
  ASSERT_TRUE(store->persistent());
  // The key has two rows, 5 and then 9; the one inserted later wins.
  EXPECT_EQ(store->GetInt("TotalEarning"), 9);
  for (int i = 0; i < 5; ++i) store->SetInt("UserCash", 10 + i);
  store.reset();

  sqlite3_open(db().c_str(), &raw);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(raw, "SELECT count(*) FROM settings", -1, &count, nullptr);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  // One row each for TotalEarning and UserCash. Had each write added a row, there would be 3 + 5 =
  // 8.
  EXPECT_EQ(sqlite3_column_int(count, 0), 2);
  sqlite3_finalize(count);
  sqlite3_close(raw);
  store = SettingsStore::Open(dir_);
  EXPECT_EQ(store->GetInt("TotalEarning"), 9);
  EXPECT_EQ(store->GetInt("UserCash"), 14);
}

// The user's data is the user's alone: folders the store creates are 0700, whatever the umask.
TEST_F(SettingsStoreTest, NewDataFoldersAreTheUsersAlone) {
  // A zero umask takes no permission bits away, so the modes seen below are the ones the store
  // asked for. It applies to the whole process and is put back right after the write.
  const mode_t before = umask(0);
  SettingsStore::Open(dir_ / "share" / "busrace")->SetInt("k", 1);
  umask(before);
  for (const fs::path& folder : {dir_ / "share", dir_ / "share" / "busrace"}) {
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0) << folder;
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
  EXPECT_EQ(fs::status(dir_).permissions(), fs::perms(0755));  // there before: left alone
}

// Also in a folder others may read, and with a umask that would let them.
TEST_F(SettingsStoreTest, TheStoreAndItsLogAreTheUsersAlone) {
  const mode_t before = umask(0);
  auto store = SettingsStore::Open(dir_);
  store->SetInt("UserCash", 5);
  umask(before);
  // The store is still open here on purpose: SQLite removes the -wal and -shm files when the last
  // connection closes.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path file = db().string() + suffix;
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
  }
}

// Another program holding the file longer than a write waits: the values are kept, said once,
// and saved at the next write after the lock is gone.
TEST_F(SettingsStoreTest, WritesRefusedByALockAreSavedOnceItIsGone) {
  auto store = SettingsStore::Open(dir_);
  store->SetInt("TotalEarning", 1);
  sqlite3* other = nullptr;
  sqlite3_open(db().c_str(), &other);
  // Takes the write lock at once without changing anything, so the store can still read but its
  // writes are refused.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  lines_.Take();
  store->SetInt("TotalEarning", 500);
  store->SetInt("UserCash", 70);
  // A change waits as a whole, without another complaint.
  EXPECT_TRUE(store->Apply(
      SettingsStore::Change().SetInt("BusStatus2", 1).SetRecord("ghost", Bytes("run"))));
  // Reads come from memory, which already has the values the file could not take.
  EXPECT_EQ(store->GetInt("TotalEarning"), 500);
  EXPECT_EQ(store->GetInt("BusStatus2"), 1);
  std::vector<Line> said = lines_.Take();
  // Three refused saves, two single writes and one change, yet one line.
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].text.find("locked by another program"), std::string::npos) << said[0].text;

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // A write of an unrelated key is enough to carry the waiting values and the waiting record into
  // the file with it.
  store->SetInt("levelNumber", 3);
  store.reset();
  store = SettingsStore::Open(dir_);
  EXPECT_EQ(store->GetInt("TotalEarning"), 500);
  EXPECT_EQ(store->GetInt("UserCash"), 70);
  EXPECT_EQ(store->GetInt("levelNumber"), 3);
  EXPECT_EQ(store->GetInt("BusStatus2"), 1);
  ASSERT_NE(store->GetRecord("ghost"), nullptr);
  EXPECT_EQ(*store->GetRecord("ghost"), Bytes("run"));
}

TEST_F(SettingsStoreTest, AChangeIsSavedWholeWithItsRecords) {
  const std::vector<std::uint8_t> recording = {0, 1, 0xff, 0, 7};  // bytes, not a text
  {
    auto store = SettingsStore::Open(dir_);
    store->SetInt("UserCash", 9000);
    // Mixes a new key, an existing one going from 9000 to 4000, a float and two records, all of
    // which one Apply has to carry.
    SettingsStore::Change purchase;
    purchase.SetInt("BusStatus2", 1)
        .SetInt("UserCash", 4000)
        .SetFloat("BestTime", 61.5f)
        .SetRecord("ghost", recording)
        .SetRecord("empty", {});
    EXPECT_TRUE(store->Apply(purchase));
    EXPECT_EQ(store->GetInt("UserCash"), 4000);  // memory has it at once
    ASSERT_NE(store->GetRecord("ghost"), nullptr);
    EXPECT_EQ(*store->GetRecord("ghost"), recording);
    // Applying a record under a name already in use replaces its bytes; the reopened store must
    // show the later ones.
    EXPECT_TRUE(store->Apply(SettingsStore::Change().SetRecord("ghost", Bytes("again"))));
  }
  auto store = SettingsStore::Open(dir_);
  EXPECT_EQ(store->GetInt("BusStatus2"), 1);
  EXPECT_EQ(store->GetInt("UserCash"), 4000);
  EXPECT_EQ(store->GetFloat("BestTime"), 61.5f);
  ASSERT_NE(store->GetRecord("ghost"), nullptr);
  EXPECT_EQ(*store->GetRecord("ghost"), Bytes("again"));
  ASSERT_NE(store->GetRecord("empty"), nullptr);  // no bytes is still a record
  EXPECT_TRUE(store->GetRecord("empty")->empty());
  EXPECT_EQ(store->GetRecord("missing"), nullptr);
  EXPECT_EQ(store->GetRecord("UserCash"), nullptr);  // records and settings are apart
}

// A disk that fills before or during the save: the change is told to have failed, memory
// keeps what it had, the file keeps what it had, and the store saves once there is room.
TEST_F(SettingsStoreTest, AChangeThatCannotBeSavedChangesNothing) {
  struct Case {
    const char* what;
    std::uintmax_t room;  // bytes the log may still grow by
  };
  // 65536 bytes need at least 16 pages of 4096, far more than either case leaves room for.
  const std::vector<std::uint8_t> recording(64 * 1024, 0x5a);  // many pages
  for (const Case c : {Case{"a full disk", 0}, Case{"a disk that fills partway", 6000}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto store = SettingsStore::Open(dir_);
    store->SetInt("UserCash", 5000);
    SettingsStore::Change purchase;
    purchase.SetInt("BusStatus3", 1).SetInt("UserCash", 1000).SetRecord("ghost", recording);
    lines_.Take();
    bool applied = true;
    {
      const fs::path log = fs::path(db().string() + "-wal");
      // With 4096-byte pages a log frame takes 4120 bytes, so 6000 bytes let one frame through and
      // cut the second, which would end at 8240. The limit covers the whole process, so it lives
      // just for the Apply and is lifted before the checks.
      FullDisk full(c.room == 0 ? 0 : fs::file_size(log) + c.room);
      applied = store->Apply(purchase);
    }
    EXPECT_FALSE(applied);
    EXPECT_EQ(store->GetInt("UserCash"), 5000);
    EXPECT_FALSE(store->HasKey("BusStatus3"));
    EXPECT_EQ(store->GetRecord("ghost"), nullptr);
    std::vector<Line> said = lines_.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].level, LogLevel::Error);
    // The line names all keys of the change, settings and record alike, since the change fails as
    // a whole.
    EXPECT_NE(said[0].text.find("cannot save \"BusStatus3\", \"UserCash\", \"ghost\""),
              std::string::npos)
        << said[0].text;

    // Nothing of it reached the file either, and the store works on once there is room.
    EXPECT_EQ(SettingsStore::Open(dir_)->GetInt("UserCash"), 5000);
    // The same Change object serves again: a failed Apply leaves it usable.
    EXPECT_TRUE(store->Apply(purchase));
    store.reset();
    store = SettingsStore::Open(dir_);
    EXPECT_EQ(store->GetInt("UserCash"), 1000);
    EXPECT_EQ(store->GetInt("BusStatus3"), 1);
    ASSERT_NE(store->GetRecord("ghost"), nullptr);
    EXPECT_EQ(store->GetRecord("ghost")->size(), recording.size());
  }
}

TEST_F(SettingsStoreTest, UnwritableFolderKeepsValuesForThisRunOnly) {
  struct Case {
    const char* what;
    bool storeThere;
  };
  // A store it cannot write (a read-only file system) is still read.
  for (const Case c : {Case{"an empty folder", false}, Case{"a store it cannot write", true}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (c.storeThere) {
      // The temporary store closes at the end of the statement, before the permissions are taken
      // away.
      SettingsStore::Open(dir_)->SetInt("TotalEarning", 10);
      fs::permissions(db(), fs::perms(0444));
    }
    // Without write access to the folder no file can be created in it, and that includes SQLite's
    // log and shared-memory files.
    fs::permissions(dir_, fs::perms(0555));
    const std::string before = c.storeThere ? ReadBytes(db()) : "";
    // Emptied before the fork, as the child starts with a copy of these lines and counts its own
    // from there.
    lines_.Take();

    // A child is used because root, once dropped, cannot be taken back. The group goes first,
    // since an ordinary user may no longer change it. Failed expectations in the child would not
    // reach the parent's results, so problems travel back as text.
    std::string report = InChild([&]() -> std::string {
      // Root writes anywhere; a locked folder needs an ordinary user.
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return "cannot drop root";
      auto store = SettingsStore::Open(dir_);
      std::vector<Line> said = lines_.Take();
      std::string problems;
      if (store->persistent()) problems += "the store claims a file; ";
      if (said.size() != 1) {
        problems += std::to_string(said.size()) + " lines; ";
      } else if (said[0].level != LogLevel::Error ||
                 said[0].text.find(dir_.string()) == std::string::npos) {
        problems += "unclear line: " + said[0].text + "; ";
      }
      if (store->GetInt("TotalEarning") != (c.storeThere ? 10 : 0)) {
        problems += "read TotalEarning " + std::to_string(store->GetInt("TotalEarning")) + "; ";
      }
      store->SetInt("UserCash", 8);
      if (store->GetInt("UserCash") != 8) problems += "a write was not kept for the run; ";
      // With no file behind the store, keeping the change in memory counts as success, unlike a
      // store with a file whose disk is full, where Apply returns false.
      if (!store->Apply(SettingsStore::Change().SetInt("BusStatus2", 1)) ||
          store->GetInt("BusStatus2") != 1) {
        problems += "a change was not kept for the run; ";
      }
      // The one line at opening covers the whole run; later writes add none.
      if (!lines_.Take().empty()) problems += "a write logged; ";
      return problems;
    });
    EXPECT_EQ(report, "");
    EXPECT_EQ(fs::exists(db()), c.storeThere);
    if (c.storeThere) {
      // Reading an unwritable store must leave its bytes exactly as they were.
      EXPECT_EQ(ReadBytes(db()), before);
    }
    // Lets the next round clear the folder.
    fs::permissions(dir_, fs::perms(0755));
  }
}

TEST(DefaultDataDir, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    fs::path expected;
  };
  // XDG_DATA_HOME counts when it is an absolute path. Unset, empty or relative, it gives way to
  // HOME, and with neither the result is an empty path.
  const std::vector<Case> cases = {
      {"/data/xdg", "/home/p", "/data/xdg/busrace"},
      {nullptr, "/home/p", "/home/p/.local/share/busrace"},
      {"", "/home/p", "/home/p/.local/share/busrace"},
      {"relative/dir", "/home/p", "/home/p/.local/share/busrace"},
      {nullptr, nullptr, ""},
  };
  // Copies the value, because the pointer from getenv may not survive a later setenv, and keeps
  // unset apart from empty.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
  };
  auto put = [](const char* name, const char* value) {
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  const auto xdg = saved("XDG_DATA_HOME");
  const auto home = saved("HOME");
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    // EXPECT rather than ASSERT, so that a failure still reaches the lines that restore the
    // environment for later tests.
    EXPECT_EQ(engine::DefaultDataDir(), c.expected)
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)");
  }
  put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  put("HOME", home ? home->c_str() : nullptr);
}

class SettingsFacadeTest : public SettingsStoreTest {
 protected:
  void TearDown() override {
    // A test's store is a local that ends with the test body, so Settings has to let go of it
    // before the next test.
    Settings::Use(nullptr);
    SettingsStoreTest::TearDown();
  }
};

TEST_F(SettingsFacadeTest, DefaultsAndWritesGoToTheAttachedStore) {
  auto store = SettingsStore::Open(dir_);
  Settings::Use(store.get());
  EXPECT_EQ(Settings::store(), store.get());
  EXPECT_EQ(Settings::GetInt("Controls"), 0);
  EXPECT_EQ(Settings::GetInt("Controls", 2), 2);
  EXPECT_EQ(Settings::GetFloat("BusSpeed"), 0.0f);
  EXPECT_FALSE(Settings::HasKey("Controls"));

  Settings::SetInt("Controls", 1);
  // Stores the same value a missing key would read as, so HasKey is what tells the two apart, here
  // and after reopening.
  Settings::SetFloat("JoyStickValX", 0.0f);
  EXPECT_EQ(Settings::GetInt("Controls", 2), 1);
  EXPECT_TRUE(Settings::HasKey("Controls"));
  EXPECT_TRUE(Settings::HasKey("JoyStickValX"));

  Settings::Use(nullptr);
  // Detaching does not leave Settings without a store: it falls back to another one, so calls
  // still have somewhere to go.
  EXPECT_NE(Settings::store(), nullptr);
  EXPECT_NE(Settings::store(), store.get());
  store.reset();
  auto reopened = SettingsStore::Open(dir_);
  EXPECT_EQ(reopened->GetInt("Controls"), 1);
  EXPECT_TRUE(reopened->HasKey("JoyStickValX"));
}

// A slot finds its key once, and again in whatever other store is in use: it never reads a
// value of a store that is gone, of another store, or of the other type.
TEST_F(SettingsFacadeTest, ASlotReadsWhatTheKeyHoldsInTheStoreInUse) {
  // Two slots for one key, each doing its own lookup, so a write through one must show through the
  // other.
  SettingsStore::Slot written{"BusSpeed"};
  SettingsStore::Slot read{"BusSpeed"};
  auto first = SettingsStore::Open(dir_);
  Settings::Use(first.get());
  EXPECT_EQ(Settings::GetFloat(read), 0.0f);  // missing
  // The other slot has just looked for this key in vain; had it remembered the miss, the next read
  // would still give 0.
  Settings::SetLiveFloat(written, 12.5f);
  EXPECT_EQ(Settings::GetFloat(read), 12.5f);
  EXPECT_EQ(Settings::GetFloat("BusSpeed"), 12.5f);
  Settings::SetFloat("BusSpeed", 3.0f);  // by key, after the slots found the entry
  EXPECT_EQ(Settings::GetFloat(read), 3.0f);
  Settings::SetInt("BusSpeed", 4);
  EXPECT_EQ(Settings::GetFloat(read), 0.0f);  // the other type reads as the default
  // Live again, so memory holds 5.0 while the file keeps the int 4 from the line before. The third
  // store below depends on that.
  Settings::SetLiveFloat(written, 5.0f);
  EXPECT_EQ(Settings::GetFloat(read), 5.0f);

  auto second = SettingsStore::InMemory();
  second->SetFloat("BusSpeed", 8.0f);
  Settings::Use(second.get());
  EXPECT_EQ(Settings::GetFloat(read), 8.0f);
  // Going back must give the first store's 5.0, not the 8.0 the slot found in between.
  Settings::Use(first.get());
  EXPECT_EQ(Settings::GetFloat(read), 5.0f);

  // A store in the place of one that is gone, with other values.
  Settings::Use(nullptr);
  // The next store may be given the very address this one had, so a slot cannot tell stores apart
  // by address alone.
  first.reset();
  auto third = SettingsStore::Open(dir_);
  Settings::Use(third.get());
  EXPECT_EQ(Settings::GetFloat(read), 0.0f);  // the int written by key was saved
  EXPECT_EQ(Settings::GetInt("BusSpeed"), 4);
  // The slot now has to find its entry in the third store, where the key holds an int, and turn it
  // into a float.
  Settings::SetLiveFloat(written, 6.0f);
  EXPECT_EQ(Settings::GetFloat(read), 6.0f);
}

}  // namespace
