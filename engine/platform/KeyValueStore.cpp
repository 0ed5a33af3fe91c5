#include "engine/platform/KeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>

#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Written into the SQLite header so that a file is recognised as ours even
// before its tables are read ("GRLL").
constexpr int kApplicationId = 0x47524C4C;
constexpr int kSchemaVersion = 1;

enum StoredType : int { kTypeInt = 0, kTypeFloat = 1, kTypeString = 2 };

// One prepared statement; every value goes in through a bound parameter.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  void bindText(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bindInt(int index, long long v) { sqlite3_bind_int64(stmt_, index, v); }
  void bindDouble(int index, double v) { sqlite3_bind_double(stmt_, index, v); }
  int step() { return sqlite3_step(stmt_); }
  /// Runs a statement that returns no rows.
  bool run() { return ok() && step() == SQLITE_DONE; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool fitsInt(long long v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

std::string errorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "cannot allocate a connection"; }

// Only these say the bytes of the file are wrong. Permission, locking and I/O
// faults say nothing about the file, which may hold the player's settings
// intact: such a file is left where it is.
bool isDamageCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// UTC, so that the name of a kept file does not depend on the machine's zone.
std::string timestampSuffix() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &utc);
  return buffer;
}

// SQLite keeps a hot journal or a write-ahead log beside the file; they belong
// to it and must move with it, or a new file at the old name would inherit them.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

std::filesystem::path withSuffix(const std::filesystem::path& p, std::string_view suffix) {
  std::filesystem::path out = p;
  out += std::string(suffix);
  return out;
}

// An SQLite file is always a whole number of pages, and its header records how
// many when the count is current. A file that falls short was cut (a full
// disk, a copy that stopped): the lost bytes may hold any page, and a lost
// byte of a value slips past every check SQLite makes, so the size is checked
// first. Returns the reason, or empty when the size fits.
std::string truncation(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size < 100) return {};
  unsigned char h[100];
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {};
  if (std::memcmp(h, "SQLite format 3", 16) != 0) return {};
  auto be32 = [&](int at) {
    return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) | h[at + 3];
  };
  std::uintmax_t pageSize = (std::uint32_t{h[16]} << 8) | h[17];
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return {};  // SQLite itself rejects this header
  const bool countIsCurrent = be32(24) == be32(92);
  const std::uintmax_t pages = be32(28);
  if (size % pageSize != 0 || (countIsCurrent && size < pages * pageSize)) {
    return "cut short: " + std::to_string(size) + " bytes, not " +
           std::to_string(countIsCurrent ? pages * pageSize : (size / pageSize + 1) * pageSize);
  }
  return {};
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) { open(); }

KeyValueStore::~KeyValueStore() { close(); }

std::filesystem::path KeyValueStore::fileIn(const std::filesystem::path& directory) { return directory / kFileName; }

void KeyValueStore::open() {
  if (file_.empty()) {
    log_.warning("Key-value store: no data directory; settings are kept in memory only");
    return;
  }
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) {
    log_.error("Key-value store: cannot create " + file_.parent_path().string() + " (" + ec.message() +
               "); settings are kept in memory only");
    return;
  }

  std::string reason;
  bool exists = std::filesystem::exists(file_, ec) || std::filesystem::is_symlink(file_, ec);
  if (exists && std::filesystem::is_directory(file_, ec)) {
    if (!moveAside("a folder, not a file")) return;
    exists = false;
  }
  if (exists && ::access(file_.c_str(), R_OK | W_OK) != 0) {
    // Another owner or a mode that shuts us out: the file may be fine, and
    // moving it would lose it for whoever can read it.
    const std::string why = std::error_code(errno, std::generic_category()).message();
    log_.error("Key-value store: cannot read and write " + file_.string() + " (" + why +
               "); the file is left as it is and settings are kept in memory only");
    return;
  }
  if (exists) {
    OpenResult result = openExisting(reason);
    if (result == OpenResult::Ok) return;
    if (result == OpenResult::Failed) {
      // Locked by another process or an I/O fault: the file may be fine, so it
      // is left alone and this run plays from memory, with what could be read.
      log_.error("Key-value store: cannot use " + file_.string() + " (" + reason +
                 "); the file is left as it is and settings are kept in memory only");
      return;
    }
    values_.clear();
    if (!moveAside(reason)) return;
  }
  if (!createFresh(reason)) {
    closeDatabase();
    log_.error("Key-value store: cannot create " + file_.string() + " (" + reason +
               "); settings are kept in memory only");
  }
}

KeyValueStore::OpenResult KeyValueStore::openExisting(std::string& reason) {
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    reason = errorText(db_);
    closeDatabase();
    return isDamageCode(rc) ? OpenResult::Foreign : OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 250);

  // The first statement reads the header (and rolls back a hot journal left by
  // a crash); a file that is not SQLite fails here.
  auto pragmaInt = [&](const char* sql, int& out) -> int {
    Statement s(db_, sql);
    if (!s.ok()) return sqlite3_errcode(db_);
    int r = s.step();
    if (r == SQLITE_ROW) {
      out = sqlite3_column_int(s.get(), 0);
      return SQLITE_OK;
    }
    return r == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
  };
  auto fail = [&](int code) {
    reason = errorText(db_);
    closeDatabase();
    return isDamageCode(code) ? OpenResult::Foreign : OpenResult::Failed;
  };

  int appId = 0, version = 0, tables = 0;
  if (int r = pragmaInt("PRAGMA application_id", appId); r != SQLITE_OK) return fail(r);
  if (int r = pragmaInt("PRAGMA user_version", version); r != SQLITE_OK) return fail(r);
  if (int r = pragmaInt("SELECT count(*) FROM sqlite_master", tables); r != SQLITE_OK) return fail(r);

  // Only now: the reads above rolled back any save a crash interrupted, which
  // may have left the file shorter than its new header says.
  if (std::string cut = truncation(file_); !cut.empty()) {
    reason = cut;
    closeDatabase();
    return OpenResult::Foreign;
  }
  if (appId == 0 && tables == 0) {
    // An empty file or an empty database: nothing to keep, make it ours.
    closeDatabase();
    return createFresh(reason) ? OpenResult::Ok : OpenResult::Failed;
  }
  if (appId != kApplicationId || version != kSchemaVersion) {
    reason = appId != kApplicationId ? "not a store of this game" : "unknown store version " + std::to_string(version);
    closeDatabase();
    return OpenResult::Foreign;
  }

  {
    // The full check, not the quick one: only it compares each index with its
    // table, and a key index that lost an entry passes the quick check while
    // every later save writes a second row for the same key. The store is a
    // few pages, so the full check costs next to nothing.
    Statement check(db_, "PRAGMA integrity_check(1)");
    if (!check.ok()) return fail(sqlite3_errcode(db_));
    int r = check.step();
    if (r != SQLITE_ROW) return fail(sqlite3_errcode(db_));
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (text == nullptr || std::string_view(text) != "ok") {
      reason = std::string("integrity check: ") + (text ? text : "no answer");
      closeDatabase();
      return OpenResult::Foreign;
    }
  }

  exec(db_, "PRAGMA synchronous=FULL");

  Statement rows(db_, "SELECT key, type, value FROM entries");
  if (!rows.ok()) {
    reason = errorText(db_);
    closeDatabase();
    return OpenResult::Foreign;
  }
  int r;
  while ((r = rows.step()) == SQLITE_ROW) {
    sqlite3_stmt* s = rows.get();
    auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    int type = sqlite3_column_int(s, 1);
    int storage = sqlite3_column_type(s, 2);
    if (type == kTypeInt && storage == SQLITE_INTEGER && fitsInt(sqlite3_column_int64(s, 2))) {
      values_[key] = static_cast<int>(sqlite3_column_int64(s, 2));
    } else if (type == kTypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
      values_[key] = static_cast<float>(sqlite3_column_double(s, 2));
    } else if (type == kTypeFloat && storage == SQLITE_NULL) {
      values_[key] = std::nanf("");  // SQLite stores a NaN as NULL
    } else if (type == kTypeString && storage == SQLITE_TEXT) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
      values_[key] = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
    } else {
      log_.warning("Key-value store: ignoring the malformed entry \"" + key + "\"");
    }
  }
  if (r != SQLITE_DONE) {
    values_.clear();
    return fail(sqlite3_errcode(db_));
  }
  return probeWrite(reason);
}

// Some damage shows only when pages are written (a broken free list, an index
// entry pointing at no row), and a read-only file or folder only when the
// journal is created. A write that touches the key index, rolled back, finds
// both before the player's first change is lost to them.
KeyValueStore::OpenResult KeyValueStore::probeWrite(std::string& reason) {
  bool ok = exec(db_, "BEGIN IMMEDIATE") &&
            exec(db_, "INSERT OR REPLACE INTO entries (key, type, value) SELECT key, type, value FROM entries") &&
            exec(db_, "INSERT INTO entries (key, type, value) VALUES (x'00', 0, 0)") &&
            exec(db_, "DELETE FROM entries WHERE key = x'00'");
  if (ok) {
    exec(db_, "ROLLBACK");
    return OpenResult::Ok;
  }
  const int code = sqlite3_extended_errcode(db_);
  reason = "writing: " + errorText(db_);
  exec(db_, "ROLLBACK");
  closeDatabase();
  return isDamageCode(code) ? OpenResult::Foreign : OpenResult::Failed;
}

bool KeyValueStore::createFresh(std::string& reason) {
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    reason = errorText(db_);
    closeDatabase();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 250);
  // Rollback journal with full syncs: a committed save survives a power cut,
  // an interrupted one is rolled back at the next open.
  bool ok = exec(db_, "PRAGMA journal_mode=DELETE") && exec(db_, "PRAGMA synchronous=FULL") &&
            exec(db_, "BEGIN IMMEDIATE") &&
            exec(db_,
                 "CREATE TABLE IF NOT EXISTS entries ("
                 " key TEXT PRIMARY KEY NOT NULL,"
                 " type INTEGER NOT NULL,"
                 " value)") &&
            exec(db_, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str()) &&
            exec(db_, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str()) && exec(db_, "COMMIT");
  if (!ok) {
    reason = errorText(db_);
    exec(db_, "ROLLBACK");
    return false;
  }
  return true;
}

bool KeyValueStore::moveAside(const std::string& reason) {
  std::filesystem::path target = withSuffix(file_, ".broken-" + timestampSuffix());
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(target, ec); ++n) {
    target = withSuffix(file_, ".broken-" + timestampSuffix() + "-" + std::to_string(n));
  }
  std::filesystem::rename(file_, target, ec);
  if (ec) {
    log_.error("Key-value store: " + file_.string() + " is unusable (" + reason + ") and cannot be moved aside (" +
               ec.message() + "); settings are kept in memory only");
    return false;
  }
  for (const char* suffix : kCompanionSuffixes) {
    std::filesystem::path companion = withSuffix(file_, suffix);
    if (std::filesystem::exists(companion, ec)) {
      std::filesystem::rename(companion, withSuffix(target, suffix), ec);
      if (ec) std::filesystem::remove(companion, ec);
    }
  }
  log_.error("Key-value store: " + file_.string() + " is unusable (" + reason + "); kept as " + target.string() +
             ", starting from defaults");
  return true;
}

void KeyValueStore::closeDatabase() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void KeyValueStore::close() {
  if (db_ != nullptr && hasUnsavedChanges()) save();
  closeDatabase();
}

void KeyValueStore::put(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  dirtyKeys_.emplace(key);
}

const KeyValueStore::Value* KeyValueStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void KeyValueStore::setInt(std::string_view key, int value) { put(key, value); }
void KeyValueStore::setFloat(std::string_view key, float value) { put(key, value); }
void KeyValueStore::setString(std::string_view key, std::string_view value) { put(key, std::string(value)); }

int KeyValueStore::getInt(std::string_view key, int defaultValue) const {
  const Value* v = find(key);
  return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : defaultValue;
}

float KeyValueStore::getFloat(std::string_view key, float defaultValue) const {
  const Value* v = find(key);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : defaultValue;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = find(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(defaultValue);
}

bool KeyValueStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

void KeyValueStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirtyKeys_.emplace(key);
}

void KeyValueStore::deleteAll() {
  values_.clear();
  dirtyKeys_.clear();
  clearAll_ = true;
}

bool KeyValueStore::save() {
  unsavedSeconds_ = 0.0f;
  if (db_ == nullptr) return false;
  if (!hasUnsavedChanges()) return true;

  auto failed = [&](const std::string& what) {
    std::string message = errorText(db_);
    const int code = sqlite3_extended_errcode(db_);
    exec(db_, "ROLLBACK");
    if (isDamageCode(code) && !retryingInFreshFile_) return saveToFreshFile("saving found " + message);
    // A full disk would otherwise repeat this line every few seconds.
    if (!saveFailureLogged_) log_.error("Key-value store: saving " + file_.string() + " failed at " + what + " (" + message + ")");
    saveFailureLogged_ = true;
    return false;
  };

  if (!exec(db_, "BEGIN IMMEDIATE")) return failed("begin");
  if (clearAll_ && !exec(db_, "DELETE FROM entries")) return failed("delete all");
  {
    Statement upsert(db_, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)");
    Statement remove(db_, "DELETE FROM entries WHERE key = ?1");
    if (!upsert.ok() || !remove.ok()) return failed("prepare");
    for (const std::string& key : dirtyKeys_) {
      const Value* v = find(key);
      Statement& s = v ? upsert : remove;
      sqlite3_reset(s.get());
      sqlite3_clear_bindings(s.get());
      s.bindText(1, key);
      if (v) {
        if (auto* i = std::get_if<int>(v)) {
          s.bindInt(2, kTypeInt);
          s.bindInt(3, *i);
        } else if (auto* f = std::get_if<float>(v)) {
          s.bindInt(2, kTypeFloat);
          s.bindDouble(3, *f);
        } else {
          s.bindInt(2, kTypeString);
          s.bindText(3, std::get<std::string>(*v));
        }
      }
      if (s.step() != SQLITE_DONE) return failed("key \"" + key + "\"");
    }
  }
  if (!exec(db_, "COMMIT")) return failed("commit");
  dirtyKeys_.clear();
  clearAll_ = false;
  if (saveFailureLogged_) log_.info("Key-value store: saving works again");
  saveFailureLogged_ = false;
  return true;
}

// Damage found while saving: the file cannot be trusted with the next save
// either, so it is kept aside and everything in memory goes to a new file.
bool KeyValueStore::saveToFreshFile(const std::string& reason) {
  closeDatabase();
  if (!moveAside(reason)) return false;
  std::string why;
  if (!createFresh(why)) {
    closeDatabase();
    log_.error("Key-value store: cannot create " + file_.string() + " (" + why + "); settings are kept in memory only");
    return false;
  }
  clearAll_ = false;
  dirtyKeys_.clear();
  for (const auto& [key, value] : values_) dirtyKeys_.insert(key);
  retryingInFreshFile_ = true;
  const bool saved = save();
  retryingInFreshFile_ = false;
  return saved;
}

int KeyValueStore::getIntInRange(std::string_view key, int lo, int hi, int defaultValue) const {
  const Value* v = find(key);
  if (!v || !std::holds_alternative<int>(*v)) return defaultValue;
  const int stored = std::get<int>(*v);
  if (stored >= lo && stored <= hi) return stored;
  log_.warning("Key-value store: \"" + std::string(key) + "\" holds " + std::to_string(stored) + ", outside " +
               std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(defaultValue));
  return defaultValue;
}

float KeyValueStore::getFloatInRange(std::string_view key, float lo, float hi, float defaultValue) const {
  const Value* v = find(key);
  if (!v || !std::holds_alternative<float>(*v)) return defaultValue;
  const float stored = std::get<float>(*v);
  if (std::isfinite(stored) && stored >= lo && stored <= hi) return stored;
  log_.warning("Key-value store: \"" + std::string(key) + "\" holds " + std::to_string(stored) + ", outside " +
               std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(defaultValue));
  return defaultValue;
}

void KeyValueStore::tick(float unscaledSeconds) {
  if (!hasUnsavedChanges() || db_ == nullptr) {
    unsavedSeconds_ = 0.0f;
    return;
  }
  if (unscaledSeconds > 0.0f) unsavedSeconds_ += unscaledSeconds;
  if (unsavedSeconds_ >= saveInterval_) save();
}

void KeyValueStore::setSaveInterval(float seconds) {
  if (seconds > 0.0f) saveInterval_ = seconds;
}

}  // namespace engine
