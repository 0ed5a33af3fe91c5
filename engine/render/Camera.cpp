/*
 * Turns a camera's pose and lens settings into GL matrices, and uses them to convert between world
 * points and screen pixels. Both conversions build the same view and projection from the
 * viewport's own aspect ratio, so they undo each other. Enabling a camera puts it in the world's
 * RenderRegistry and disabling takes it out, which is why main() finds only registered cameras.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

namespace {
// Engine space is left-handed (+Z forward); GL eye space is right-handed and
// looks down -Z. Mirroring Z after the inverse camera pose maps one onto the
// other; the mirror flips triangle winding, which the renderer accounts for
// by treating clockwise as front.
const Mat4 kFlipZ = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
}  // namespace

// The pose maps camera space to world space, so its inverse brings the world in front of the
// camera. With an identity pose, a point at (0, 0, 5) ends up at eye z = -5.
Mat4 Camera::viewMatrixFor(const Vec3& position, const Quat& rotation) {
  const Mat4 pose = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
  return kFlipZ * glm::inverse(pose);
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  return viewMatrixFor(t.position(), t.rotation());
}

Mat4 Camera::projectionMatrix(float aspect) const {
  // Out-of-range settings are bounded here while the fields stay as set: near 0 and far 0 give
  // planes at 0.0001 and 0.0011, so the depth range never collapses to zero.
  const float nearPlane = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
  const float farPlane = farClipPlane > nearPlane + 1e-3f ? farClipPlane : nearPlane + 1e-3f;
  const float fov = glm::clamp(fieldOfView, 1.0f, 179.0f);
  return glm::perspective(fov * math::kDeg2Rad, aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, const Vec2& screenSize) const {
  const Vec2 vpOrigin(viewportRect.x * screenSize.x, viewportRect.y * screenSize.y);
  const Vec2 vpSize(viewportRect.z * screenSize.x, viewportRect.w * screenSize.y);
  const Vec4 eye = viewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = projectionMatrix(vpSize.y > 0 ? vpSize.x / vpSize.y : 1.0f) * eye;
  const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  const Vec2 ndc(clip.x / w, clip.y / w);
  // Maps -1..1 onto the viewport: x = 0 on a full 800-pixel-wide screen gives 400. Eye z is
  // negated so that points ahead give a positive distance.
  return {vpOrigin.x + (ndc.x * 0.5f + 0.5f) * vpSize.x, vpOrigin.y + (ndc.y * 0.5f + 0.5f) * vpSize.y, -eye.z};
}

Ray Camera::screenPointToRay(const Vec2& screenPoint, const Vec2& screenSize) const {
  const Vec2 vpOrigin(viewportRect.x * screenSize.x, viewportRect.y * screenSize.y);
  const Vec2 vpSize(viewportRect.z * screenSize.x, viewportRect.w * screenSize.y);
  const float aspect = vpSize.y > 0 ? vpSize.x / vpSize.y : 1.0f;
  const Vec2 ndc((screenPoint.x - vpOrigin.x) / vpSize.x * 2.0f - 1.0f, (screenPoint.y - vpOrigin.y) / vpSize.y * 2.0f - 1.0f);
  // Undoes projection and view in one step. Depths -1 and 1 are GL's near and far planes, and the
  // divisions by w turn the results into world points.
  const Mat4 inv = glm::inverse(projectionMatrix(aspect) * viewMatrix());
  Vec4 nearPoint = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farPoint = inv * Vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  return {Vec3(nearPoint), glm::normalize(Vec3(farPoint - nearPoint))};
}

Camera* Camera::main(const World& world) {
  const RenderRegistry* registry = world.findService<RenderRegistry>();
  if (!registry) return nullptr;
  for (Camera* c : registry->cameras()) {
    if (c->gameObject().compareTag("MainCamera")) return c;
  }
  return nullptr;
}

void Camera::OnEnable() { world().service<RenderRegistry>().add(*this); }

void Camera::OnDisable() {
  if (auto* registry = world().findService<RenderRegistry>()) registry->remove(*this);
}

}  // namespace engine
