/*
 * Reads, stores and applies the desktop settings, each addressed by its place in the enumeration.
 * The display settings are read from the live display and changed as one block; the others live in
 * the key-value store, and setValue writes them there before apply reads them back. Start applies
 * everything once and then listens for scene loads, because the mouse look and the camera have to
 * be set again in each scene. For several settings a missing key means never chosen, and then the
 * scene's or device's own value is left in place.
 */
#include "game/frontend/KRV_PcSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"

namespace game {

KRV_PcSettings* KRV_PcSettings::instance = nullptr;

namespace {

struct Range {
  float lo;
  float hi;
  float initial;
};

// Gives the frame cap's upper limit in the table below, so it follows when a cap is added to or
// taken from kFrameCaps.
constexpr int kFrameCapCount = static_cast<int>(std::size(KRV_PcSettings::kFrameCaps));

// Per setting, in enumeration order: range and first-start value. The list settings
// (window mode, resolution, frame cap) hold an index; the resolution's range follows the display.
constexpr std::array<Range, 13> kRanges{{
    {0.25f, 4.0f, 1.0f},                                        // mouse sensitivity, a factor
    {0, 1, 0},                                                  // invert Y
    {50, 100, KRV_PcSettings::kSceneFieldOfView},               // field of view [degrees, vertical]
    {engine::RenderSettings::kMinBrightness, engine::RenderSettings::kMaxBrightness, 1.0f},
    {0, 1, 1},                                                  // master volume
    {0, 1, 1},                                                  // music volume
    {0, 1, 1},                                                  // effects volume
    {0, 1, 0},                                                  // window mode: windowed, borderless
    {0, 0, 0},                                                  // resolution
    {0, 1, 1},                                                  // vsync
    {0, kFrameCapCount - 1, 1},                                 // frame cap: 60
    {0, 1, 0},                                                  // captions: off
    {0, 1, 0},                                                  // headphones (HRTF): off
}};

// Same order as kRanges, since one index reads both; a new setting needs an entry in each. These
// are the names in the player's store, so renaming one loses the value saved under it.
constexpr std::array<const char*, 13> kKeys{
    "pc_mouse_sensitivity", "pc_invert_y",      "pc_field_of_view", "pc_brightness",
    "pc_volume_master",     "pc_volume_music",  "pc_volume_effects", "pc_window_mode",
    "pc_resolution",        "pc_vsync",         "pc_frame_cap",     "pc_captions",
    "pc_hrtf"};

int indexOf(PcSetting s) { return static_cast<int>(s); }

std::string formatted(const char* format, double v) {
  // snprintf cuts a longer result to 31 characters and still ends it with a zero.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

}  // namespace

const char* KRV_PcSettings::KeyOf(PcSetting setting) { return kKeys[indexOf(setting)]; }

void KRV_PcSettings::Awake() { instance = this; }

void KRV_PcSettings::OnDestroy() {
  // The listener captures this object, so it must be gone before the object is.
  if (sceneListener_ != 0) world().RemoveSceneLoadedListener(sceneListener_);
  sceneListener_ = 0;
  if (instance == this) instance = nullptr;
}

void KRV_PcSettings::Start() {
  LoadPcSettings();
  sceneListener_ = world().AddSceneLoadedListener([this](const engine::SceneInfo&) { ApplyToScene(); });
}

// Choices hold whole numbers: setValue rounds them and the arrow buttons go round their list. A
// list setting left out here would be stepped by twentieths of its range instead.
bool KRV_PcSettings::isChoice(PcSetting setting) const {
  switch (setting) {
    case PcSetting::InvertY:
    case PcSetting::WindowMode:
    case PcSetting::Resolution:
    case PcSetting::Vsync:
    case PcSetting::FrameCap:
    case PcSetting::Captions:
    case PcSetting::Hrtf: return true;
    default: return false;
  }
}

float KRV_PcSettings::minValue(PcSetting setting) const { return kRanges[indexOf(setting)].lo; }

float KRV_PcSettings::maxValue(PcSetting setting) const {
  if (setting == PcSetting::Resolution) {
    const auto& offered = world().service<engine::Application>().resolutions;
    // Five offered sizes give 4. An empty list counts as one, giving 0 instead of wrapping the
    // unsigned size below zero.
    return static_cast<float>(std::max<std::size_t>(offered.size(), 1) - 1);
  }
  return kRanges[indexOf(setting)].hi;
}

int KRV_PcSettings::resolutionIndex() const {
  const auto& app = world().service<engine::Application>();
  const auto& offered = app.resolutions;
  const engine::Resolution current = app.display().resolution;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    if (offered[i] == current) return static_cast<int>(i);
  }
  // A size the list does not hold (a window resized by hand): the nearest offered one below it.
  int best = 0;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    // A later fit replaces an earlier one, so the last entry in list order that is neither wider
    // nor taller wins. If none fits, index 0 stays.
    if (offered[i].width <= current.width && offered[i].height <= current.height) best = static_cast<int>(i);
  }
  return best;
}

// The four display settings come from the display in use, so a window resized by hand is reported
// as it is now. All others come from the store, with the table's first-start value as the
// fallback.
float KRV_PcSettings::value(PcSetting setting) const {
  auto& app = world().service<engine::Application>();
  const engine::DisplaySettings& d = app.display();
  switch (setting) {
    case PcSetting::WindowMode: return d.mode == engine::WindowMode::BorderlessFullscreen ? 1.0f : 0.0f;
    case PcSetting::Resolution: return static_cast<float>(resolutionIndex());
    case PcSetting::Vsync: return d.vsync ? 1.0f : 0.0f;
    case PcSetting::FrameCap: {
      const auto* it = std::find(std::begin(kFrameCaps), std::end(kFrameCaps), d.frameCap);
      // A cap in use that is not in the list is shown as the table's initial entry.
      return it == std::end(kFrameCaps) ? kRanges[indexOf(setting)].initial : static_cast<float>(it - std::begin(kFrameCaps));
    }
    default: break;
  }
  const Range& r = kRanges[indexOf(setting)];
  engine::KeyValueStore& store = app.store();
  return store.getFloatInRange(KeyOf(setting), r.lo, r.hi, r.initial);
}

void KRV_PcSettings::setValue(PcSetting setting, float v) {
  // The limits also keep the list indices used below inside kFrameCaps.
  v = std::clamp(v, minValue(setting), maxValue(setting));
  // The switches below compare with exactly 1, so 0.8 from a slider has to become 1 first.
  if (isChoice(setting)) v = std::round(v);
  auto& app = world().service<engine::Application>();
  engine::KeyValueStore& store = app.store();
  switch (setting) {
    case PcSetting::WindowMode:
    case PcSetting::Resolution:
    case PcSetting::Vsync:
    case PcSetting::FrameCap: {
      // Starts from a copy of the current display so that changing one setting carries the other
      // three along unchanged.
      engine::DisplaySettings d = app.display();
      const int i = static_cast<int>(v);
      if (setting == PcSetting::WindowMode) d.mode = i == 1 ? engine::WindowMode::BorderlessFullscreen : engine::WindowMode::Windowed;
      // With no sizes offered the index is 0 and the list is empty, so the current resolution is
      // kept.
      if (setting == PcSetting::Resolution && i < static_cast<int>(app.resolutions.size())) d.resolution = app.resolutions[i];
      if (setting == PcSetting::Vsync) d.vsync = i == 1;
      if (setting == PcSetting::FrameCap) d.frameCap = kFrameCaps[i];
      // All four are stored together, whichever was changed: once one key exists applyDisplay
      // reads them all, and a missing mode, vsync or cap would come back as its fallback instead
      // of the state in use.
      store.setInt(KeyOf(PcSetting::WindowMode), d.mode == engine::WindowMode::BorderlessFullscreen ? 1 : 0);
      // Resolution and frame cap are stored as themselves, not as list positions, so a saved
      // choice keeps its meaning when the offered lists change.
      store.setString(KeyOf(PcSetting::Resolution), d.resolution.name());
      store.setInt(KeyOf(PcSetting::Vsync), d.vsync ? 1 : 0);
      store.setInt(KeyOf(PcSetting::FrameCap), d.frameCap);
      app.setDisplay(d);
      return;
    }
    default: break;
  }
  // Must come before apply, which takes the value from the store and would otherwise apply the
  // previous one.
  store.setFloat(KeyOf(setting), v);
  apply(setting);
}

bool KRV_PcSettings::brightnessCalibrated() const {
  // The key's presence counts, not its value: a brightness saved at the initial 1.0 is calibrated
  // too.
  return world().service<engine::Application>().store().hasKey(KeyOf(PcSetting::Brightness));
}

void KRV_PcSettings::LoadPcSettings() {
  // Mouse and field of view follow through ApplyToScene, the window settings through applyDisplay.
  // Captions has no step in apply; its value is just kept in the store.
  for (PcSetting s : {PcSetting::Brightness, PcSetting::MasterVolume, PcSetting::MusicVolume, PcSetting::EffectsVolume,
                      PcSetting::Hrtf}) {
    apply(s);
  }
  applyDisplay();
  ApplyToScene();
}

void KRV_PcSettings::applyDisplay() {
  auto& app = world().service<engine::Application>();
  engine::KeyValueStore& store = app.store();
  const bool stored = store.hasKey(KeyOf(PcSetting::WindowMode)) || store.hasKey(KeyOf(PcSetting::Resolution)) ||
                      store.hasKey(KeyOf(PcSetting::Vsync)) || store.hasKey(KeyOf(PcSetting::FrameCap));
  // Nothing chosen yet: the display stays as the application set it up.
  if (!stored) return;
  engine::DisplaySettings d = app.display();
  // A window fixed at launch keeps its mode and size; the stored vsync and frame cap still apply.
  if (!app.launchWindowFixed) {
    d.mode = store.getIntInRange(KeyOf(PcSetting::WindowMode), 0, 1, 0) == 1 ? engine::WindowMode::BorderlessFullscreen
                                                                             : engine::WindowMode::Windowed;
    engine::Resolution r;
    // A missing or unreadable size leaves the current resolution.
    if (engine::Resolution::Parse(store.getString(KeyOf(PcSetting::Resolution)), r)) d.resolution = r;
  }
  d.vsync = store.getIntInRange(KeyOf(PcSetting::Vsync), 0, 1, 1) == 1;
  const int cap = store.getIntInRange(KeyOf(PcSetting::FrameCap), 0, 1000, 60);
  // A cap that is not offered (a hand-edited store) falls back to the game's own rate.
  d.frameCap = std::find(std::begin(kFrameCaps), std::end(kFrameCaps), cap) != std::end(kFrameCaps) ? cap : 60;
  app.setDisplay(d);
}

void KRV_PcSettings::apply(PcSetting setting) {
  const float v = value(setting);
  switch (setting) {
    case PcSetting::Brightness: world().service<engine::RenderSettings>().brightness = v; break;
    case PcSetting::MasterVolume:
    case PcSetting::MusicVolume:
    case PcSetting::EffectsVolume: {
      engine::AudioMixer& mixer = world().service<engine::AudioSystem>().mixer();
      engine::AudioMixerGroup& group = setting == PcSetting::MasterVolume ? mixer.master()
                                       : setting == PcSetting::MusicVolume ? mixer.music()
                                                                           : mixer.effects();
      group.setVolume(v);
      break;
    }
    case PcSetting::Hrtf:
      // Never chosen: the device keeps OpenAL Soft's own choice (on where it detects headphones).
      if (world().service<engine::Application>().store().hasKey(KeyOf(setting))) {
        world().service<engine::AudioSystem>().setHrtf(v >= 0.5f);
      }
      break;
    // ApplyToScene sets all three of these again, whichever one was changed.
    case PcSetting::MouseSensitivity:
    case PcSetting::InvertY:
    case PcSetting::FieldOfView: ApplyToScene(); break;
    default: break;
  }
}

void KRV_PcSettings::ApplyToScene() {
  engine::KeyValueStore& store = world().service<engine::Application>().store();
  // Without a mouse look nothing is applied, the field of view included, so such a scene's camera
  // keeps its own.
  if (KRV_SimpleSmoothMouseLook* look = KRV_SimpleSmoothMouseLook::instance) {
    // Each key is tested separately, so a setting the player never touched leaves the value the
    // scene came with.
    if (store.hasKey(KeyOf(PcSetting::MouseSensitivity))) {
      // Computed from the fixed base each time, so applying it repeatedly does not build up: a
      // factor of 2 is always twice the base.
      look->pcSensitivity = kBaseMouseSensitivity * value(PcSetting::MouseSensitivity);
    }
    if (store.hasKey(KeyOf(PcSetting::InvertY))) look->invertY = value(PcSetting::InvertY) >= 0.5f;
    if (store.hasKey(KeyOf(PcSetting::FieldOfView))) {
      if (engine::Camera* camera = engine::Camera::main(world())) camera->fieldOfView = value(PcSetting::FieldOfView);
    }
  }
}

std::string KRV_PcSettings::describe(PcSetting setting) const {
  const engine::Localization& texts = world().service<engine::Application>().localization();
  const float v = value(setting);
  switch (setting) {
    case PcSetting::MouseSensitivity: return formatted("%.2f", v);
    case PcSetting::Brightness: return formatted("%.2f", v);
    case PcSetting::FieldOfView: return formatted("%.0f\u00B0", v);
    case PcSetting::MasterVolume:
    case PcSetting::MusicVolume:
    // Volumes are kept from 0 to 1 and shown as percent: 0.35 becomes "35%".
    case PcSetting::EffectsVolume: return formatted("%.0f%%", v * 100.0);
    case PcSetting::InvertY:
    case PcSetting::Vsync:
    case PcSetting::Captions:
    case PcSetting::Hrtf: return texts.translate(v >= 0.5f ? "ui_on" : "ui_off");
    case PcSetting::WindowMode: return texts.translate(v >= 0.5f ? "ui_window_borderless" : "ui_window_windowed");
    case PcSetting::Resolution: {
      // Shows the real size of the display, not the list entry value() settled on, so a size
      // outside the list is still named correctly.
      const engine::Resolution r = world().service<engine::Application>().display().resolution;
      return std::to_string(r.width) + " \u00D7 " + std::to_string(r.height);
    }
    case PcSetting::FrameCap: {
      const int cap = kFrameCaps[static_cast<int>(v)];
      // A cap of zero or less stands for no limit and is shown as a word.
      return cap > 0 ? std::to_string(cap) : texts.translate("ui_unlimited");
    }
  }
  return {};
}

}  // namespace game
