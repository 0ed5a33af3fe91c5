/*
 * Synthesises the sounds of a player's steps, running, falls and shotgun, and registers them in a
 * SoundCatalog. Each recipe allocates a buffer, layers short parts at fixed or slightly random
 * times, then adds reverb and fades out last. Seeds are constants or derived from the variant
 * number, so a variant's random choices repeat from run to run. Numbered variants share one recipe
 * and are bound to their number at registration.
 */
#include "tools/soundgen/PlayerSoundRecipes.h"

#include <cmath>
#include <string>

#include "tools/soundgen/SoundCatalog.h"
#include "tools/soundgen/SoundParts.h"
#include "tools/soundgen/SynthDelay.h"
#include "tools/soundgen/SynthNoise.h"
#include "tools/soundgen/SynthReverb.h"

namespace soundgen {
namespace {

using P = SoundParts;

// A smaller reverb setting shared by most of the recipes here; the gunshot uses its own, larger
// one.
void corridor(SynthBuffer& b, float wet) { SynthReverb(b.sampleRate(), 0.6f, 0.5f).apply(b, wet); }

SynthBuffer footstep(int sr, int variant) {
  SynthBuffer b(sr, 0.4);
  // Steps of 17 keep the variants' seeds apart: variant 1 uses 617 and 618, variant 2 uses 634 and
  // 635.
  auto seed = static_cast<std::uint64_t>(600 + 17 * variant);
  SynthNoise rng(seed);
  P::footstep(b, 0.0, 1.0f, rng.range(0.9f, 1.15f), seed + 1);
  corridor(b, 0.12f);
  b.fadeOut(0.05);
  return b;
}

SynthBuffer running(int sr) {
  // Running flat out: quick steps and ragged breathing.
  SynthBuffer b(sr, 3.6);
  SynthNoise rng(651);
  for (int k = 0; k < 11; ++k) {
    // Steps come every 0.3 s with up to 15 ms of jitter, so they do not sound mechanical. The 0.05
    // s start keeps the first one from landing before zero.
    double at = 0.05 + k * 0.3 + rng.range(-0.015f, 0.015f);
    P::footstep(b, at, k % 2 ? 0.85f : 1.0f, 1.15, 652 + 5 * static_cast<std::uint64_t>(k));
  }
  for (int k = 0; k < 8; ++k) {
    P::Noise breath;
    // Breaths come every 0.42 s against steps every 0.3 s, so the two rhythms drift past each
    // other. The last breath starts at 3.04 s and ends at 3.34 s, before the final fade begins at
    // 3.4 s.
    breath.at = 0.1 + k * 0.42;
    breath.seconds = 0.3;
    breath.gain = k % 2 ? 0.22f : 0.3f;  // in, out
    // Odd breaths slide down in frequency and even ones slide up, which together with the gain
    // tells the two directions apart.
    breath.fromHz = k % 2 ? 1700 : 1100;
    breath.toHz = k % 2 ? 1400 : 1500;
    breath.q = 1.3;
    breath.attack = 0.08;
    breath.tau = 0.1;
    P::noise(b, breath, 700 + static_cast<std::uint64_t>(k));
  }
  corridor(b, 0.15f);
  b.fadeOut(0.2);
  return b;
}

SynthBuffer fallBody(int sr, int variant) {
  SynthBuffer b(sr, 1.6);
  // Variants are 31 seeds apart, and the largest offset added below is 23, so no two variants
  // share a seed.
  auto seed = static_cast<std::uint64_t>(710 + 31 * variant);
  SynthNoise rng(seed);
  if (variant == 1) {  // a first, glancing impact on the way down
    P::thud(b, 0.0, 1.0f, 60, 0.1, seed + 1);
    P::knock(b, 0.0, 0.6f, 210, 0.05, seed + 2);
  } else if (variant == 2) {  // hitting the bottom: the big, crunching one
    P::thud(b, 0.0, 1.0f, 45, 0.16, seed + 1);
    P::knock(b, 0.0, 0.7f, 180, 0.07, seed + 2);
    // Five small clicks scattered over the first 50 ms break up the impact.
    for (int k = 0; k < 5; ++k) P::click(b, rng.range(0.0f, 0.05f), rng.range(0.3f, 0.5f), rng.range(1200.0f, 2500.0f), seed + 10 + static_cast<std::uint64_t>(k));
    P::Noise crunch;
    crunch.seconds = 0.2;
    crunch.gain = 0.5f;
    crunch.fromHz = 900;
    crunch.toHz = 500;
    crunch.q = 0.8;
    crunch.tau = 0.05;
    P::noise(b, crunch, seed + 3);
  } else {  // the body slumping and settling
    P::thud(b, 0.0, 0.7f, 75, 0.06, seed + 1);
    P::Noise cloth;
    cloth.at = 0.05;
    cloth.seconds = 0.5;
    cloth.gain = 0.3f;
    cloth.fromHz = 1100;
    cloth.toHz = 1800;
    cloth.q = 0.8;
    cloth.attack = 0.08;
    cloth.tau = 0.15;
    P::noise(b, cloth, seed + 2);
    // A softer second thud lands while the cloth noise, which runs from 0.05 to 0.55 s, is still
    // sounding.
    P::thud(b, 0.32, 0.4f, 90, 0.04, seed + 3);
  }
  // Four quiet knocks between 0.1 and 0.6 s follow every variant. They draw from the same
  // generator as the clicks of variant 2, so changing those clicks also changes its debris.
  for (int k = 0; k < 4; ++k) {  // debris
    P::knock(b, 0.1 + rng.range(0.0f, 0.5f), rng.range(0.08f, 0.2f), rng.range(600.0f, 1400.0f), 0.015, seed + 20 + static_cast<std::uint64_t>(k));
  }
  corridor(b, 0.2f);
  b.fadeOut(0.2);
  return b;
}

SynthBuffer shootGun(int sr) {
  SynthBuffer b(sr, 2.2);
  P::click(b, 0.0, 0.5f, 3000, 751);
  P::Noise blast;
  blast.seconds = 0.4;
  blast.gain = 1.0f;
  blast.type = FilterType::HighPass;
  blast.fromHz = 300;
  blast.toHz = 150;
  blast.q = 0.7;
  blast.attack = 0.0005;
  blast.tau = 0.035;
  P::noise(b, blast, 752);
  P::thud(b, 0.0, 0.9f, 58, 0.15, 753);
  P::Noise body;
  body.seconds = 0.6;
  body.gain = 0.6f;
  body.type = FilterType::LowPass;
  body.fromHz = 1200;
  body.toHz = 300;
  body.q = 0.7;
  body.attack = 0.001;
  body.tau = 0.12;
  P::noise(b, body, 754);
  // Normalising first gives the saturation a fixed drive. Both come before the delay and reverb,
  // so the shot itself is distorted while its echoes stay clean copies of the result.
  b.normalize(0.0f);
  b.saturate(2.0f);
  SynthDelay(sr, 0.23, 0.3f, 0.4f).apply(b, 0.25f);
  SynthReverb(sr, 0.8f, 0.45f).apply(b, 0.35f);
  b.fadeOut(0.4);
  return b;
}

SynthBuffer reloadGun(int sr) {
  // Shell pushed in, then the pump racked back and forward.
  SynthBuffer b(sr, 0.8);
  // Three moments make up the reload: the shell at 0, the pump back at 0.22 s and forward at 0.4
  // s. Parts of one moment share its start time, so they fuse into a single sound.
  P::click(b, 0.0, 0.5f, 2400, 761);
  P::knock(b, 0.005, 0.3f, 800, 0.015, 762);
  P::click(b, 0.22, 0.9f, 2000, 763);
  P::Noise slide;
  slide.at = 0.22;
  // The slide noise ends at 0.29 s, leaving a gap before the forward stroke.
  slide.seconds = 0.07;
  slide.gain = 0.3f;
  slide.fromHz = 3500;
  slide.toHz = 2500;
  slide.q = 2;
  slide.tau = 0.03;
  P::noise(b, slide, 764);
  P::metalRing(b, 0.22, 0.3f, 1700, 0.04, 765);
  P::click(b, 0.4, 1.0f, 1800, 766);
  P::knock(b, 0.4, 0.6f, 550, 0.03, 767);
  P::metalRing(b, 0.4, 0.3f, 1500, 0.05, 768);
  corridor(b, 0.12f);
  b.fadeOut(0.05);
  return b;
}

SynthBuffer emptySlot(int sr) {
  SynthBuffer b(sr, 0.25);
  P::click(b, 0.0, 1.0f, 2800, 771);
  P::metalRing(b, 0.0, 0.25f, 2200, 0.02, 772);
  corridor(b, 0.1f);
  b.fadeOut(0.03);
  return b;
}

}  // namespace

void addPlayerSounds(SoundCatalog& c) {
  for (int v = 1; v <= 4; ++v) {
    // The lambda captures v by value, so each entry keeps its own variant number after the loop
    // has moved on.
    c.add("footstep" + std::to_string(v), "a player footstep on a hard school floor: heel thump and short scuff (variant " +
              std::to_string(v) + ")", 44100, false, [v](int sr) { return footstep(sr, v); });
  }
  c.add("running", "running flat out: quick footsteps and ragged breathing", 44100, false, running);
  for (int v = 1; v <= 3; ++v) {
    // Indexed directly by v, which starts at 1, so entry 0 is only a filler. The order has to
    // match the branches in fallBody.
    const char* what[] = {"", "a body's first glancing impact in a fall", "a body hitting the bottom: heavy, crunching",
                          "the body slumping and settling"};
    c.add("fallbody" + std::to_string(v), what[v], 44100, false, [v](int sr) { return fallBody(sr, v); });
  }
  c.add("shoot_gun", "a shotgun blast in a corridor: crack, boom and a long echo", 44100, false, shootGun);
  c.add("reload_gun", "shotgun reload: a shell pushed in, the pump racked back and forward", 44100, false, reloadGun);
  c.add("empty_slot", "dry fire: a single hollow metal click", 44100, false, emptySlot);
}

}  // namespace soundgen
