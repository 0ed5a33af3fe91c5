/*
 * Keeps application-wide state for one world and passes requests to hooks the host may set. The
 * store and localisation tables are created on first use, while tick refreshes reachability at the
 * start of a frame and drives the store at its end.
 */
#include "engine/platform/Application.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>

#include "engine/core/EventStream.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Localization.h"

namespace engine {

Application::Application(World& world) : world_(world) {}

Application::~Application() = default;

void Application::tick(FrameStage stage) {
  if (stage == FrameStage::FrameStart && probeReachability) {
    // The countdown starts at 0, so the first frame with probing on probes at once. Unscaled time
    // keeps it independent of the game's time scale, and a long frame causes one probe, not
    // several.
    probeLeft_ -= world_.time().unscaledDeltaTime();
    if (probeLeft_ <= 0) {
      probeLeft_ = reachabilityProbeInterval;
      internetReachability = ProbeInterfaces();
    }
  }
  // Tests store_ directly, since calling store() here would create an in-memory store nobody asked
  // for.
  if (stage == FrameStage::FrameEnd && store_) store_->tick(world_.time().unscaledDeltaTime());
}

NetworkReachability Application::ProbeInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    // An interface counts only when it is up, running and not loopback; the loop ends at the first
    // match.
    up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalArea : NetworkReachability::NotReachable;
}

int Application::AddFocusListener(std::function<void(bool foreground)> listener) {
  focusListeners_.emplace_back(nextFocusListener_, std::move(listener));
  // Ids count up from 1 and are not reused after removal, so an old id can't remove a newer
  // listener.
  return nextFocusListener_++;
}

void Application::RemoveFocusListener(int id) {
  std::erase_if(focusListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Application::notifyForeground(bool foreground) {
  // Iterates over a copy so that a listener may add or remove listeners while being called. One
  // removed during the pass is still called this time, and one added waits for the next.
  const auto listeners = focusListeners_;
  for (const auto& [id, fn] : listeners) fn(foreground);
}

void Application::openStore(const std::filesystem::path& directory) {
  dataDirectory = directory;
  // The old store is destroyed before its replacement is built, so the two never exist together.
  // References obtained earlier from store() dangle afterwards.
  store_.reset();
  store_ = std::make_unique<KeyValueStore>(directory.empty() ? std::filesystem::path() : KeyValueStore::fileIn(directory),
                                           world_.log());
}

KeyValueStore& Application::store() {
  if (!store_) store_ = std::make_unique<KeyValueStore>(std::filesystem::path(), world_.log());
  return *store_;
}

bool Application::loadLocalization(const std::filesystem::path& directory) { return localization().load(directory); }

Localization& Application::localization() {
  if (!localization_) localization_ = std::make_unique<Localization>(world_.log());
  return *localization_;
}

void Application::setQualityLevel(int level) { qualityLevel_ = std::clamp(level, 0, kQualityLevels - 1); }

void Application::setDisplay(const DisplaySettings& display) {
  display_ = display;
  // A negative cap becomes 0, which means unlimited; the applier receives this corrected copy.
  display_.frameCap = std::max(0, display_.frameCap);
  if (displayApplier) displayApplier(display_);
}

void Application::openURL(const std::string& url) {
  openedURLs_.push_back(url);
  EventStream::Emit(world_, "open_url", {{"url", url}});
  // Searching backwards from position 0 can match only at the start, making this a prefix test.
  // The request has already been recorded and emitted, even if it is refused here.
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web) {
    world_.log().warning("Not opening an address that is not a web page");
    return;
  }
  if (urlOpener) urlOpener(url);
}

void Application::quit(int code) {
  quitRequested_ = true;
  quitCode_ = code;
}

}  // namespace engine
