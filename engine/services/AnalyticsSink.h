#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/WorldService.h"

namespace engine {

class World;

// The analytics back end: custom events are queued on the caller's thread and
// a worker appends them as JSON lines to a file in the data directory and,
// when a collector address is set, posts them there in batches. Sending never
// waits on the disk or the network; what cannot be delivered is dropped.
class AnalyticsSink : public WorldService {
 public:
  explicit AnalyticsSink(World& world);
  ~AnalyticsSink() override;

  /// Empty file: nothing written; empty collector: nothing posted.
  void configure(std::filesystem::path file, std::string collectorUrl, float timeoutSeconds = 5.0f);
  const std::filesystem::path& file() const { return file_; }

  void send(const std::string& name, const nlohmann::json& params);
  /// Waits until everything queued so far has been written and posted (tests, shutdown).
  void flush();

  /// Events kept in memory while the disk or the collector cannot keep up. [Limits: > 0]
  static constexpr size_t kMaxQueued = 4096;
  static constexpr const char* kFileName = "analytics.jsonl";

 private:
  void run();
  void deliver(const std::vector<std::string>& lines);

  World& world_;
  std::filesystem::path file_;
  std::string collector_;
  float timeoutSeconds_ = 5.0f;
  long long sequence_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::string> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine
