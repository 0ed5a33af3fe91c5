/*
 * Queues analytics events as JSON lines and hands them to one worker thread, which appends them to
 * a file, posts them to a collector, or both. send, flush and the worker share the queue under one
 * mutex: wake_ signals new work or shutdown, idle_ signals that everything taken has been
 * delivered.
 */
#include "engine/services/AnalyticsSink.h"

#include <curl/curl.h>

#include <fstream>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/CurlGlobal.h"
#include "engine/services/UtcTime.h"

namespace engine {

namespace {

// Reports all bytes as consumed, since a smaller count would make curl abort the transfer.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

AnalyticsSink::AnalyticsSink(World& world) : world_(world) {}

AnalyticsSink::~AnalyticsSink() {
  {
    // Setting the flag under the lock keeps the worker from missing the wake-up between its check
    // and its wait.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void AnalyticsSink::configure(std::filesystem::path file, std::string collectorUrl, float timeoutSeconds) {
  // Delivers queued lines to the old destination first. It must precede the lock, as flush takes
  // the same mutex.
  flush();
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
  collector_ = std::move(collectorUrl);
  timeoutSeconds_ = timeoutSeconds;
}

void AnalyticsSink::send(const std::string& name, const nlohmann::json& params) {
  nlohmann::json line = {{"seq", ++sequence_},
                         {"time", utcNowText()},
                         {"game_time", world_.time().unscaledTime()},
                         {"name", name},
                         {"params", params.is_object() ? params : nlohmann::json::object()}};
  {
    std::lock_guard lock(mutex_);
    if (file_.empty() && collector_.empty()) return;
    // A full queue gives up its oldest line to make room for the new one.
    if (queue_.size() >= kMaxQueued) queue_.pop_front();
    queue_.push_back(line.dump());
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void AnalyticsSink::flush() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: busy_ covers a batch already taken but still being delivered.
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void AnalyticsSink::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Leaves only once the queue is empty, so shutdown still delivers pending events.
    if (queue_.empty() && stopping_) return;
    std::vector<std::string> batch(queue_.begin(), queue_.end());
    queue_.clear();
    busy_ = true;
    lock.unlock();
    deliver(batch);
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

void AnalyticsSink::deliver(const std::vector<std::string>& lines) {
  std::filesystem::path file;
  std::string collector;
  float timeout;
  {
    // Settings are copied so that slow file and network work runs without the lock.
    std::lock_guard lock(mutex_);
    file = file_;
    collector = collector_;
    timeout = timeoutSeconds_;
  }
  if (!file.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app);
    for (const std::string& l : lines) out << l << '\n';
  }
  if (collector.empty()) return;
  std::string body;
  for (const std::string& l : lines) body += l + '\n';
  ensureCurlGlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) return;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-ndjson");
  curl_easy_setopt(curl, CURLOPT_URL, collector.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // curl keeps this pointer without copying, so body must outlive the transfer.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
  // Stops curl from using signals for timeouts, which is unsuitable off the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
  // Fire and forget: a collector that is down loses these events.
  curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}

}  // namespace engine
