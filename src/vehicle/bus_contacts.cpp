// Buses are solid to each other. Each bus, after its own move in a physics step, pushes
// itself and any bus it overlaps apart; the order is the engine's script order, so a run
// with the same seed is the same run.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_route.h"

namespace vehicle {
namespace {

constexpr float kDefaultWidth = 2.6f;
constexpr float kDefaultLength = 11.0f;
// Share of the closing speed that comes back as rebound.
constexpr float kRestitution = 0.2f;

using glm::vec2;

vec2 Ground(engine::vec3 v) {
  return {v.x, v.z};
}

// The closest points of segments p0-p1 and q0-q1.
void ClosestPoints(vec2 p0, vec2 p1, vec2 q0, vec2 q1, vec2& onP, vec2& onQ) {
  const vec2 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= 1e-6f && e <= 1e-6f) {
    onP = p0;
    onQ = q0;
    return;
  }
  if (a <= 1e-6f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= 1e-6f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > 1e-6f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  onP = p0 + d1 * s;
  onQ = q0 + d2 * t;
}

vec2 Forward(const engine::Transform& t) {
  const engine::vec3 f = t.forward();
  const vec2 g{f.x, f.z};
  const float len = glm::length(g);
  return len > 1e-4f ? g / len : vec2{0.0f, 1.0f};
}

}  // namespace

// The buses of one engine in the order they were made, each filed in a square cell of the
// ground by where it stood after it last moved (`ground_`), so that a bus in its contact pass
// looks at the buses round it and not at the whole field. A bus that does not step itself
// (switched off, never stepped) is read from its transform, which anything may move: those
// are kept on a list of their own that every look reads whole, but for the ones inactive in
// the hierarchy, which no bus meets.
class BusGrid {
 public:
  explicit BusGrid(const engine::Engine* engine) : engine_(engine) {}

  // The grid of the buses made in `engine`; nullptr while it has none.
  static BusGrid* Of(const engine::Engine* engine);
  static void Join(VehicleController& bus);
  static void Leave(VehicleController& bus);

  VehicleController& bus(int slot) const { return *entries_[static_cast<std::size_t>(slot)].bus; }
  // The largest half length plus half width of a bus filed so far: how far apart two buses
  // may touch, with the other one's.
  float widest() const { return widest_; }
  void File(VehicleController& bus);
  void MarkLoose(VehicleController& bus);
  // In the order the buses were made, the places after `after` of every bus but `self` that
  // may stand within `radius` of `at` on either axis. Kept until the next look.
  std::span<const int> Near(const VehicleController& self, vec2 at, float radius, int after);

 private:
  struct Entry {
    VehicleController* bus;
    vec2 at;  // the `ground_` it is filed by; not a number before it has one
    int cx = 0, cz = 0;
    int bucket = -1, next = -1, prev = -1;
    bool loose = false;
    bool awake = false;    // loose and, when the loose ones were last sorted, active
    bool scanned = false;  // on `scan_`
  };

  static std::vector<std::unique_ptr<BusGrid>>& All();
  std::size_t Bucket(int cx, int cz) const;
  void Link(int slot);
  void Unlink(int slot);
  void Rehash();
  bool StillLoose(const Entry& e) const;
  void SortLoose();
  void Take(int slot);
  // Files a bus whose `at` is set anew in its cell, or as loose.
  void Refile(VehicleController& bus);
  void Scan(int slot);

  const engine::Engine* engine_;
  std::vector<Entry> entries_;
  std::vector<int> heads_;  // first entry of each bucket of cells
  std::vector<int> loose_;
  // The loose ones active in the hierarchy, as of the engine's structure `awakeStamp_` (0:
  // to be sorted again); only a change of the structure can make an object active.
  std::vector<int> looseAwake_;
  std::uint64_t awakeStamp_ = 0;
  // In order, the buses that have been filed or found awake: the only ones a look can take.
  // Spare buses never stepped, inactive from the start, are not on it.
  std::vector<int> scan_;
  std::vector<int> found_;            // room for every bus; a look fills the first places
  std::vector<std::uint64_t> marks_;  // a bit per bus: taken by the look under way
  float widest_ = 0.0f;
};

namespace {

// Cells a side, in metres: two cells span the reach of two buses and the margin.
constexpr float kCell = 32.0f;
// How far a bus's own pushes may carry it in its pass before it looks round again.
constexpr float kMargin = 1.0f;
// A place farther out than this (or not a number) is not filed: every look reads it.
constexpr float kFarthest = 1.0e5f;
// Metres of room for rounding in the closest points of two buses: far more than their error
// anywhere a place is filed.
constexpr float kRoundingRoom = 0.5f;
// Up to this many buses to read, reading each one's filed place costs less than the cells.
constexpr int kFewBuses = 32;

bool InBounds(vec2 p) {
  return std::abs(p.x) <= kFarthest && std::abs(p.y) <= kFarthest;
}

// The cell along one axis of a place within reach of a filed one. Rounded down by cutting off
// the fraction above zero: only the order of the cells matters, and it is kept.
int CellOf(float v) {
  constexpr float kAboveZero = 65536.0f;  // more cells than kFarthest spans
  return static_cast<int>(v * (1.0f / kCell) + kAboveZero) - static_cast<int>(kAboveZero);
}

}  // namespace

std::vector<std::unique_ptr<BusGrid>>& BusGrid::All() {
  static std::vector<std::unique_ptr<BusGrid>> grids;
  return grids;
}

BusGrid* BusGrid::Of(const engine::Engine* engine) {
  for (const auto& grid : All()) {
    if (grid->engine_ == engine) return grid.get();
  }
  return nullptr;
}

void BusGrid::Join(VehicleController& bus) {
  const engine::Engine* engine = engine::Engine::Current();
  BusGrid* grid = Of(engine);
  if (grid == nullptr) grid = All().emplace_back(std::make_unique<BusGrid>(engine)).get();
  bus.grid_ = grid;
  bus.gridSlot_ = static_cast<int>(grid->entries_.size());
  // Filed nowhere until it has a place: a crowd of buses not yet stepped (the spare ones of a
  // race) would all be filed where they were made.
  grid->entries_.push_back({&bus, vec2{std::numeric_limits<float>::quiet_NaN()}});
  grid->found_.resize(grid->entries_.size());
  grid->loose_.reserve(grid->entries_.size());
  grid->looseAwake_.reserve(grid->entries_.size());
  grid->scan_.reserve(grid->entries_.size());
  grid->marks_.resize((grid->entries_.size() + 63) / 64);
  if (grid->heads_.size() < 2 * grid->entries_.size()) grid->Rehash();
  grid->MarkLoose(bus);  // not stepped yet
}

void BusGrid::Leave(VehicleController& bus) {
  BusGrid* grid = bus.grid_;
  if (grid == nullptr) return;
  bus.grid_ = nullptr;
  auto& entries = grid->entries_;
  entries.erase(entries.begin() + bus.gridSlot_);
  if (entries.empty()) {
    std::erase_if(All(), [grid](const auto& g) { return g.get() == grid; });
    return;
  }
  grid->loose_.clear();
  grid->scan_.clear();
  for (std::size_t s = 0; s < entries.size(); ++s) {
    entries[s].bus->gridSlot_ = static_cast<int>(s);
    if (entries[s].loose) grid->loose_.push_back(static_cast<int>(s));
    if (entries[s].scanned) grid->scan_.push_back(static_cast<int>(s));
  }
  grid->found_.resize(entries.size());
  grid->marks_.assign((entries.size() + 63) / 64, 0);
  grid->awakeStamp_ = 0;
  grid->Rehash();
}

std::size_t BusGrid::Bucket(int cx, int cz) const {
  std::uint32_t h =
      static_cast<std::uint32_t>(cx) * 0x9E3779B1u ^ static_cast<std::uint32_t>(cz) * 0x85EBCA77u;
  h ^= h >> 15;
  return h & (heads_.size() - 1);
}

void BusGrid::Link(int slot) {
  Entry& e = entries_[static_cast<std::size_t>(slot)];
  const std::size_t b = Bucket(e.cx, e.cz);
  e.bucket = static_cast<int>(b);
  e.prev = -1;
  e.next = heads_[b];
  if (e.next >= 0) entries_[static_cast<std::size_t>(e.next)].prev = slot;
  heads_[b] = slot;
}

void BusGrid::Unlink(int slot) {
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

void BusGrid::Rehash() {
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

// Mostly a bus is filed again in the cell it was in: that is all that is done here, and the
// rest is left to Refile.
void BusGrid::File(VehicleController& bus) {
  const int slot = bus.gridSlot_;
  Entry& e = entries_[static_cast<std::size_t>(slot)];
  e.at = bus.ground_;
  widest_ = std::max(widest_, bus.Length() * 0.5f + bus.Width() * 0.5f);
  if (e.bucket >= 0 && e.scanned && InBounds(e.at) && CellOf(e.at.x) == e.cx &&
      CellOf(e.at.y) == e.cz) {
    return;
  }
  Refile(bus);
}

void BusGrid::Refile(VehicleController& bus) {
  const int slot = bus.gridSlot_;
  Entry& e = entries_[static_cast<std::size_t>(slot)];
  if (!InBounds(e.at)) {
    Unlink(slot);
    MarkLoose(bus);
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

void BusGrid::MarkLoose(VehicleController& bus) {
  Entry& e = entries_[static_cast<std::size_t>(bus.gridSlot_)];
  if (e.loose) return;
  e.loose = true;
  loose_.push_back(bus.gridSlot_);
  awakeStamp_ = 0;
}

// Loose while the bus's place is read from its transform (see GroundNow), or is not filed.
bool BusGrid::StillLoose(const Entry& e) const {
  return !(e.bus->groundKnown_ && e.bus->isActiveAndEnabled()) || !InBounds(e.at);
}

void BusGrid::SortLoose() {
  looseAwake_.clear();
  bool sameEngine = engine_ != nullptr;
  for (std::size_t k = 0; k < loose_.size();) {
    const int s = loose_[k];
    Entry& e = entries_[static_cast<std::size_t>(s)];
    if (!StillLoose(e)) {
      e.loose = e.awake = false;
      loose_[k] = loose_.back();
      loose_.pop_back();
      continue;
    }
    const engine::GameObject& object = e.bus->gameObject();
    sameEngine = sameEngine && &object.engine() == engine_;
    e.awake = object.activeInHierarchy();
    if (e.awake) {
      looseAwake_.push_back(s);
      if (!e.scanned) Scan(s);
    }
    ++k;
  }
  // A bus whose object lives in another engine would not tell this one of its activation.
  awakeStamp_ = sameEngine ? engine_->structureStamp() : 0;
}

void BusGrid::Scan(int slot) {
  entries_[static_cast<std::size_t>(slot)].scanned = true;
  scan_.insert(std::upper_bound(scan_.begin(), scan_.end(), slot), slot);
}

// The found buses are marked on a bit per bus and read back in order: the fleet order
// comes for free, with no sorting of what the cells gave in their own order.
void BusGrid::Take(int slot) {
  marks_[static_cast<std::size_t>(slot) >> 6] |= std::uint64_t{1} << (slot & 63);
}

std::span<const int> BusGrid::Near(const VehicleController& self, vec2 at, float radius,
                                   int after) {
  const int n = static_cast<int>(entries_.size());
  const bool everyBus =
      VehicleController::contactsWithEveryBus || !(radius <= 4.0f * kCell) || !InBounds(at);
  if (!everyBus && (awakeStamp_ == 0 || awakeStamp_ != engine_->structureStamp())) SortLoose();
  const int own = self.grid_ == this ? self.gridSlot_ : -1;
  if (everyBus) {
    int* const out = found_.data();
    int count = 0;
    for (int s = after + 1; s < n; ++s) {
      if (s != own) out[count++] = s;
    }
    return {out, static_cast<std::size_t>(count)};
  }
  // A few buses are read one after the other, as are the buses of a look that would take
  // more cells than there are buses to read.
  const int few = static_cast<int>(scan_.size());
  int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
  bool inTurn = few <= kFewBuses;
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
  // A bus met twice (two cells of the look in one bucket) is marked twice, which is once;
  // the marks sort out the rest too: this bus and those up to `after`.
  for (int cx = x0; cx <= x1; ++cx) {
    for (int cz = z0; cz <= z1; ++cz) {
      for (int s = heads_[Bucket(cx, cz)]; s >= 0;) {
        const Entry& e = entries_[static_cast<std::size_t>(s)];
        if (std::abs(e.at.x - at.x) <= radius && std::abs(e.at.y - at.y) <= radius) Take(s);
        s = e.next;
      }
    }
  }
  // The loose ones wherever they stand; those that step themselves again are filed.
  for (const int s : looseAwake_) {
    if (StillLoose(entries_[static_cast<std::size_t>(s)])) Take(s);
  }
  // The marks read back in order, but for this bus and those up to `after`, and cleared.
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

VehicleController::VehicleController() {
  BusGrid::Join(*this);
}

VehicleController::~VehicleController() {
  BusGrid::Leave(*this);
}

void VehicleController::OnDisable() {
  // From now on the bus is read from its transform.
  if (grid_ != nullptr) grid_->MarkLoose(*this);
}

void VehicleController::Filed() {
  if (grid_ != nullptr) grid_->File(*this);
}

void VehicleController::MeasureBody() const {
  const auto* box = gameObject().GetComponent<engine::BoxCollider>();
  width_ = box != nullptr && box->size.x > 0.0f ? box->size.x : kDefaultWidth;
  length_ = box != nullptr && box->size.z > 0.0f ? box->size.z : kDefaultLength;
}

float VehicleController::Width() const {
  if (bodyWidth > 0.0f) return bodyWidth;
  if (width_ <= 0.0f) MeasureBody();
  return width_;
}

float VehicleController::Length() const {
  if (bodyLength > 0.0f) return bodyLength;
  if (length_ <= 0.0f) MeasureBody();
  return length_;
}

// Off the road: farther from every leg of its route than half the road's width. The leg
// found under the bus last time is looked at first, then the ones after it: a bus on the road
// is mostly on that leg or the next.
bool VehicleController::offRoad() const {
  if (road == nullptr || road->roadWidth <= 0.0f) return false;
  // The route's points, read straight: every leg looked at ends at one of them.
  const std::vector<engine::Transform*>& points = road->points();
  const int n = static_cast<int>(points.size());
  if (n < 2) return false;
  const float half = road->roadWidth * 0.5f;
  // No distance is beyond an endless road (nor one of no width that is a number).
  if (!(half < std::numeric_limits<float>::infinity())) return false;
  if (half != roadHalf_) {
    // A distance is within `half` when its square is at most this: the squares whose rounded
    // root is `half` are counted in, as the root itself would count them.
    float limit = half * half;
    while (limit > 0.0f && std::sqrt(limit) > half) limit = std::nextafter(limit, 0.0f);
    for (float up = std::nextafter(limit, std::numeric_limits<float>::infinity());
         up < std::numeric_limits<float>::infinity() && std::sqrt(up) <= half;
         up = std::nextafter(up, std::numeric_limits<float>::infinity())) {
      limit = up;
    }
    roadHalf_ = half;
    roadLimit_ = limit;
  }
  const vec2 p = Ground(transform().position());
  auto onLeg = [&](int leg) {
    const vec2 a = Ground(points[static_cast<std::size_t>(leg > 0 ? leg - 1 : n - 1)]->position());
    const vec2 b = Ground(points[static_cast<std::size_t>(leg)]->position());
    const vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const vec2 off = p - (a + ab * t);
    return glm::dot(off, off) <= roadLimit_;
  };
  const int first = roadLeg_ >= 0 && roadLeg_ < n ? roadLeg_ : 0;
  for (int k = 0; k < n; ++k) {
    const int leg = first + k < n ? first + k : first + k - n;
    if (onLeg(leg)) {
      roadLeg_ = leg;
      return false;
    }
  }
  return true;
}

void VehicleController::ResolveContacts() {
  Filed();  // after the move
  if (!solid) return;
  BusGrid* grid = BusGrid::Of(engine::Engine::Current());
  if (grid == nullptr) return;
  // In this pass every other bus is touched by its own pair only, so only this bus's own
  // pushes can bring one into reach that was out of it: the look reaches a margin further,
  // and is taken again from where the pushes have carried the bus once that is used up. The
  // rest of the reach is for rounding.
  const float radius =
      (Length() * 0.5f + Width() * 0.5f + grid->widest()) * 1.001f + kMargin + 0.1f;
  // Most buses a look finds are out of reach, and are told apart here from where this bus
  // stands now, which only its pushes change. A bus out of reach leaves it where it was, so
  // there is nothing to look again for then.
  const float ra = Width() * 0.5f, length = Length();
  vec2 here = GroundNow(), from = here;
  std::span<const int> near = grid->Near(*this, from, radius, -1);
  std::size_t k = 0;
  while (k < near.size()) {
    const int slot = near[k++];
    VehicleController& other = grid->bus(slot);
    if (!other.solid || !other.gameObject().activeInHierarchy()) continue;
    const float rb = other.Width() * 0.5f;
    const float reach = (length + other.Length()) * 0.5f + ra + rb;
    const vec2 d = other.GroundNow() - here;
    if (glm::dot(d, d) > reach * reach) continue;
    PushApart(other, ra, rb);
    here = GroundNow();
    const vec2 moved = here - from;
    if (!(std::abs(moved.x) <= kMargin && std::abs(moved.y) <= kMargin)) {
      from = here;
      near = grid->Near(*this, from, radius, slot);
      k = 0;
    }
  }
}

// A bus in a crowd meets several buses in a step, and one driving straight keeps its rotation
// from step to step: the way it faces is worked out again only for a rotation not seen last.
vec2 VehicleController::Facing() const {
  const engine::quat q = transform().rotation();
  using Bits = std::array<std::uint32_t, 4>;
  if (!facingKnown_ || std::bit_cast<Bits>(q) != std::bit_cast<Bits>(facingOf_)) {
    facing_ = Forward(transform());
    facingOf_ = q;
    facingKnown_ = true;
  }
  return facing_;
}

// A bus that steps itself knows where it stands; one that does not (switched off) is asked.
vec2 VehicleController::GroundNow() const {
  if (groundKnown_ && isActiveAndEnabled()) return ground_;
  return Ground(transform().position());
}

void VehicleController::PushApart(VehicleController& other, float ra, float rb) {
  engine::Transform& ta = transform();
  engine::Transform& tb = other.transform();
  const vec2 pa = Ground(ta.position()), pb = Ground(tb.position());
  const float ha = std::max(0.0f, Length() * 0.5f - ra);
  const float hb = std::max(0.0f, other.Length() * 0.5f - rb);
  {
    // Centres farther apart than both half lines and both radii, with room for rounding:
    // the capsules cannot touch, and the closest points below would find no overlap.
    const vec2 d = pb - pa;
    const float apart = ha + hb + ra + rb + kRoundingRoom;
    if (InBounds(pa) && InBounds(pb) && glm::dot(d, d) > apart * apart) return;
  }

  const vec2 fa = Facing(), fb = other.Facing();
  vec2 ca, cb;
  ClosestPoints(pa - fa * ha, pa + fa * ha, pb - fb * hb, pb + fb * hb, ca, cb);
  vec2 normal = cb - ca;  // from this bus towards the other
  float distance = glm::length(normal);
  const float overlap = ra + rb - distance;
  if (overlap <= 0.0f) return;
  if (distance > 1e-4f) {
    normal /= distance;
  } else {
    // Centre lines cross: push sideways to this bus's right, or along the line of centres.
    const vec2 between = pb - pa;
    normal = glm::length(between) > 1e-4f ? glm::normalize(between) : vec2{fa.y, -fa.x};
  }

  // A frozen bus stands like a wall; otherwise each gives way by half.
  const bool aFixed = frozen(), bFixed = other.frozen();
  if (aFixed && bFixed) return;
  const float shareA = aFixed ? 0.0f : (bFixed ? 1.0f : 0.5f);
  const float shareB = 1.0f - shareA;
  engine::vec3 a3 = ta.position(), b3 = tb.position();
  a3.x -= normal.x * overlap * shareA;
  a3.z -= normal.y * overlap * shareA;
  b3.x += normal.x * overlap * shareB;
  b3.z += normal.y * overlap * shareB;
  ta.SetPosition(a3);
  tb.SetPosition(b3);
  ground_ = {a3.x, a3.z};
  other.ground_ = {b3.x, b3.z};
  Filed();
  other.Filed();

  // Only the closing speed along the normal is lost, shared as the push was.
  const vec2 va = fa * speed_, vb = fb * other.speed_;
  const float closing = glm::dot(va - vb, normal);
  if (closing <= 0.0f) return;
  const float impulse = closing * (1.0f + kRestitution);
  const vec2 na = va - normal * impulse * shareA;
  const vec2 nb = vb + normal * impulse * shareB;
  // The model keeps speed along the heading: what the push leaves of it stays.
  if (!aFixed) speed_ = glm::dot(na, fa);
  if (!bFixed) other.speed_ = glm::dot(nb, fb);
}

}  // namespace vehicle
