#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class ObjectHost;

// The broad phase of one physics world: what moves on the ground, filed in square cells by
// where it stood when it last told its place, so that a look round a place reads the members
// near it and not the whole field. Members are kept in the order they joined, and a look gives
// them in that order, so what is done with them in turn is the same every run.
//
// A member whose place is not known (never told, its owner switched off, or out of bounds) is
// loose: every look gives it, but for the ones inactive in the hierarchy, which nothing meets.
// Buses file themselves as they move and push each other; the trigger contacts of each fixed
// step look here for the volumes of the members near each trigger.
class GroundGrid {
 public:
  // The objects whose structure tells when the members may have woken.
  void Watch(const ObjectHost& store) { store_ = &store; }

  // Joins `owner` last; `slot` is its place in the order and is kept up to date as members
  // before it leave.
  // `kind` tells the members of one layer from the rest (the address of anything of its own).
  void Join(Behaviour& owner, int& slot, const void* kind);
  void Leave(int slot);
  int size() const { return static_cast<int>(entries_.size()); }
  Behaviour& owner(int slot) const { return *entries_[static_cast<std::size_t>(slot)].owner; }
  const void* kind(int slot) const { return members_[static_cast<std::size_t>(slot)].kind; }
  // Changes whenever a member joins or leaves, so what is worked out from the members' places
  // in the order is kept until then.
  std::uint64_t version() const { return version_; }

  // The largest reach filed so far: how far apart two members may touch, with the other's.
  float widest() const { return widest_; }
  // The member stands at `at` with everything of it within `reach`; `known`: the place is its
  // own (it steps itself) rather than one to be read again.
  void File(int slot, vec2 at, float reach, bool known);
  // From now on the member's place is to be read again by whoever looks.
  void MarkLoose(int slot);
  // The place filed, when the member is not loose.
  bool FiledAt(int slot, vec2& at) const {
    const Entry& e = entries_[static_cast<std::size_t>(slot)];
    if (StillLoose(e)) return false;
    at = e.at;
    return true;
  }

  // In the order of joining, the places after `after` of every member but `own` that may stand
  // within `radius` of `at` on either axis. Kept until the next look. With `every`, every one.
  std::span<const int> Near(int own, vec2 at, float radius, int after, bool every = false);
  // Each member filed within `radius` of `at` on either axis once, in no order, and maybe some
  // more: for a look whose finds are sorted afterwards, without the marks of Near.
  template <class Visit>
  void ForEachNear(vec2 at, float radius, Visit visit) const;

 private:
  // Cells a side, in metres: two cells span the reach of two buses and the margin.
  static constexpr float kCell = 32.0f;
  // A place farther out than this (or not a number) is not filed: every look reads it.
  static constexpr float kFarthest = 1.0e5f;
  // Up to this many members to read, reading each one's filed place costs less than the cells.
  static constexpr int kFewMembers = 32;

  static bool InBounds(vec2 p) { return std::abs(p.x) <= kFarthest && std::abs(p.y) <= kFarthest; }
  // The cell along one axis of a place within reach of a filed one. Rounded down by cutting
  // off the fraction above zero: only the order of the cells matters, and it is kept.
  static int CellOf(float v) {
    constexpr float kAboveZero = 65536.0f;  // more cells than kFarthest spans
    return static_cast<int>(v * (1.0f / kCell) + kAboveZero) - static_cast<int>(kAboveZero);
  }

  struct Entry {
    Behaviour* owner;
    vec2 at;  // the place it is filed by; not a number before it has one
    int cx = 0, cz = 0;
    int bucket = -1, next = -1, prev = -1;
    bool known = false;
    bool loose = false;
    bool awake = false;    // loose and, when the loose ones were last sorted, active
    bool scanned = false;  // on `scan_`
  };

  std::size_t Bucket(int cx, int cz) const {
    std::uint32_t h =
        static_cast<std::uint32_t>(cx) * 0x9E3779B1u ^ static_cast<std::uint32_t>(cz) * 0x85EBCA77u;
    h ^= h >> 15;
    return h & (heads_.size() - 1);
  }
  void Link(int slot);
  void Unlink(int slot);
  void Rehash();
  // Loose while the member's place is to be read again, or is not filed.
  bool StillLoose(const Entry& e) const {
    return !(e.known && e.owner->isActiveAndEnabled()) || !InBounds(e.at);
  }
  void SortLoose();
  void Take(int slot);
  // Files a member whose `at` is set anew in its cell, or as loose.
  void Refile(int slot);
  void Scan(int slot);

  const ObjectHost* store_ = nullptr;
  std::vector<Entry> entries_;
  // Beside each entry, what the looks do not read: where the member keeps its slot, its kind.
  struct Member {
    int* slot;
    const void* kind;
  };
  std::vector<Member> members_;
  std::vector<int> heads_;  // first entry of each bucket of cells
  std::vector<int> loose_;
  // The loose ones active in the hierarchy, as of the objects' structure `awakeStamp_` (0: to
  // be sorted again); only a change of the structure can make an object active.
  std::vector<int> looseAwake_;
  std::uint64_t awakeStamp_ = 0;
  // In order, the members that have been filed or found awake: the only ones a look can take.
  // Members never filed, inactive from the start, are not on it.
  std::vector<int> scan_;
  std::vector<int> found_;            // room for every member; a look fills the first places
  std::vector<std::uint64_t> marks_;  // a bit per member: taken by the look under way
  float widest_ = 0.0f;
  std::uint64_t version_ = 1;
};

// Mostly a member is filed again in the cell it was in: that is all that is done here, and the
// rest is left to Refile. Here, as a bus files itself several times a step.
inline void GroundGrid::File(int slot, vec2 at, float reach, bool known) {
  Entry& e = entries_[static_cast<std::size_t>(slot)];
  e.at = at;
  e.known = known;
  widest_ = std::max(widest_, reach);
  if (e.bucket >= 0 && e.scanned && InBounds(e.at) && CellOf(e.at.x) == e.cx &&
      CellOf(e.at.y) == e.cz) {
    return;
  }
  Refile(slot);
}

template <class Visit>
void GroundGrid::ForEachNear(vec2 at, float radius, Visit visit) const {
  const int n = static_cast<int>(entries_.size());
  if (!(radius <= 4.0f * kCell) || !InBounds(at)) {
    for (int s = 0; s < n; ++s) visit(s);
    return;
  }
  auto near = [&](const Entry& e) {
    return std::abs(e.at.x - at.x) <= radius && std::abs(e.at.y - at.y) <= radius;
  };
  auto inTurn = [&] {
    for (const int s : scan_) {
      if (near(entries_[static_cast<std::size_t>(s)])) visit(s);
    }
  };
  const int few = static_cast<int>(scan_.size());
  if (few <= kFewMembers) return inTurn();
  const int x0 = CellOf(at.x - radius), x1 = CellOf(at.x + radius);
  const int z0 = CellOf(at.y - radius), z1 = CellOf(at.y + radius);
  if ((x1 - x0 + 1) * (z1 - z0 + 1) > few) return inTurn();
  // A member is taken from its own cell only: two cells of the look may share a bucket.
  for (int cx = x0; cx <= x1; ++cx) {
    for (int cz = z0; cz <= z1; ++cz) {
      for (int s = heads_[Bucket(cx, cz)]; s >= 0;) {
        const Entry& e = entries_[static_cast<std::size_t>(s)];
        if (e.cx == cx && e.cz == cz && near(e)) visit(s);
        s = e.next;
      }
    }
  }
}

}  // namespace engine
