#pragma once

#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

// Told when a transform's world pose may have changed: it, an ancestor or its
// parenting moved. Lets a system follow a few moving transforms among many
// still ones without looking at all of them.
class PoseListener {
 public:
  virtual void poseChanged() = 0;

 protected:
  ~PoseListener() = default;
};

// Position, rotation and scale in a hierarchy. The world pose is cached and
// recomputed lazily; every change bumps `poseVersion` on this transform and
// its descendants so colliders and the renderer can tell what moved.
class Transform : public Object {
 public:
  explicit Transform(GameObject& owner) : gameObject_(&owner) {}

  GameObject& gameObject() const { return *gameObject_; }

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return math::toEuler(localRotation_); }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(math::fromEuler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return math::toEuler(rotation()); }
  /// Approximate world scale (exact without skew).
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setEulerAngles(const Vec3& degrees) { setRotation(math::fromEuler(degrees)); }
  void setPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * math::forward(); }
  Vec3 right() const { return rotation() * math::right(); }
  Vec3 up() const { return rotation() * math::up(); }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  Vec3 transformVector(const Vec3& v) const;

  void translate(const Vec3& delta, Space space = Space::Self);
  void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void lookAt(const Vec3& target, const Vec3& worldUp = {0, 1, 0});

  Transform* parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world pose is kept, else the local pose is.
  void setParent(Transform* newParent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const { return children_.at(static_cast<std::size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  int siblingIndex() const;
  /// Finds a descendant by a "/"-separated path of names relative to this transform.
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform& ancestor) const;

  unsigned long poseVersion() const {
    // Reading the version cleans the cache, so a later move of a dirty
    // ancestor still reaches this transform's version.
    if (dirty_) updateCache();
    return version_;
  }

  /// One listener at most; null removes it. Only told of changes after its
  /// next poseVersion() read: a transform whose cache is stale has told already.
  void setPoseListener(PoseListener* listener) { listener_ = listener; }
  PoseListener* poseListener() const { return listener_; }

 private:
  void markDirty();
  void updateCache() const;

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  // Beside the parent: the physics step reads these three of every collider's
  // transform each step, and one cache line then holds them.
  mutable bool dirty_ = true;
  mutable unsigned long version_ = 1;
  PoseListener* listener_ = nullptr;
  friend class World;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};

  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
};

}  // namespace engine
