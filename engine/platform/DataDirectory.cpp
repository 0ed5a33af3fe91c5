/*
 * Works out the data and state folders from an override, XDG variables and the home folder. Both
 * kinds share one fallback rule, and nothing here creates a folder or checks that it exists.
 */
#include "engine/platform/DataDirectory.h"

#include <cstdlib>

namespace engine {

namespace {

// The XDG base-directory rule: an absolute variable wins (relative values are
// ignored), else the home folder's default.
std::filesystem::path xdgFolder(const char* xdgValue, const char* home, const char* homeDefault) {
  // Null and empty both count as unset, so getenv results can be passed straight in. A relative
  // value falls through to home: with "data" and "/home/u", the data folder is
  // /home/u/.local/share/grell.
  if (xdgValue != nullptr && *xdgValue != '\0') {
    std::filesystem::path xdg(xdgValue);
    if (xdg.is_absolute()) return xdg / "grell";
  }
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / homeDefault / "grell";
  return {};
}

}  // namespace

std::filesystem::path resolveDataDirectory(std::string_view overrideDir, const char* xdgDataHome,
                                           const char* home) {
  // The override is used as given: it may be relative and gets no "grell" subfolder.
  if (!overrideDir.empty()) return std::filesystem::path(overrideDir);
  return xdgFolder(xdgDataHome, home, ".local/share");
}

std::filesystem::path resolveDataDirectory(std::string_view overrideDir) {
  return resolveDataDirectory(overrideDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::filesystem::path resolveStateDirectory(const char* xdgStateHome, const char* home) {
  return xdgFolder(xdgStateHome, home, ".local/state");
}

std::filesystem::path resolveStateDirectory() {
  return resolveStateDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

}  // namespace engine
