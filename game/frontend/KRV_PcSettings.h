#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// The settings desktop players look for: mouse look, field of view, display
// brightness, the three volumes, the window, captions and headphones sound.
enum class PcSetting {
  MouseSensitivity,
  InvertY,
  FieldOfView,
  Brightness,
  MasterVolume,
  MusicVolume,
  EffectsVolume,
  WindowMode,
  Resolution,
  Vsync,
  FrameCap,
  Captions,
  Hrtf,  ///< binaural sound for headphones, OpenAL Soft's HRTF
};

// Keeps the desktop settings in the store under keys of its own ("pc_..."),
// applies them at start and the moment one changes, and gives them again to
// every scene that arrives (the view's mouse look and field of view belong
// to the scene's player). Lives on the boot scene's game manager.
//
// Every setting is a number: sliders hold their value, switches 0 or 1,
// lists the index of their choice. A key that was never written leaves the
// game as the scenes make it: the look and the field of view keep the scene's
// values until the player moves them.
class KRV_PcSettings : public engine::Component {
 public:
  static KRV_PcSettings* instance;

  /// The mouse look's own rate, which the sensitivity scales. [Units: degrees per axis unit per s]
  static constexpr float kBaseMouseSensitivity = 100.0f;
  /// The frame caps offered; 0 is unlimited. [Units: 1/s]
  static constexpr int kFrameCaps[] = {30, 60, 120, 144, 0};
  /// Shown for the field of view until the player sets one: the player camera's own. [Units: degrees]
  static constexpr float kSceneFieldOfView = 62.0f;

  const char* typeName() const override { return "KRV_PcSettings"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Reads every stored setting and applies it.
  void LoadPcSettings();
  /// Applies the look and the field of view to the scene's player, if it has one.
  void ApplyToScene();

  float value(PcSetting setting) const;
  /// Clamped (and, for switches and lists, rounded) into the setting's range, stored and applied.
  void setValue(PcSetting setting, float v);
  float minValue(PcSetting setting) const;
  float maxValue(PcSetting setting) const;
  /// Switches and lists step by one; the rest slide.
  bool isChoice(PcSetting setting) const;
  /// The setting's value as a player reads it, in the current language.
  std::string describe(PcSetting setting) const;
  /// True once a brightness has been chosen; the first start asks for one.
  bool brightnessCalibrated() const;
  static const char* KeyOf(PcSetting setting);

 private:
  void apply(PcSetting setting);
  void applyDisplay();
  int resolutionIndex() const;
  int sceneListener_ = 0;
};

}  // namespace game
