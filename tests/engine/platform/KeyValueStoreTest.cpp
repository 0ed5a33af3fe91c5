#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/KeyValueStore.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogLevel;

namespace {

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "grell-kvs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = KeyValueStore::fileIn(dir_);
    log_.setEchoToStderr(false);
    log_.addSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors_.emplace_back(text);
    });
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::vector<fs::path> keptFiles() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().rfind(std::string(KeyValueStore::kFileName) + ".broken-", 0) == 0 &&
          entry.path().filename().string().find("-journal") == std::string::npos) {
        out.push_back(entry.path());
      }
    }
    return out;
  }


 public:
  static std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 protected:

  fs::path dir_;
  fs::path file_;
  engine::Log log_;
  std::vector<std::string> errors_;
};

TEST_F(KeyValueStoreTest, EveryTypeSurvivesAReopen) {
  const std::string utf8 = "Grell 的 día";
  const std::string withNul("a\0b", 3);
  {
    KeyValueStore store(file_, log_);
    ASSERT_TRUE(store.isPersistent());
    store.setInt("plays", 41);
    store.setInt("plays", 42);  // the last write wins
    store.setInt("negative", -2147483647 - 1);
    store.setFloat("sensivityFactor", 7.25f);
    store.setFloat("tiny", 0.1f);
    store.setString("lang", "Chinese");
    store.setString("own_name", utf8);
    store.setString("binary", withNul);
    store.setString("empty", "");
  }  // closing saves
  KeyValueStore store(file_, log_);
  EXPECT_EQ(store.getInt("plays", 0), 42);
  EXPECT_EQ(store.getInt("negative", 0), -2147483647 - 1);
  EXPECT_EQ(store.getFloat("sensivityFactor", 10.0f), 7.25f);
  EXPECT_EQ(store.getFloat("tiny", 0.0f), 0.1f);
  EXPECT_EQ(store.getString("lang", "English"), "Chinese");
  EXPECT_EQ(store.getString("own_name"), utf8);
  EXPECT_EQ(store.getString("binary"), withNul);
  EXPECT_TRUE(store.hasKey("empty"));
  EXPECT_EQ(store.getString("empty", "x"), "");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyValueStoreTest, AbsentKeysGiveTheReadersDefault) {
  KeyValueStore store(file_, log_);
  EXPECT_FALSE(store.hasKey("sensivityFactor"));
  EXPECT_EQ(store.getFloat("sensivityFactor", 10.0f), 10.0f);
  EXPECT_EQ(store.getString("lang", "English"), "English");
  EXPECT_EQ(store.getInt("gameover", 0), 0);
  EXPECT_EQ(store.getInt("diff", 1), 1);
  EXPECT_EQ(store.getInt("plays"), 0);
  EXPECT_EQ(store.getString("own_name"), "");
}

TEST_F(KeyValueStoreTest, ATypeMismatchGivesTheReadersDefaultAlsoAfterAReopen) {
  {
    KeyValueStore store(file_, log_);
    store.setInt("music", 1);
    store.setFloat("sensivityFactor", 3.5f);
    store.setString("lang", "Spanish");
  }
  for (int pass = 0; pass < 2; ++pass) {
    KeyValueStore store(file_, log_);
    if (pass == 1) store.setFloat("music", 2.0f);  // a later write changes the type
    SCOPED_TRACE(pass);
    if (pass == 0) {
      EXPECT_EQ(store.getFloat("music", -1.0f), -1.0f);
      EXPECT_EQ(store.getString("music", "none"), "none");
      EXPECT_EQ(store.getInt("music", -1), 1);
    } else {
      EXPECT_EQ(store.getInt("music", -1), -1);
      EXPECT_EQ(store.getFloat("music", -1.0f), 2.0f);
    }
    EXPECT_EQ(store.getInt("sensivityFactor", 10), 10);
    EXPECT_EQ(store.getString("sensivityFactor", "d"), "d");
    EXPECT_EQ(store.getInt("lang", 5), 5);
    EXPECT_EQ(store.getFloat("lang", 5.0f), 5.0f);
    EXPECT_EQ(store.getString("lang"), "Spanish");
    EXPECT_TRUE(store.hasKey("lang"));
  }
}

TEST_F(KeyValueStoreTest, DeleteKeyAndDeleteAllReachTheFile) {
  {
    KeyValueStore store(file_, log_);
    store.setInt("diff", 2);
    store.setInt("quality", 0);
    store.setFloat("sensivityFactor", 4.0f);
    ASSERT_TRUE(store.save());
    store.deleteKey("diff");
    store.deleteKey("never-there");
    EXPECT_FALSE(store.hasKey("diff"));
  }
  {
    KeyValueStore store(file_, log_);
    EXPECT_FALSE(store.hasKey("diff"));
    EXPECT_EQ(store.getInt("quality", 1), 0);
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("quality"));
    store.setString("lang", "English");  // written after the erase, kept
  }
  KeyValueStore store(file_, log_);
  EXPECT_FALSE(store.hasKey("quality"));
  EXPECT_FALSE(store.hasKey("sensivityFactor"));
  EXPECT_EQ(store.getFloat("sensivityFactor", 10.0f), 10.0f);
  EXPECT_EQ(store.getString("lang"), "English");
}

TEST_F(KeyValueStoreTest, WritesReachTheFileOnlyBySavingPeriodicallyOrExplicitly) {
  auto onDisk = [&](const char* key) {
    KeyValueStore reader(file_, log_);
    return reader.hasKey(key);
  };
  KeyValueStore store(file_, log_);
  store.setSaveInterval(3.0f);
  store.setInt("plays", 1);
  EXPECT_TRUE(store.hasUnsavedChanges());
  EXPECT_FALSE(onDisk("plays"));
  store.tick(1.0f);
  store.tick(1.5f);
  EXPECT_FALSE(onDisk("plays"));
  store.tick(0.5f);  // 3 s of unsaved writes
  EXPECT_FALSE(store.hasUnsavedChanges());
  EXPECT_TRUE(onDisk("plays"));

  store.tick(10.0f);  // nothing pending: the clock does not run ahead
  store.setInt("Permission", 1);
  store.tick(0.1f);
  EXPECT_FALSE(onDisk("Permission"));
  EXPECT_TRUE(store.save());
  EXPECT_TRUE(onDisk("Permission"));
  EXPECT_TRUE(errors_.empty());
}

enum class Damage { Garbage, ForeignSqlite, CorruptSchemaPage, Directory };

class DamagedStoreTest : public KeyValueStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsSetAsideLoggedAndTheStoreStartsEmptyAndWorks) {
  switch (GetParam()) {
    case Damage::Garbage: {
      std::ofstream(file_, std::ios::binary) << "PK\x03\x04 certainly not a database, but a saved game of sorts";
      break;
    }
    case Damage::ForeignSqlite: {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(x); INSERT INTO notes VALUES (1);", nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(db);
      break;
    }
    case Damage::CorruptSchemaPage: {
      {
        KeyValueStore store(file_, log_);
        store.setInt("plays", 3);
      }
      std::fstream f(file_, std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(100);  // past the file header: the schema page
      std::string junk(400, '\xA5');
      f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
      break;
    }
    case Damage::Directory: {
      fs::create_directories(file_ / "inside");
      break;
    }
  }
  const std::string before = fs::is_regular_file(file_) ? readAll(file_) : std::string();

  {
    KeyValueStore store(file_, log_);
    EXPECT_TRUE(store.isPersistent());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("kept as"), std::string::npos) << errors_[0];
    EXPECT_FALSE(store.hasKey("plays"));
    EXPECT_EQ(store.getInt("plays", 0), 0);
    store.setInt("plays", 1);
    EXPECT_TRUE(store.save());
  }
  auto kept = keptFiles();
  ASSERT_EQ(kept.size(), 1u);
  if (!before.empty()) {
    EXPECT_EQ(readAll(kept[0]), before);
  }

  errors_.clear();
  KeyValueStore reopened(file_, log_);
  EXPECT_EQ(reopened.getInt("plays", 0), 1);
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(keptFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest,
                         ::testing::Values(Damage::Garbage, Damage::ForeignSqlite, Damage::CorruptSchemaPage,
                                           Damage::Directory));

// A store of many keys, several pages long, with "diff" first in key order.
void writeManyKeys(const fs::path& file, engine::Log& log, const char* firstKey) {
  KeyValueStore store(file, log);
  store.setInt(firstKey, 2);
  for (int i = 0; i < 200; ++i) store.setInt("k" + std::to_string(1000 + i), i);
  store.setString("own_name", std::string(3000, 'n'));
}

// Copies into `file` each page of `twin` (a store built the same way but for
// one key's name) that holds `twinKey`, so that the table and its key index
// disagree while each page on its own is well formed.
void splicePagesHolding(const fs::path& file, const fs::path& twin, const std::string& twinKey, bool tablePageOnly) {
  std::string bytes = KeyValueStoreTest::readAll(file);
  const std::string other = KeyValueStoreTest::readAll(twin);
  ASSERT_EQ(bytes.size(), other.size());
  const std::size_t page = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  bool spliced = false;
  for (std::size_t at = page; at < bytes.size(); at += page) {
    if (other.substr(at, page).find(twinKey) == std::string::npos) continue;
    const bool tableLeaf = other[at] == 0x0d;
    if (tablePageOnly != tableLeaf) continue;
    bytes.replace(at, page, other, at, page);
    spliced = true;
  }
  ASSERT_TRUE(spliced);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

enum class Harm { TruncateByte, TruncatePage, TruncateHalf, TableDisagreesWithIndex, IndexDisagreesWithTable };

struct HarmCase {
  Harm harm;
  const char* name;
  const char* reason;  // part of the logged reason
};

class HarmedStoreTest : public KeyValueStoreTest, public ::testing::WithParamInterface<HarmCase> {};

// Each of these passes SQLite's quick check or fails only some reads: the
// store must still notice, keep the file aside and start afresh, and the next
// save must land in a clean file, not in the damaged one.
TEST_P(HarmedStoreTest, IsNoticedSetAsideAndTheNextSaveLandsInAFreshFile) {
  writeManyKeys(file_, log_, "diff");
  switch (GetParam().harm) {
    case Harm::TruncateByte:
      fs::resize_file(file_, fs::file_size(file_) - 1);
      break;
    case Harm::TruncatePage:
      fs::resize_file(file_, fs::file_size(file_) - 4096);
      break;
    case Harm::TruncateHalf:
      fs::resize_file(file_, fs::file_size(file_) / 2);
      break;
    case Harm::TableDisagreesWithIndex:
    case Harm::IndexDisagreesWithTable: {
      const fs::path twin = dir_ / "twin";
      writeManyKeys(twin, log_, "dixx");
      splicePagesHolding(file_, twin, "dixx", GetParam().harm == Harm::TableDisagreesWithIndex);
      fs::remove(twin);
      break;
    }
  }
  const std::string damaged = readAll(file_);
  {
    KeyValueStore store(file_, log_);
    EXPECT_TRUE(store.isPersistent());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("kept as"), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find(GetParam().reason), std::string::npos) << errors_[0];
    EXPECT_FALSE(store.hasKey("diff"));
    EXPECT_FALSE(store.hasKey("k1000"));
    store.setInt("diff", 0);
    EXPECT_TRUE(store.save());
  }
  auto kept = keptFiles();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(readAll(kept[0]), damaged);

  errors_.clear();
  KeyValueStore reopened(file_, log_);
  EXPECT_EQ(reopened.getInt("diff", -1), 0);
  EXPECT_TRUE(errors_.empty());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* rows = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM entries WHERE key = 'diff'", -1, &rows, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(rows, 0), 1) << "one row per key";
  sqlite3_finalize(rows);
  sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HarmedStoreTest,
    ::testing::Values(HarmCase{Harm::TruncateByte, "TruncateByte", "cut short"},
                      HarmCase{Harm::TruncatePage, "TruncatePage", "malformed"},
                      HarmCase{Harm::TruncateHalf, "TruncateHalf", "malformed"},
                      HarmCase{Harm::TableDisagreesWithIndex, "TableDisagreesWithIndex", "missing from index"},
                      HarmCase{Harm::IndexDisagreesWithTable, "IndexDisagreesWithTable", "missing from index"}),
    [](const auto& info) { return std::string(info.param.name); });

// Damage that appears while the game runs (another program, a failing disk)
// is found by the next save, which then goes to a fresh file with every
// setting the game holds.
TEST_F(KeyValueStoreTest, DamageFoundBySavingMovesTheFileAsideAndSavesEverythingAfresh) {
  writeManyKeys(file_, log_, "diff");
  KeyValueStore store(file_, log_);
  ASSERT_TRUE(store.isPersistent());
  {
    // Half the file gone, and the header's change counter moved so that the
    // open connection cannot trust its cached pages.
    std::string bytes = readAll(file_);
    bytes.resize(bytes.size() / 2);
    bytes[27] = static_cast<char>(bytes[27] + 1);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes;
  }
  store.setInt("quality", 2);
  EXPECT_TRUE(store.save());
  ASSERT_EQ(keptFiles().size(), 1u);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("kept as"), std::string::npos) << errors_[0];
  store.close();
  errors_.clear();
  KeyValueStore reopened(file_, log_);
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(reopened.getInt("quality", -1), 2);
  EXPECT_EQ(reopened.getInt("diff", -1), 2) << "what the game held is not lost";
  EXPECT_EQ(reopened.getInt("k1199", -1), 199);
}

// What a store opened without the rights to its file shows.
struct ShutOutStore {
  bool persistent = true;
  int diff = -1;
  int diffAfterWrite = -1;
  bool saved = true;
  char firstError[512] = {};
  int errors = 0;
};

// Opens the store as a user without rights to it. Root ignores file modes, so
// as root (the CI) the store is opened in a child that has become "nobody".
ShutOutStore openShutOut(const fs::path& file) {
  auto probe = [&file] {
    ShutOutStore out;
    engine::Log log;
    log.setEchoToStderr(false);
    log.addSink([&out](LogLevel level, std::string_view text) {
      if (level != LogLevel::Error) return;
      if (out.errors++ == 0) std::snprintf(out.firstError, sizeof out.firstError, "%.*s", int(text.size()), text.data());
    });
    KeyValueStore store(file, log);
    out.persistent = store.isPersistent();
    out.diff = store.getInt("diff", -1);
    store.setInt("diff", 0);
    out.diffAfterWrite = store.getInt("diff", -1);
    out.saved = store.save();
    return out;
  };
  if (::geteuid() != 0) return probe();
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    ShutOutStore out = probe();
    _exit(write(fds[1], &out, sizeof out) == static_cast<ssize_t>(sizeof out) ? 0 : 4);
  }
  close(fds[1]);
  ShutOutStore out;
  out.errors = -1;
  if (read(fds[0], &out, sizeof out) != static_cast<ssize_t>(sizeof out)) out.errors = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

// Permissions say nothing about the bytes: a file of another owner, or one
// whose mode shuts us out, may hold every setting intact for whoever can read
// it, so it stays where it is and this run keeps its settings in memory.
TEST_F(KeyValueStoreTest, AFileWeMayNotReadIsLeftInPlaceAndTheStoreRunsInMemory) {
  {
    KeyValueStore store(file_, log_);
    store.setInt("diff", 2);
  }
  const std::string before = readAll(file_);
  fs::permissions(dir_, fs::perms::all);
  fs::permissions(file_, fs::perms::none);
  const ShutOutStore seen = openShutOut(file_);
  EXPECT_FALSE(seen.persistent);
  ASSERT_EQ(seen.errors, 1);
  EXPECT_NE(std::string(seen.firstError).find("left as it is"), std::string::npos) << seen.firstError;
  EXPECT_NE(std::string(seen.firstError).find("in memory"), std::string::npos) << seen.firstError;
  EXPECT_EQ(seen.diff, -1);
  EXPECT_EQ(seen.diffAfterWrite, 0);
  EXPECT_FALSE(seen.saved);
  EXPECT_TRUE(keptFiles().empty());
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readAll(file_), before);
}

// A file we may read and write in a folder we may not write: the journal that
// every save needs cannot be made. The settings are used, changes stay in memory.
TEST_F(KeyValueStoreTest, AStoreInAFolderWeMayNotWriteIsReadAndLeftInPlace) {
  {
    KeyValueStore store(file_, log_);
    store.setInt("diff", 2);
  }
  fs::permissions(file_, fs::perms::all);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  if (::geteuid() != 0) fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  const ShutOutStore seen = openShutOut(file_);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_FALSE(seen.persistent);
  EXPECT_EQ(seen.diff, 2);
  ASSERT_EQ(seen.errors, 1);
  EXPECT_NE(std::string(seen.firstError).find("left as it is"), std::string::npos) << seen.firstError;
  EXPECT_TRUE(keptFiles().empty());
}

// A number too large for the game's ints must not come back wrapped (2^32+1
// as 1): it is left out with a warning, so the reader's default applies.
TEST_F(KeyValueStoreTest, AStoredIntBeyondThirtyTwoBitsIsIgnoredNotWrapped) {
  {
    KeyValueStore store(file_, log_);
    store.setInt("diff", 2);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE entries SET value = 4294967297 WHERE key = 'diff'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::vector<std::string> warnings;
  log_.addSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  KeyValueStore store(file_, log_);
  EXPECT_FALSE(store.hasKey("diff"));
  EXPECT_EQ(store.getInt("diff", 1), 1);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"diff\""), std::string::npos);
}

TEST_F(KeyValueStoreTest, AnEmptyFileIsTakenOverWithoutComplaint) {
  std::ofstream(file_, std::ios::binary).close();
  KeyValueStore store(file_, log_);
  EXPECT_TRUE(store.isPersistent());
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(keptFiles().empty());
}

TEST_F(KeyValueStoreTest, WithoutAUsableFolderTheStoreKeepsWorkingInMemory) {
  std::ofstream(dir_ / "a-file").close();
  KeyValueStore store(dir_ / "a-file" / "grell" / KeyValueStore::kFileName, log_);
  EXPECT_FALSE(store.isPersistent());
  EXPECT_EQ(errors_.size(), 1u);
  store.setInt("plays", 2);
  EXPECT_EQ(store.getInt("plays", 0), 2);
  EXPECT_FALSE(store.save());
  store.tick(100.0f);
  EXPECT_EQ(errors_.size(), 1u);
}

// SQLite writes this magic at the head of its rollback journal once the
// journal is complete and synced, just before it starts changing the file
// itself; from then until the commit, the journal is "hot".
bool journalIsHot(const fs::path& journal) {
  static const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  std::ifstream in(journal, std::ios::binary);
  char head[8];
  return in.read(head, 8) && std::memcmp(head, kMagic, 8) == 0;
}

// A child writes in a loop with explicit saves and is killed with SIGKILL:
// in some rounds right after a save it reported, in others while its next
// save is changing the file (its journal is hot). The file must then open
// cleanly and hold one complete save no older than the last one reported.
TEST_F(KeyValueStoreTest, KillingAWriterMidSaveLeavesAReadableStoreWithEveryCompletedSave) {
  std::string blob(256 * 1024, 'g');  // long enough that a save spans many pages
  const fs::path journal(file_.string() + "-journal");
  int killedMidWrite = 0;
  int midWriteRounds = 0;
  for (int round = 0; round < 16; ++round) {
    const int acks = 1 + round % 5;
    const bool waitForJournal = round % 2 == 1;
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      engine::Log childLog;
      childLog.setEchoToStderr(false);
      KeyValueStore store(file_, childLog);
      for (int i = 1;; ++i) {
        std::snprintf(blob.data(), 12, "%011d", i);
        store.setInt("first", i);
        store.setString("blob", blob);
        store.setFloat("middle", static_cast<float>(i));
        store.setInt("last", i);
        if (store.save() && write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
      }
    }
    close(fds[1]);
    int lastAcked = 0;
    for (int got = 0; got < acks; ++got) {
      ASSERT_EQ(read(fds[0], &lastAcked, sizeof lastAcked), static_cast<ssize_t>(sizeof lastAcked));
    }
    if (waitForJournal) {
      ++midWriteRounds;
      // The child never stops saving, so a hot journal shows up within a save
      // or two; acks that arrive meanwhile still count as completed saves.
      // The child is stopped as soon as the journal is seen hot and looked at
      // again, so a save that finished in between (a loaded machine) is let go
      // on rather than counted as interrupted.
      fcntl(fds[0], F_SETFL, O_NONBLOCK);
      for (long polls = 0; polls < 1'000'000; ++polls) {
        int acked;
        if (read(fds[0], &acked, sizeof acked) == static_cast<ssize_t>(sizeof acked)) lastAcked = acked;
        if (!journalIsHot(journal)) continue;
        kill(pid, SIGSTOP);
        int stopped = 0;
        ASSERT_EQ(waitpid(pid, &stopped, WUNTRACED), pid);
        if (journalIsHot(journal)) break;
        kill(pid, SIGCONT);
      }
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    int acked;
    while (read(fds[0], &acked, sizeof acked) == static_cast<ssize_t>(sizeof acked)) lastAcked = acked;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    if (waitForJournal && journalIsHot(journal)) ++killedMidWrite;

    KeyValueStore store(file_, log_);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_TRUE(keptFiles().empty());
    int first = store.getInt("first", -1);
    EXPECT_GE(first, lastAcked);
    EXPECT_EQ(store.getInt("last", -2), first);
    EXPECT_EQ(store.getFloat("middle", -3.0f), static_cast<float>(first));
    std::snprintf(blob.data(), 12, "%011d", first);
    EXPECT_EQ(store.getString("blob"), blob);
    EXPECT_FALSE(journalIsHot(journal));  // the interrupted save was rolled back
  }
  // Most mid-write rounds must really have interrupted a transaction, or the
  // rollback path went untested.
  EXPECT_GE(killedMidWrite * 2, midWriteRounds) << killedMidWrite << " of " << midWriteRounds;
}

struct DataDirCase {
  const char* overrideDir;
  const char* xdg;
  const char* home;
  const char* expected;
};

class DataDirectoryTest : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(DataDirectoryTest, Resolves) {
  const DataDirCase& c = GetParam();
  EXPECT_EQ(engine::resolveDataDirectory(c.overrideDir, c.xdg, c.home), fs::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataDirectoryTest,
    ::testing::Values(DataDirCase{"", "/xdg/data", "/home/p", "/xdg/data/grell"},
                      DataDirCase{"", nullptr, "/home/p", "/home/p/.local/share/grell"},
                      DataDirCase{"", "", "/home/p", "/home/p/.local/share/grell"},
                      DataDirCase{"", "relative/data", "/home/p", "/home/p/.local/share/grell"},
                      DataDirCase{"saves", "/xdg/data", "/home/p", "saves"},
                      DataDirCase{"", nullptr, nullptr, ""}));

}  // namespace
