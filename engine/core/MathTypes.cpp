/*
 * Angle, quaternion and easing helpers that take and return angles in degrees and convert to
 * radians only around the trigonometry. Cosines and sines are clamped before acos or asin, because
 * rounding just past 1 would give NaN. Results depend on the arguments alone, except that
 * smoothDamp carries its velocity between calls in the caller's variable.
 */
#include "engine/core/MathTypes.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

Quat fromEuler(const Vec3& d) {
  return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

float wrapAngle360(float degrees) {
  // fmod keeps the sign of its input: -30 stays -30 here and becomes 330 below.
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative such as -1e-9 rounds to exactly 360 after the addition above, which would
  // break the [0, 360) range.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 toEuler(const Quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[col][row]. R = Ry * Rx * Rz.
  const float m12 = m[2][1];
  float pitch, yaw, roll;
  const float s = std::clamp(-m12, -1.0f, 1.0f);
  pitch = std::asin(s);
  // Near a pitch of 90 degrees up or down, the matrix elements read here shrink to zero and no
  // longer give a usable yaw or roll.
  if (std::fabs(s) < 0.99999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: roll folds into yaw.
    roll = 0;
    // With roll taken as 0 the first column is (cos yaw, 0, -sin yaw), which still gives yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrapAngle360(pitch * kRad2Deg), wrapAngle360(yaw * kRad2Deg), wrapAngle360(roll * kRad2Deg)};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  Vec3 f = forwardIn;
  if (glm::dot(f, f) < 1e-12f) return Quat(1, 0, 0, 0);
  f = glm::normalize(f);
  // Up cross forward gives right: (0,1,0) x (0,0,1) = (1,0,0). Swapping the operands would turn
  // the result upside down.
  Vec3 r = glm::cross(upIn, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Up parallel to forward: pick any perpendicular.
    r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the absolute value picks the shorter angle, from 0 to 180
  // degrees.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = std::min(d, 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

float angleBetween(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-8f || lb < 1e-8f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRad2Deg;
}

float signedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
  const float unsignedAngle = angleBetween(a, b);
  const float sign = glm::dot(axis, glm::cross(a, b)) < 0 ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float total = angle(from, to);
  if (total <= 1e-5f) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / total));
}

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxDistance) {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  if (len <= maxDistance || len < 1e-9f) return to;
  return from + d / len * maxDistance;
}

float moveTowards(float from, float to, float maxDelta) {
  if (std::fabs(to - from) <= maxDelta) return to;
  return from + (to > from ? maxDelta : -maxDelta);
}

float deltaAngle(float from, float to) {
  // From 350 to 10 the difference is -340, which the checks below turn into +20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float inverseLerp(float a, float b, float v) {
  if (a == b) return 0;
  return clamp01((v - a) / (b - a));
}

Vec3 projectOnPlane(const Vec3& v, const Vec3& n) {
  const float len2 = glm::dot(n, n);
  if (len2 < 1e-12f) return v;
  return v - n * (glm::dot(v, n) / len2);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // A rational approximation of exp(-x), the decay over this step.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float original = target;
  const float maxChange = maxSpeed * smoothTime;
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float result = target + (change + temp) * e;
  // Equal answers mean the result has passed the target, so it snaps: current 0, target 10 and
  // result 10.2 give 10 with zero velocity.
  if ((original - current > 0) == (result > original)) {
    result = original;
    velocity = dt > 0 ? (result - original) / dt : 0;
  }
  return result;
}

}  // namespace engine::math
