#include "engine/ground_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/component.h"
#include "engine/gameobject.h"

namespace engine {
void GroundGrid::Join(Behaviour& owner, int& slot, const void* kind) {
  ++version_;
  slot = static_cast<int>(entries_.size());
  // Filed nowhere until it has a place: a crowd of buses not yet stepped (the spare ones of a
  // race) would all be filed where they were made.
  entries_.push_back({&owner, vec2{std::numeric_limits<float>::quiet_NaN()}});
  members_.push_back({&slot, kind});
  found_.resize(entries_.size());
  loose_.reserve(entries_.size());
  looseAwake_.reserve(entries_.size());
  scan_.reserve(entries_.size());
  marks_.resize((entries_.size() + 63) / 64);
  if (heads_.size() < 2 * entries_.size()) Rehash();
  MarkLoose(slot);  // no place yet
}

void GroundGrid::Leave(int slot) {
  entries_.erase(entries_.begin() + slot);
  members_.erase(members_.begin() + slot);
  if (entries_.empty()) {
    // The last one gone (its scene with it): the next ones start on a grid as new.
    const std::uint64_t version = version_ + 1;
    const ObjectHost* store = store_;
    *this = GroundGrid();
    store_ = store;
    version_ = version;
    return;
  }
  ++version_;
  loose_.clear();
  scan_.clear();
  for (std::size_t s = 0; s < entries_.size(); ++s) {
    *members_[s].slot = static_cast<int>(s);
    if (entries_[s].loose) loose_.push_back(static_cast<int>(s));
    if (entries_[s].scanned) scan_.push_back(static_cast<int>(s));
  }
  found_.resize(entries_.size());
  marks_.assign((entries_.size() + 63) / 64, 0);
  awakeStamp_ = 0;
  Rehash();
}

void GroundGrid::Link(int slot) {
  Entry& e = entries_[static_cast<std::size_t>(slot)];
  const std::size_t b = Bucket(e.cx, e.cz);
  e.bucket = static_cast<int>(b);
  e.prev = -1;
  e.next = heads_[b];
  if (e.next >= 0) entries_[static_cast<std::size_t>(e.next)].prev = slot;
  heads_[b] = slot;
}

void GroundGrid::Unlink(int slot) {
  Entry& e = entries_[static_cast<std::size_t>(slot)];
  if (e.bucket < 0) return;
  if (e.prev >= 0) {
    entries_[static_cast<std::size_t>(e.prev)].next = e.next;
  } else {
    heads_[static_cast<std::size_t>(e.bucket)] = e.next;
  }
  if (e.next >= 0) entries_[static_cast<std::size_t>(e.next)].prev = e.prev;
  e.bucket = e.next = e.prev = -1;
}

void GroundGrid::Rehash() {
  std::size_t size = 16;
  while (size < 2 * entries_.size()) size *= 2;
  heads_.assign(size, -1);
  for (std::size_t s = 0; s < entries_.size(); ++s) {
    Entry& e = entries_[s];
    e.bucket = e.next = e.prev = -1;
    if (!InBounds(e.at)) continue;
    e.cx = CellOf(e.at.x);
    e.cz = CellOf(e.at.y);
    Link(static_cast<int>(s));
  }
}

void GroundGrid::Refile(int slot) {
  Entry& e = entries_[static_cast<std::size_t>(slot)];
  if (!InBounds(e.at)) {
    Unlink(slot);
    MarkLoose(slot);
    return;
  }
  if (!e.scanned) Scan(slot);
  const int cx = CellOf(e.at.x), cz = CellOf(e.at.y);
  if (e.bucket >= 0 && cx == e.cx && cz == e.cz) return;
  Unlink(slot);
  e.cx = cx;
  e.cz = cz;
  Link(slot);
}

void GroundGrid::MarkLoose(int slot) {
  Entry& e = entries_[static_cast<std::size_t>(slot)];
  if (e.loose) return;
  e.loose = true;
  loose_.push_back(slot);
  awakeStamp_ = 0;
}

void GroundGrid::SortLoose() {
  looseAwake_.clear();
  bool sameStore = store_ != nullptr;
  for (std::size_t k = 0; k < loose_.size();) {
    const int s = loose_[k];
    Entry& e = entries_[static_cast<std::size_t>(s)];
    if (!StillLoose(e)) {
      e.loose = e.awake = false;
      loose_[k] = loose_.back();
      loose_.pop_back();
      continue;
    }
    const GameObject& object = e.owner->gameObject();
    sameStore = sameStore && &object.host() == store_;
    e.awake = object.activeInHierarchy();
    if (e.awake) {
      looseAwake_.push_back(s);
      if (!e.scanned) Scan(s);
    }
    ++k;
  }
  // A member whose object lives in another engine would not tell this one of its activation.
  awakeStamp_ = sameStore ? store_->structureStamp() : 0;
}

void GroundGrid::Scan(int slot) {
  entries_[static_cast<std::size_t>(slot)].scanned = true;
  scan_.insert(std::upper_bound(scan_.begin(), scan_.end(), slot), slot);
}

// The found members are marked on a bit per member and read back in order: the order of
// joining comes for free, with no sorting of what the cells gave in their own order.
void GroundGrid::Take(int slot) {
  marks_[static_cast<std::size_t>(slot) >> 6] |= std::uint64_t{1} << (slot & 63);
}

std::span<const int> GroundGrid::Near(int own, vec2 at, float radius, int after, bool every) {
  const int n = static_cast<int>(entries_.size());
  const bool everyOne = every || !(radius <= 4.0f * kCell) || !InBounds(at);
  if (!everyOne && (awakeStamp_ == 0 || awakeStamp_ != store_->structureStamp())) SortLoose();
  if (everyOne) {
    int* const out = found_.data();
    int count = 0;
    for (int s = after + 1; s < n; ++s) {
      if (s != own) out[count++] = s;
    }
    return {out, static_cast<std::size_t>(count)};
  }
  // A few members are read one after the other, as are the members of a look that would take
  // more cells than there are members to read.
  const int few = static_cast<int>(scan_.size());
  int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
  bool inTurn = few <= kFewMembers;
  if (!inTurn) {
    x0 = CellOf(at.x - radius);
    x1 = CellOf(at.x + radius);
    z0 = CellOf(at.y - radius);
    z1 = CellOf(at.y + radius);
    inTurn = (x1 - x0 + 1) * (z1 - z0 + 1) > few;
  }
  if (inTurn) {
    int* const out = found_.data();
    int count = 0;
    for (const int s : scan_) {
      if (s <= after) continue;
      const Entry& e = entries_[static_cast<std::size_t>(s)];
      const bool near = std::abs(e.at.x - at.x) <= radius && std::abs(e.at.y - at.y) <= radius;
      if ((near || (e.awake && StillLoose(e))) && s != own) out[count++] = s;
    }
    return {out, static_cast<std::size_t>(count)};
  }
  // A member met twice (two cells of the look in one bucket) is marked twice, which is once;
  // the marks sort out the rest too: `own` and those up to `after`.
  for (int cx = x0; cx <= x1; ++cx) {
    for (int cz = z0; cz <= z1; ++cz) {
      for (int s = heads_[Bucket(cx, cz)]; s >= 0;) {
        const Entry& e = entries_[static_cast<std::size_t>(s)];
        if (std::abs(e.at.x - at.x) <= radius && std::abs(e.at.y - at.y) <= radius) Take(s);
        s = e.next;
      }
    }
  }
  // The loose ones wherever they stand; those that tell their place again are filed.
  for (const int s : looseAwake_) {
    if (StillLoose(entries_[static_cast<std::size_t>(s)])) Take(s);
  }
  // The marks read back in order, but for `own` and those up to `after`, and cleared.
  std::uint64_t* const marks = marks_.data();
  if (own >= 0) marks[own >> 6] &= ~(std::uint64_t{1} << (own & 63));
  std::size_t w = 0;
  if (after >= 0) {
    const auto last = static_cast<std::size_t>(after) >> 6;
    for (; w < last; ++w) marks[w] = 0;
    marks[w] &= ~std::uint64_t{0} << (after & 63) << 1;  // the top bit too for bit 63
  }
  int* const out = found_.data();
  int count = 0;
  for (const std::size_t words = marks_.size(); w < words; ++w) {
    std::uint64_t bits = marks[w];
    marks[w] = 0;
    for (; bits != 0; bits &= bits - 1) {
      out[count++] = static_cast<int>(w * 64) + std::countr_zero(bits);
    }
  }
  return {out, static_cast<std::size_t>(count)};
}

}  // namespace engine
