#include "engine/core/ContentDirectory.h"

#include <cstdlib>

#ifndef GRELL_CONTENT_DIR
#define GRELL_CONTENT_DIR "content"
#endif

namespace engine {

std::string contentDirectory() {
  const char* env = std::getenv("GRELL_CONTENT_DIR");
  return env != nullptr && *env != '\0' ? std::string(env) : std::string(GRELL_CONTENT_DIR);
}

}  // namespace engine
