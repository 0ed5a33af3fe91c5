/*
 * Splits the text at every slash, then checks the segments from left to right into a local result,
 * which reaches the caller only when the whole path is valid.
 */
#include "engine/scene/ObjectPath.h"

namespace engine {

bool ObjectPath::parse(std::string_view text, ObjectPath& out, std::string& why) {
  ObjectPath path;
  if (text.empty()) {
    why = "empty path";
    return false;
  }
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = text.find('/', start);
    segments.push_back(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  path.relative_ = segments.front() == "." || segments.front() == "..";
  bool leading = true;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::string_view s = segments[i];
    if (s.empty()) {
      why = "path '" + std::string(text) + "' has an empty name";
      return false;
    }
    if (s == "." || s == "..") {
      // A "." is accepted only as the very first segment, while ".." may repeat until a name
      // appears: "../../Frame" gives up_ 2 and one name, whereas "../." and "A/.." fail.
      if (!leading || (s == "." && i > 0)) {
        why = "path '" + std::string(text) + "': '.' and '..' may only lead a path";
        return false;
      }
      if (s == "..") ++path.up_;
      continue;
    }
    leading = false;
    path.names_.emplace_back(s);
  }
  out = std::move(path);
  return true;
}

}  // namespace engine
