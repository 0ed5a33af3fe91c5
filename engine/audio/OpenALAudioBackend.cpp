/*
 * Plays voices through OpenAL, one AL source per voice id. Clips become AL buffers on first use,
 * shared between voices and freed by update once their clip is gone. setParams turns voice
 * settings into source properties: mono buffers for positional sound, mirrored coordinates,
 * softened panning without HRTF and a low-pass where EFX exists. AL calls work on the context that
 * open makes current. An unknown voice id is ignored or reported as stopped at time zero.
 */
#include "engine/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Engine space is left-handed (+Z forward), OpenAL's right-handed (-Z
// forward): mirroring Z is the whole conversion, for points and directions.
void toAL(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// OpenAL Soft's stereo panning (its default "panpot") pans between speakers
// at +-30 degrees: a source more than about 55 degrees off centre is in one
// ear only, the other silent - a Grell walking beside the player was heard
// hard in one channel. Without HRTF a source is heard at the same distance
// but with its sideways share scaled so that fully to one side sounds as 35
// degrees does (the far ear about 15 dB down, as a real head shadows it);
// left and right, above and below, and front and back keep their sign.
constexpr float kSideScale = 0.5736f;  // sin(35 degrees)

// Builds an ear-centred frame, shrinks the sideways part of the offset and gives what is lost to
// the forward or backward part, so the distance, and with it the attenuation, is unchanged. A
// source 10 m straight to the right gets x = 5.74, y = 0 and z = 8.19: still 10 m away, but 35
// degrees off centre.
Vec3 heardPosition(const Vec3& source, const ListenerPose& ear) {
  const Vec3 d = source - ear.position;
  const float distance = glm::length(d);
  if (distance < 1e-4f) return source;
  Vec3 forward = ear.forward;
  Vec3 up = ear.up;
  // normalize would divide by zero on a degenerate pose, so the true position is used.
  if (glm::length(forward) < 1e-6f || glm::length(up) < 1e-6f) return source;
  forward = glm::normalize(forward);
  Vec3 right = glm::cross(up, forward);  // left-handed, Y up: +X for a listener facing +Z
  if (glm::length(right) < 1e-6f) return source;
  right = glm::normalize(right);
  // Rebuilt from the other two, as the given up need not be square to forward.
  up = glm::cross(forward, right);
  const float x = glm::dot(d, right) * kSideScale;
  const float y = glm::dot(d, up);
  const float z0 = glm::dot(d, forward);
  // Rounding may push this slightly below zero, which sqrt would turn into NaN.
  const float zz = std::max(distance * distance - x * x - y * y, 0.0f);
  const float z = (z0 < 0 ? -1.0f : 1.0f) * std::sqrt(zz);
  return ear.position + right * x + up * y + forward * z;
}

}  // namespace

// The log is borrowed and has to outlive the backend; device and context are closed by the
// backend's destructor.
struct OpenALAudioBackend::Impl {
  Log* log = nullptr;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::string deviceName;
  bool efx = false;
  // Extension functions looked up at run time: the four filter calls are used only when efx is
  // true, and a null resetDevice means HRTF cannot be switched.
  LPALGENFILTERS genFilters = nullptr;
  LPALDELETEFILTERS deleteFilters = nullptr;
  LPALFILTERI filteri = nullptr;
  LPALFILTERF filterf = nullptr;
  LPALCRESETDEVICESOFT resetDevice = nullptr;
  bool hrtf = false;
  ListenerPose listener;

  struct Voice {
    ALuint source = 0;
    // Zero until the voice first needs muffling, then kept and reused.
    ALuint filter = 0;
    std::shared_ptr<const AudioClip> clip;
    bool monoBuffer = false;  ///< a stereo clip bound as its mono mix-down
  };
  std::unordered_map<VoiceId, Voice> voices;
  VoiceId nextId = 1;
  bool warnedNoVoices = false;

  struct Buffer {
    ALuint buffer = 0;
    // Weak, so that the cache does not keep a clip alive.
    std::weak_ptr<const AudioClip> clip;
  };
  // Keyed by clip id times two, plus one for the mono mix-down: clip 7 uses 14 and 15.
  std::unordered_map<std::uint64_t, Buffer> buffers;

  Voice* find(VoiceId id) {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
  }
  const Voice* find(VoiceId id) const {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
  }

  /// `mono`: a stereo clip's mix-down, for positional voices.
  ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip, bool mono = false) {
    // A mono clip ignores the request and so shares one buffer for both uses.
    mono = mono && clip->channels() == 2;
    const std::uint64_t key = clip->id() * 2 + (mono ? 1 : 0);
    auto it = buffers.find(key);
    if (it != buffers.end()) return it->second.buffer;
    // Clears any older error, so the check below reports only this upload.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const std::vector<std::int16_t>& samples = clip->samples();
    std::vector<std::int16_t> mixed;
    if (mono) {
      mixed.resize(samples.size() / 2);
      for (std::size_t i = 0; i < mixed.size(); ++i) {
        // Summed as int: two samples of 32767 make 65534, too big for 16 bits, and halve back to
        // 32767.
        mixed[i] = static_cast<std::int16_t>((static_cast<int>(samples[2 * i]) + samples[2 * i + 1]) / 2);
      }
    }
    const std::vector<std::int16_t>& data = mono ? mixed : samples;
    ALenum format = clip->channels() == 2 && !mono ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, data.data(), static_cast<ALsizei>(data.size() * sizeof(std::int16_t)),
                 clip->sampleRate());
    // A failed upload is not cached, so a later call tries again.
    if (alGetError() != AL_NO_ERROR) {
      log->error("audio: OpenAL rejected clip " + clip->name());
      if (buffer) alDeleteBuffers(1, &buffer);
      return 0;
    }
    buffers.emplace(key, Buffer{buffer, clip});
    return buffer;
  }
};

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::open(Log& log) {
  auto impl = std::make_unique<Impl>();
  impl->log = &log;
  impl->device = alcOpenDevice(nullptr);
  if (!impl->device) {
    log.warning("audio: no OpenAL device could be opened");
    return nullptr;
  }
  impl->context = alcCreateContext(impl->device, nullptr);
  if (!impl->context || !alcMakeContextCurrent(impl->context)) {
    log.warning("audio: no OpenAL context could be made");
    // A failure undoes what was made so far, context before device.
    if (impl->context) alcDestroyContext(impl->context);
    alcCloseDevice(impl->device);
    return nullptr;
  }
  if (const ALCchar* n = alcGetString(impl->device, ALC_DEVICE_SPECIFIER)) impl->deviceName = n;
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  if (alcIsExtensionPresent(impl->device, "ALC_EXT_EFX")) {
    impl->genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    impl->deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    impl->filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    impl->filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    // All four functions have to resolve, or muffling stays off altogether.
    impl->efx = impl->genFilters && impl->deleteFilters && impl->filteri && impl->filterf;
  }
  if (alcIsExtensionPresent(impl->device, "ALC_SOFT_HRTF")) {
    impl->resetDevice = reinterpret_cast<LPALCRESETDEVICESOFT>(alcGetProcAddress(impl->device, "alcResetDeviceSOFT"));
  }
  ALCint hrtf = ALC_FALSE;
  if (impl->resetDevice) alcGetIntegerv(impl->device, ALC_HRTF_SOFT, 1, &hrtf);
  impl->hrtf = hrtf == ALC_TRUE;
  log.info("audio: OpenAL device \"" + impl->deviceName + "\"" + (impl->efx ? " with EFX" : " without EFX") +
           (hrtf == ALC_TRUE ? ", HRTF on" : ", HRTF off"));
  return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(impl)));
}

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Sources go first, since OpenAL refuses to delete a buffer still attached to one. The context has
// to stay current until the last AL object is deleted, and is released before the device closes.
OpenALAudioBackend::~OpenALAudioBackend() {
  for (auto& [id, v] : impl_->voices) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
    if (v.filter) impl_->deleteFilters(1, &v.filter);
  }
  impl_->voices.clear();
  for (auto& [id, b] : impl_->buffers) alDeleteBuffers(1, &b.buffer);
  impl_->buffers.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(impl_->context);
  alcCloseDevice(impl_->device);
}

bool OpenALAudioBackend::supportsLowPass() const { return impl_->efx; }

const char* OpenALAudioBackend::deviceName() const { return impl_->deviceName.c_str(); }

AudioBackend::VoiceId OpenALAudioBackend::createVoice() {
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) {
    // OpenAL Soft allows 256 sources by default; past that a sound is lost, not the game.
    if (!impl_->warnedNoVoices) impl_->log->warning("audio: out of OpenAL sources; some sounds will not play");
    impl_->warnedNoVoices = true;
    // Ids start at 1, so find never knows this one and later calls with it do nothing.
    return 0;
  }
  VoiceId id = impl_->nextId++;
  impl_->voices.emplace(id, Impl::Voice{source, 0, nullptr});
  return id;
}

void OpenALAudioBackend::destroyVoice(VoiceId voice) {
  Impl::Voice* v = impl_->find(voice);
  if (!v) return;
  alSourceStop(v->source);
  alSourcei(v->source, AL_BUFFER, 0);
  alDeleteSources(1, &v->source);
  if (v->filter) impl_->deleteFilters(1, &v->filter);
  impl_->voices.erase(voice);
}

void OpenALAudioBackend::setClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
  Impl::Voice* v = impl_->find(voice);
  if (!v) return;
  // OpenAL refuses to change the buffer of a playing or paused source.
  alSourceStop(v->source);
  ALuint buffer = clip ? impl_->bufferFor(clip) : 0;
  alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
  v->clip = buffer ? std::move(clip) : nullptr;
  // The clip's own layout is bound here; setParams swaps in the mono mix if the voice is
  // positional.
  v->monoBuffer = false;
}

void OpenALAudioBackend::setParams(VoiceId voice, const VoiceParams& p) {
  Impl::Voice* v = impl_->find(voice);
  if (!v) return;
  ALuint s = v->source;
  // A positional voice must be mono to be positioned; a buffer is only swapped while the voice is still.
  const bool wantMono = p.spatial && v->clip && v->clip->channels() == 2;
  // While the voice plays or is paused a mismatch stays, and the next call after it stops makes
  // the swap. If the wanted buffer cannot be made, the old one stays bound.
  if (wantMono != v->monoBuffer) {
    ALint st = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &st);
    if (st != AL_PLAYING && st != AL_PAUSED) {
      if (ALuint buffer = impl_->bufferFor(v->clip, wantMono)) {
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        v->monoBuffer = wantMono;
      }
    }
  }
  alSourcef(s, AL_GAIN, p.gain);
  alSourcef(s, AL_PITCH, p.pitch > 0.01f ? p.pitch : 0.01f);
  alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  if (p.spatial) {
    ALfloat pos[3];
    // HRTF does its own head shadowing, so it gets the true position. The plain-panning position
    // depends on the stored listener, so after the ear moves, setListener has to run first and
    // then setParams for each positional voice.
    toAL(impl_->hrtf ? p.position : heardPosition(p.position, impl_->listener), pos);
    alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(s, AL_POSITION, pos);
    // Attenuation is inverse to distance: with a minDistance of 2 m, a source 8 m away is at 2 / 8
    // = 0.25 of its gain.
    alSourcef(s, AL_REFERENCE_DISTANCE, p.minDistance);
    alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
    alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    const ALfloat origin[3] = {0, 0, 0};
    // At offset zero from the ear and with no rolloff, the sound stays centred and distance never
    // weakens it.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(s, AL_POSITION, origin);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  }
  if (impl_->efx) {
    if (p.lowPassGainHF < 1.0f) {
      if (!v->filter) {
        impl_->genFilters(1, &v->filter);
        impl_->filteri(v->filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
      }
      impl_->filterf(v->filter, AL_LOWPASS_GAIN, 1.0f);
      impl_->filterf(v->filter, AL_LOWPASS_GAINHF, p.lowPassGainHF < 0 ? 0.0f : p.lowPassGainHF);
      // A source takes the filter's settings when it is attached, so it is attached again after
      // each change.
      alSourcei(s, AL_DIRECT_FILTER, static_cast<ALint>(v->filter));
    } else if (v->filter) {
      // Fully open: the filter is detached but kept for the next muffling.
      alSourcei(s, AL_DIRECT_FILTER, AL_FILTER_NULL);
    }
  }
}

void OpenALAudioBackend::play(VoiceId voice) {
  Impl::Voice* v = impl_->find(voice);
  // A paused voice resumes, one already playing starts over, and one with no clip is left alone.
  if (v && v->clip) alSourcePlay(v->source);
}

void OpenALAudioBackend::pause(VoiceId voice) {
  if (Impl::Voice* v = impl_->find(voice)) alSourcePause(v->source);
}

void OpenALAudioBackend::stop(VoiceId voice) {
  if (Impl::Voice* v = impl_->find(voice)) alSourceStop(v->source);
}

VoiceState OpenALAudioBackend::state(VoiceId voice) const {
  const Impl::Voice* v = impl_->find(voice);
  if (!v) return VoiceState::Stopped;
  ALint st = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &st);
  if (st == AL_PLAYING) return VoiceState::Playing;
  if (st == AL_PAUSED) return VoiceState::Paused;
  // Covers a voice that has never been played too.
  return VoiceState::Stopped;
}

double OpenALAudioBackend::time(VoiceId voice) const {
  const Impl::Voice* v = impl_->find(voice);
  if (!v) return 0;
  ALfloat seconds = 0;
  alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenALAudioBackend::setTime(VoiceId voice, double seconds) {
  if (Impl::Voice* v = impl_->find(voice)) alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
}

void OpenALAudioBackend::setListener(const ListenerPose& pose, float gain) {
  // Kept in engine coordinates for heardPosition; only the values passed to OpenAL are mirrored.
  impl_->listener = pose;
  ALfloat pos[3];
  toAL(pose.position, pos);
  ALfloat f[3], u[3];
  toAL(pose.forward, f);
  toAL(pose.up, u);
  const ALfloat orientation[6] = {f[0], f[1], f[2], u[0], u[1], u[2]};
  alListenerfv(AL_POSITION, pos);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, gain);
}

bool OpenALAudioBackend::setHrtf(bool on) {
  if (!impl_->resetDevice) return false;
  const ALCint attributes[] = {ALC_HRTF_SOFT, on ? ALC_TRUE : ALC_FALSE, 0};
  if (!impl_->resetDevice(impl_->device, attributes)) {
    impl_->log->warning("audio: OpenAL could not reset the device to switch HRTF");
  }
  ALCint hrtf = ALC_FALSE;
  // Read back even after a failed reset, as the request may be refused; the result decides how
  // setParams places sources.
  alcGetIntegerv(impl_->device, ALC_HRTF_SOFT, 1, &hrtf);
  impl_->hrtf = hrtf == ALC_TRUE;
  const bool active = impl_->hrtf;
  ALCint status = ALC_HRTF_DISABLED_SOFT;
  alcGetIntegerv(impl_->device, ALC_HRTF_STATUS_SOFT, 1, &status);
  impl_->log->info(std::string("audio: HRTF ") + (active ? "on" : "off") + " (asked " + (on ? "on" : "off") +
                   ", status " + std::to_string(status) + ")");
  return active;
}

bool OpenALAudioBackend::hrtfActive() const { return impl_->hrtf; }

void OpenALAudioBackend::update(double) {
  // Buffers of clips nobody holds any more (voices hold theirs) are freed.
  for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      it = impl_->buffers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
