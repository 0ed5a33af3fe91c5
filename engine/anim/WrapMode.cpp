/*
 * Converts wrap modes to names and back through one table, so both directions agree as long as
 * each mode has its own row.
 */
#include "engine/anim/WrapMode.h"

#include <cstring>

namespace engine {

namespace {
struct Name {
  const char* name;
  WrapMode mode;
};
constexpr Name kNames[] = {{"Default", WrapMode::Default},
                           {"Once", WrapMode::Once},
                           {"Loop", WrapMode::Loop},
                           {"PingPong", WrapMode::PingPong},
                           {"ClampForever", WrapMode::ClampForever}};
}  // namespace

// Matching is exact and case-sensitive; for null or an unknown name, out keeps its earlier value.
bool parseWrapMode(const char* name, WrapMode& out) {
  if (!name) return false;
  for (const Name& n : kNames) {
    if (std::strcmp(n.name, name) == 0) {
      out = n.mode;
      return true;
    }
  }
  return false;
}

const char* wrapModeName(WrapMode mode) {
  for (const Name& n : kNames) {
    if (n.mode == mode) return n.name;
  }
  return "Default";
}

}  // namespace engine
