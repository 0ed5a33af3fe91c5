/*
 * Finds clips by name, reading a file the first time a name is asked for. get looks in clips_,
 * then in failed_, and turns to the disk when neither knows the name. add and a successful get
 * take the name out of failed_, so a remembered failure does not outlive a usable clip.
 */
#include "engine/anim/AnimationClipLibrary.h"

#include <filesystem>

#include "engine/anim/AnimationClip.h"
#include "engine/core/ContentDirectory.h"
#include "engine/core/Log.h"


namespace engine {

namespace {
// The name becomes part of a file path, so separators and a leading dot are refused: "a/b" and
// ".." fail, "walk.v2" passes.
bool safeName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.front() != '.';
}
}  // namespace

AnimationClipLibrary::AnimationClipLibrary() : folder_(contentDirectory() + "/clips") {}

void AnimationClipLibrary::add(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  failed_.erase(clip->name());
  clips_[clip->name()] = std::move(clip);
}

std::shared_ptr<const AnimationClip> AnimationClipLibrary::get(const std::string& name, Log* log) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  if (failed_.count(name)) return nullptr;
  // Marked as failed up front so that the early returns below leave the mark in place; success
  // removes it. After clear, the next get looks at the disk again.
  failed_.insert(name);
  if (!safeName(name)) {
    if (log) log->error("animation clip name '" + name + "' is not a plain name");
    return nullptr;
  }
  std::string error;
  const std::string path = folder_ + "/" + name + ".json";
  std::error_code ec;  // a name too long for the file system is simply not there
  if (!std::filesystem::exists(path, ec)) {
    if (log) log->error("animation clip '" + name + "' not found (" + path + ")");
    return nullptr;
  }
  std::shared_ptr<AnimationClip> clip = AnimationClip::load(path, error);
  if (!clip) {
    if (log) log->error(error);
    return nullptr;
  }
  // The file's own "name" may differ; the clip is known by the name it was asked for.
  clip->setName(name);
  failed_.erase(name);
  clips_[name] = clip;
  return clip;
}

int AnimationClipLibrary::loadAll(Log& log) {
  int loaded = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // Going through get means that clips already held count as loaded, and known failures are
    // neither retried nor logged again.
    if (get(entry.path().stem().string(), &log)) ++loaded;
  }
  if (ec) log.error("animation clip folder " + folder_ + ": " + ec.message());
  return loaded;
}

void AnimationClipLibrary::clear() {
  clips_.clear();
  failed_.clear();
}

}  // namespace engine
