// A store file of any bytes: opened (set aside when damaged), read, written
// and saved, then opened again; the second open must find a sound store that
// holds what was saved.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const fs::path dir = fuzz::scratch() / "store";
  std::error_code ec;
  fs::remove_all(dir, ec);
  const fs::path file = engine::KeyValueStore::fileIn(dir);
  fuzz::writeFile(file, data, size);
  engine::Log log;
  log.setEchoToStderr(false);
  {
    engine::KeyValueStore store(file, log);
    (void)store.getIntInRange("diff", 0, 2, 1);
    (void)store.getFloatInRange("sensivityFactor", 0.001f, 1000.0f, 10.0f);
    (void)store.getString("lang", "English");
    store.setInt("gameover", store.getInt("gameover", 0) / 2 + 1);
    store.setString("lang", "Spanish");
    if (!store.save() && store.isPersistent()) std::abort();  // a store we kept must take a save
  }
  int errors = 0;
  log.addSink([&](engine::LogLevel level, std::string_view) { errors += level == engine::LogLevel::Error; });
  engine::KeyValueStore again(file, log);
  if (again.isPersistent() && (errors != 0 || again.getString("lang") != "Spanish")) std::abort();
  return 0;
}
