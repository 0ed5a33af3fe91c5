#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;

// Mixes the poses of several clips by weight and writes them to the
// transforms once per step. When the weights of a channel add up to less
// than one (a clip fading in from nothing), the rest is the pose the channel
// had when that began, so a fade-in moves in a straight line from wherever
// the object was; above one the weights are normalised.
class PoseBlender {
 public:
  enum class Channel { Position, Rotation, Scale };

  void begin() { entries_.clear(); }
  void addVector(Transform& t, Channel channel, const Vec3& value, float weight);
  void addRotation(Transform& t, const Quat& value, float weight);
  void apply();

 private:
  struct Entry {
    Transform* transform;
    Channel channel;
    Vec3 vector{0};
    Quat rotation{0, 0, 0, 0};
    float weight = 0;
  };
  // The pose a partly animated channel blends with, kept while the channel stays partial.
  struct Base {
    Ref<Transform> transform;
    Channel channel;
    Vec3 vector{0};
    Quat rotation{1, 0, 0, 0};
    bool used = false;
  };
  Entry& entry(Transform& t, Channel channel);
  Base& base(Transform& t, Channel channel);
  std::vector<Entry> entries_;
  std::vector<Base> bases_;
};

}  // namespace engine
