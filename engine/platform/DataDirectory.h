#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

/// Folder where the game keeps the player's data (the key-value store).
/// Order: a non-empty `overrideDir` (the executable's --data-dir) as given;
/// `xdgDataHome`/grell when it is an absolute path (relative values are
/// ignored, as the XDG base-directory rules require); `home`/.local/share/grell.
/// Returns an empty path when none of them is usable; the caller then keeps
/// its data in memory only.
std::filesystem::path resolveDataDirectory(std::string_view overrideDir, const char* xdgDataHome,
                                           const char* home);

/// The same, reading XDG_DATA_HOME and HOME from the environment.
std::filesystem::path resolveDataDirectory(std::string_view overrideDir);

/// Folder for state worth keeping but not worth backing up (the log file):
/// `xdgStateHome`/grell when absolute, else `home`/.local/state/grell; empty
/// when neither is usable.
std::filesystem::path resolveStateDirectory(const char* xdgStateHome, const char* home);

/// The same, reading XDG_STATE_HOME and HOME from the environment.
std::filesystem::path resolveStateDirectory();

}  // namespace engine
