#include "engine/platform/DataDirectory.h"

#include <cstdlib>

namespace engine {

std::filesystem::path resolveDataDirectory(std::string_view overrideDir, const char* xdgDataHome,
                                           const char* home) {
  if (!overrideDir.empty()) return std::filesystem::path(overrideDir);
  if (xdgDataHome != nullptr && *xdgDataHome != '\0') {
    std::filesystem::path xdg(xdgDataHome);
    if (xdg.is_absolute()) return xdg / "grell";
  }
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".local" / "share" / "grell";
  return {};
}

std::filesystem::path resolveDataDirectory(std::string_view overrideDir) {
  return resolveDataDirectory(overrideDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace engine
