#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "tools/soundgen/SynthBiquad.h"
#include "tools/soundgen/SynthOscillator.h"

namespace soundgen {

class SynthBuffer;

// The sound-design vocabulary the recipes are written in. Every part renders
// itself on its own, is scaled to a peak of `gain` and mixed into `out` at
// `at` seconds, so the gains in a recipe read as relative peak levels.
class SoundParts {
 public:
  /// Equal-tempered frequency of a MIDI note (69 = A4 = 440 Hz). [Units: Hz]
  static double midi(double note);

  /// A dry 15 ms tick: button, latch, trigger. `tone` is its brightness. [Units: Hz]
  static void click(SynthBuffer& out, double at, float gain, double tone, std::uint64_t seed);
  /// A low body impact: a sine that drops in pitch plus a dull noise puff. [Units: Hz, s]
  static void thud(SynthBuffer& out, double at, float gain, double frequency, double tau, std::uint64_t seed);
  /// Wood struck: a noise impulse through a few resonances. [Units: Hz, s]
  static void knock(SynthBuffer& out, double at, float gain, double resonance, double tau, std::uint64_t seed);
  /// Sheet metal or a bar struck: inharmonic partials with beating. [Units: Hz, s]
  static void metalRing(SynthBuffer& out, double at, float gain, double frequency, double tau, std::uint64_t seed);
  /// FM bell; ratio 1.4 gives a church bell, 3.5 a music-box tine. [Units: Hz, s]
  static void bell(SynthBuffer& out, double at, float gain, double frequency, double tau, double ratio, double index);

  /// A plain oscillator note, low-passed, with linear attack and release. [Units: s, Hz]
  static void tone(SynthBuffer& out, double at, double seconds, float gain, double frequency, Waveform waveform,
                   double cutoff, double attack = 0.003, double release = 0.02);

  struct Noise {
    double at = 0;
    double seconds = 0.1;     ///< [Units: s]
    float gain = 1;
    FilterType type = FilterType::BandPass;
    double fromHz = 1000;     ///< filter frequency at the start
    double toHz = 1000;       ///< and at the end (exponential glide)
    double q = 1;
    double attack = 0.002;    ///< [Units: s]
    double tau = 0;           ///< exponential decay; 0 holds the level and fades at the end
  };
  static void noise(SynthBuffer& out, const Noise& n, std::uint64_t seed);

  struct Creak {
    double at = 0;
    double seconds = 1;            ///< [Units: s]
    float gain = 1;
    std::function<double(double)> rate;  ///< stick-slip rate over time, the creak's pitch. [Units: Hz]
    double resonance = 700;        ///< main body resonance. [Units: Hz]
    double wobble = 0.1;           ///< how far the resonance follows the pressure. [Limits: 0..0.5]
    double pressureVariation = 0.5;  ///< amplitude unevenness. [Limits: 0..1]
  };
  /// Friction: an irregular impulse train (stick-slip) ringing resonant bodies.
  static void creak(SynthBuffer& out, const Creak& c, std::uint64_t seed);

  struct Voice {
    double at = 0;
    double seconds = 1;                    ///< [Units: s]
    float gain = 1;
    std::function<double(double)> pitch;   ///< fundamental over time. [Units: Hz]
    std::array<double, 3> formantsA{730, 1090, 2440};  ///< vowel at morph 0. [Units: Hz]
    std::array<double, 3> formantsB{730, 1090, 2440};  ///< vowel at morph 1. [Units: Hz]
    std::array<float, 3> formantGains{1.0f, 0.5f, 0.25f};
    std::function<double(double)> morph;   ///< 0..1 over time; empty = vowel A
    std::function<double(double)> loudness;  ///< 0..1 over time; empty = flat
    double vibratoHz = 5.5;
    double vibratoDepth = 0.01;            ///< fraction of the pitch
    float roughness = 0;                   ///< growl: sub-harmonic and noisy amplitude modulation. [Limits: 0..1]
    float breath = 0.05f;                  ///< aspiration noise level
    double attack = 0.05;                  ///< [Units: s]
    double release = 0.15;                 ///< [Units: s]
    double lowpass = 6000;                 ///< [Units: Hz]
    float drive = 0;                       ///< saturation for screams; 0 = clean
  };
  /// A voice: band-limited glottal saw through three formant filters.
  static void voice(SynthBuffer& out, const Voice& v, std::uint64_t seed);

  /// A shoe on a hard floor: heel, then a short scuff. `weight` 1 = the player, 2+ = the Grell.
  static void footstep(SynthBuffer& out, double at, float gain, double weight, std::uint64_t seed);

  /// A detuned-saw string/choir pad note with slow attack and release. [Units: s, Hz]
  static void pad(SynthBuffer& out, double at, double held, float gain, double frequency, double cutoff,
                  std::uint64_t seed, double attack = 1.2, double release = 2.0);

  /// A low drum: pitched skin plus slap. [Units: Hz, s]
  static void drum(SynthBuffer& out, double at, float gain, double frequency, double tau, std::uint64_t seed);

  /// Renders a seamless loop of `length` seconds. `events(buffer, offset)` is
  /// called three times (offset 0, length, 2 * length) so tails of one pass
  /// ring into the next; `whole(buffer)` then runs once over everything
  /// (continuous beds, reverb) before the middle pass is cut out.
  static SynthBuffer loop(int sampleRate, double length, double crossfade,
                          const std::function<void(SynthBuffer&, double)>& events,
                          const std::function<void(SynthBuffer&)>& whole);
};

}  // namespace soundgen
