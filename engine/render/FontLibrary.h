#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class FontFace;

// Fonts by content name. The game's own names map to Debian's fonts:
// "DejaVuSans", "DejaVuSansMono", "DejaVuSerif" (Latin, Greek, Cyrillic) and
// "WenQuanYiMicroHei" (Chinese); any other name is looked for as
// content/fonts/<name>.ttf, .otf or .ttc. Faces load on first use. A glyph
// missing from the chosen face comes from the fallbacks (DejaVu Sans, then
// WenQuanYi Micro Hei), so Chinese text still shows under a Latin font.
class FontLibrary {
 public:
  explicit FontLibrary(std::string contentDir);
  ~FontLibrary();

  /// Face id for a name, the bold face of the family when asked and there is one; -1 if the name is unknown or
  /// its file unreadable (lastError() says why).
  int find(const std::string& name, bool bold = false);
  /// The default Latin face ("DejaVuSans"); -1 if even that is missing.
  int defaultFace();
  FontFace* face(int id) const;

  /// The face and glyph to draw a code point with, searching the fallbacks; {primary, 0} (the missing-glyph box)
  /// when no face has it.
  std::pair<int, int> glyphFor(int primary, char32_t codepoint);

  const std::string& lastError() const { return lastError_; }
  /// Where a name would be read from ("" if unknown), for messages and tests.
  std::pair<std::string, int> locate(const std::string& name, bool bold) const;

 private:
  int load(const std::string& path, int index);

  std::string contentDir_;
  std::vector<std::unique_ptr<FontFace>> faces_;
  std::map<std::pair<std::string, int>, int> byPath_;
  std::map<std::pair<std::string, bool>, int> byName_;
  std::set<std::pair<std::string, int>> failed_;
  std::string lastError_;
};

}  // namespace engine
