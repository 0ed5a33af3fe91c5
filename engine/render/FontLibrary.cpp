/*
 * Turns font names into loaded faces and picks a face that can draw a given character. find() gets
 * a path from locate() and a face from load(), and remembers the outcome, failures included, so a
 * font installed later is not noticed under a name already asked for. Face ids are positions in
 * faces_, which only grows, so an id stays valid as long as the library. glyphFor() tries the
 * primary face, then the fallbacks through find().
 */
#include "engine/render/FontLibrary.h"

#include <filesystem>

#include "engine/render/FontFace.h"

namespace engine {

namespace {

struct KnownFont {
  const char* name;
  const char* regular;
  const char* bold;
  int index;
};

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const KnownFont kKnown[] = {
    {"DejaVuSans", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", 0},
    {"DejaVuSansMono", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", 0},
    {"DejaVuSerif", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", 0},
};
// fonts-wqy-microhei ships a collection; its face 0 is Micro Hei (1 is the mono variant).
constexpr const char* kWenQuanYi = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

}  // namespace

FontLibrary::FontLibrary(std::string contentDir) : contentDir_(std::move(contentDir)) {}
FontLibrary::~FontLibrary() = default;

std::pair<std::string, int> FontLibrary::locate(const std::string& name, bool bold) const {
  namespace fs = std::filesystem;
  // The content folder first, so that a game's own copy of a font wins.
  if (!contentDir_.empty() && !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos) {
    for (const char* ext : {".ttf", ".otf", ".ttc"}) {
      const fs::path p = fs::path(contentDir_) / "fonts" / (name + ext);
      std::error_code ec;  // a name too long for the file system is simply not there
      // A content font is returned whatever bold says, and as face 0 even for a collection.
      if (fs::exists(p, ec)) return {p.string(), 0};
    }
  }
  for (const KnownFont& k : kKnown) {
    if (name == k.name) {
      const std::string b = std::string(kDejaVu) + k.bold;
      std::error_code ec;
      // Without a bold file the regular one is used. Its path is returned unchecked, so a missing
      // regular file only shows up in load().
      if (bold && fs::exists(b, ec)) return {b, 0};
      return {std::string(kDejaVu) + k.regular, 0};
    }
  }
  if (name == "WenQuanYiMicroHei" || name == "wqy-microhei") return {kWenQuanYi, 0};
  return {"", 0};
}

int FontLibrary::load(const std::string& path, int index) {
  const auto key = std::make_pair(path, index);
  // Names that lead to the same file and index share one face, as when bold falls back to regular.
  if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;
  if (failed_.count(key)) return -1;
  std::string error;
  std::unique_ptr<FontFace> f = FontFace::load(path, index, error);
  if (!f) {
    lastError_ = error;
    failed_.insert(key);
    return -1;
  }
  faces_.push_back(std::move(f));
  const int id = static_cast<int>(faces_.size() - 1);
  byPath_[key] = id;
  return id;
}

int FontLibrary::find(const std::string& name, bool bold) {
  const auto key = std::make_pair(name, bold);
  if (auto it = byName_.find(key); it != byName_.end()) return it->second;
  const auto [path, index] = locate(name, bold);
  int id = -1;
  if (path.empty()) {
    lastError_ = "unknown font '" + name + "'";
  } else {
    id = load(path, index);
  }
  byName_[key] = id;
  return id;
}

int FontLibrary::defaultFace() { return find("DejaVuSans"); }

FontFace* FontLibrary::face(int id) const {
  return id >= 0 && id < static_cast<int>(faces_.size()) ? faces_[static_cast<std::size_t>(id)].get() : nullptr;
}

std::pair<int, int> FontLibrary::glyphFor(int primary, char32_t codepoint) {
  if (FontFace* f = face(primary)) {
    // Index 0 means the face lacks the character, so the search goes on.
    if (const int g = f->glyphIndex(codepoint)) return {primary, g};
  }
  for (const char* fallback : {"DejaVuSans", "WenQuanYiMicroHei"}) {
    const int id = find(fallback);
    // The primary has already been tried, and a fallback that did not load has no face to ask.
    // Past this line face(id) cannot be null, since find() gave an id from faces_.
    if (id < 0 || id == primary) continue;
    if (const int g = face(id)->glyphIndex(codepoint)) return {id, g};
  }
  // An invalid primary is replaced by the default face, whose id may itself be -1.
  return {face(primary) ? primary : defaultFace(), 0};
}

}  // namespace engine
