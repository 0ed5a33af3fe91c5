#include "engine/core/ContentDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef GRELL_CONTENT_DIR
#define GRELL_CONTENT_DIR "content"
#endif

namespace engine {

namespace {

constexpr const char* kFromEnvironment = "GRELL_CONTENT_DIR";

bool holdsContent(const std::string& folder) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(folder) / "scenes" / "index.json", ec);
}

// The executable's own folder through the kernel's link, so a copy installed
// anywhere (a prefix, a .deb, a folder unpacked by hand) finds its data.
std::string installedBesideExecutable() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return (exe.parent_path().parent_path() / "share" / "grell").lexically_normal().string();
}

}  // namespace

std::vector<ContentCandidate> contentDirectoryCandidates() {
  std::vector<ContentCandidate> out;
  const char* env = std::getenv(kFromEnvironment);
  if (env != nullptr && *env != '\0') out.push_back({env, kFromEnvironment});
  const std::string installed = installedBesideExecutable();
  if (!installed.empty()) out.push_back({installed, "beside the executable"});
  out.push_back({GRELL_CONTENT_DIR, "the build tree"});
  return out;
}

std::string contentDirectory() {
  const auto candidates = contentDirectoryCandidates();
  // GRELL_CONTENT_DIR is taken as given even when it is broken, so a wrong
  // setting fails loudly with its own path instead of silently playing the
  // installed game.
  if (candidates.front().why == kFromEnvironment) return candidates.front().folder;
  for (const ContentCandidate& c : candidates) {
    if (holdsContent(c.folder)) return c.folder;
  }
  return candidates.back().folder;
}

std::string describeContentSearch() {
  std::string text = "no game content found (a folder with scenes/index.json); looked in:";
  for (const ContentCandidate& c : contentDirectoryCandidates()) text += " " + c.folder + " (" + c.why + ");";
  text.pop_back();
  return text;
}

}  // namespace engine
