#include "engine/platform/Application.h"

#include <algorithm>

#include "engine/core/EventStream.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Localization.h"

namespace engine {

Application::Application(World& world) : world_(world) {}

Application::~Application() = default;

void Application::tick(FrameStage stage) {
  if (stage == FrameStage::FrameEnd && store_) store_->tick(world_.time().unscaledDeltaTime());
}

void Application::openStore(const std::filesystem::path& directory) {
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

void Application::openURL(const std::string& url) {
  openedURLs_.push_back(url);
  EventStream::Emit(world_, "open_url", {{"url", url}});
}

void Application::quit(int code) {
  quitRequested_ = true;
  quitCode_ = code;
}

}  // namespace engine
