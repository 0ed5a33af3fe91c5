#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class Log;

// The player's persistent settings and counters: ints, floats and strings by
// key, kept in an SQLite file. Writes change memory only; they reach the file
// at an explicit save(), at the store's own periodic save (tick) and when the
// store is closed or destroyed. Each save is one transaction, so a crash
// loses at most the writes made since the last completed save and never
// leaves a half-written file.
//
// A file that is not ours (not SQLite, damaged, or SQLite without our schema
// marker) is renamed aside with a timestamp and the reason is logged; the
// store starts empty in a fresh file: a bad file must never stop the game
// from starting. Damage is looked for with the full integrity check and a
// rolled-back write when the file opens, and again whenever a save fails on
// it. A file that may be fine but cannot be used (no permission, locked, a
// read-only folder) is left in place and the store keeps working in memory.
//
// Main thread only.
class KeyValueStore {
 public:
  /// File name of the store inside the data directory.
  static constexpr const char* kFileName = "store.sqlite3";
  /// Default time between the store's own saves while it holds unsaved writes. [Units: s]
  static constexpr float kDefaultSaveInterval = 3.0f;

  /// Opens or creates the store file `file` (its folder is created if needed).
  /// An empty path gives a store in memory only.
  KeyValueStore(std::filesystem::path file, Log& log);
  /// Saves unsaved writes, then closes the file.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// `directory`/kFileName.
  static std::filesystem::path fileIn(const std::filesystem::path& directory);

  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  /// The stored value, or `defaultValue` when the key is absent or holds another type.
  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

  /// As getInt/getFloat, but a stored value outside lo..hi (or not finite) is
  /// logged as a warning and `defaultValue` is returned instead.
  int getIntInRange(std::string_view key, int lo, int hi, int defaultValue) const;
  float getFloatInRange(std::string_view key, float lo, float hi, float defaultValue) const;

  /// True when the key holds a value of any type.
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  /// Writes every unsaved change now, in one transaction. Returns true when the
  /// file holds everything; false when the store is in memory only or the write
  /// failed (the changes stay pending and are tried again later).
  bool save();

  /// Advances the periodic save; call once per frame with the frame's unscaled
  /// time, so that saving goes on while the game is paused. [Units: s]
  void tick(float unscaledSeconds);

  /// Saves and closes the file; later writes stay in memory only.
  void close();

  /// [Units: s] [Limits: > 0]
  void setSaveInterval(float seconds);
  float saveInterval() const { return saveInterval_; }

  bool hasUnsavedChanges() const { return clearAll_ || !dirtyKeys_.empty(); }
  /// True while the store is backed by its file.
  bool isPersistent() const { return db_ != nullptr; }
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  enum class OpenResult { Ok, Foreign, Failed };

  void open();
  OpenResult openExisting(std::string& reason);
  bool createFresh(std::string& reason);
  OpenResult probeWrite(std::string& reason);
  bool moveAside(const std::string& reason);
  bool saveToFreshFile(const std::string& reason);
  void closeDatabase();
  void put(std::string_view key, Value value);
  const Value* find(std::string_view key) const;

  std::filesystem::path file_;
  Log& log_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> dirtyKeys_;
  bool clearAll_ = false;
  float saveInterval_ = kDefaultSaveInterval;
  float unsavedSeconds_ = 0.0f;
  bool saveFailureLogged_ = false;
  bool retryingInFreshFile_ = false;
};

}  // namespace engine
