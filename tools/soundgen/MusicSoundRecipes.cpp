/*
 * Synthesises music loops, an ambience and one-shot stings, and registers each under a name in a
 * SoundCatalog. A recipe takes a sample rate and returns a finished SynthBuffer, built from shared
 * parts and from local helpers that render a private buffer, normalise it and mix it in at a given
 * time and gain. Looping recipes hand P::loop two callbacks: one places events relative to the
 * offset it receives, the other works on the whole buffer. One-shots size their own buffer, add
 * reverb after the last part and fade out at the very end, so the tail is not cut off.
 */
#include "tools/soundgen/MusicSoundRecipes.h"

#include <cmath>
#include <vector>

#include "tools/soundgen/SoundCatalog.h"
#include "tools/soundgen/SoundParts.h"
#include "tools/soundgen/SynthBiquad.h"
#include "tools/soundgen/SynthDelay.h"
#include "tools/soundgen/SynthEnvelope.h"
#include "tools/soundgen/SynthNoise.h"
#include "tools/soundgen/SynthOscillator.h"
#include "tools/soundgen/SynthReverb.h"
#include "tools/soundgen/SynthSweep.h"

namespace soundgen {
namespace {

using P = SoundParts;
constexpr double kTwoPi = 6.283185307179586;

// Turns an event time into a noise seed: whole milliseconds times 131, plus the salt, so 1.5 s
// with salt 2 gives 1500 * 131 + 2 = 196502. Salts from 0 to 130 keep parts starting at the same
// moment apart and cannot run into the next millisecond's seeds. The time must not be negative,
// because the result is converted to an unsigned type.
std::uint64_t seedOf(double at, int salt) { return static_cast<std::uint64_t>(at * 1000.0) * 131u + static_cast<std::uint64_t>(salt); }

// A plucked saw whose filter closes as it decays: the pursuit's bass.
void pluck(SynthBuffer& out, double at, float gain, double frequency, double cutoff, double tau) {
  const int sr = out.sampleRate();
  // The length follows the decay: a tau of 0.09 s gives 0.45 s, long enough to overlap the next
  // few notes of the ostinato.
  SynthBuffer part(sr, tau * 5);
  SynthOscillator osc(Waveform::Saw, sr);
  SynthOscillator osc2(Waveform::Saw, sr, 0.4);
  SynthBiquad lp(FilterType::LowPass, sr, cutoff * 3, 1.4);
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    // The cutoff starts at three times its resting value and falls with a time constant of 0.4
    // tau. With cutoff 320 and tau 0.09 it goes from 960 Hz to about 555 Hz after 0.036 s, then
    // settles towards 320. Updating once in 16 samples saves work, and the steps are under a
    // millisecond apart at 22050 Hz.
    if (i % 16 == 0) lp.set(cutoff * (1.0 + 2.0 * std::exp(-t / (tau * 0.4))), 1.4);
    // The second saw runs 0.4 % sharp, so the pair beats slowly and sounds thicker than one
    // oscillator.
    part[i] = lp.process(osc.next(frequency) + osc2.next(frequency * 1.004)) * SynthEnvelope::hit(t, 0.003, tau);
  }
  part.fadeOut(0.01);
  // Normalising before the mix makes gain mean the same level whatever the note's pitch or filter
  // setting did to the raw signal.
  part.normalize(0.0f);
  out.mix(part, at, gain);
}

// Strings bowed in tremolo: a saw cluster note with a fast amplitude flutter.
void tremolo(SynthBuffer& out, double at, double held, float gain, double frequency, std::uint64_t seed) {
  const int sr = out.sampleRate();
  SynthEnvelope env(0.6, 0.5, 0.9, 0.8);
  // The envelope decides the buffer length from the held time, so the two must be given the same
  // value of held.
  SynthBuffer part(sr, env.length(held));
  SynthOscillator a(Waveform::Saw, sr);
  SynthOscillator b(Waveform::Saw, sr, 0.5);
  SynthBiquad lp(FilterType::LowPass, sr, 3500, 0.7);
  SynthNoise rng(seed);
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    // Vibrato of 0.4 % either way, 5.5 times a second, shared by both saws so that their detuning
    // ratio stays constant.
    double f = frequency * (1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t));
    // The flutter swings between 0.1 and 1.0, 12.5 times a second. It does not reach zero, so the
    // note pulses without breaking up into separate strokes.
    float flutter = 0.55f + 0.45f * static_cast<float>(std::sin(kTwoPi * 12.5 * t));
    part[i] = lp.process(a.next(f) + b.next(f * 1.005)) * flutter * env.at(t, held);
  }
  part.normalize(0.0f);
  out.mix(part, at, gain);
}

// One hall setting for several recipes, so that they seem to share a space; callers choose only
// the wet amount.
void bigHall(SynthBuffer& b, float wet) { SynthReverb(b.sampleRate(), 0.9f, 0.5f).apply(b, wet); }

SynthBuffer heartbeat(int sr) {
  // Lub-dub at 80 beats a minute, the second thump a little higher and softer.
  const double period = 60.0 / 80.0;
  return P::loop(
      sr, 8 * period, 0.02,
      [period](SynthBuffer& b, double offset) {
        for (int k = 0; k < 8; ++k) {
          double at = offset + k * period;
          // Both thumps keep the same seeds on all eight beats, so the noise does not vary from
          // one beat to the next.
          P::thud(b, at, 1.0f, 50, 0.07, 1001);
          P::thud(b, at + 0.3, 0.72f, 62, 0.055, 1002);
        }
      },
      [](SynthBuffer& b) {
        // Filtering has to come before saturation, or it would remove the harmonics that the
        // saturation adds. Normalising in between gives the saturation a known input level.
        SynthBiquad lp(FilterType::LowPass, b.sampleRate(), 320, 0.7);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = lp.process(b[i]);
        b.normalize(0.0f);
        b.saturate(1.6f);  // harmonics so the beat reaches small speakers
      });
}

SynthBuffer persecution(int sr) {
  // Pursuit: 140 bpm in D minor, 16 bars. A semitone-rubbing bass
  // ostinato, drums from the top, a dissonant pad from bar 5, screeching
  // tremolo strings from bar 9.
  const double beat = 60.0 / 140.0;
  // At 140 bpm a beat is about 0.429 s and a bar 1.714 s, so the 16 bars last about 27.4 s.
  const double bar = 4 * beat;
  const double sixteenth = beat / 4;
  return P::loop(
      sr, 16 * bar, 0.05,
      [=](SynthBuffer& b, double offset) {
        // One MIDI note for each sixteenth of the bar. 38 is a low D, 39 the semitone above it
        // that makes the line rub, and 50 the D an octave up.
        const int bass[16] = {38, 38, 50, 38, 38, 39, 38, 38, 38, 38, 50, 38, 39, 38, 41, 39};
        for (int barIndex = 0; barIndex < 16; ++barIndex) {
          double b0 = offset + barIndex * bar;
          // Bars 0 to 3 and 8 to 11 play as written, while bars 4 to 7 and 12 to 15 drop two
          // semitones.
          int shift = (barIndex / 4) % 2 == 1 ? -2 : 0;  // every other phrase a tone lower
          for (int s = 0; s < 16; ++s) {
            float accent = s % 4 == 0 ? 1.0f : 0.7f;
            pluck(b, b0 + s * sixteenth, 0.35f * accent, P::midi(bass[s] + shift), 320, 0.09);
          }
          P::drum(b, b0, 0.9f, 52, 0.16, seedOf(b0, 1));
          P::drum(b, b0 + 2 * beat, 0.75f, 58, 0.14, seedOf(b0, 2));
          // The last bar of each four-bar phrase ends in a fill: four sixteenths whose gain climbs
          // 0.45, 0.55, 0.65, 0.75 into the next downbeat.
          if (barIndex % 4 == 3) {
            for (int s = 12; s < 16; ++s) P::drum(b, b0 + s * sixteenth, 0.45f + 0.1f * (s - 12), 75, 0.06, seedOf(b0, s));
          }
          if (barIndex % 8 == 0) P::metalRing(b, b0, 0.4f, 175, 0.8, seedOf(b0, 3));
        }
        const int chords[3][3] = {{50, 51, 57}, {46, 47, 53}, {50, 51, 57}};
        for (int c = 0; c < 3; ++c) {
          double at = offset + (4 + 4 * c) * bar;
          // Chord c starts at bar index 4, 8 or 12, and its filter value rises 900, 1400, 1900, so
          // the pad brightens as the piece builds. The held time is a second short of four bars,
          // which leaves room before the next chord.
          for (int n = 0; n < 3; ++n) P::pad(b, at, 4 * bar - 1.0, 0.22f, P::midi(chords[c][n]), 900 + 500 * c, seedOf(at, n), 1.0, 1.2);
        }
        for (int phrase = 0; phrase < 2; ++phrase) {
          double at = offset + (8 + 4 * phrase) * bar;
          tremolo(b, at, 4 * bar - 0.9, 0.16f, P::midi(86), seedOf(at, 7));
          // This second line is a semitone above the first and a little quieter; the clash between
          // the two makes the screech.
          tremolo(b, at, 4 * bar - 0.9, 0.12f, P::midi(87), seedOf(at, 8));
        }
      },
      [](SynthBuffer& b) { SynthReverb(b.sampleRate(), 0.6f, 0.5f).apply(b, 0.25f); });
}

SynthBuffer musicTheme(int sr) {
  // The school at night: a D drone, four slow chords, and a music box
  // tuned a little flat, echoing down an empty corridor. 60 bpm, 48 s.
  const double length = 48.0;
  return P::loop(
      sr, length, 0.5,
      [](SynthBuffer& b, double offset) {
        const int chords[4][3] = {{50, 53, 57}, {46, 50, 53}, {43, 46, 50}, {45, 49, 52}};
        for (int c = 0; c < 4; ++c) {
          // Four chords 12 s apart fill the 48 s exactly. They run D minor, B flat major, G minor
          // and A major, and the last pulls back to D minor when the loop restarts.
          double at = offset + 12.0 * c;
          for (int n = 0; n < 3; ++n) P::pad(b, at, 10.5, 0.2f, P::midi(chords[c][n]), 650, seedOf(at, n), 2.5, 3.0);
        }
        struct Tine {
          double at;
          double note;
        };
        // At 60 bpm a beat is one second, so the first number serves as both beat and time. Times
        // must stay below 48, the loop length.
        const Tine tune[] = {{1, 74}, {2, 77}, {3, 76}, {4, 74}, {6, 69}, {8, 70}, {9, 69}, {10, 67}, {11, 69},
                             {13, 74}, {14, 77}, {15, 81}, {16, 79}, {18, 76}, {20, 73}, {22, 74},
                             {25, 74}, {26, 77}, {27, 76}, {28, 74}, {30, 69}, {32, 70}, {34, 67}, {36, 69},
                             {38, 65}, {39, 64}, {40, 62}, {44, 61}, {45, 62}};
        // Subtracting 0.25 tunes the box a quarter of a semitone flat against the drone and
        // chords.
        for (const Tine& t : tune) P::bell(b, offset + t.at, 0.3f, P::midi(t.note - 0.25), 0.9, 3.5, 1.1);
        P::drum(b, offset, 0.5f, 38, 0.5, seedOf(offset, 9));
        P::drum(b, offset + 24, 0.4f, 38, 0.5, seedOf(offset, 10));
      },
      [](SynthBuffer& b) {
        const int sr2 = b.sampleRate();
        SynthOscillator d1(Waveform::Sine, sr2);
        SynthOscillator a1(Waveform::Sine, sr2);
        SynthOscillator d2(Waveform::Saw, sr2);
        SynthBiquad lp(FilterType::LowPass, sr2, 180, 0.7);
        SynthBuffer drone(sr2, b.seconds());
        for (std::size_t i = 0; i < drone.size(); ++i) {
          double t = static_cast<double>(i) / sr2;
          // Breathing period 12 s divides the 48 s loop, so the seam is invisible.
          float breathe = 0.7f + 0.3f * static_cast<float>(std::sin(kTwoPi * t / 12.0));
          // Two sines, a low D and a slightly sharp A, carry the drone; the filtered saw an octave
          // above the D adds some edge. The breathing factor moves the sum between 0.4 and 1.0.
          drone[i] = (d1.next(36.71) + 0.6f * a1.next(55.0 * 1.002) + 0.3f * lp.process(d2.next(73.42))) * breathe;
        }
        drone.normalize(0.0f);
        b.mix(drone, 0, 0.22f);
        // The effects run after the drone is mixed in, so it passes through them too, and the
        // delay comes first so that its echoes are also reverberated.
        SynthDelay(sr2, 0.75, 0.45f, 0.35f).apply(b, 0.3f);
        bigHall(b, 0.4f);
      });
}

SynthBuffer ambience(int sr) {
  // Empty school: room tone, wind at the windows, and far-off creaks,
  // knocks in the pipes and a drip. Its modulations repeat every 30 s.
  const double length = 30.0;
  return P::loop(
      sr, length, 0.5,
      [](SynthBuffer& b, double offset) {
        P::Creak far;
        // The rate stays between 20 and 80 for any t, so it cannot reach zero or go negative.
        far.rate = [](double t) { return 50.0 + 30.0 * std::sin(3.0 * t); };
        far.resonance = 500;
        const double creaks[] = {4.5, 13.0, 22.7};
        // One Creak is reused: rate and resonance stay as set above, and each pass overwrites the
        // rest. Start times are 4.5, 13.0 and 22.7 s, with lengths of 1.2, 1.5 and 1.8 s.
        for (int k = 0; k < 3; ++k) {
          far.at = offset + creaks[k];
          far.seconds = 1.2 + 0.3 * k;
          far.gain = 0.12f;
          P::creak(b, far, 1101 + static_cast<std::uint64_t>(k));
        }
        P::metalRing(b, offset + 9.0, 0.1f, 120, 0.5, 1111);
        P::metalRing(b, offset + 18.4, 0.08f, 135, 0.5, 1112);
        P::knock(b, offset + 26.1, 0.1f, 240, 0.06, 1113);
        const double drips[] = {2.2, 7.9, 15.3, 20.1, 27.6};
        for (double d : drips) P::bell(b, offset + d, 0.06f, 1400, 0.05, 1.0, 0.3);
      },
      [length](SynthBuffer& b) {
        const int sr2 = b.sampleRate();
        SynthNoise rng(1120);
        SynthBiquad room(FilterType::LowPass, sr2, 170, 0.7);
        SynthBiquad wind(FilterType::BandPass, sr2, 500, 2.5);
        SynthBuffer bed(sr2, b.seconds());
        for (std::size_t i = 0; i < bed.size(); ++i) {
          double t = static_cast<double>(i) / sr2;
          // u makes one full turn per loop. The wind uses only whole multiples of it, so each
          // modulation ends where it began: at 30 s, sin(5u + 1) is sin(1) again, as at 0. A
          // fractional multiple would make the wind jump at the seam.
          double u = kTwoPi * t / length;
          // The wind's centre frequency stays between 210 and 690 Hz, since the two swings add up
          // to at most 240 around 450.
          if (i % 32 == 0) wind.set(450 + 180 * std::sin(2 * u) + 60 * std::sin(5 * u + 1), 2.5);
          // The swings sum to at most 0.45, so the gust runs from 0 to 0.9 and does not flip the
          // sign of the wind.
          float gust = static_cast<float>(0.45 + 0.3 * std::sin(3 * u) + 0.15 * std::sin(7 * u + 2));
          bed[i] = 0.5f * room.process(rng.white()) + wind.process(rng.white()) * gust;
        }
        bed.normalize(0.0f);
        b.mix(bed, 0, 0.3f);
        bigHall(b, 0.35f);
      });
}

// A dissonant string-cluster stab.
void cluster(SynthBuffer& b, double at, const std::vector<int>& notes, double seconds, float gain) {
  const int sr = b.sampleRate();
  SynthBuffer part(sr, seconds);
  std::vector<SynthOscillator> oscs;
  // Two saws per note, stored at 2k and 2k + 1, which the inner loop relies on. Differing start
  // values keep them from all beginning in step.
  for (std::size_t k = 0; k < notes.size() * 2; ++k) oscs.emplace_back(Waveform::Saw, sr, static_cast<double>(k) * 0.37);
  SynthBiquad lp(FilterType::LowPass, sr, 6000, 0.9);
  // The filter closes over 70 % of the stab, so a 2.8 s cluster darkens from 6000 to 700 Hz in
  // 1.96 s.
  SynthSweep close(6000, 700, seconds * 0.7);
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    if (i % 16 == 0) lp.set(close.at(t), 0.9);
    float y = 0;
    for (std::size_t k = 0; k < notes.size(); ++k) {
      double f = P::midi(notes[k]);
      y += oscs[2 * k].next(f * 0.997) + oscs[2 * k + 1].next(f * 1.003);
    }
    // Two decays are summed: 70 % dies quickly for the bite, and 30 % lasts in proportion to the
    // length, with a time constant of 1.12 s for a 2.8 s stab.
    float env = SynthEnvelope::hit(t, 0.004, 0.25) * 0.7f + 0.3f * SynthEnvelope::hit(t, 0.004, seconds * 0.4);
    part[i] = lp.process(y) * env;
  }
  part.fadeOut(0.1);
  part.normalize(0.0f);
  b.mix(part, at, gain);
}

SynthBuffer tension1(int sr) {
  // The cluster lasts 2.8 s, so 0.7 s is left for the hall to ring on.
  SynthBuffer b(sr, 3.5);
  cluster(b, 0.0, {50, 51, 56, 62, 63}, 2.8, 1.0f);
  P::drum(b, 0.0, 0.9f, 42, 0.3, 1202);
  P::metalRing(b, 0.0, 0.35f, 150, 1.0, 1203);
  bigHall(b, 0.35f);
  b.fadeOut(0.3);
  return b;
}

SynthBuffer tension2(int sr) {
  // A screech rising into a crash.
  SynthBuffer b(sr, 3.8);
  const int intervals[] = {0, 1, 6, 11};
  for (int k = 0; k < 4; ++k) {
    P::Voice v;  // a formant-less saw glissando reads as strings
    // The screech overlaps the crash at 1.33 s by 0.02 s, which avoids a gap between them.
    v.seconds = 1.35;
    v.gain = 0.35f;
    double base = P::midi(62 + intervals[k]);
    // Each voice climbs one octave in 1.3 s, so the spacing of the four notes is kept all the way
    // up.
    v.pitch = [base](double t) { return SynthSweep(base, base * 2.0, 1.3).at(t); };
    v.formantsA = {900, 1800, 3200};
    v.formantsB = {1500, 2600, 4000};
    v.formantGains = {1.0f, 0.8f, 0.6f};
    v.morph = [](double t) { return t / 1.3; };
    v.vibratoHz = 12;
    v.vibratoDepth = 0.01;
    v.breath = 0.02f;
    v.attack = 0.8;
    v.release = 0.03;
    v.lowpass = 7000;
    P::voice(b, v, 1210 + static_cast<std::uint64_t>(k));
  }
  // The cluster, the drum and the noise crash share the start time 1.33; move all three together,
  // along with the length of the voices.
  cluster(b, 1.33, {38, 39, 45, 50, 51}, 2.2, 1.0f);
  P::drum(b, 1.33, 1.0f, 40, 0.35, 1221);
  P::Noise crash;
  crash.at = 1.33;
  crash.seconds = 1.5;
  crash.gain = 0.5f;
  crash.type = FilterType::HighPass;
  crash.fromHz = 2500;
  crash.toHz = 4000;
  crash.q = 0.7;
  crash.attack = 0.001;
  crash.tau = 0.35;
  P::noise(b, crash, 1222);
  bigHall(b, 0.35f);
  b.fadeOut(0.3);
  return b;
}

SynthBuffer ritual(int sr) {
  // Game over: a low choir on D minor that sinks a semitone, under slow drum strokes.
  SynthBuffer b(sr, 8.0);
  const int notes[] = {50, 57, 62, 65};
  for (int k = 0; k < 4; ++k) {
    P::Voice v;
    v.seconds = 6.5;
    v.gain = 0.4f;
    double n = notes[k];
    // The note holds until 3.5 s, then slides down over 0.6 s: at 3.8 s it is half a semitone low,
    // and from 4.1 s the clamp keeps it exactly one semitone low.
    v.pitch = [n](double t) { return P::midi(t < 3.5 ? n : n - std::min(1.0, (t - 3.5) / 0.6)); };
    v.formantsA = {730, 1090, 2440};
    v.formantsB = {570, 840, 2410};
    v.morph = [](double t) { return t / 6.5; };
    // Rates of 4.5, 4.9, 5.3 and 5.7 Hz keep the four singers from wavering in step.
    v.vibratoHz = 4.5 + 0.4 * k;
    v.vibratoDepth = 0.012;
    v.breath = 0.08f;
    v.attack = 1.0;
    v.release = 1.5;
    P::voice(b, v, 1301 + static_cast<std::uint64_t>(k));
  }
  P::drum(b, 0.0, 1.0f, 38, 0.6, 1310);
  // The second stroke, lower than the first, falls at the moment the choir begins to sink.
  P::drum(b, 3.5, 0.9f, 36, 0.6, 1311);
  P::metalRing(b, 3.5, 0.3f, 110, 1.5, 1312);
  bigHall(b, 0.45f);
  b.fadeOut(0.8);
  return b;
}

SynthBuffer finalEnding(int sr) {
  // Out at last: D major swelling, bells climbing, a warm low D.
  SynthBuffer b(sr, 10.0);
  const int chord[] = {50, 54, 57, 62};
  for (int k = 0; k < 4; ++k) P::pad(b, 0.0, 6.5, 0.3f, P::midi(chord[k]), 1400, 1401 + static_cast<std::uint64_t>(k), 2.0, 3.0);
  P::pad(b, 0.0, 6.5, 0.35f, P::midi(38), 400, 1405, 2.5, 3.0);
  const int bells[] = {74, 78, 81, 86, 81, 86, 90};
  // Seven bells half a second apart, from 1.0 to 4.0 s, all starting while the chord is still
  // held.
  for (int k = 0; k < 7; ++k) P::bell(b, 1.0 + 0.5 * k, 0.3f, P::midi(bells[k]), 1.6, 2.0, 0.8);
  SynthDelay(sr, 0.5, 0.35f, 0.4f).apply(b, 0.25f);
  bigHall(b, 0.4f);
  b.fadeOut(1.0);
  return b;
}

}  // namespace

// The flag is true for the recipes built with P::loop and false for the one-shots; keep the two in
// step when adding a sound. The three long loops use 22050 Hz, which halves their sample count but
// leaves nothing above 11025 Hz.
void addMusicSounds(SoundCatalog& c) {
  c.add("music_theme", "background music (48 s loop): D drone, four slow dark chords and a flat, echoing music box", 22050, true,
        musicTheme);
  c.add("persecution", "pursuit music (16 bars at 140 bpm, loop): rubbing bass ostinato, drums, dissonant pad, tremolo screech",
        22050, true, persecution);
  c.add("heartbeat", "tension heartbeat (loop): lub-dub, two low thumps, at 80 beats a minute", 44100, true, heartbeat);
  c.add("ambience", "school ambience (30 s loop): room tone, wind, distant creaks, pipe knocks and drips", 22050, true, ambience);
  c.add("tension_1", "tension sting: a dissonant string-cluster stab with a boom and a ringing plate", 44100, false, tension1);
  c.add("tension_2", "tension sting: a screeching string glissando rising into a crash", 44100, false, tension2);
  c.add("ritual_animation", "game over: a low choir on D minor sinking a semitone under slow drum strokes", 44100, false, ritual);
  c.add("final_ending", "the escape: a swelling D major chord with climbing bells", 44100, false, finalEnding);
}

}  // namespace soundgen
