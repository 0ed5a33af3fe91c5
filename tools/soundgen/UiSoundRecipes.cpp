/*
 * Each recipe allocates a buffer of fixed length and layers clicks, knocks, tones or noise into
 * it; the two bell-like ones then add reverb and a fade. addUiSounds() hands the recipes to the
 * catalog, and main renders them later and normalises the result, so layers may sum past full
 * scale here. Random choices come from constant seeds, which keeps the output the same from run to
 * run.
 */
#include "tools/soundgen/UiSoundRecipes.h"

#include <cmath>

#include "tools/soundgen/SoundCatalog.h"
#include "tools/soundgen/SoundParts.h"
#include "tools/soundgen/SynthEnvelope.h"
#include "tools/soundgen/SynthNoise.h"
#include "tools/soundgen/SynthReverb.h"

namespace soundgen {
namespace {

using P = SoundParts;

SynthBuffer button(int sr) {
  SynthBuffer b(sr, 0.12);
  P::click(b, 0.0, 1.0f, 2600, 101);
  P::knock(b, 0.001, 0.6f, 750, 0.012, 102);
  return b;
}

SynthBuffer codeButton(int sr) {
  SynthBuffer b(sr, 0.18);
  P::click(b, 0.0, 1.0f, 3200, 111);
  // A keypad beep: a square softened to a reedy tone.
  P::tone(b, 0.006, 0.12, 0.55f, 1318.5, Waveform::Square, 3500, 0.002, 0.02);
  return b;
}

SynthBuffer codeWrong(int sr) {
  // A harsh, loud keypad buzzer: two square tones a tritone apart, twice.
  SynthBuffer b(sr, 0.75);
  for (int k = 0; k < 2; ++k) {
    const double at = 0.32 * k;
    P::tone(b, at, 0.26, 0.7f, 220.0, Waveform::Square, 2400, 0.004, 0.03);
    P::tone(b, at, 0.26, 0.45f, 311.1, Waveform::Square, 2400, 0.004, 0.03);
  }
  return b;
}

SynthBuffer elevatorButton(int sr) {
  SynthBuffer b(sr, 1.4);
  P::click(b, 0.0, 0.9f, 1800, 121);
  P::knock(b, 0.004, 0.7f, 420, 0.02, 122);
  P::bell(b, 0.07, 0.55f, 1046.5, 0.35, 2.0, 0.9);
  P::bell(b, 0.07, 0.2f, 2093.0, 0.15, 2.0, 0.4);
  // Reverb goes before the fade, as its tail would otherwise add sound back to the faded end.
  SynthReverb(sr, 0.4f, 0.5f).apply(b, 0.25f);
  b.fadeOut(0.1);
  return b;
}

SynthBuffer dayBell(int sr) {
  // A low church bell: hum, prime, tierce, quint and nominal partials, the
  // low ones ringing longest; the minor-third tierce makes it mournful.
  SynthBuffer b(sr, 6.0);
  const double base = 110.0;
  // The three arrays run in parallel and the loop's 10 is their length, so a new partial needs an
  // entry in each and a higher bound.
  const double ratios[] = {0.5, 1.0, 1.19, 1.5, 2.0, 2.5, 2.67, 3.0, 4.2, 5.4};
  const float amps[] = {0.6f, 1.0f, 0.7f, 0.35f, 0.55f, 0.3f, 0.25f, 0.2f, 0.15f, 0.08f};
  const double taus[] = {2.4, 1.8, 1.5, 1.2, 1.0, 0.7, 0.6, 0.5, 0.35, 0.25};
  SynthNoise rng(131);
  for (int k = 0; k < 10; ++k) {
    double f = base * ratios[k];
    // A starting phase in turns (0 to 1), scaled by 2 pi below together with f * t.
    double ph = rng.uniform();
    for (std::size_t i = 0; i < b.size(); ++i) {
      double t = static_cast<double>(i) / sr;
      // Each partial swells and sinks by 15 % at its own speed, from 0.7 Hz for the first to 3.4
      // Hz for the last.
      double beat = 1.0 + 0.15 * std::sin(6.283185307 * (0.7 + 0.3 * k) * t);
      b[i] += amps[k] * static_cast<float>(std::sin(6.283185307 * (f * t + ph)) * beat) * SynthEnvelope::hit(t, 0.003, taus[k]);
    }
  }
  P::knock(b, 0.0, 0.25f, 900, 0.01, 132);
  SynthReverb(sr, 0.85f, 0.4f).apply(b, 0.35f);
  b.fadeOut(0.5);
  return b;
}

SynthBuffer hide(int sr) {
  SynthBuffer b(sr, 0.75);
  SynthNoise rng(141);
  const double times[] = {0.0, 0.11, 0.24, 0.33, 0.45};
  for (int k = 0; k < 5; ++k) {
    P::Noise n;
    // Each draw takes the next value from rng, so swapping these lines changes the sound. The last
    // rustle starts by 0.48 s and lasts 0.22 s, which fits the 0.75 s buffer.
    n.at = times[k] + rng.range(0.0f, 0.03f);
    n.seconds = 0.22;
    n.gain = rng.range(0.5f, 1.0f);
    n.fromHz = rng.range(900.0f, 1600.0f);
    n.toHz = n.fromHz * rng.range(1.2f, 2.0f);
    n.q = 0.8;
    n.attack = 0.04;
    n.tau = 0.06;
    P::noise(b, n, 142 + static_cast<std::uint64_t>(k));
  }
  P::thud(b, 0.30, 0.45f, 85, 0.05, 149);  // a knee meets the floor
  return b;
}

SynthBuffer grab(int sr) {
  SynthBuffer b(sr, 0.4);
  P::Noise whoosh;
  whoosh.seconds = 0.17;
  whoosh.gain = 0.7f;
  whoosh.fromHz = 600;
  whoosh.toHz = 2200;
  whoosh.q = 1.2;
  whoosh.attack = 0.06;
  whoosh.tau = 0.05;
  P::noise(b, whoosh, 151);
  // Lands while the 0.17 s whoosh is still sounding.
  P::knock(b, 0.12, 1.0f, 950, 0.018, 152);
  P::click(b, 0.125, 0.3f, 3000, 153);
  return b;
}

}  // namespace

// The names become the WAV file names and the keys for --only, so renaming a sound changes both.
void addUiSounds(SoundCatalog& c) {
  c.add("button", "menu button: a soft plastic tick with a short wooden knock", 44100, false, button);
  c.add("codeButton", "code pad key: a short click followed by a 1.3 kHz keypad beep", 44100, false, codeButton);
  c.add("code_wrong", "code pad rejecting an entry: a harsh two-tone buzzer, twice", 44100, false, codeWrong);
  c.add("elevator_button", "elevator call button: mechanical clunk and a single bright chime", 44100, false, elevatorButton);
  c.add("day", "a new day: one low, mournful church-bell toll ringing out in a large hall", 44100, false, dayBell);
  c.add("hide", "crouching or hiding: cloth rustles and a knee settling on the floor", 44100, false, hide);
  c.add("grab", "picking something up: a quick hand whoosh and a small wooden knock", 44100, false, grab);
}

}  // namespace soundgen
