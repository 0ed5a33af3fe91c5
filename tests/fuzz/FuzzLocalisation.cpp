// A localisation table of any bytes, beside a good one: loaded, every term
// translated in every language, and the texts written as the event log does.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/platform/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path dir = fuzz::scratch() / "localisation";
  static const bool good = [&] {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "a.tsv") << "Key\tEnglish\tSpanish\nday\tDay\tDía\n";
    return true;
  }();
  (void)good;
  fuzz::writeFile(dir / "b.tsv", data, size);
  engine::Log log;
  log.setEchoToStderr(false);
  engine::Localization loc(log);
  loc.load(dir);
  for (const std::string& language : loc.languages()) {
    loc.setLanguage(language);
    for (const char* term : {"day", "", "Key"}) {
      // Every text must be one the event log can write without its error handler.
      (void)nlohmann::json(loc.translate(term)).dump();
    }
  }
  return 0;
}
