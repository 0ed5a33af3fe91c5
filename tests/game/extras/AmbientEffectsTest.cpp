// The flickers stay inside their bands; the blink goes out and comes back.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/extras/KRV_BlinkEffect.h"
#include "game/extras/KRV_CandleLightFlicker.h"
#include "game/extras/KRV_ImageAndLightFlicker.h"
#include "game/extras/KRV_TorchFlicker.h"
#include "game/extras/LightFlicker.h"
#include "tests/support/FixedFrames.h"

namespace {

using testsupport::kFixedFrame;

// Collects the lowest and highest value added. The ends start inverted, so the first sample sets
// both; with no sample hi - lo is negative and the spread checks fail.
struct Range {
  float lo = 1e9f, hi = -1e9f;
  void add(float v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

// Sets the intensity before returning, so a flicker added afterwards finds it when it reads its
// base at creation.
engine::Light* lamp(engine::World& w, float intensity) {
  auto* light = w.CreateObject("Lamp")->AddComponent<engine::Light>();
  light->intensity = intensity;
  return light;
}

TEST(LightFlicker, WaversBelowItsStartingIntensityWithinItsAmplitudeAndHoldsWhenSwitchedOff) {
  engine::World w;
  engine::Light* light = lamp(w, 3.0f);
  auto* flicker = light->gameObject().AddComponent<game::LightFlicker>();
  flicker->flickerIntensity = 1.25f;
  Range seen;
  // Sampling after every step, rather than once at the end, catches a single frame that leaves the
  // band.
  for (int i = 0; i < 1200; ++i) {
    w.step(kFixedFrame);
    seen.add(light->intensity);
  }
  EXPECT_FLOAT_EQ(flicker->baseIntensity, 3.0f) << "taken from the light at creation";
  EXPECT_LE(seen.hi, 3.0f + 1e-5f);
  // The start of 3.0 is the ceiling and the amplitude goes downwards only: 3.0 - 1.25 gives a
  // floor of 1.75.
  EXPECT_GE(seen.lo, 3.0f - 1.25f - 1e-5f);
  EXPECT_GT(seen.hi - seen.lo, 0.3f) << "it does flicker";

  flicker->flicker = false;
  // Read after the switch but before the next step, so one more change by the flicker would break
  // the exact comparison.
  const float last = light->intensity;
  testsupport::stepFor(w, 1.0f);
  EXPECT_EQ(light->intensity, last);
}

TEST(TorchFlicker, ShinesBetweenSevenAndEightAboveItsBase) {
  engine::World w;
  engine::Light* light = lamp(w, 0.5f);
  light->gameObject().AddComponent<game::KRV_TorchFlicker>();
  Range seen;
  for (int i = 0; i < 600; ++i) {
    w.step(kFixedFrame);
    seen.add(light->intensity);
  }
  // A base of 0.5 plus 7 gives 7.5, and plus 8 gives 8.5. The spread check below rejects a light
  // that merely sits somewhere inside that band.
  EXPECT_GE(seen.lo, 7.5f - 1e-5f);
  EXPECT_LE(seen.hi, 8.5f + 1e-5f);
  EXPECT_GT(seen.hi - seen.lo, 0.5f);
}

TEST(CandleAndSignFlicker, StayWithinTheirBoundsAndFreezeWithTheGameClock) {
  engine::World w;
  engine::Light* candle = lamp(w, 1.0f);
  // The candle's flicker sits on an object of its own and reaches the lamp through candleLight,
  // while the sign's flicker shares its object with the image and the light it drives.
  auto* c = w.CreateObject("Candle")->AddComponent<game::KRV_CandleLightFlicker>();
  c->candleLight.reset(candle);
  c->flickerSpeed = 2.0f;

  engine::GameObject* sign = w.CreateObject("Sign");
  auto* image = sign->AddComponent<engine::Image>();
  image->color = {0.9f, 0.2f, 0.1f, 1.0f};
  auto* signLight = sign->AddComponent<engine::Light>();
  auto* s = sign->AddComponent<game::KRV_ImageAndLightFlicker>();
  s->minAlpha = 0.2f;
  s->maxAlpha = 0.6f;
  s->minIntensity = 1.0f;
  s->maxIntensity = 1.5f;

  Range candleSeen, alphaSeen, signSeen;
  for (int i = 0; i < 900; ++i) {
    w.step(kFixedFrame);
    candleSeen.add(candle->intensity);
    alphaSeen.add(image->color.w);
    signSeen.add(signLight->intensity);
    EXPECT_FLOAT_EQ(image->color.x, 0.9f) << "only the alpha stutters";
  }
  // The candle's light starts at 1.0 and may move 0.2 either way; the sign's bounds are the four
  // values set on it above.
  EXPECT_GE(candleSeen.lo, 0.8f - 1e-5f);
  EXPECT_LE(candleSeen.hi, 1.2f + 1e-5f);
  EXPECT_GT(candleSeen.hi - candleSeen.lo, 0.05f);
  EXPECT_GE(alphaSeen.lo, 0.2f - 1e-5f);
  EXPECT_LE(alphaSeen.hi, 0.6f + 1e-5f);
  EXPECT_GE(signSeen.lo, 1.0f - 1e-5f);
  EXPECT_LE(signSeen.hi, 1.5f + 1e-5f);
  EXPECT_GT(signSeen.hi - signSeen.lo, 0.2f);

  // The world is still stepped, but with game time at a standstill, so the three values must stay
  // exactly equal.
  w.time().setTimeScale(0);
  const float held[] = {candle->intensity, image->color.w, signLight->intensity};
  testsupport::stepFor(w, 1.0f);
  EXPECT_EQ(candle->intensity, held[0]);
  EXPECT_EQ(image->color.w, held[1]);
  EXPECT_EQ(signLight->intensity, held[2]);
}

TEST(BlinkEffect, FadesOutPausesAndComesBackOnce) {
  engine::World w;
  auto* text = w.CreateObject("Title")->AddComponent<engine::Text>();
  auto* blink = text->gameObject().AddComponent<game::KRV_BlinkEffect>();
  blink->text.reset(text);
  // The waits add up: invisible at 0.55 s, still invisible at 1.45 s, fully back at 2.15 s and
  // unchanged at 4.15 s.
  testsupport::stepFor(w, 0.55f);
  EXPECT_NEAR(text->color.w, 0.0f, 1e-3f);
  testsupport::stepFor(w, 0.9f);
  EXPECT_NEAR(text->color.w, 0.0f, 1e-3f) << "gone for the pause";
  testsupport::stepFor(w, 0.7f);
  EXPECT_NEAR(text->color.w, 1.0f, 1e-3f);
  testsupport::stepFor(w, 2.0f);
  EXPECT_NEAR(text->color.w, 1.0f, 1e-3f) << "once only";
}

}  // namespace
