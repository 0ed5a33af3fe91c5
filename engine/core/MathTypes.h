#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Space is Y up, +Z forward, +X right (left-handed). Rotation matrices are the
// ordinary ones, which in this frame make positive yaw turn right and positive
// pitch look down. Euler angles are degrees (pitch X, yaw Y, roll Z), applied
// roll, then pitch, then yaw.
namespace math {

constexpr float kPi = 3.14159265358979f;

/// True when `v` is a number a float holds as a finite value. Numbers that
/// enter the game from files and scripts are checked with it: 1e39 or 1e300
/// would become infinity, and one infinite position poisons physics, the
/// view and every distance for good.
inline bool fitsFloat(double v) { return v >= -3.4028234663852886e38 && v <= 3.4028234663852886e38; }
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline Vec3 forward() { return {0, 0, 1}; }
inline Vec3 right() { return {1, 0, 0}; }
inline Vec3 up() { return {0, 1, 0}; }

Quat fromEuler(const Vec3& degrees);
/// Euler angles in [0, 360) per axis, inverse of fromEuler.
Vec3 toEuler(const Quat& rotation);
/// Rotation whose forward is `forward` and whose up is as close as possible to `up`.
Quat lookRotation(const Vec3& forward, const Vec3& up = {0, 1, 0});
Quat angleAxis(float degrees, const Vec3& axis);
/// Angle between two rotations. [Units: degrees]
float angle(const Quat& a, const Quat& b);
/// Unsigned angle between two directions. [Units: degrees]
float angleBetween(const Vec3& a, const Vec3& b);
/// Signed angle from a to b around axis. [Units: degrees]
float signedAngle(const Vec3& a, const Vec3& b, const Vec3& axis);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxDistance);
float moveTowards(float from, float to, float maxDelta);
/// Shortest signed difference between two angles. [Units: degrees]
float deltaAngle(float from, float to);
float lerpAngle(float a, float b, float t);
float clamp01(float v);
float inverseLerp(float a, float b, float v);
Vec3 projectOnPlane(const Vec3& v, const Vec3& normal);
float wrapAngle360(float degrees);
/// Damped approach that never overshoots, as used for camera smoothing.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);

}  // namespace math
}  // namespace engine
