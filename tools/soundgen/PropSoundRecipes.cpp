/*
 * Synthesises machinery, wood, stone and metal noises and a small radio tune, then registers them
 * in a SoundCatalog. Recipes layer struck, creaking and noise parts at set times in one buffer;
 * continuous layers such as the motor, hum and grit are rendered separately, normalised and mixed
 * in. Several events are timed so that one part ends just as the next begins, so their times and
 * lengths must change together. One recipe loops and goes through P::loop; the others end with a
 * fade-out.
 */
#include "tools/soundgen/PropSoundRecipes.h"

#include <cmath>

#include "tools/soundgen/SoundCatalog.h"
#include "tools/soundgen/SoundParts.h"
#include "tools/soundgen/SynthBiquad.h"
#include "tools/soundgen/SynthNoise.h"
#include "tools/soundgen/SynthOscillator.h"
#include "tools/soundgen/SynthReverb.h"

namespace soundgen {
namespace {

using P = SoundParts;
constexpr double kTwoPi = 6.283185307179586;

// The common reverb; recipes that need a different space construct their own.
void room(SynthBuffer& b, float wet) { SynthReverb(b.sampleRate(), 0.55f, 0.45f).apply(b, wet); }

// A motor: a low saw and its octave, low-passed, wobbling with load.
void motor(SynthBuffer& b, double from, double seconds, double frequency, float gain, double rampUp, std::uint64_t seed) {
  const int sr = b.sampleRate();
  SynthBuffer m(sr, seconds);
  SynthOscillator a(Waveform::Saw, sr);
  SynthOscillator o(Waveform::Saw, sr, 0.3);
  // The cutoff follows the nominal frequency, not the ramped one, so a 55 Hz motor keeps a 275 Hz
  // filter while it spins up.
  SynthBiquad lp(FilterType::LowPass, sr, frequency * 5, 0.9);
  SynthNoise rng(seed);
  for (std::size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    // The motor starts at 30 % of its speed and reaches full speed at rampUp: with 55 Hz and 0.8 s
    // it goes from 16.5 Hz through 35.75 Hz at 0.4 s to 55 Hz. A rampUp of zero means constant
    // speed and also avoids dividing by zero.
    double spin = rampUp > 0 ? std::min(1.0, 0.3 + 0.7 * t / rampUp) : 1.0;
    double f = frequency * spin * (1.0 + 0.01 * rng.drift(0.0003f));
    // The second saw adds the octave at half strength; both use the same f, so they wobble
    // together.
    m[i] = lp.process(a.next(f) + 0.5f * o.next(f * 2.0));
  }
  m.fadeIn(0.05);
  m.fadeOut(0.05);
  m.normalize(0.0f);
  b.mix(m, from, gain);
}

SynthBuffer gears(int sr) {
  SynthBuffer b(sr, 3.3);
  motor(b, 0.0, 3.1, 55, 0.45f, 0.8, 401);
  SynthNoise rng(402);
  double t = 0.05;
  int k = 0;
  while (t < 3.0) {
    P::click(b, t, rng.range(0.2f, 0.35f), rng.range(1600.0f, 2200.0f), 403 + static_cast<std::uint64_t>(k));
    // Every sixth tooth also rings, like one uneven tooth coming round. The large seed offset
    // keeps these seeds clear of the click seeds.
    if (k % 6 == 0) P::metalRing(b, t, 0.18f, rng.range(700.0f, 800.0f), 0.05, 9403 + static_cast<std::uint64_t>(k));
    // Teeth speed up from 8 to 22 a second over the same 0.8 s as the motor's ramp, so change both
    // together. The rate does not drop below 8, so t keeps advancing and the loop ends.
    double rate = 8.0 + 14.0 * std::min(1.0, t / 0.8);
    t += 1.0 / rate;
    ++k;
  }
  P::Creak grind;
  // The grind runs from 0.2 to 3.0 s, stopping with the clicks just before the motor ends at 3.1
  // s.
  grind.at = 0.2;
  grind.seconds = 2.8;
  grind.gain = 0.3f;
  grind.rate = [](double tt) { return 110.0 + 20.0 * std::sin(2.0 * tt); };
  grind.resonance = 780;
  P::creak(b, grind, 499);
  room(b, 0.25f);
  b.fadeOut(0.3);
  return b;
}

SynthBuffer generatorOn(int sr) {
  // Lever thrown, the engine coughs, catches and settles into an electric hum.
  SynthBuffer b(sr, 4.5);
  P::knock(b, 0.0, 0.8f, 380, 0.04, 411);
  P::metalRing(b, 0.0, 0.4f, 500, 0.12, 412);
  SynthNoise rng(413);
  double t = 0.35;
  int k = 0;
  while (t < 4.2) {
    // Progress of the start, from 0 at 0.35 s to 1 at 1.95 s. It drives the loudness, pitch, rate
    // and regularity of the strokes below.
    double caught = std::min(1.0, (t - 0.35) / 1.6);
    float g = static_cast<float>(0.5 + 0.4 * caught) * rng.range(0.8f, 1.0f);
    P::thud(b, t, g, 55 + 25 * caught, 0.025, 414 + static_cast<std::uint64_t>(k));
    P::Noise puff;
    puff.at = t;
    puff.seconds = 0.05;
    puff.gain = g * 0.4f;
    puff.fromHz = 700;
    puff.toHz = 400;
    puff.q = 0.9;
    puff.tau = 0.01;
    P::noise(b, puff, 7414 + static_cast<std::uint64_t>(k));
    // The rate grows with the square of the progress, so the engine labours before it picks up:
    // halfway, at 1.15 s, it fires 8 times a second. Once caught it holds a steady 24.
    double rate = caught < 1 ? 3.0 + 20.0 * caught * caught : 24.0;
    // The random part shrinks as the engine catches and vanishes at full progress, turning uneven
    // coughs into a regular beat.
    t += (1.0 / rate) * (1.0 + 0.15 * rng.white() * (1.0 - caught));
    ++k;
  }
  SynthBuffer hum(sr, 2.5);
  SynthOscillator h(Waveform::Sine, sr);
  SynthOscillator h2(Waveform::Sine, sr);
  for (std::size_t i = 0; i < hum.size(); ++i) hum[i] = h.next(100.0) + 0.5f * h2.next(150.0);
  hum.fadeIn(1.2);
  hum.fadeOut(0.4);
  hum.normalize(0.0f);
  // The hum enters at 1.9 s, about when the engine catches, and finishes its fade-in at 3.1 s. It
  // ends at 4.4 s, inside the 4.5 s buffer.
  b.mix(hum, 1.9, 0.25f);
  room(b, 0.2f);
  b.fadeOut(0.3);
  return b;
}

SynthBuffer pedestal(int sr) {
  // Stone sliding on stone, settling with a heavy knock.
  SynthBuffer b(sr, 1.8);
  SynthBuffer grit(sr, 1.0);
  SynthNoise rng(421);
  SynthBiquad lp(FilterType::LowPass, sr, 450, 0.8);
  SynthBiquad bp(FilterType::BandPass, sr, 1400, 2.0);
  for (std::size_t i = 0; i < grit.size(); ++i) {
    // A sample becomes a spike with a chance of 0.004, about 176 times a second at 44100 Hz, which
    // gives the slide its grains.
    float crackle = rng.uniform() < 0.004f ? rng.white() * 6.0f : 0.0f;
    // The absolute value keeps the level at 0.6 or above, so the scraping varies without dropping
    // out.
    float am = 0.6f + 0.4f * std::fabs(rng.drift(0.002f));
    grit[i] = (lp.process(rng.white()) + 0.3f * bp.process(rng.white() + crackle)) * am;
  }
  grit.fadeIn(0.1);
  grit.fadeOut(0.15);
  grit.normalize(0.0f);
  b.mix(grit, 0.0, 0.6f);
  // The knock falls exactly where the one-second grit ends, so the stone seems to stop because it
  // has landed.
  P::thud(b, 1.0, 1.0f, 62, 0.08, 422);
  P::knock(b, 1.0, 0.6f, 240, 0.05, 423);
  SynthReverb(sr, 0.75f, 0.4f).apply(b, 0.3f);
  b.fadeOut(0.2);
  return b;
}

SynthBuffer removeNail(int sr) {
  // A nail drawn out of wood squeals upwards, pops free and tinkles.
  SynthBuffer b(sr, 1.2);
  P::Creak pull;
  pull.seconds = 0.72;
  pull.gain = 0.9f;
  // The rate rises by equal ratios, from 60 to 300 over the pull, passing about 134 halfway. The
  // divisor 0.72 is the length of the pull and must change with it.
  pull.rate = [](double t) { return 60.0 * std::pow(5.0, t / 0.72); };
  pull.resonance = 1350;
  pull.wobble = 0.2;
  P::creak(b, pull, 431);
  // The pop starts as the squeal ends; the ring follows 20 ms later, as if the nail had come free
  // first.
  P::click(b, 0.72, 0.8f, 2500, 432);
  P::knock(b, 0.72, 0.4f, 600, 0.02, 433);
  P::metalRing(b, 0.74, 0.5f, 3100, 0.15, 434);
  room(b, 0.2f);
  b.fadeOut(0.1);
  return b;
}

SynthBuffer fallingObject(int sr) {
  // Something small drops, bounces three times and settles.
  SynthBuffer b(sr, 1.0);
  // Gaps of 0.27, 0.18, 0.12 and 0.07 s shrink as a bouncing object's do. Each time pairs with the
  // gain at the same index, so both arrays need five entries.
  const double times[] = {0.0, 0.27, 0.45, 0.57, 0.64};
  const float gains[] = {1.0f, 0.6f, 0.4f, 0.25f, 0.15f};
  for (int k = 0; k < 5; ++k) {
    auto s = static_cast<std::uint64_t>(441 + 3 * k);
    P::knock(b, times[k], gains[k], 680 + 30 * k, 0.035, s);
    P::thud(b, times[k], gains[k] * 0.5f, 140, 0.02, s + 1);
  }
  room(b, 0.2f);
  b.fadeOut(0.1);
  return b;
}

SynthBuffer elevatorLoop(int sr) {
  const double length = 4.0;
  return P::loop(
      sr, length, 0.08,
      [](SynthBuffer& b, double offset) {
        // Cable and cage rattles at fixed places in the loop.
        SynthNoise rng(451);
        for (int k = 0; k < 9; ++k) {
          // The generator is created anew in each call with the same seed, so the rattles fall in
          // the same places relative to any offset.
          double at = offset + rng.range(0.0f, 4.0f);
          P::click(b, at, rng.range(0.1f, 0.2f), rng.range(1500.0f, 2500.0f), 452 + static_cast<std::uint64_t>(k));
          P::knock(b, at, rng.range(0.08f, 0.15f), rng.range(400.0f, 600.0f), 0.02, 552 + static_cast<std::uint64_t>(k));
        }
      },
      [](SynthBuffer& b) {
        // With a rampUp of 0 the motor runs at speed from the first sample, as it should in the
        // middle of a ride.
        motor(b, 0.0, b.seconds(), 60, 0.5f, 0.0, 461);
        P::Noise rumble;
        rumble.seconds = b.seconds();
        rumble.gain = 0.3f;
        rumble.type = FilterType::LowPass;
        // Equal start and end frequencies keep the rumble's tone the same from one end of the loop
        // to the other.
        rumble.fromHz = 160;
        rumble.toHz = 160;
        rumble.attack = 0.001;
        P::noise(b, rumble, 462);
        SynthReverb(b.sampleRate(), 0.5f, 0.5f).apply(b, 0.2f);
      });
}

SynthBuffer elevatorStop(int sr) {
  SynthBuffer b(sr, 1.5);
  P::Creak brake;
  brake.seconds = 0.35;
  brake.gain = 0.4f;
  // The squeal slows from 400 to 225 over its 0.35 s. The formula reaches zero at 0.8 s, so a
  // longer brake would need a gentler slope.
  brake.rate = [](double t) { return 400.0 - 500.0 * t; };
  brake.resonance = 1900;
  P::creak(b, brake, 471);
  // The clunk overlaps the last 20 ms of the squeal, so the cage stops without a gap.
  P::thud(b, 0.33, 1.0f, 60, 0.09, 472);
  P::metalRing(b, 0.33, 0.7f, 170, 0.45, 473);
  P::click(b, 0.35, 0.4f, 1800, 474);
  room(b, 0.3f);
  b.fadeOut(0.2);
  return b;
}

SynthBuffer propHit(int sr, bool hard) {
  SynthBuffer b(sr, hard ? 0.6 : 0.4);
  P::knock(b, 0.0, 1.0f, hard ? 430 : 360, hard ? 0.05 : 0.03, hard ? 481 : 491);
  P::thud(b, 0.0, hard ? 0.8f : 0.5f, hard ? 110 : 130, hard ? 0.05 : 0.03, hard ? 482 : 492);
  // Only the hard hit gets two late, higher and quieter knocks, which make the rattle.
  if (hard) {
    P::knock(b, 0.07, 0.3f, 900, 0.02, 483);
    P::knock(b, 0.12, 0.2f, 1100, 0.015, 484);
  }
  room(b, 0.15f);
  b.fadeOut(0.05);
  return b;
}

SynthBuffer radio(int sr) {
  // An old radio switched on: a burst of static, then a thin, warbling
  // waltz through a small speaker with hiss underneath.
  SynthBuffer b(sr, 7.0);
  P::click(b, 0.0, 0.6f, 1800, 501);
  P::Noise tuning;
  tuning.at = 0.02;
  tuning.seconds = 0.8;
  tuning.gain = 0.8f;
  tuning.fromHz = 4000;
  tuning.toHz = 1200;
  tuning.q = 1.5;
  tuning.attack = 0.01;
  tuning.tau = 0.35;
  P::noise(b, tuning, 502);
  const double beat = 60.0 / 150.0;
  const int tune[] = {69, 72, 76, 74, 72, 71, 72, 69, 68, 69, 71, 72, 71, 69, 64};
  // Fifteen notes of 0.4 s make five bars in three. The last starts at 6.2 s and ends by 6.56 s,
  // inside the 7 s buffer.
  for (int k = 0; k < 15; ++k) {
    double at = 0.6 + k * beat;
    P::tone(b, at, beat * 0.9, 0.35f, P::midi(tune[k]), Waveform::Square, 2500, 0.01, 0.08);
    // The first note of each bar is doubled two octaves down and held for 2.7 beats, giving the
    // waltz its bass.
    if (k % 3 == 0) P::tone(b, at, beat * 2.7, 0.25f, P::midi(tune[k] - 24), Waveform::Triangle, 900, 0.01, 0.2);
  }
  SynthNoise rng(503);
  SynthBiquad hp(FilterType::HighPass, sr, 380, 0.7);
  SynthBiquad lp(FilterType::LowPass, sr, 2800, 0.9);
  for (std::size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    float warble = static_cast<float>(0.8 + 0.2 * std::sin(kTwoPi * 0.9 * t));
    float crackle = rng.uniform() < 0.0015f ? rng.white() * 0.6f : 0.0f;
    // Warble, between 0.6 and 1.0, touches only the programme, while hiss and crackle are added at
    // a constant level. All of it then passes through the 380 to 2800 Hz band, so it seems to come
    // from one small speaker.
    b[i] = lp.process(hp.process(b[i] * warble + 0.05f * rng.white() + crackle));
  }
  b.fadeOut(0.3);
  return b;
}

SynthBuffer trapdoorOpen(int sr) {
  // A trap door giving way: a short strain in the hinges, then the heavy
  // leaf slamming open against the floor.
  SynthBuffer b(sr, 1.6);
  P::Creak hinge;
  hinge.seconds = 0.35;
  hinge.gain = 0.6f;
  hinge.rate = [](double t) { return 35.0 + 90.0 * t; };
  hinge.resonance = 420;
  P::creak(b, hinge, 511);
  // The slam comes 10 ms after the hinge gives out at 0.35 s.
  P::thud(b, 0.36, 1.0f, 58, 0.1, 512);
  P::knock(b, 0.36, 0.8f, 230, 0.06, 513);
  P::knock(b, 0.52, 0.3f, 260, 0.04, 514);  // a small bounce
  room(b, 0.3f);
  b.fadeOut(0.15);
  return b;
}

SynthBuffer boardFall(int sr) {
  // A nailed board dropping free and clattering on the floor.
  SynthBuffer b(sr, 1.2);
  // Gaps shrink from 0.16 to 0.11 to 0.06 s while the gains fall, so the board clatters to rest.
  // Times and gains are paired by index.
  const double times[] = {0.0, 0.16, 0.27, 0.33};
  const float gains[] = {1.0f, 0.55f, 0.35f, 0.2f};
  for (int k = 0; k < 4; ++k) {
    auto s = static_cast<std::uint64_t>(521 + 3 * k);
    // Each strike is 40 higher than the last, from 330 to 450, so the clatter lightens as it
    // fades.
    P::knock(b, times[k], gains[k], 330 + 40 * k, 0.05, s);
    P::thud(b, times[k], gains[k] * 0.6f, 95, 0.04, s + 1);
  }
  room(b, 0.25f);
  b.fadeOut(0.1);
  return b;
}

}  // namespace

// Recipes are passed as functions of the sample rate alone, so propHit is wrapped in lambdas that
// fix its hard flag. The loop flag is true only for the recipe that uses P::loop.
void addPropSounds(SoundCatalog& c) {
  c.add("gears", "elevator machinery starting: a motor spinning up, gear teeth clicking faster, a grinding drive", 44100, false, gears);
  c.add("generator_on", "generator lever thrown: the engine coughs, catches, runs, and an electric hum rises", 44100, false, generatorOn);
  c.add("pedestal", "a stone piece sliding on the pedestal and settling with a heavy knock", 44100, false, pedestal);
  c.add("remove_nail", "a nail drawn out of wood: a rising squeal, a pop and a small metal tink", 44100, false, removeNail);
  c.add("caer_objeto_03", "a small object falling, bouncing three times and settling", 44100, false, fallingObject);
  c.add("elevator_loop", "the elevator cage running (loop): motor drone, rumble and cable rattles", 44100, true, elevatorLoop);
  c.add("elevator_stop", "the elevator cage stopping: a brake squeal, a heavy clunk and ringing metal", 44100, false, elevatorStop);
  c.add("prop_hit_high", "a pushed object struck hard: a loud wooden knock and rattle", 44100, false,
        [](int sr) { return propHit(sr, true); });
  c.add("prop_hit_low", "a pushed object bumped gently: a soft wooden knock", 44100, false,
        [](int sr) { return propHit(sr, false); });
  c.add("radio", "an old radio switched on: a burst of static, then a thin warbling waltz through a small speaker", 44100,
        false, radio);
  c.add("trapdoor_open", "a trap door giving way: a short hinge strain and the heavy leaf slamming open", 44100, false,
        trapdoorOpen);
  c.add("board_fall", "a nailed board dropping free and clattering on the floor", 44100, false, boardFall);
}

}  // namespace soundgen
