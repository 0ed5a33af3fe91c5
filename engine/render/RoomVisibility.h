#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/Bounds.h"

namespace engine {

class OcclusionPortal;
class RenderRegistry;

// Which rooms of an indoor level can be seen from a point. The rooms
// (OcclusionArea) and the openings between them (OcclusionPortal) form a
// graph that is walked from the viewer's room through the open portals inside
// the view; each room seen keeps the part of the screen its portals leave
// open. Something is drawn when a room its bounds touch is seen and its box on
// screen meets that room's part. A viewer in no room sees everything, so a
// level without rooms, or a camera outside the building, draws as before.
// Pure CPU work: no GL here.
class RoomVisibility {
 public:
  /// A set of rooms, one bit per room; the top bit stands for "outside every room".
  using Mask = std::uint64_t;
  /// A level with more rooms than this is drawn without room culling.
  static constexpr int kMaxAreas = 63;
  static constexpr Mask kOutside = Mask{1} << kMaxAreas;
  static constexpr Mask kEverywhere = ~Mask{0};

  /// Rebuilds the graph when rooms or portals joined or left; true when it did, as room sets handed out before
  /// are stale then.
  bool update(const RenderRegistry& registry);
  int areaCount() const { return static_cast<int>(areas_.size()); }
  /// The rooms a box touches: kOutside when none, kEverywhere in a level without rooms.
  Mask areasOf(const Bounds& box) const;

  /// Walks the rooms seen from `eye` through the view `viewProj` (GL clip conventions).
  void see(const Vec3& eye, const Mat4& viewProj);
  /// After see(): whether a box touching the rooms `areas` may be in sight.
  bool visible(Mask areas, const Bounds& box) const;
  /// After see(): the rooms seen (kEverywhere when the viewer is in no room).
  Mask seen() const { return seen_; }

  /// The rooms that a light at `position` reaches through open portals within `range`: its own, and those behind
  /// an open portal that is itself in range. kEverywhere for a light in no room.
  Mask litBy(const Vec3& position, float range) const;

 private:
  // A part of the screen in normalised device coordinates.
  struct Rect {
    float x0 = 1, y0 = 1, x1 = -1, y1 = -1;
    bool empty() const { return x0 > x1 || y0 > y1; }
    bool overlaps(const Rect& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  };
  struct Link {
    const OcclusionPortal* portal;
    Bounds bounds;
    int a, b;  // rooms by index; areaCount() stands for outside
  };

  Mask bit(int node) const { return node >= areaCount() ? kOutside : Mask{1} << node; }
  Rect screenRect(const Bounds& box) const;
  /// Rooms whose box, grown by `margin`, contains the point.
  void roomsAt(const Vec3& p, std::vector<int>& out) const;

  unsigned long version_ = ~0ul;
  std::vector<Bounds> areas_;
  std::vector<Link> links_;
  std::vector<std::vector<int>> linksOf_;  // per node (rooms, then outside): indices into links_

  Mat4 viewProj_{1.0f};
  bool everything_ = true;
  Mask seen_ = kEverywhere;
  std::vector<Rect> rects_;  // per node, after see()
  std::vector<int> queue_;
  std::vector<int> start_;
};

}  // namespace engine
