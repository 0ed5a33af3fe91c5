#pragma once

namespace soundgen {

// ADSR evaluated by time rather than stepped, so a recipe can ask for the
// level anywhere in a note. Attack and release are linear; decay is
// exponential towards the sustain level, which sounds natural for plucks
// and hits. [Units: s]
class SynthEnvelope {
 public:
  SynthEnvelope(double attack, double decay, double sustain, double release);

  /// Level at `t` seconds after the note starts, for a note held `held` seconds.
  float at(double t, double held) const;
  /// Seconds until the note is silent when held `held` seconds.
  double length(double held) const { return held + release_; }

  /// Simple exponential decay with time constant `tau`, for percussive parts.
  static float decay(double t, double tau);
  /// Attack ramp then exponential decay.
  static float hit(double t, double attack, double tau);

 private:
  double heldLevel(double t) const;

  double attack_;
  double decay_;
  double sustain_;
  double release_;
};

}  // namespace soundgen
