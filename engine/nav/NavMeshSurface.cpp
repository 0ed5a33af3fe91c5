/*
 * Gathers the enabled NavGeometry of the world into one triangle soup and has its mesh built from
 * it, with an optional cache file per scene. Loading a scene runs that build and unloading one
 * clears the mesh. Agents are held as Ref handles that can become empty, and the debug dump reads
 * their paths through them.
 */
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavTriangleSoup.h"

namespace engine {

NavMeshSurface::NavMeshSurface(World& world) : world_(world) { mesh_.setLog(&world.log()); }

bool NavMeshSurface::Rebuild() {
  NavTriangleSoup soup;
  for (NavGeometry* geometry : world_.FindObjectsOfType<NavGeometry>()) {
    if (geometry->enabled()) geometry->AppendTo(soup);
  }
  // Clearing here keeps the mesh of an earlier build from outliving the geometry it came from.
  if (soup.empty()) {
    mesh_.clear();
    return false;
  }
  const std::string cacheFile = cacheFileFor(world_.activeScene().name);
  if (!cacheFile.empty()) {
    // The error_code form reports failure without throwing, so the build goes ahead even if the
    // folder cannot be made.
    std::error_code ec;
    std::filesystem::create_directories(cacheDirectory, ec);
  }
  const bool built = mesh_.build(soup, settings, cacheFile);
  if (!built) world_.log().warning("No walkable navmesh in the navigation geometry of '" + world_.activeScene().name + "'");
  return built;
}

void NavMeshSurface::Clear() { mesh_.clear(); }

std::string NavMeshSurface::cacheFileFor(const std::string& sceneName) const {
  if (cacheDirectory.empty()) return {};
  // The scene name only names the file; the key inside decides whether it fits.
  std::string name = "navmesh_";
  // Scene "Lab 2/b" becomes navmesh_Lab_2_b.bin, so a slash in the name cannot turn into a
  // subfolder.
  for (char c : sceneName) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
  return (std::filesystem::path(cacheDirectory) / (name + ".bin")).string();
}

void NavMeshSurface::registerAgent(NavAgent* agent) {
  if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.emplace_back(agent);
}

void NavMeshSurface::unregisterAgent(NavAgent* agent) {
  // Handles that have become empty are swept out along with the given agent.
  std::erase_if(agents_, [agent](const Ref<NavAgent>& r) { return !r || r.get() == agent; });
}

NavDebugData NavMeshSurface::DebugDump() const {
  NavDebugData dump;
  mesh_.debugDump(dump);
  for (const Ref<NavAgent>& ref : agents_) {
    if (NavAgent* agent = ref.get(); agent && agent->isActiveAndEnabled())
      dump.paths.push_back({agent->gameObject().path(), agent->wayPoints()});
  }
  return dump;
}

void NavMeshSurface::onSceneLoaded() { Rebuild(); }

void NavMeshSurface::onSceneUnloading() { mesh_.clear(); }

}  // namespace engine
