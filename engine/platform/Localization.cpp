/*
 * Turns a folder of tab-separated tables into one in-memory table of terms with a text per
 * language, and looks terms up in the current language. load() rebuilds everything: readTable()
 * merges each file into languages_ and table_, then the current language is chosen and subscribers
 * are notified. translate() falls back from the current language to the first one, then to the
 * term itself, so a caller gets something to show even with no tables loaded. Faults in a table
 * are collected by problem() and faults met during lookup go through warnOnce(); neither throws.
 */
#include "engine/platform/Localization.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The cells are views into line, so its buffer must outlive them. N tabs give N + 1 cells, empty
// ones included: "a", two tabs and "b" give "a", "" and "b". Even an empty line gives one cell,
// which is why callers may use front() unchecked.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      cells.push_back(line.substr(start));
      return cells;
    }
    cells.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// Translators' editors turn tabs and newlines inside a cell into structure, so
// they are written as "\t" and "\n"; "\\" is a backslash.
std::string unescape(std::string_view cell, std::string& error) {
  std::string out;
  out.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    char c = cell[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 == cell.size()) {
      error = "a lone backslash ends the cell (write \\\\ for a backslash)";
      out += c;
      break;
    }
    // Taking the escaped character together with its backslash keeps pairs apart: two backslashes
    // followed by "n" give one backslash and an "n", not a newline.
    char next = cell[++i];
    switch (next) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case '\\': out += '\\'; break;
      default:
        // Not fatal: the caller reports the message and still uses the text. A later fault in the
        // same cell overwrites an earlier one, and error is left untouched when the cell is good,
        // so the caller must pass it in empty.
        error = std::string("unknown escape \\") + next + " (kept as written)";
        out += c;
        out += next;
    }
  }
  return out;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when the bytes there
// are not one (overlong forms, surrogates, values past the Unicode range).
std::size_t utf8SequenceAt(std::string_view s, std::size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  std::size_t extra;
  unsigned long cp;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // i + extra is the index of the last byte needed; a sequence cut off by the end of the text is
  // rejected before the loop reads past it.
  if (i + extra >= s.size()) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits. For E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (cc & 0x3F);
  }
  // The bit patterns alone admit longer spellings of small values: C0 80 would decode to 0, below
  // the 0x80 that a two-byte form must reach.
  if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return extra + 1;
}

// Every byte that starts no well-formed sequence becomes U+FFFD, so that a
// text never carries bytes the font, the event log or the JSON writer cannot
// take. Returns false when nothing needed replacing.
bool repairUtf8(std::string_view s, std::string& out) {
  out.clear();
  bool repaired = false;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = utf8SequenceAt(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      repaired = true;
      // Advances by one byte only, so a good character right after a bad byte survives: E2 82 41
      // becomes two U+FFFD and then "A".
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return repaired;
}

bool isBlank(char c) { return c == ' '; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

Localization::Localization(Log& log) : log_(log) {}

bool Localization::load(const std::filesystem::path& directory) {
  // The language is remembered by name because its index may differ once the tables are read
  // again.
  std::string previous = current_;
  languages_.clear();
  table_.clear();
  problems_.clear();
  current_.clear();
  currentIndex_ = -1;

  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".tsv" && it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) problem(directory.string() + ": cannot read the folder (" + ec.message() + ")");
  // Directory order is unspecified. Sorting fixes which file comes first, and with it the order of
  // languages_, the fallback language and which of two duplicate keys wins.
  std::sort(files.begin(), files.end());
  if (files.empty() && !ec) problem(directory.string() + ": no localisation tables (*.tsv)");
  for (const auto& file : files) readTable(file);

  // A row is sized to the languages known when it was read. If a later file adds a third language,
  // earlier rows still have two cells; the padding gives every row one cell per language, which
  // text() relies on when it indexes without a check.
  for (auto& [term, cells] : table_) cells.resize(languages_.size());

  int keep = languageIndex(previous);
  currentIndex_ = keep >= 0 ? keep : (languages_.empty() ? -1 : 0);
  if (currentIndex_ >= 0) current_ = languages_[static_cast<std::size_t>(currentIndex_)];
  notify();
  return !languages_.empty();
}

void Localization::problem(const std::string& line) {
  problems_.push_back(line);
  log_.warning("Localisation table " + line);
}

void Localization::readTable(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem(file.string() + ": cannot be read");
    return;
  }
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A leading byte order mark would become part of the first cell, which would then not equal
  // "Key".
  if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
  const std::string name = file.string();

  // Columns of this file mapped to the merged language list.
  std::vector<int> columnLanguage;
  bool haveHeader = false;
  std::istringstream lines(content);
  std::string raw;
  std::string repaired;
  int lineNumber = 0;
  while (std::getline(lines, raw)) {
    ++lineNumber;
    std::string_view line(raw);
    // The file is read in binary mode, so CRLF line ends leave a '\r' that would otherwise stick
    // to the last language name or text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::string where = name + ":" + std::to_string(lineNumber) + ": ";
    if (repairUtf8(line, repaired)) {
      problem(where + "the line is not valid UTF-8; each bad byte is shown as U+FFFD");
      // repaired is declared outside the loop because line, and the cells cut from it, now point
      // into it.
      line = repaired;
    }
    std::vector<std::string_view> cells = splitTabs(line);

    if (!haveHeader) {
      haveHeader = true;
      if (cells.front() != "Key") {
        problem(where + "the first row must start with \"Key\"; the file is skipped");
        return;
      }
      // All header names are checked before languages_ is touched, so a rejected file leaves no
      // language behind.
      for (std::size_t c = 1; c < cells.size(); ++c) {
        std::string_view language = trimBlanks(cells[c]);
        if (language.empty()) {
          problem(where + "column " + std::to_string(c + 1) + " has no language name; the file is skipped");
          return;
        }
        for (std::size_t d = 1; d < c; ++d) {
          if (trimBlanks(cells[d]) == language) {
            problem(where + "the language \"" + std::string(language) + "\" appears twice; the file is skipped");
            return;
          }
        }
      }
      // Filler for the key column, so that columnLanguage and cells share indices; the loops over
      // texts start at 1 and never use it. With languages_ holding A, B, a header "Key, B, A"
      // gives -1, 1, 0.
      columnLanguage.push_back(-1);
      for (std::size_t c = 1; c < cells.size(); ++c) {
        std::string language(trimBlanks(cells[c]));
        int index = languageIndex(language);
        if (index < 0) {
          languages_.push_back(language);
          index = static_cast<int>(languages_.size()) - 1;
        }
        columnLanguage.push_back(index);
      }
      continue;
    }

    // The row is still used: missing cells stay empty and surplus ones are dropped by the loop
    // bounds below.
    if (cells.size() != columnLanguage.size()) {
      problem(where + "expected " + std::to_string(columnLanguage.size()) + " columns, found " +
              std::to_string(cells.size()));
    }
    std::string error;
    std::string key = unescape(cells.front(), error);
    if (!error.empty()) problem(where + "key: " + error);
    std::string_view trimmed = trimBlanks(key);
    if (trimmed.size() != key.size()) {
      problem(where + "the key \"" + key + "\" has blanks around it; they are ignored");
      key = std::string(trimmed);
    }
    if (key.empty()) {
      problem(where + "a row without a key is skipped");
      continue;
    }
    // Keys are compared after unescaping and trimming, and against the rows of files read earlier
    // too.
    if (table_.find(key) != table_.end()) {
      problem(where + "the key \"" + key + "\" is defined again; the first definition is kept");
      continue;
    }
    std::vector<std::string> texts(languages_.size());
    for (std::size_t c = 1; c < cells.size() && c < columnLanguage.size(); ++c) {
      error.clear();
      texts[static_cast<std::size_t>(columnLanguage[c])] = unescape(cells[c], error);
      if (!error.empty()) {
        problem(where + "\"" + key + "\", " + languages_[static_cast<std::size_t>(columnLanguage[c])] + ": " + error);
      }
    }
    table_.emplace(std::move(key), std::move(texts));
  }
  if (!haveHeader) problem(name + ": no header row");
}

int Localization::languageIndex(std::string_view name) const {
  for (std::size_t i = 0; i < languages_.size(); ++i) {
    if (languages_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool Localization::setLanguage(std::string_view name) {
  int index = languageIndex(name);
  if (index < 0) {
    log_.warning("Localisation: unknown language \"" + std::string(name) + "\"; the language stays \"" + current_ +
                 "\"");
    return false;
  }
  // Choosing the language already in use succeeds without running the listeners.
  if (index == currentIndex_) return true;
  currentIndex_ = index;
  current_ = languages_[static_cast<std::size_t>(index)];
  notify();
  return true;
}

void Localization::warnOnce(const std::string& what) const {
  if (warned_.insert(what).second) log_.warning(what);
}

// Expects a loaded language, which translate() checks first. An empty cell counts as missing. The
// returned pointer refers into the table, so it must be used before the next load().
const std::string* Localization::cellFor(const std::string& term, const std::vector<std::string>& cells) const {
  const auto current = static_cast<std::size_t>(currentIndex_);
  if (current < cells.size() && !cells[current].empty()) return &cells[current];
  if (!cells.empty() && !cells.front().empty()) {
    warnOnce("Localisation: the term \"" + term + "\" has no " + current_ + " text; using " + languages_.front());
    return &cells.front();
  }
  warnOnce("Localisation: the term \"" + term + "\" has no text");
  return nullptr;
}

std::string Localization::translate(std::string_view term) const {
  if (term.empty()) return {};
  if (currentIndex_ >= 0) {
    if (auto it = table_.find(term); it != table_.end()) {
      const std::string* text = cellFor(it->first, it->second);
      return text ? *text : std::string(term);
    }

    // Composed: the split points lie inside the trailing run of digits; the
    // first one tried leaves the longest prefix.
    std::size_t digitsStart = term.size();
    while (digitsStart > 0 && isDigit(term[digitsStart - 1])) --digitsStart;
    // For "Level 12" the splits tried are "Level 12", "Level 1" + "2" and "Level " + "12". With
    // only "Level" in the table, the last one matches and gives its text followed by " 12".
    // Stopping at digitsStart also keeps split from going below zero.
    for (std::size_t split = term.size();; --split) {
      std::string_view head = term.substr(0, split);
      std::string_view value = term.substr(split);
      std::size_t prefixLength = head.size();
      while (prefixLength > 0 && isBlank(head[prefixLength - 1])) --prefixLength;
      bool blanks = prefixLength != head.size();
      // With no value and no blanks cut, the prefix is the whole term, which the exact lookup
      // above has already missed.
      if (prefixLength > 0 && (!value.empty() || blanks)) {
        if (auto it = table_.find(head.substr(0, prefixLength)); it != table_.end()) {
          const std::string* text = cellFor(it->first, it->second);
          if (text == nullptr) return std::string(term);
          std::string out = *text;
          if (!value.empty()) {
            if (!out.empty() && !isBlank(out.back())) out += ' ';
            out += value;
          }
          return out;
        }
      }
      if (split == digitsStart) break;
    }
  }
  warnOnce("Localisation: no term \"" + std::string(term) + "\" in the tables");
  return std::string(term);
}

// Exact keys only: a composed term that translate() can resolve may still give false here.
bool Localization::hasTerm(std::string_view term) const { return table_.find(term) != table_.end(); }

// Unlike translate(), this neither falls back nor warns: an untranslated cell comes back as an
// empty string, and nullopt means an unknown term or language.
std::optional<std::string> Localization::text(std::string_view term, std::string_view language) const {
  int index = languageIndex(language);
  auto it = table_.find(term);
  if (index < 0 || it == table_.end()) return std::nullopt;
  return it->second[static_cast<std::size_t>(index)];
}

std::vector<std::string> Localization::terms() const {
  std::vector<std::string> out;
  out.reserve(table_.size());
  for (const auto& entry : table_) out.push_back(entry.first);
  return out;
}

int Localization::subscribe(Listener listener) {
  int id = nextSubscription_++;
  subscriptions_.push_back({id, std::move(listener)});
  return id;
}

void Localization::unsubscribe(int id) {
  std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

void Localization::notify() {
  // A listener may subscribe or unsubscribe others (a text destroyed by a
  // language change); only those still subscribed when their turn comes run.
  std::vector<int> ids;
  ids.reserve(subscriptions_.size());
  for (const auto& s : subscriptions_) ids.push_back(s.id);
  for (int id : ids) {
    auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(), [id](const Subscription& s) { return s.id == id; });
    if (it == subscriptions_.end()) continue;
    // Runs a copy, since the listener may unsubscribe itself or grow the list, which would destroy
    // or move the stored one during its own call.
    Listener listener = it->listener;
    listener();
  }
}

}  // namespace engine
