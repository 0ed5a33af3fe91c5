/*
 * Synthesizes the sounds of doors, drawers, lockers, a shutter, locks and a crank. A recipe takes
 * a sample rate, makes a buffer with a length in seconds, lays its parts onto it at chosen times,
 * then applies reverb and lastly a fade-out. Reverb has to follow the parts so they all share one
 * space, and the fade has to follow the reverb so the tail dies away too. Random details come from
 * generators created inside the recipe with constant numbers, so recipes share no state and can
 * run in any order. addDoorSounds is the way in from outside and hands the recipes to a catalog.
 */
#include "tools/soundgen/DoorSoundRecipes.h"

#include <cmath>

#include "tools/soundgen/SoundCatalog.h"
#include "tools/soundgen/SoundParts.h"
#include "tools/soundgen/SynthNoise.h"
#include "tools/soundgen/SynthReverb.h"

namespace soundgen {
namespace {

using P = SoundParts;
constexpr double kPi = 3.141592653589793;

// Makes a fresh reverb at the buffer's own rate on each call, so no tail carries over from one
// sound to the next. The final doors bypass this and set up a larger one themselves.
void room(SynthBuffer& b, float wet) { SynthReverb(b.sampleRate(), 0.55f, 0.45f).apply(b, wet); }

SynthBuffer doorOpen(int sr) {
  SynthBuffer b(sr, 2.3);
  P::click(b, 0.0, 0.7f, 2200, 201);  // latch
  P::knock(b, 0.01, 0.5f, 480, 0.02, 202);
  // The min() in the rate below holds the first sine at zero from t = 1.5 on. Without it the sine
  // would go negative: at t = 1.7 the rate would be about 12 instead of about 35. If the 1.5
  // changes, check it against the 1.7 s length.
  P::Creak hinge;
  hinge.at = 0.12;
  hinge.seconds = 1.7;
  hinge.gain = 1.0f;
  // The hinge slips faster as the door swings, then binds near the end.
  hinge.rate = [](double t) { return 42.0 + 55.0 * std::sin(kPi * std::min(1.0, t / 1.5)) + 12.0 * std::sin(7.0 * t); };
  hinge.resonance = 640;
  hinge.wobble = 0.25;
  P::creak(b, hinge, 203);
  P::Creak squeal;
  squeal.at = 0.35;
  squeal.seconds = 1.1;
  squeal.gain = 0.3f;
  // Swings between 120 and 260, so it stays above the main hinge, which peaks below 109.
  squeal.rate = [](double t) { return 190.0 + 70.0 * std::sin(2.3 * t); };
  squeal.resonance = 1850;
  squeal.wobble = 0.1;
  P::creak(b, squeal, 204);
  room(b, 0.25f);
  b.fadeOut(0.15);
  return b;
}

SynthBuffer doorClose(int sr) {
  SynthBuffer b(sr, 1.4);
  P::Creak hinge;
  // Ends at 0.42, just before the slab lands at 0.43. Move the impact times along with this
  // length.
  hinge.seconds = 0.42;
  hinge.gain = 0.55f;
  // Slows from 90 to about 56 over the 0.42 s. The line reaches zero at t = 1.125, so a much
  // longer creak needs a gentler slope.
  hinge.rate = [](double t) { return 90.0 - 80.0 * t; };
  hinge.resonance = 600;
  P::creak(b, hinge, 211);
  P::thud(b, 0.43, 1.0f, 72, 0.07, 212);
  P::knock(b, 0.43, 0.8f, 310, 0.04, 213);
  P::click(b, 0.45, 0.6f, 2600, 214);
  P::metalRing(b, 0.45, 0.15f, 2300, 0.03, 215);
  room(b, 0.3f);
  b.fadeOut(0.1);
  return b;
}

// One recipe for both directions. The flag picks the length, the direction of the filter sweep,
// the ending and most of the part numbers.
SynthBuffer drawer(int sr, bool opening) {
  SynthBuffer b(sr, opening ? 0.75 : 0.6);
  // The end of travel: the rub and the runner creak last this long and the final knock falls
  // exactly on it. Both buffer lengths leave 0.3 s after it for the impact and the reverb, so a
  // longer slide needs a longer buffer.
  double slide = opening ? 0.45 : 0.3;
  P::Noise rub;
  rub.seconds = slide;
  rub.gain = 0.7f;
  // The band climbs from 320 to 520 when opening and falls from 480 to 300 when closing, which
  // tells the two directions apart by ear.
  rub.fromHz = opening ? 320 : 480;
  rub.toHz = opening ? 520 : 300;
  rub.q = 1.4;
  rub.attack = 0.07;
  P::noise(b, rub, opening ? 221 : 231);
  P::Creak runner;
  runner.seconds = slide;
  runner.gain = 0.5f;
  runner.rate = [](double t) { return 240.0 + 60.0 * std::sin(11.0 * t); };
  runner.resonance = 900;
  runner.pressureVariation = 0.8;
  P::creak(b, runner, opening ? 222 : 232);
  SynthNoise rng(opening ? 223 : 233);
  // Three faint knocks scattered between 0.05 s and the end of the slide, so none comes after the
  // stop.
  for (int k = 0; k < 3; ++k) P::knock(b, rng.range(0.05f, static_cast<float>(slide)), 0.15f, rng.range(1500.0f, 2500.0f), 0.01, 224 + static_cast<std::uint64_t>(k));
  if (opening) {
    P::knock(b, slide, 0.5f, 420, 0.03, 228);  // the stop
  } else {
    P::knock(b, slide, 1.0f, 280, 0.045, 238);
    P::thud(b, slide, 0.7f, 100, 0.04, 239);
  }
  room(b, 0.15f);
  b.fadeOut(0.05);
  return b;
}

SynthBuffer lockerOpen(int sr) {
  SynthBuffer b(sr, 1.3);
  P::click(b, 0.0, 0.9f, 2400, 241);
  P::metalRing(b, 0.002, 0.35f, 1750, 0.05, 242);
  P::Creak squeak;
  squeak.at = 0.1;
  squeak.seconds = 0.75;
  squeak.gain = 0.5f;
  // Half a sine across the squeak's 0.75 s: 300 at the start, 440 in the middle, 300 again at the
  // end. The divisor has to follow squeak.seconds, or the arch is cut short or dips below 300.
  squeak.rate = [](double t) { return 300.0 + 140.0 * std::sin(kPi * t / 0.75); };
  squeak.resonance = 2100;
  P::creak(b, squeak, 243);
  P::metalRing(b, 0.12, 0.4f, 320, 0.25, 244);  // the thin door wobbles
  room(b, 0.2f);
  b.fadeOut(0.1);
  return b;
}

SynthBuffer lockerClose(int sr) {
  SynthBuffer b(sr, 1.4);
  P::click(b, 0.0, 0.6f, 2200, 251);
  // The thud and both rings start within 1 ms of each other, so they fuse into one slam. The latch
  // click at 0.03 comes late enough to follow it.
  P::thud(b, 0.005, 0.8f, 95, 0.06, 252);
  P::metalRing(b, 0.005, 1.0f, 260, 0.35, 253);
  P::metalRing(b, 0.006, 0.45f, 1400, 0.08, 254);
  P::click(b, 0.03, 0.5f, 3000, 255);
  room(b, 0.3f);
  b.fadeOut(0.15);
  return b;
}

// Roller shutter: one clack per slat over the drum, a metallic band ringing
// with it, and a rumble from the guides.
SynthBuffer shutter(int sr, bool opening) {
  // When the shutter reaches its stop. The slat loop ends before it, the closing hits land on it,
  // and the extra 0.8 s of buffer holds their ringing and the reverb.
  const double run = opening ? 2.2 : 2.0;
  SynthBuffer b(sr, run + 0.8);
  SynthNoise rng(opening ? 261 : 271);
  double t = 0.05;
  int k = 0;
  // Each pass places one slat and then steps t by a jittered gap. The count is not fixed, so k
  // exists only to give each slat its own part numbers.
  while (t < run) {
    P::click(b, t, rng.range(0.25f, 0.45f), rng.range(1500.0f, 2600.0f), 262 + static_cast<std::uint64_t>(k));
    // The 5000 offset keeps the knock numbers clear of the click numbers, which grow with k from
    // 262.
    P::knock(b, t + 0.002, rng.range(0.2f, 0.35f), rng.range(550.0f, 700.0f), 0.012, 5262 + static_cast<std::uint64_t>(k));
    // Slats per second. Opening hovers between 13 and 17, while closing speeds up with t, so the
    // gap shrinks from about 75 ms at the start to about 43 ms near 2.0 s. Both stay well above
    // zero, which the division below relies on.
    double rate = opening ? 15.0 + 2.0 * std::sin(3.0 * t) : 13.0 + 5.0 * t;
    t += (1.0 / rate) * (1.0 + 0.1 * rng.white());
    ++k;
  }
  P::Noise rumble;
  rumble.at = 0.03;
  rumble.seconds = run;
  rumble.gain = 0.3f;
  rumble.type = FilterType::LowPass;
  rumble.fromHz = 180;
  rumble.toHz = opening ? 220 : 160;
  rumble.q = 0.8;
  rumble.attack = 0.15;
  P::noise(b, rumble, opening ? 263 : 273);
  P::Noise band;
  band.at = 0.05;
  band.seconds = run;
  band.gain = 0.12f;
  band.fromHz = 950;
  band.toHz = opening ? 1150 : 850;
  // A far narrower band than the rumble's 0.8, so the noise takes on a pitch and reads as ringing
  // metal rather than hiss.
  band.q = 7;
  band.attack = 0.2;
  P::noise(b, band, opening ? 264 : 274);
  // Opening ends on a knock and a short ring, closing on a heavy thud with a longer, louder ring.
  if (opening) {
    P::knock(b, run, 0.7f, 380, 0.05, 265);
    P::metalRing(b, run, 0.35f, 220, 0.2, 266);
  } else {
    P::thud(b, run, 1.0f, 70, 0.08, 275);
    P::metalRing(b, run, 0.8f, 180, 0.4, 276);
    P::click(b, run + 0.01, 0.4f, 2000, 277);
  }
  room(b, 0.3f);
  b.fadeOut(0.2);
  return b;
}

SynthBuffer flickDoor(int sr) {
  // A locked door tried hard: the handle jiggles and the leaf knocks in its frame.
  SynthBuffer b(sr, 1.0);
  SynthNoise rng(281);
  double t = 0.0;
  for (int k = 0; k < 7; ++k) {
    // Each jiggle uses s, s + 1 and s + 2, so a stride of 4 keeps them distinct: k = 0 takes 282
    // to 284, k = 1 takes 286 to 288. A fifth part per jiggle would need a wider stride.
    auto s = static_cast<std::uint64_t>(282 + k * 4);
    P::click(b, t, rng.range(0.5f, 0.8f), rng.range(1800.0f, 2800.0f), s);
    P::metalRing(b, t, 0.15f, rng.range(1300.0f, 1700.0f), 0.03, s + 1);
    P::knock(b, t + rng.range(0.004f, 0.012f), rng.range(0.6f, 1.0f), rng.range(300.0f, 380.0f), 0.03, s + 2);
    // Seven hits at most 0.12 s apart put the last one no later than 0.72 s, inside the 1.0 s
    // buffer.
    t += rng.range(0.075f, 0.12f);
  }
  room(b, 0.2f);
  b.fadeOut(0.1);
  return b;
}

SynthBuffer lockedAlready(int sr) {
  // A single firm press on a handle that will not give: a dull clunk, and the spring back.
  SynthBuffer b(sr, 0.6);
  P::click(b, 0.0, 0.6f, 1900, 291);
  P::metalRing(b, 0.0, 0.25f, 1500, 0.04, 292);
  P::knock(b, 0.03, 1.0f, 290, 0.045, 293);
  P::thud(b, 0.03, 0.5f, 110, 0.03, 294);
  // The handle coming back, 0.14 s after the main clunk and weaker than it, so it is heard as a
  // second event.
  P::click(b, 0.17, 0.45f, 2300, 295);
  P::knock(b, 0.175, 0.35f, 330, 0.03, 296);
  room(b, 0.15f);
  b.fadeOut(0.05);
  return b;
}

SynthBuffer unlockBox(int sr) {
  SynthBuffer b(sr, 1.0);
  P::Noise scrape;
  scrape.seconds = 0.22;
  scrape.gain = 0.35f;
  scrape.fromHz = 3000;
  scrape.toHz = 4800;
  scrape.q = 2;
  scrape.attack = 0.03;
  P::noise(b, scrape, 301);
  // Three tumblers 80 ms apart, starting after the 0.22 s scrape has ended. The bolt waits 100 ms
  // more, which sets it apart from their rhythm.
  P::click(b, 0.3, 0.5f, 2600, 302);
  P::click(b, 0.38, 0.55f, 2400, 303);
  P::click(b, 0.46, 0.6f, 2200, 304);
  P::knock(b, 0.56, 1.0f, 520, 0.035, 305);  // the bolt
  P::metalRing(b, 0.56, 0.5f, 900, 0.1, 306);
  P::thud(b, 0.6, 0.4f, 120, 0.04, 307);
  room(b, 0.2f);
  b.fadeOut(0.1);
  return b;
}

SynthBuffer manivela(int sr) {
  // A crank on a ratchet, picking up speed.
  SynthBuffer b(sr, 1.8);
  SynthNoise rng(311);
  double t = 0.02;
  int k = 0;
  while (t < 1.45) {
    P::click(b, t, rng.range(0.5f, 0.7f), rng.range(2000.0f, 2600.0f), 312 + static_cast<std::uint64_t>(k));
    P::metalRing(b, t, 0.22f, rng.range(1100.0f, 1300.0f), 0.03, 5312 + static_cast<std::uint64_t>(k));
    // The tick rate grows with time, from about 6 a second at the start to nearly 15 at 1.45 s, so
    // the gap falls from about 163 ms to 68 ms.
    t += 1.0 / (6.0 + 6.0 * t);
    ++k;
  }
  P::Creak grind;
  grind.seconds = 1.5;
  grind.gain = 0.35f;
  // Rises from 80 to 140 over its 1.5 s, so the grind speeds up with the ticks and outlasts the
  // last of them.
  grind.rate = [](double tt) { return 80.0 + 40.0 * tt; };
  grind.resonance = 520;
  P::creak(b, grind, 399);
  room(b, 0.2f);
  b.fadeOut(0.15);
  return b;
}

SynthBuffer finalDoor1(int sr) {
  // The exit's heavy bolt shooting back.
  SynthBuffer b(sr, 2.2);
  P::click(b, 0.0, 0.6f, 1800, 321);
  P::thud(b, 0.01, 1.0f, 52, 0.12, 322);
  P::metalRing(b, 0.01, 0.8f, 140, 0.6, 323);
  P::metalRing(b, 0.012, 0.4f, 610, 0.15, 324);
  P::knock(b, 0.02, 0.5f, 260, 0.06, 325);
  // Reverb set to 0.85 and mixed at 0.4, against 0.55 and at most 0.3 through room(), which gives
  // the exit its bigger space.
  SynthReverb(sr, 0.85f, 0.35f).apply(b, 0.4f);
  b.fadeOut(0.3);
  return b;
}

SynthBuffer finalDoor2(int sr) {
  // The exit door swinging: a long low groan of a huge hinge.
  SynthBuffer b(sr, 3.8);
  P::Creak groan;
  groan.at = 0.05;
  groan.seconds = 3.0;
  groan.gain = 1.0f;
  // The slow arch takes 3.0 s, the same as groan.seconds, and is not clamped: past t = 3.0 it
  // would turn negative and drag the rate below 24. Change the two together.
  groan.rate = [](double t) { return 24.0 + 22.0 * std::sin(kPi * t / 3.0) + 5.0 * std::sin(3.1 * t); };
  groan.resonance = 290;
  groan.wobble = 0.3;
  P::creak(b, groan, 331);
  P::Creak metal;
  metal.at = 0.4;
  metal.seconds = 2.3;
  metal.gain = 0.35f;
  metal.rate = [](double t) { return 70.0 + 25.0 * std::sin(1.7 * t); };
  metal.resonance = 920;
  P::creak(b, metal, 332);
  P::Noise rumble;
  rumble.seconds = 3.2;
  rumble.gain = 0.3f;
  rumble.type = FilterType::LowPass;
  rumble.fromHz = 110;
  rumble.toHz = 140;
  rumble.q = 0.7;
  rumble.attack = 0.4;
  P::noise(b, rumble, 333);
  SynthReverb(sr, 0.85f, 0.4f).apply(b, 0.35f);
  b.fadeOut(0.5);
  return b;
}

}  // namespace

// Two-way recipes are wrapped in small lambdas that fix the direction, because a recipe is handed
// over as something taking only a sample rate.
void addDoorSounds(SoundCatalog& c) {
  c.add("door_open", "wooden door opening: latch, then a long hinge creak whose pitch wanders, with a faint squeal", 44100, false, doorOpen);
  c.add("door_close", "wooden door closing: a short creak, the slab thudding into the frame and the latch catching", 44100, false, doorClose);
  c.add("drawer_open", "wooden drawer pulled out: rubbing runners, a rattle of contents, a soft stop", 44100, false,
        [](int sr) { return drawer(sr, true); });
  c.add("drawer_close", "wooden drawer pushed in: a quicker slide and a firm knock", 44100, false,
        [](int sr) { return drawer(sr, false); });
  c.add("locker_open", "metal locker opening: latch clack, squeaking hinge, thin sheet metal wobbling", 44100, false, lockerOpen);
  c.add("locker_close", "metal locker slammed: a ringing sheet-metal clang and the latch", 44100, false, lockerClose);
  c.add("shutter_open", "roller shutter rolling up: slats clacking over the drum, rumbling guides, a stop", 44100, false,
        [](int sr) { return shutter(sr, true); });
  c.add("shutter_close", "roller shutter coming down, speeding up, ending in a ringing slam", 44100, false,
        [](int sr) { return shutter(sr, false); });
  c.add("flickDoor", "a locked door rattled: the handle jiggling and the leaf knocking in its frame", 44100, false, flickDoor);
  c.add("locked_alrady", "it is locked: one dull handle clunk and its spring back", 44100, false, lockedAlready);
  c.add("unlock_box", "a key scraping in, turning with three clicks and a bolt opening a metal box", 44100, false, unlockBox);
  c.add("manivela", "a crank turned on a ratchet, clicking faster and faster over a grinding gear", 44100, false, manivela);
  c.add("final_door_1", "the exit door's massive bolt shooting back, ringing in a big hall", 44100, false, finalDoor1);
  c.add("final_door_2", "the exit door swinging open: a long, low hinge groan with metal strain", 44100, false, finalDoor2);
}

}  // namespace soundgen
