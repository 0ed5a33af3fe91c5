/*
 * Keeps world poses consistent with local poses through a parent hierarchy. Setters store local
 * values and mark the transform and its descendants dirty; world getters rebuild the cached matrix
 * and rotation on the next read, parent first. World-space setters convert into the parent's space
 * and then use the local setters, so each change reaches the dirty walk. Re-parenting edits both
 * child lists and can keep the world pose.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

// On a node that is already dirty only the version moves; its listener and children are reached
// again once a read has cleaned the cache.
void Transform::markDirty() {
  // A dirty transform implies dirty descendants: caches are only rebuilt
  // parent first, so the walk can stop at the first dirty node.
  if (dirty_) {
    ++version_;
    return;
  }
  dirty_ = true;
  ++version_;
  if (listener_) listener_->poseChanged();
  for (Transform* c : children_) c->markDirty();
}

void Transform::updateCache() const {
  if (!dirty_) return;
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  if (parent_) {
    // Asking the parent for its matrix cleans the parent first, recursively up to the root, which
    // upholds the rule that a clean node has clean ancestors.
    world_ = parent_->localToWorldMatrix() * local;
    // Rotation is composed apart from the matrix, whose columns also carry scale; normalising
    // keeps rounding from building up along a deep chain.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  markDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  updateCache();
  return world_;
}
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }
Quat Transform::rotation() const {
  updateCache();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  const Mat4& m = localToWorldMatrix();
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::setPosition(const Vec3& p) {
  if (parent_) {
    // With w = 1 the parent's translation is undone too: under an unrotated, unscaled parent at x
    // = 10, world x = 12 is stored as local x = 2.
    setLocalPosition(Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)));
  } else {
    setLocalPosition(p);
  }
}

void Transform::setRotation(const Quat& q) {
  if (parent_) {
    setLocalRotation(glm::inverse(parent_->rotation()) * q);
  } else {
    setLocalRotation(q);
  }
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::transformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0.0f)); }

void Transform::translate(const Vec3& delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
  const Quat q = math::fromEuler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat q = math::angleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(math::lookRotation(dir, worldUp));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  // The world pose must be read before the links change; afterwards the getters would answer for
  // the new parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  dirty_ = false;  // force the walk below to reach every descendant
  markDirty();
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    if (parent_) {
      // World scale 6 under a parent scale of 2 becomes local 3; a zero parent axis keeps the
      // world value to avoid dividing by zero.
      const Vec3 ps = parent_->lossyScale();
      setLocalScale({ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                     ps.z != 0 ? worldScale.z / ps.z : worldScale.z});
    } else {
      setLocalScale(worldScale);
    }
  }
  gameObject_->onParentChanged();
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

// An empty path returns this transform. Each step takes the first child with a matching name and
// does not go back to try a namesake.
Transform* Transform::find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->children_) {
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    // The last part must end the walk here: npos + 1 wraps to 0 and would remove nothing from
    // path.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(current);
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

}  // namespace engine
