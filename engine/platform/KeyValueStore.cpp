#include "engine/platform/KeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <system_error>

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

std::string errorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "cannot allocate a connection"; }

bool isDamageCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN ||
         primary == SQLITE_FORMAT || primary == SQLITE_PERM;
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
  if (exists) {
    OpenResult result = openExisting(reason);
    if (result == OpenResult::Ok) return;
    if (result == OpenResult::Failed) {
      // Locked by another process or an I/O fault: the file may be fine, so it
      // is left alone and this run plays from memory.
      log_.error("Key-value store: cannot open " + file_.string() + " (" + reason +
                 "); settings are kept in memory only");
      return;
    }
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
    Statement check(db_, "PRAGMA quick_check");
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
    if (type == kTypeInt && storage == SQLITE_INTEGER) {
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
  return OpenResult::Ok;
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
    exec(db_, "ROLLBACK");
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
