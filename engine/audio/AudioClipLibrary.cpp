/*
 * Fills a name-to-clip map from a folder and hands out shared pointers to its entries. Clips are
 * shared, so one that has been replaced or cleared lives on while something still holds it.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

int AudioClipLibrary::loadFolder(const std::string& folder, Log& log) {
  namespace fs = std::filesystem;
  // With an error code, a missing or unreadable folder reads as "not a directory" instead of
  // throwing.
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    log.warning("audio: no sound folder at " + folder);
    return 0;
  }
  // Sorted so that the log and any duplicate handling do not depend on the file system's order.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    // Lower-casing lets "DOOR.WAV" match too. The parameter is unsigned char because tolower is
    // undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".wav") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const fs::path& file : files) {
    if (auto clip = AudioClip::loadWav(file.string(), log)) {
      add(std::move(clip));
      // Counts files, not names: where "a.WAV" and "a.wav" can both exist, the later in sorted
      // order replaces the earlier, yet both are counted.
      ++loaded;
    }
  }
  return loaded;
}

void AudioClipLibrary::add(std::shared_ptr<const AudioClip> clip) {
  if (!clip) return;
  std::string name = clip->name();
  clips_[name] = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioClipLibrary::get(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> AudioClipLibrary::names() const {
  std::vector<std::string> out;
  out.reserve(clips_.size());
  // The map is ordered by key, so the names come out sorted.
  for (const auto& [name, clip] : clips_) out.push_back(name);
  return out;
}

}  // namespace engine
