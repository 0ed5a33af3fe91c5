/*
 * Finds the rooms an eye can see, and those a light reaches, by walking a graph of room boxes
 * joined by portals. update() builds that graph, in which nodes are the rooms by index plus one
 * last node for outside. see() walks it and leaves a screen rect per node together with seen_ and
 * viewProj_, and visible() tests boxes against these, so see() has to run again after the graph or
 * the view changes. areasOf() and litBy() read just the graph and need no see() first.
 */
#include "engine/render/RoomVisibility.h"

#include <algorithm>
#include <bit>

#include "engine/render/Frustum.h"
#include "engine/render/OcclusionArea.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

namespace {

// A portal joins the rooms its box comes this close to: a doorway's box fills
// the wall between two rooms, a hole in a floor the slab between two storeys.
constexpr float kPortalReach = 0.35f;
// Rooms abut; a wall or a floor standing on the line between two belongs to both.
constexpr float kMemberMargin = 0.05f;
// Covers the rounding of rasterised edges, so a pixel on a portal's rim is never lost.
constexpr float kRectSlack = 0.004f;

Bounds grown(const Bounds& b, float by) { return Bounds{b.min - Vec3(by), b.max + Vec3(by)}; }

bool contains(const Bounds& b, const Vec3& p) {
  return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z && p.z <= b.max.z;
}

}  // namespace

bool RoomVisibility::update(const RenderRegistry& registry) {
  // Whether a portal is open is not stored in the graph: the walks read it from the portal itself,
  // so opening a door takes effect without a rebuild.
  if (registry.occlusionVersion() == version_) return false;
  version_ = registry.occlusionVersion();
  areas_.clear();
  links_.clear();
  // With too many rooms areas_ stays empty, which also skips the portals below and makes
  // areasOf(), see() and litBy() all answer "everywhere".
  if (registry.areas().size() <= static_cast<std::size_t>(kMaxAreas)) {
    for (const OcclusionArea* a : registry.areas()) areas_.push_back(a->worldBounds());
  }
  const int outside = areaCount();
  linksOf_.assign(static_cast<std::size_t>(outside + 1), {});
  std::vector<int> touched;
  for (const OcclusionPortal* p : areas_.empty() ? std::vector<OcclusionPortal*>{} : registry.portals()) {
    const Bounds b = p->worldBounds();
    const Bounds reach = grown(b, kPortalReach);
    touched.clear();
    for (int i = 0; i < outside; ++i) {
      if (areas_[static_cast<std::size_t>(i)].intersects(reach)) touched.push_back(i);
    }
    // A portal near a single room leads outside. One near no room gets no link, and one near three
    // rooms gets three links, one per pair.
    if (touched.size() == 1) touched.push_back(outside);
    for (std::size_t i = 0; i < touched.size(); ++i) {
      for (std::size_t j = i + 1; j < touched.size(); ++j) {
        const int index = static_cast<int>(links_.size());
        links_.push_back({p, b, touched[i], touched[j]});
        linksOf_[static_cast<std::size_t>(touched[i])].push_back(index);
        linksOf_[static_cast<std::size_t>(touched[j])].push_back(index);
      }
    }
  }
  return true;
}

RoomVisibility::Mask RoomVisibility::areasOf(const Bounds& box) const {
  if (areas_.empty()) return kEverywhere;
  Mask m = 0;
  const Bounds b = grown(box, kMemberMargin);
  for (int i = 0; i < areaCount(); ++i) {
    if (areas_[static_cast<std::size_t>(i)].intersects(b)) m |= Mask{1} << i;
  }
  // A box in no room must not get an empty mask, or visible() would reject it even when the
  // outside is seen.
  return m ? m : kOutside;
}

void RoomVisibility::roomsAt(const Vec3& p, std::vector<int>& out) const {
  out.clear();
  for (int i = 0; i < areaCount(); ++i) {
    if (contains(grown(areas_[static_cast<std::size_t>(i)], kMemberMargin), p)) out.push_back(i);
  }
}

RoomVisibility::Rect RoomVisibility::screenRect(const Bounds& box) const {
  // The corners shrink or stretch an inside-out rect. As it starts at 1 and -1, a box wholly off
  // the right edge (x from 1.5 to 2) ends as the strip 0.996 to 1 and not as an empty rect, which
  // errs towards visible.
  Rect r{1, 1, -1, -1};
  for (int c = 0; c < 8; ++c) {
    const Vec3 corner((c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y, (c & 4) ? box.max.z : box.min.z);
    const Vec4 clip = viewProj_ * Vec4(corner, 1.0f);
    // A box reaching behind the eye may cover any part of the screen.
    if (clip.w <= 1e-4f) return Rect{-1, -1, 1, 1};
    const float x = clip.x / clip.w, y = clip.y / clip.w;
    r.x0 = std::min(r.x0, x);
    r.y0 = std::min(r.y0, y);
    r.x1 = std::max(r.x1, x);
    r.y1 = std::max(r.y1, y);
  }
  return Rect{std::max(r.x0 - kRectSlack, -1.0f), std::max(r.y0 - kRectSlack, -1.0f), std::min(r.x1 + kRectSlack, 1.0f),
              std::min(r.y1 + kRectSlack, 1.0f)};
}

void RoomVisibility::see(const Vec3& eye, const Mat4& viewProj) {
  viewProj_ = viewProj;
  roomsAt(eye, start_);
  // With the eye in no room rects_ is left as it was, so visible() must check everything_ before
  // it reads them.
  everything_ = start_.empty();
  if (everything_) {
    seen_ = kEverywhere;
    return;
  }
  const Frustum frustum(viewProj);
  rects_.assign(static_cast<std::size_t>(areaCount() + 1), Rect{});
  queue_.clear();
  // The margin in roomsAt() can put an eye in a doorway into two rooms at once; both then start
  // with the whole screen.
  for (int n : start_) {
    rects_[static_cast<std::size_t>(n)] = Rect{-1, -1, 1, 1};
    queue_.push_back(n);
  }
  // Rooms' parts only ever grow, and only to corners of portals' rects, so
  // this settles; the cap is a guard against a pathological level.
  const std::size_t cap = 64 * (links_.size() + 1);
  // Walks by index because the queue grows inside the loop. A node is queued again when its rect
  // grows, so that its neighbours get the wider part too. With 10 links the cap is 64 * 11 = 704
  // steps.
  for (std::size_t head = 0; head < queue_.size() && head < cap; ++head) {
    const int n = queue_[head];
    for (int index : linksOf_[static_cast<std::size_t>(n)]) {
      const Link& link = links_[static_cast<std::size_t>(index)];
      if (!link.portal->open || !frustum.intersects(link.bounds)) continue;
      // The reference stays valid and unchanged below: rects_ is not resized during the walk, and
      // a link joins two different nodes, so writing `to` cannot touch `from`.
      const Rect& from = rects_[static_cast<std::size_t>(n)];
      const Rect p = screenRect(link.bounds);
      // What shows through the portal is its rect cut by the part of the screen this room has: a
      // portal from -0.2 to 0.4 in a room seen from -1 to 0.1 leaves -0.2 to 0.1.
      const Rect through{std::max(p.x0, from.x0), std::max(p.y0, from.y0), std::min(p.x1, from.x1), std::min(p.y1, from.y1)};
      if (through.empty()) continue;
      Rect& to = rects_[static_cast<std::size_t>(link.a == n ? link.b : link.a)];
      // The part is one rect around all the ways in, so for two doors it also covers the gap
      // between them. That may draw too much but hides nothing that is in sight.
      const Rect joined = to.empty() ? through
                                     : Rect{std::min(to.x0, through.x0), std::min(to.y0, through.y0),
                                            std::max(to.x1, through.x1), std::max(to.y1, through.y1)};
      // A part that did not grow is not queued again, which ends the walk when portals form a
      // ring.
      if (joined.x0 == to.x0 && joined.y0 == to.y0 && joined.x1 == to.x1 && joined.y1 == to.y1) continue;
      to = joined;
      queue_.push_back(link.a == n ? link.b : link.a);
    }
  }
  seen_ = 0;
  for (int n = 0; n <= areaCount(); ++n) {
    if (!rects_[static_cast<std::size_t>(n)].empty()) seen_ |= bit(n);
  }
}

bool RoomVisibility::visible(Mask areas, const Bounds& box) const {
  if (everything_) return true;
  // The mask test comes first as it is cheap; the eight corners are projected just for boxes in a
  // seen room.
  Mask m = areas & seen_;
  if (!m) return false;
  const Rect r = screenRect(box);
  while (m) {
    const int b = std::countr_zero(m);
    m &= m - 1;
    // The top bit maps back to the outside node: in a level of 5 rooms bit 63 means rects_[5].
    // seen_ holds bits of existing nodes alone, so the index stays in range.
    const int node = b == kMaxAreas ? areaCount() : b;
    if (rects_[static_cast<std::size_t>(node)].overlaps(r)) return true;
  }
  return false;
}

RoomVisibility::Mask RoomVisibility::litBy(const Vec3& position, float range) const {
  if (areas_.empty()) return kEverywhere;
  std::vector<int> rooms;
  roomsAt(position, rooms);
  if (rooms.empty()) return kEverywhere;
  Mask lit = 0;
  for (int n : rooms) lit |= bit(n);
  const float r2 = range * range;
  // `rooms` serves as the queue and `lit` as the visited set, so a room is entered once. The range
  // is measured straight from the light to the portal's box, not along the path through the rooms.
  for (std::size_t head = 0; head < rooms.size(); ++head) {
    for (int index : linksOf_[static_cast<std::size_t>(rooms[head])]) {
      const Link& link = links_[static_cast<std::size_t>(index)];
      if (!link.portal->open || link.bounds.sqrDistance(position) > r2) continue;
      const int other = link.a == rooms[head] ? link.b : link.a;
      if (lit & bit(other)) continue;
      lit |= bit(other);
      rooms.push_back(other);
    }
  }
  return lit;
}

}  // namespace engine
