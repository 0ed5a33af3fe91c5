/*
 * Synthesizes the Grell's voice, steps, blows and humming. The vocal sounds describe a voice
 * through functions of time for pitch, vowel blend and loudness, render it, then render an altered
 * copy on top as a second throat. The impact sounds pile up noise bursts, knocks and clicks
 * instead. All end with reverb and then a fade-out, so the tail is faded as well. addGrellSounds
 * registers the recipes and holds the tunes, tempos and descriptions of the hums.
 */
#include "tools/soundgen/GrellSoundRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tools/soundgen/SoundCatalog.h"
#include "tools/soundgen/SoundParts.h"
#include "tools/soundgen/SynthNoise.h"
#include "tools/soundgen/SynthReverb.h"
#include "tools/soundgen/SynthSweep.h"

namespace soundgen {
namespace {

using P = SoundParts;
using Formants = std::array<double, 3>;
constexpr double kPi = 3.141592653589793;

// Vowels of an adult throat; the Grell's is larger, so they are scaled down.
constexpr Formants kA{730, 1090, 2440};
constexpr Formants kAe{660, 1720, 2410};
constexpr Formants kE{530, 1840, 2480};
constexpr Formants kI{270, 2290, 3010};
constexpr Formants kO{570, 840, 2410};
constexpr Formants kHum{260, 1100, 2500};

// A factor below 1 lowers all three resonances but keeps their ratios, so the vowel stays
// recognizable in a bigger throat: kA at 0.85 becomes 620.5, 926.5 and 2074.
Formants scaled(const Formants& f, double s) { return {f[0] * s, f[1] * s, f[2] * s}; }

void hall(SynthBuffer& b, float wet) { SynthReverb(b.sampleRate(), 0.7f, 0.45f).apply(b, wet); }

SynthBuffer grellScream(int sr) {
  SynthBuffer b(sr, 2.4);
  P::Voice v;
  v.seconds = 1.9;
  // Three joined pieces: a rise to 420, a slow sag, then a fall. The sag reaches 420 - 30 * 1.1 =
  // 387 at t = 1.35, which is where the last sweep starts. Changing the slope or a break time
  // means working out 387 again, or the pitch jumps. The last piece ends at 1.35 + 0.55 = 1.9, the
  // length of the voice.
  v.pitch = [](double t) {
    if (t < 0.25) return SynthSweep(160, 420, 0.25).at(t);
    if (t < 1.35) return 420.0 - 30.0 * (t - 0.25);
    return SynthSweep(387, 190, 0.55).at(t - 1.35);
  };
  v.formantsA = scaled(kA, 0.85);
  v.formantsB = scaled(kAe, 0.85);
  v.morph = [](double t) { return std::min(1.0, t / 0.9); };
  v.vibratoHz = 7;
  v.vibratoDepth = 0.02;
  v.roughness = 0.6f;
  v.breath = 0.2f;
  v.attack = 0.04;
  v.release = 0.4;
  v.drive = 2.5f;
  P::voice(b, v, 801);
  // Copied after v is complete, so timing, vowel blend and vibrato match and the two move as one
  // creature. Only the pitch, throat size, roughness and drive differ.
  P::Voice growl = v;
  growl.pitch = [p = v.pitch](double t) { return p(t) * 0.5; };
  growl.formantsA = scaled(kO, 0.7);
  growl.formantsB = scaled(kA, 0.7);
  growl.roughness = 0.9f;
  growl.drive = 3.0f;
  P::voice(b, growl, 802);
  hall(b, 0.3f);
  b.fadeOut(0.2);
  return b;
}

SynthBuffer scream(int sr) {
  // The capture: a shriek too high and too steady to be human, with a
  // second throat a tritone above.
  SynthBuffer b(sr, 2.6);
  P::Voice v;
  v.seconds = 2.1;
  // Built like the roar's pitch: the sag from 780 ends at 746.25, and the last sweep picks up at
  // 746 and ends with the voice at 2.1 s.
  v.pitch = [](double t) {
    if (t < 0.15) return SynthSweep(300, 780, 0.15).at(t);
    if (t < 1.5) return 780.0 - 25.0 * (t - 0.15);
    return SynthSweep(746, 430, 0.6).at(t - 1.5);
  };
  v.formantsA = kA;
  v.formantsB = kE;
  v.morph = [](double t) { return std::min(1.0, t / 0.6); };
  v.vibratoHz = 8;
  v.vibratoDepth = 0.025;
  v.roughness = 0.35f;
  v.breath = 0.15f;
  v.attack = 0.02;
  v.release = 0.5;
  v.drive = 3.0f;
  P::voice(b, v, 811);
  P::Voice twin = v;
  // 1.414 is about the square root of two, or six semitones: 780 becomes about 1103. The lambda
  // keeps its own copy of the first pitch function, so both voices bend together.
  twin.pitch = [p = v.pitch](double t) { return p(t) * 1.414; };
  twin.formantsA = kE;
  twin.formantsB = kI;
  twin.roughness = 0.2f;
  P::voice(b, twin, 812);
  hall(b, 0.3f);
  b.fadeOut(0.2);
  return b;
}

SynthBuffer grellStep(int sr) {
  SynthBuffer b(sr, 0.75);
  P::footstep(b, 0.0, 1.0f, 2.4, 821);
  P::Creak board;
  board.at = 0.02;
  board.seconds = 0.3;
  board.gain = 0.25f;
  board.rate = [](double t) { return 45.0 - 30.0 * t; };
  board.resonance = 380;
  P::creak(b, board, 822);
  P::Noise drag;
  drag.at = 0.08;
  drag.seconds = 0.3;
  drag.gain = 0.25f;
  drag.fromHz = 700;
  drag.toHz = 450;
  drag.q = 0.9;
  drag.attack = 0.06;
  drag.tau = 0.1;
  P::noise(b, drag, 823);
  // A drier mix than hall() gives elsewhere, so that a step stays short and distinct.
  SynthReverb(sr, 0.6f, 0.5f).apply(b, 0.15f);
  b.fadeOut(0.08);
  return b;
}

SynthBuffer smash(int sr) {
  // A blow that lands on the player: punch, crack, a splintering edge.
  SynthBuffer b(sr, 1.3);
  P::thud(b, 0.0, 1.0f, 58, 0.1, 831);
  P::Noise crack;
  crack.seconds = 0.15;
  crack.gain = 0.8f;
  crack.type = FilterType::HighPass;
  crack.fromHz = 900;
  crack.toHz = 600;
  crack.q = 0.7;
  crack.attack = 0.0005;
  crack.tau = 0.02;
  P::noise(b, crack, 832);
  P::knock(b, 0.0, 0.6f, 260, 0.05, 833);
  SynthNoise rng(834);
  for (int k = 0; k < 6; ++k) P::click(b, rng.range(0.0f, 0.1f), rng.range(0.2f, 0.4f), rng.range(1500.0f, 3500.0f), 835 + static_cast<std::uint64_t>(k));
  // Levelled before saturating, so the amount of distortion does not depend on how the random
  // clicks happen to stack. The reverb comes after, so its tail is not distorted.
  b.normalize(0.0f);
  b.saturate(1.8f);
  hall(b, 0.2f);
  b.fadeOut(0.2);
  return b;
}

SynthBuffer destroyHide(int sr) {
  // A wooden hiding place torn apart: cracks, splinters, falling boards.
  SynthBuffer b(sr, 2.0);
  P::thud(b, 0.0, 1.0f, 55, 0.12, 841);
  const double cracks[] = {0.0, 0.08, 0.21, 0.3};
  // The bound has to match the length of cracks. The knock paired with each crack climbs: 280,
  // 370, 460, 550.
  for (int k = 0; k < 4; ++k) {
    P::Noise crack;
    crack.at = cracks[k];
    crack.seconds = 0.2;
    crack.gain = k == 0 ? 0.9f : 0.6f;
    crack.type = FilterType::HighPass;
    crack.fromHz = 800;
    crack.toHz = 500;
    crack.q = 0.7;
    crack.attack = 0.0005;
    crack.tau = 0.03;
    P::noise(b, crack, 842 + static_cast<std::uint64_t>(k));
    P::knock(b, cracks[k], 0.7f, 280 + 90 * k, 0.05, 852 + static_cast<std::uint64_t>(k));
  }
  SynthNoise rng(860);
  for (int k = 0; k < 12; ++k) P::click(b, rng.range(0.0f, 0.8f), rng.range(0.15f, 0.35f), rng.range(1500.0f, 3500.0f), 861 + static_cast<std::uint64_t>(k));
  // Boards fall between 0.4 and 1.3 s, after the last crack at 0.3, leaving 0.7 s of buffer for
  // the tail.
  for (int k = 0; k < 7; ++k) P::knock(b, 0.4 + rng.range(0.0f, 0.9f), rng.range(0.15f, 0.45f), rng.range(350.0f, 900.0f), 0.03, 881 + static_cast<std::uint64_t>(k));
  P::metalRing(b, 0.15, 0.25f, 900, 0.12, 899);  // a hinge torn off
  b.normalize(0.0f);
  b.saturate(1.5f);
  hall(b, 0.25f);
  b.fadeOut(0.25);
  return b;
}

// Notes are played end to end, so a start time is the sum of the beats before it. Beats must be
// above zero, since the loudness divides by the note's length.
struct Note {
  double midi;   // < 0: a breath
  double beats;
  double open;   // 0 closed-mouth hum .. 1 an open "oh"
};

// The Grell hums to itself: a slightly flat, drifting lullaby with a faint
// second voice an octave down that no person could make at once.
SynthBuffer hum(int sr, const std::vector<Note>& tune, double bpm, std::uint64_t seed) {
  const double beat = 60.0 / bpm;
  // The note tables sit behind shared pointers because the functions below are copied into both
  // voices, and this way the copies read the same data.
  auto starts = std::make_shared<std::vector<double>>();
  double total = 0;
  for (const Note& n : tune) {
    starts->push_back(total);
    total += n.beats * beat;
  }
  auto notes = std::make_shared<std::vector<Note>>(tune);
  // Finds the note sounding at t: the first start later than t, minus one. With starts 0, 0.71 and
  // 1.43, t = 0.8 gives note 1. Times past the end stay on the last note. The tune must not be
  // empty, as index 0 is returned even then.
  auto index = [starts](double t) {
    auto it = std::upper_bound(starts->begin(), starts->end(), t);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, (it - starts->begin()) - 1));
  };
  auto pitchOf = [notes](std::size_t i) {
    // A breath keeps the last pitch so the next note glides from it.
    while (i > 0 && (*notes)[i].midi < 0) --i;
    // 57 is used only when the tune opens with a breath and there is no earlier pitch to hold.
    return (*notes)[i].midi < 0 ? 57.0 : (*notes)[i].midi;
  };
  SynthBuffer b(sr, total + 1.2);
  P::Voice v;
  v.seconds = total + 0.2;
  v.pitch = [=](double t) {
    std::size_t i = index(t);
    double target = pitchOf(i);
    double from = i > 0 ? pitchOf(i - 1) : target;
    // Eases from the previous pitch over the first 80 ms: going from 62 to 65, it passes 63.5 at
    // 40 ms.
    double glide = std::min(1.0, (t - (*starts)[i]) / 0.08);
    double m = from + (target - from) * (0.5 - 0.5 * std::cos(kPi * glide));
    // The offset stays between -0.27 and -0.03 semitones, so the hum wanders but never gets up to
    // true pitch.
    return P::midi(m - 0.15 + 0.12 * std::sin(0.5 * t));  // a little flat, and wandering
  };
  v.formantsA = kHum;
  v.formantsB = kO;
  v.formantGains = {1.0f, 0.25f, 0.08f};
  v.morph = [=](double t) { return (*notes)[index(t)].open; };
  v.loudness = [=](double t) {
    std::size_t i = index(t);
    const Note& n = (*notes)[i];
    if (n.midi < 0) return 0.0;
    // Position within the note, 0 to 1. It passes 1 only in the 0.2 s after the last note, hence
    // the min() in the swell.
    double u = (t - (*starts)[i]) / (n.beats * beat);
    double swell = 0.75 + 0.25 * std::sin(kPi * std::min(1.0, u));
    // A soft dip around each note change re-articulates without a click.
    double toNext = i + 1 < starts->size() ? (*starts)[i + 1] - t : 1e9;
    // Distance to the closest note edge in units of 40 ms. Loudness drops to 0.6 right on the edge
    // and is back to about 0.85 at 40 ms. The last note has no next edge, so 1e9 rules that side
    // out.
    double nearest = std::min(t - (*starts)[i], toNext) / 0.04;
    double rearticulate = 1.0 - 0.4 * std::exp(-nearest * nearest);
    // Fades out over the last sixth of a note before a breath, reaching zero where the breath's
    // silence begins. The line below fades back in over 80 ms, the same time as the pitch glide.
    double intoBreath = (i + 1 < notes->size() && (*notes)[i + 1].midi < 0) ? std::min(1.0, (1.0 - u) * 6.0) : 1.0;
    double fromBreath = (i > 0 && (*notes)[i - 1].midi < 0) ? std::min(1.0, u * n.beats * beat / 0.08) : 1.0;
    return swell * rearticulate * intoBreath * fromBreath;
  };
  v.vibratoHz = 4.8;
  v.vibratoDepth = 0.009;
  v.breath = 0.03f;
  v.attack = 0.12;
  v.release = 0.35;
  v.lowpass = 1700;
  P::voice(b, v, seed);
  // Inherits the loudness and vowel functions, so both voices breathe and open together, an octave
  // apart.
  P::Voice low = v;
  low.pitch = [p = v.pitch](double t) { return p(t) * 0.5; };
  low.formantsA = scaled(kHum, 0.8);
  low.formantsB = scaled(kO, 0.8);
  low.roughness = 0.3f;
  P::voice(b, low, seed + 1);
  hall(b, 0.22f);
  b.fadeOut(0.3);
  return b;
}

}  // namespace

void addGrellSounds(SoundCatalog& c) {
  c.add("grell_scream", "the Grell's scream on sighting: a rough, rising-then-falling roar over a growl an octave down", 44100, false,
        grellScream);
  c.add("scream", "the capture shriek: piercing, inhumanly steady, with a dissonant second voice", 44100, false, scream);
  c.add("grellstep", "the Grell's heavy footstep: a deep thump, a creaking board and a dragged foot", 44100, false, grellStep);
  c.add("smash", "the Grell's blow landing: a punch, a crack and splinters", 44100, false, smash);
  c.add("destroyHide", "a wooden hiding place smashed apart: cracks, splinters, falling boards", 44100, false, destroyHide);
  // Slow lullabies in D minor; the three differ in tune and in how open the mouth is.
  const std::vector<Note> tunes[] = {
      {{62, 1, 0}, {65, 1, 0}, {69, 2, 0.1}, {67, 1, 0}, {65, 1, 0}, {64, 1, 0}, {62, 3, 0.2}},
      {{69, 1, 0}, {69, 0.5, 0}, {70, 0.5, 0}, {69, 1, 0}, {67, 1, 0}, {-1, 0.5, 0}, {65, 1, 0}, {64, 0.5, 0},
       {65, 0.5, 0}, {62, 3, 0.1}},
      {{74, 1, 0.6}, {72, 0.5, 0.2}, {69, 1.5, 0.7}, {70, 0.5, 0.3}, {69, 0.5, 0.6}, {65, 1, 0.2}, {-1, 0.5, 0},
       {67, 1, 0.6}, {64, 0.5, 0.2}, {62, 3, 0.5}},
  };
  // Tunes, tempos and descriptions are matched by position, so adding a hum means extending all
  // three and the loop bound.
  const double tempos[] = {84, 80, 76};
  for (int k = 0; k < 3; ++k) {
    const char* how[] = {"a closed-mouth lullaby, slightly flat", "a lilting hum with a breath in the middle",
                         "a half-sung \"la-la\" with the mouth opening on the long notes"};
    // The tune and tempo are captured by value because the arrays are local and gone once this
    // function returns. Steps of 10 leave room for the two numbers each hum uses: 900 and 901,
    // then 910 and 911.
    c.add("tarareo" + std::to_string(k + 1), std::string("the Grell humming to itself: ") + how[k], 44100, false,
          [k, tune = tunes[k], bpm = tempos[k]](int sr) { return hum(sr, tune, bpm, 900 + 10 * static_cast<std::uint64_t>(k)); });
  }
}

}  // namespace soundgen
