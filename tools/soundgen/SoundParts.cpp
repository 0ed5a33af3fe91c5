/*
 * Synthesises short sounds sample by sample: noise, oscillators or summed sines run through
 * filters and envelopes into a private buffer, which place() scales to peak 1 and mixes into the
 * caller's buffer. footstep() and drum() first layer other parts in their own buffer, so the inner
 * gains set only the balance and the outer gain sets the final peak. Random generators are seeded
 * from the caller's seed, with small offsets that give layers different seeds. loop() works one
 * level higher: it runs callbacks over a long buffer and cuts the middle out.
 */
#include "tools/soundgen/SoundParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/soundgen/SynthBuffer.h"
#include "tools/soundgen/SynthEnvelope.h"
#include "tools/soundgen/SynthNoise.h"
#include "tools/soundgen/SynthOscillator.h"
#include "tools/soundgen/SynthSweep.h"

namespace soundgen {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Rescales `part` in place, so it is meant for a scratch buffer that is finished with. Because the
// peak becomes 1 first, constant factors inside a part affect only the balance between its layers,
// not its loudness in `out`.
void place(SynthBuffer& out, SynthBuffer& part, double at, float gain) {
  part.normalize(0.0f);
  out.mix(part, at, gain);
}

}  // namespace

double SoundParts::midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// One noise burst, decaying with a 1.2 ms time constant, drives both filters. The wide one gives
// the body, and the narrow one at 2.3 times `tone` rings on slightly longer.
void SoundParts::click(SynthBuffer& out, double at, float gain, double tone, std::uint64_t seed) {
  const int sr = out.sampleRate();
  SynthBuffer part(sr, 0.015);
  SynthNoise rng(seed);
  SynthBiquad body(FilterType::BandPass, sr, tone, 1.5);
  SynthBiquad ring(FilterType::BandPass, sr, tone * 2.3, 9.0);
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    float x = rng.white() * SynthEnvelope::hit(t, 0.0002, 0.0012);
    part[i] = body.process(x) + 0.6f * ring.process(x);
  }
  part.fadeOut(0.003);
  place(out, part, at, gain);
}

void SoundParts::thud(SynthBuffer& out, double at, float gain, double frequency, double tau, std::uint64_t seed) {
  const int sr = out.sampleRate();
  // Six time constants leave the sine at about 0.25 % of its peak, so the closing fade has almost
  // nothing to cut.
  SynthBuffer part(sr, tau * 6.0 + 0.05);
  SynthNoise rng(seed);
  SynthOscillator osc(Waveform::Sine, sr);
  SynthBiquad puff(FilterType::LowPass, sr, frequency * 6.0, 0.7);
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    // The pitch starts at 2.5 times `frequency` and settles with a 12 ms time constant: for 80 Hz
    // it is 200 Hz at the start and about 124 Hz after 12 ms.
    double f = frequency * (1.0 + 1.5 * std::exp(-t / 0.012));
    float body = osc.next(f) * SynthEnvelope::hit(t, 0.002, tau);
    float n = puff.process(rng.white()) * SynthEnvelope::hit(t, 0.001, tau * 0.35);
    part[i] = body + 1.5f * n;
  }
  part.fadeOut(0.02);
  place(out, part, at, gain);
}

void SoundParts::knock(SynthBuffer& out, double at, float gain, double resonance, double tau, std::uint64_t seed) {
  const int sr = out.sampleRate();
  SynthBuffer part(sr, tau * 6.0 + 0.04);
  SynthNoise rng(seed);
  const double ratios[] = {1.0, 1.73, 2.61, 3.93};
  const float gains[] = {1.0f, 0.6f, 0.4f, 0.2f};
  std::vector<SynthBiquad> modes;
  // The random factor shifts each mode by up to 3 %, so different seeds give slightly different
  // pieces of wood at the same nominal resonance.
  for (double r : ratios) modes.emplace_back(FilterType::BandPass, sr, resonance * r * rng.range(0.97f, 1.03f), 14.0);
  SynthBiquad crack(FilterType::HighPass, sr, resonance * 3, 0.7);
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    float x = rng.white() * SynthEnvelope::hit(t, 0.0003, 0.002);
    float y = 0;
    for (std::size_t m = 0; m < modes.size(); ++m) y += gains[m] * modes[m].process(x);
    // `tau` shortens the ringing of the modes only. The high-passed crack stays outside that
    // envelope because its excitation has already died away within a few milliseconds.
    part[i] = y * SynthEnvelope::decay(t, tau) * 8.0f + 0.3f * crack.process(x);
  }
  part.fadeOut(0.01);
  place(out, part, at, gain);
}

void SoundParts::metalRing(SynthBuffer& out, double at, float gain, double frequency, double tau, std::uint64_t seed) {
  const int sr = out.sampleRate();
  SynthBuffer part(sr, tau * 5.0 + 0.05);
  SynthNoise rng(seed);
  struct Partial {
    double freq;
    float amp;
    double tau;
    double phase;
  };
  std::vector<Partial> partials;
  for (int k = 0; k < 12; ++k) {
    double ratio = 1.0 + k * 0.47 + rng.range(0.0f, 0.3f);
    // Partials near or above half the sample rate would alias; at 44100 Hz the limit is 19845 Hz.
    // Stopping here is enough because each step of 0.47 exceeds the random spread of 0.3, so later
    // partials lie higher still.
    if (frequency * ratio > sr * 0.45) break;
    // Higher partials are quieter and die sooner: k = 2 gets amplitude 0.5 and tau / 1.6. The twin
    // added below is 0.3 % sharp, so a 1000 Hz partial beats about three times a second.
    Partial p{frequency * ratio, 1.0f / (1.0f + k * 0.5f), tau / (1.0 + 0.3 * k), rng.uniform()};
    partials.push_back(p);
    // A near twin makes the slow beating of thin metal.
    partials.push_back({p.freq * 1.003, p.amp * 0.6f, p.tau, rng.uniform()});
  }
  SynthBiquad strike(FilterType::HighPass, sr, 2000, 0.7);
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    double y = 0;
    for (const Partial& p : partials) y += p.amp * std::sin(kTwoPi * (p.freq * t + p.phase)) * std::exp(-t / p.tau);
    // The partials start at random phases, so their sum is not zero at t = 0. This 1 ms ramp
    // avoids a jump there.
    float env = t < 0.001 ? static_cast<float>(t / 0.001) : 1.0f;
    part[i] = static_cast<float>(y) * env + 2.0f * strike.process(rng.white()) * SynthEnvelope::decay(t, 0.004);
  }
  part.fadeOut(0.02);
  place(out, part, at, gain);
}

void SoundParts::bell(SynthBuffer& out, double at, float gain, double frequency, double tau, double ratio, double index) {
  const int sr = out.sampleRate();
  SynthBuffer part(sr, tau * 5.0 + 0.05);
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    // The modulation fades with 0.3 * tau, faster than the carrier, so the strike is rich in
    // overtones and the tail approaches a pure sine. `index` is the initial phase deviation in
    // radians.
    double mod = index * std::exp(-t / (tau * 0.3)) * std::sin(kTwoPi * frequency * ratio * t);
    part[i] = static_cast<float>(std::sin(kTwoPi * frequency * t + mod)) * SynthEnvelope::hit(t, 0.002, tau);
  }
  part.fadeOut(0.02);
  place(out, part, at, gain);
}

void SoundParts::tone(SynthBuffer& out, double at, double seconds, float gain, double frequency, Waveform waveform,
                      double cutoff, double attack, double release) {
  const int sr = out.sampleRate();
  SynthBuffer part(sr, seconds);
  SynthOscillator osc(waveform, sr);
  SynthBiquad filter(FilterType::LowPass, sr, cutoff, 0.7);
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    float env = t < attack ? static_cast<float>(t / attack) : 1.0f;
    // The release is counted back from the end of the note, so it lies inside `seconds`. With the
    // default 0.02 s, the level 0.01 s before the end is half. In a note shorter than attack plus
    // release the two ramps multiply.
    double toEnd = seconds - t;
    if (toEnd < release) env *= static_cast<float>(std::max(0.0, toEnd / release));
    part[i] = filter.process(osc.next(frequency)) * env;
  }
  place(out, part, at, gain);
}

void SoundParts::noise(SynthBuffer& out, const Noise& n, std::uint64_t seed) {
  const int sr = out.sampleRate();
  SynthBuffer part(sr, n.seconds);
  SynthNoise rng(seed);
  SynthSweep sweep(n.fromHz, n.toHz, n.seconds);
  SynthBiquad filter(n.type, sr, n.fromHz, n.q);
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    // Recomputing the coefficients needs trigonometry, so the sweep advances only every 16
    // samples, about 0.36 ms at 44100 Hz.
    if (i % 16 == 0) filter.set(sweep.at(t), n.q);
    float env = n.tau > 0 ? SynthEnvelope::hit(t, n.attack, n.tau) : (t < n.attack ? static_cast<float>(t / n.attack) : 1.0f);
    part[i] = filter.process(rng.white()) * env;
  }
  // The fade is capped at 30 % of the part, so a 0.03 s burst loses 9 ms rather than most of its
  // length.
  part.fadeOut(std::min(0.02, n.seconds * 0.3));
  place(out, part, n.at, n.gain);
}

// A phase counter fires an impulse for each slip, the impulse and a short noise tail excite three
// band-passes, and a slowly wandering pressure scales the impulses and shifts the resonances.
void SoundParts::creak(SynthBuffer& out, const Creak& c, std::uint64_t seed) {
  const int sr = out.sampleRate();
  SynthBuffer part(sr, c.seconds);
  SynthNoise rng(seed);
  SynthNoise pressureNoise(seed + 1);
  const double ratios[] = {1.0, 2.31, 3.74};
  const double qs[] = {9.0, 11.0, 13.0};
  const float gains[] = {1.0f, 0.55f, 0.3f};
  std::vector<SynthBiquad> bodies;
  for (int m = 0; m < 3; ++m) bodies.emplace_back(FilterType::BandPass, sr, c.resonance * ratios[m], qs[m]);
  SynthBiquad grain(FilterType::HighPass, sr, 1500, 0.7);
  double phase = 0;
  double period = 1.0;
  float burst = 0;
  // Follows its drifting target through a one-pole smoother that moves 0.05 % of the way per
  // sample, a time constant of 2000 samples or about 45 ms at 44100 Hz.
  float pressure = 1;
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    // Pressure wanders slowly; a slip only happens when the surfaces grip.
    pressure = 0.9995f * pressure + 0.0005f * (1.0f - static_cast<float>(c.pressureVariation) * (0.5f + 0.5f * pressureNoise.drift(0.0004f)));
    double rate = c.rate ? c.rate(t) : 60.0;
    phase += rate / sr;
    float excitation = 0;
    if (phase >= period) {
      // Subtracting the period instead of clearing the phase keeps the fraction left over, so the
      // average slip rate is not rounded to whole samples.
      phase -= period;
      period = 1.0 + 0.12 * rng.white();  // stick-slip is never perfectly periodic
      excitation = pressure * (1.0f + 0.35f * rng.white());
      burst = excitation;
    }
    // Halves the burst about every 46 samples, so each slip leaves roughly a millisecond of
    // scraping noise behind it.
    burst *= 0.985f;
    float x = excitation + 0.25f * burst * rng.white();
    if (i % 32 == 0) {
      // A pressure of 0.75 leaves the resonances where they are. With a wobble of 0.1, full
      // pressure of 1 raises them by 2.5 %.
      double shift = 1.0 + c.wobble * (pressure - 0.75);
      for (int m = 0; m < 3; ++m) bodies[static_cast<std::size_t>(m)].set(c.resonance * ratios[m] * shift, qs[m]);
    }
    float y = 0;
    for (int m = 0; m < 3; ++m) y += gains[m] * bodies[static_cast<std::size_t>(m)].process(x);
    part[i] = y + 0.03f * grain.process(x);
  }
  part.fadeIn(0.03);
  part.fadeOut(0.06);
  place(out, part, c.at, c.gain);
}

// Follows the source-filter model: a saw at the pitch, roughened and mixed with breath, feeds
// three parallel formant filters whose weighted sum is low-passed and then shaped by attack,
// release and loudness.
void SoundParts::voice(SynthBuffer& out, const Voice& v, std::uint64_t seed) {
  const int sr = out.sampleRate();
  SynthBuffer part(sr, v.seconds);
  SynthNoise rng(seed);
  SynthNoise jitter(seed + 7);
  SynthOscillator glottis(Waveform::Saw, sr);
  SynthOscillator sub(Waveform::Sine, sr);
  std::vector<SynthBiquad> formants;
  for (int k = 0; k < 3; ++k) formants.emplace_back(FilterType::BandPass, sr, v.formantsA[static_cast<std::size_t>(k)], 8.0);
  SynthBiquad lowpass(FilterType::LowPass, sr, v.lowpass, 0.7);
  SynthBiquad breathFilter(FilterType::HighPass, sr, 1800, 0.7);
  SynthBiquad growl(FilterType::LowPass, sr, 60, 0.7);
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    double f0 = v.pitch ? v.pitch(t) : 150.0;
    f0 *= 1.0 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * t) + 0.004 * jitter.drift(0.0005f);
    float src = glottis.next(f0);
    if (v.roughness > 0) {
      // Period-doubling and noisy amplitude make a throat sound strained.
      float subh = 0.5f + 0.5f * sub.next(f0 * 0.5);
      float rough = growl.process(rng.white()) * 6.0f;
      src *= 1.0f - v.roughness * (0.6f * subh + 0.4f * std::fabs(rough));
    }
    // Breath joins after the roughness stage, so the growl modulates the saw but leaves the
    // aspiration steady.
    src += v.breath * breathFilter.process(rng.white());
    if (i % 32 == 0) {
      double m = v.morph ? std::clamp(v.morph(t), 0.0, 1.0) : 0.0;
      for (int k = 0; k < 3; ++k) {
        auto kk = static_cast<std::size_t>(k);
        double f = v.formantsA[kk] + (v.formantsB[kk] - v.formantsA[kk]) * m;
        // Dividing by a fixed width gives the formants bandwidths of 60, 80 and 100 Hz wherever
        // the morph moves them; 730 Hz gets a Q of about 12. This runs at sample 0 too, so the Q
        // of 8 from construction is never heard.
        formants[kk].set(f, f / (60.0 + 20.0 * k));
      }
    }
    float y = 0;
    for (int k = 0; k < 3; ++k) y += v.formantGains[static_cast<std::size_t>(k)] * formants[static_cast<std::size_t>(k)].process(src);
    y = lowpass.process(y);
    float env = 1.0f;
    if (t < v.attack) env = static_cast<float>(t / v.attack);
    double toEnd = v.seconds - t;
    if (toEnd < v.release) env *= static_cast<float>(std::max(0.0, toEnd / v.release));
    if (v.loudness) env *= static_cast<float>(v.loudness(t));
    part[i] = y * env;
  }
  if (v.drive > 0) {
    // The filter output level varies with pitch and formants. Bringing the peak to 1 first makes
    // `drive` give a comparable amount of distortion for each voice.
    part.normalize(0.0f);
    part.saturate(v.drive);
  }
  place(out, part, v.at, v.gain);
}

// `weight` must be positive because it divides the frequencies. A larger value lowers the pitches
// and lengthens the thud and scuff: at 2 the thud is drawn from about 50 to 67 Hz, and the buffer
// grows from 0.35 s to 0.56 s.
void SoundParts::footstep(SynthBuffer& out, double at, float gain, double weight, std::uint64_t seed) {
  const int sr = out.sampleRate();
  SynthNoise rng(seed);
  SynthBuffer part(sr, 0.35 * std::max(1.0, weight * 0.8));
  float w = static_cast<float>(weight);
  thud(part, 0.0, 1.0f, rng.range(70.0f, 95.0f) / std::sqrt(w), 0.02 * weight, seed + 1);
  Noise heel;
  heel.seconds = 0.06;
  heel.gain = 0.8f;
  heel.fromHz = rng.range(380.0f, 620.0f) / w;
  heel.toHz = heel.fromHz * 0.7;
  heel.q = 1.2;
  heel.attack = 0.001;
  heel.tau = 0.012;
  noise(part, heel, seed + 2);
  Noise scuff;
  // These draws share one generator, so adding, removing or reordering any of them changes the
  // later ones and thus the sound for a given seed.
  scuff.at = rng.range(0.03f, 0.06f);
  scuff.seconds = 0.09 * weight;
  scuff.gain = 0.3f;
  scuff.fromHz = rng.range(1800.0f, 3200.0f) / w;
  scuff.toHz = scuff.fromHz * rng.range(0.6f, 1.2f);
  scuff.q = 0.9;
  scuff.attack = 0.015;
  scuff.tau = 0.03;
  noise(part, scuff, seed + 3);
  click(part, rng.range(0.0f, 0.004f), 0.25f, rng.range(2500.0f, 4000.0f), seed + 4);
  place(out, part, at, gain);
}

void SoundParts::pad(SynthBuffer& out, double at, double held, float gain, double frequency, double cutoff,
                     std::uint64_t seed, double attack, double release) {
  const int sr = out.sampleRate();
  SynthEnvelope env(attack, 1.0, 0.8, release);
  // The buffer ends exactly where the release reaches zero, which is why this part needs no
  // closing fade.
  SynthBuffer part(sr, env.length(held));
  SynthNoise rng(seed);
  const double detune[] = {-0.006, 0.0, 0.0065};
  std::vector<SynthOscillator> oscs;
  for (int k = 0; k < 3; ++k) oscs.emplace_back(Waveform::Saw, sr, rng.uniform());
  SynthBiquad filter(FilterType::LowPass, sr, cutoff, 0.8);
  SynthBiquad body(FilterType::HighPass, sr, frequency * 0.7, 0.7);
  for (std::size_t i = 0; i < part.size(); ++i) {
    double t = static_cast<double>(i) / sr;
    float y = 0;
    // Besides the fixed detuning, each saw drifts by 0.2 % over about nine seconds. Adding k
    // offsets the drifts, so the beating between the saws keeps changing.
    for (int k = 0; k < 3; ++k) y += oscs[static_cast<std::size_t>(k)].next(frequency * (1.0 + detune[k] + 0.002 * std::sin(0.7 * t + k)));
    // The cutoff sways between 60 % and 100 % of `cutoff` about every 7.7 s.
    if (i % 32 == 0) filter.set(cutoff * (0.8 + 0.2 * std::sin(kTwoPi * 0.13 * t)), 0.8);
    part[i] = body.process(filter.process(y)) * env.at(t, held);
  }
  place(out, part, at, gain);
}

void SoundParts::drum(SynthBuffer& out, double at, float gain, double frequency, double tau, std::uint64_t seed) {
  const int sr = out.sampleRate();
  SynthBuffer part(sr, tau * 6.0 + 0.1);
  // The thud and slap are balanced in the local buffer at 1 to 0.35 before the mix is scaled as a
  // whole.
  thud(part, 0.0, 1.0f, frequency, tau, seed);
  Noise slap;
  slap.seconds = 0.12;
  slap.gain = 0.35f;
  slap.fromHz = frequency * 4;
  slap.toHz = frequency * 2;
  slap.q = 1.0;
  slap.attack = 0.001;
  slap.tau = 0.025;
  noise(part, slap, seed + 11);
  place(out, part, at, gain);
}

SynthBuffer SoundParts::loop(int sampleRate, double length, double crossfade,
                             const std::function<void(SynthBuffer&, double)>& events,
                             const std::function<void(SynthBuffer&)>& whole) {
  // With a length of 10 s and a crossfade of 1 s, the buffer holds 21.01 s. The cut takes 10 to 20
  // s, and the material from 20 to 21 s is blended into its head. The third pass supplies the
  // events in that last stretch.
  SynthBuffer buffer(sampleRate, 2.0 * length + crossfade + 0.01);
  if (events) {
    for (int pass = 0; pass < 3; ++pass) events(buffer, pass * length);
  }
  // Must follow the events so that an effect such as reverb processes them as well.
  if (whole) whole(buffer);
  return buffer.loopFrom(length, length, crossfade);
}

}  // namespace soundgen
