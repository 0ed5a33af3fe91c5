/*
 * Plays, fades, stops and reroutes one audio source as the game loads, pauses, continues, ends or
 * returns to the menu. Awake has to come first, since it finds the source and records the output
 * group that OnContinue restores. Play, fade and stop are also emitted as "music" events, while
 * rerouting is silent.
 */
#include "game/core/KRV_MusicManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/core/KRV_VariablesGlobales.h"

namespace game {

KRV_MusicManager* KRV_MusicManager::instance = nullptr;

void KRV_MusicManager::Awake() {
  instance = this;
  world().DontDestroyOnLoad(&gameObject());
  source = gameObject().GetComponent<engine::AudioSource>();
  if (source) defaultOutput_ = source->outputGroup();
}

void KRV_MusicManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void KRV_MusicManager::report(const char* action) {
  const std::string clip = source && source->clip() ? source->clip()->name() : std::string();
  engine::EventStream::Emit(world(), "music", {{"clip", clip}, {"action", action}});
}

void KRV_MusicManager::OnGameLoaded() {
  if (!source) return;
  // A game-over fade towards 0.25 may still be running and would work against the new fade-in.
  engine::Tweens::Kill(*source);
  source->setMute(!KRV_VariablesGlobales::musicEnabled);
  if (!KRV_VariablesGlobales::musicEnabled) return;
  source->Play();
  // The tween starts from the current volume, so it is set to 0 first and then rises to 1 over 2
  // s.
  source->setVolume(0);
  report("play");
  engine::Tweens::Volume(*source, 1.0f, kFadeInSeconds);
  report("fade");
}

void KRV_MusicManager::OnMenuLoaded() {
  if (!source) return;
  // Not tied to musicEnabled, so music that was playing when the setting was switched off still
  // stops here.
  source->Stop();
  report("stop");
}

void KRV_MusicManager::OnPaused() {
  if (!source || !KRV_VariablesGlobales::musicEnabled) return;
  source->setOutputGroup(world().service<engine::AudioSystem>().mixer().find(aMixer));
}

void KRV_MusicManager::OnContinue() {
  if (!source || !KRV_VariablesGlobales::musicEnabled) return;
  source->setOutputGroup(defaultOutput_);
}

void KRV_MusicManager::OnGameOver() {
  if (!source || !KRV_VariablesGlobales::musicEnabled) return;
  engine::Tweens::Volume(*source, kGameOverVolume, kGameOverFadeSeconds);
  report("fade");
}

}  // namespace game
