// grell_soundgen: synthesises the game's sounds into a folder of WAV files.
//
//   grell_soundgen <output folder> [--report] [--only name,name...]
//   grell_soundgen --manifest      prints the manifest table (Markdown)

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/soundgen/SoundCatalog.h"
#include "tools/soundgen/WavWriter.h"

namespace {

// Every file peaks here: loud enough to need no gain in the mixer, with
// room left so resampling and the low-pass of the pause group never clip.
constexpr float kPeakDb = -3.0f;

float toDb(float v) { return v > 0 ? 20.0f * std::log10(v) : -200.0f; }

struct Result {
  std::string error;
  float peakDb = 0;
  float rmsDb = 0;
  double seconds = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::string outDir;
  bool report = false;
  bool manifest = false;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--report") {
      report = true;
    } else if (arg == "--manifest") {
      manifest = true;
    } else if (arg == "--only" && i + 1 < argc) {
      std::stringstream list(argv[++i]);
      for (std::string name; std::getline(list, name, ',');) only.push_back(name);
    } else if (!arg.empty() && arg[0] != '-' && outDir.empty()) {
      outDir = arg;
    } else {
      std::fprintf(stderr, "grell_soundgen: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }

  const soundgen::SoundCatalog catalog = soundgen::SoundCatalog::standard();
  if (manifest) {
    std::printf("| Name | Rate | Loop | Meant to sound like |\n|---|---|---|---|\n");
    for (const auto& r : catalog.recipes()) {
      std::printf("| %s | %d | %s | %s |\n", r.name.c_str(), r.sampleRate, r.loop ? "yes" : "no", r.description.c_str());
    }
    return 0;
  }
  if (outDir.empty()) {
    std::fprintf(stderr, "usage: grell_soundgen <output folder> [--report] [--only a,b] | --manifest\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "grell_soundgen: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
    return 1;
  }

  std::vector<const soundgen::SoundRecipe*> jobs;
  for (const auto& r : catalog.recipes()) {
    if (only.empty() || std::find(only.begin(), only.end(), r.name) != only.end()) jobs.push_back(&r);
  }
  for (const std::string& name : only) {
    if (!catalog.find(name)) {
      std::fprintf(stderr, "grell_soundgen: no sound named %s\n", name.c_str());
      return 2;
    }
  }

  // Recipes share nothing, so they render in parallel; each has its own
  // seeds, so the files do not depend on the thread count.
  std::vector<Result> results(jobs.size());
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      const soundgen::SoundRecipe& r = *jobs[i];
      soundgen::SynthBuffer buffer = r.render(r.sampleRate);
      buffer.normalize(kPeakDb);
      results[i].peakDb = toDb(buffer.peak());
      results[i].rmsDb = toDb(buffer.rms());
      results[i].seconds = buffer.seconds();
      std::string path = (std::filesystem::path(outDir) / (r.name + ".wav")).string();
      soundgen::WavWriter::writeMono16(path, buffer, results[i].error);
    }
  };
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();

  int failures = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (!results[i].error.empty()) {
      std::fprintf(stderr, "grell_soundgen: %s\n", results[i].error.c_str());
      ++failures;
    } else if (report) {
      std::printf("%-18s %6.2f s  peak %6.2f dBFS  rms %6.2f dBFS\n", jobs[i]->name.c_str(), results[i].seconds,
                  results[i].peakDb, results[i].rmsDb);
    }
  }
  return failures == 0 ? 0 : 1;
}
