/*
 * Computes envelope levels directly from time, without stored progress, so calls may come in any
 * order. at() combines heldLevel() with a linear release, while decay() and hit() are independent
 * helpers.
 */
#include "tools/soundgen/SynthEnvelope.h"

#include <cmath>

namespace soundgen {

SynthEnvelope::SynthEnvelope(double attack, double decay, double sustain, double release)
    : attack_(attack), decay_(decay), sustain_(sustain), release_(release) {}

double SynthEnvelope::heldLevel(double t) const {
  if (t < 0) return 0;
  if (t < attack_) return attack_ > 0 ? t / attack_ : 1.0;
  double d = t - attack_;
  if (decay_ <= 0) return sustain_;
  // Three time constants within `decay` gets within 5 % of the sustain level.
  return sustain_ + (1.0 - sustain_) * std::exp(-3.0 * d / decay_);
}

float SynthEnvelope::at(double t, double held) const {
  if (t < 0) return 0;
  if (t <= held) return static_cast<float>(heldLevel(t));
  double r = t - held;
  if (r >= release_) return 0;
  // The release starts from the level actually reached: with an attack of 1.2 s and a hold of 0.6
  // s, it falls from 0.5.
  return static_cast<float>(heldLevel(held) * (1.0 - r / release_));
}

float SynthEnvelope::decay(double t, double tau) {
  if (t < 0) return 0;
  return static_cast<float>(std::exp(-t / tau));
}

float SynthEnvelope::hit(double t, double attack, double tau) {
  if (t < 0) return 0;
  if (t < attack) return static_cast<float>(t / attack);
  // Measured from the end of the attack, so the decay starts at exactly 1.
  return static_cast<float>(std::exp(-(t - attack) / tau));
}

}  // namespace soundgen
