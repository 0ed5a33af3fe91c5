#pragma once

#include <string>

namespace game {

/// Replaces every `what` in `text` with `with`, left to right ("{0}" in labels and messages).
inline void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace game
