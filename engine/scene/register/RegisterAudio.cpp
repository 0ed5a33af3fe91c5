/*
 * Describes the audio components to the registry so that scene data can set their properties and
 * call their operations. Most AudioSource properties go through getter and setter pairs, so a
 * change made from data takes the same route as one made in code. The clip and the mixer group are
 * translated between names and objects, which needs a source that already belongs to a world with
 * an AudioSystem.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioOcclusion.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"

namespace engine {

void registerAudioComponents(ComponentRegistry& registry) {
  // Clips and mixer groups are named; they are looked up in the world's audio system, whose
  // clips are loaded at start-up, so a name it does not know is logged and leaves no clip.
  registry.add<AudioSource>("AudioSource")
      .field(
          "clip", [](const AudioSource& s) { return s.clip() ? s.clip()->name() : std::string(); },
          [](AudioSource& s, const std::string& name) {
            // The getter reports a missing clip as an empty name, so an empty name clears the clip
            // here without a warning. Written data thus reads back the same.
            if (name.empty()) {
              s.setClip(nullptr);
              return;
            }
            auto clip = s.world().service<AudioSystem>().clips().get(name);
            if (!clip) s.world().log().warning("AudioSource on '" + s.gameObject().path() + "': no clip '" + name + "'");
            // Runs after a failed lookup too, so a misspelt name removes the previous clip instead
            // of leaving it in place.
            s.setClip(std::move(clip));
          })
      .field(
          "outputAudioMixerGroup",
          [](const AudioSource& s) { return s.outputGroup() ? s.outputGroup()->name() : std::string(); },
          [](AudioSource& s, const std::string& name) {
            // Null has two causes, an empty name and an unknown one. The test below tells them
            // apart, so that only the unknown name is logged; both clear the group.
            AudioMixerGroup* group = name.empty() ? nullptr : s.world().service<AudioSystem>().mixer().find(name);
            if (!name.empty() && !group) {
              s.world().log().warning("AudioSource on '" + s.gameObject().path() + "': no mixer group '" + name + "'");
            }
            s.setOutputGroup(group);
          })
      .field("loop", &AudioSource::loop, &AudioSource::setLoop)
      .field("volume", &AudioSource::volume, &AudioSource::setVolume)
      .field("mute", &AudioSource::mute, &AudioSource::setMute)
      .field("pitch", &AudioSource::pitch, &AudioSource::setPitch)
      .field("spatial", &AudioSource::spatial, &AudioSource::setSpatial)
      .field("minDistance", &AudioSource::minDistance, &AudioSource::setMinDistance)
      .field("maxDistance", &AudioSource::maxDistance, &AudioSource::setMaxDistance)
      .field("ducksMusic", &AudioSource::ducksMusic, &AudioSource::setDucksMusic)
      .field("playOnAwake", &AudioSource::playOnAwake, &AudioSource::setPlayOnAwake)
      .readOnly("isPlaying", &AudioSource::isPlaying)
      .readOnly("time", &AudioSource::time)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("Pause", &AudioSource::Pause)
      .op("UnPause", &AudioSource::UnPause);
  // Has no fields or operations; registering it is still what lets data refer to it by name.
  registry.add<AudioListener>("AudioListener");
  // The two layer sets use layerMask rather than field, which keeps them apart from the ordinary
  // numbers that follow.
  registry.add<AudioOcclusion>("AudioOcclusion")
      .layerMask("wallLayers", &AudioOcclusion::wallLayers)
      .layerMask("doorLayers", &AudioOcclusion::doorLayers)
      .field("wallGain", &AudioOcclusion::wallGain)
      .field("wallGainHF", &AudioOcclusion::wallGainHF)
      .field("doorGain", &AudioOcclusion::doorGain)
      .field("doorGainHF", &AudioOcclusion::doorGainHF)
      .field("maxObstacles", &AudioOcclusion::maxObstacles)
      .field("endSlack", &AudioOcclusion::endSlack);
}

}  // namespace engine
