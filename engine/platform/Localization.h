#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// Terms and their texts by language, read from the tables (*.tsv) of a
// content folder. The table format is described in the header comment of
// content/localisation/messages.tsv: UTF-8, tab-separated, first row
// "Key<TAB>English<TAB>Spanish<TAB>...", one row per term, "\t", "\n" and
// "\\" as escapes, lines starting with "#" are comments.
//
// translate(term):
// - a term of the tables gives its text in the current language; an empty
//   cell falls back to the first language of the tables (warned once);
// - a composed term, one that is not in the tables but is a term of the tables
//   followed by optional blanks and a decimal number (as the game builds
//   "skeleton_set_object 3" or "elevator_items_amount0"), gives the prefix's
//   text, one blank and the number; when the same term fits several prefixes
//   the longest wins; blanks with no number give the prefix's text alone;
// - any other term gives the term itself and logs a warning once per term;
// - an empty term gives an empty text.
// Texts are returned as written: placeholders such as "{0}" are for the caller.
//
// Listeners are told after the current language changes and after a load, so
// that texts on screen can be written again. Main thread only.
class Localization {
 public:
  using Listener = std::function<void()>;

  explicit Localization(Log& log);

  /// Reads every *.tsv file of `directory` (in file-name order), replacing what
  /// was loaded before. Rows that break the format are reported (log and
  /// problems()) and read as well as they can be. Returns true when at least
  /// one language was loaded. The current language is kept if it still exists,
  /// else it becomes the first language.
  bool load(const std::filesystem::path& directory);

  /// Format problems found by the last load, one line each ("file:line: ...").
  const std::vector<std::string>& problems() const { return problems_; }

  /// Language names in table order ("English", "Spanish", "Chinese").
  const std::vector<std::string>& languages() const { return languages_; }
  /// Empty until a table with at least one language has been loaded.
  const std::string& currentLanguage() const { return current_; }
  /// Switches to the language named exactly `name`. An unknown name logs a
  /// warning and changes nothing. Returns whether `name` is now current.
  bool setLanguage(std::string_view name);

  std::string translate(std::string_view term) const;

  /// Whether the tables hold `term` itself (composed terms do not count).
  bool hasTerm(std::string_view term) const;
  /// The cell of `term` in `language` exactly as the table holds it, or
  /// nothing when the term or the language is unknown.
  std::optional<std::string> text(std::string_view term, std::string_view language) const;
  /// Every term of the tables, sorted.
  std::vector<std::string> terms() const;

  /// Adds a listener; returns its id for unsubscribe().
  int subscribe(Listener listener);
  void unsubscribe(int id);

 private:
  struct Subscription {
    int id;
    Listener listener;
  };

  void readTable(const std::filesystem::path& file);
  void problem(const std::string& line);
  int languageIndex(std::string_view name) const;
  const std::string* cellFor(const std::string& term, const std::vector<std::string>& cells) const;
  void notify();
  void warnOnce(const std::string& what) const;

  Log& log_;
  std::vector<std::string> languages_;
  std::string current_;
  int currentIndex_ = -1;
  std::map<std::string, std::vector<std::string>, std::less<>> table_;
  std::vector<std::string> problems_;
  std::vector<Subscription> subscriptions_;
  int nextSubscription_ = 1;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
