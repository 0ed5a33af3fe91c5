/*
 * Guards libcurl's global initialisation with a once-flag shared by all callers.
 */
#include "engine/services/CurlGlobal.h"

#include <curl/curl.h>

#include <mutex>

namespace engine {

void ensureCurlGlobalInit() {
  static std::once_flag once;
  // Concurrent callers wait here until the first has finished.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace engine
