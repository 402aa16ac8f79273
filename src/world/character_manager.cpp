#include "world/character_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "base/log.h"
#include "kit/system.h"
#include "world/character_factory.h"
#include "world/circle_hit.h"
#include "world/laser_manager.h"
#include "world/planet.h"

namespace {

// Boxes that miss each other by more than this cannot hold touching circles; the margin covers
// the rounding of the box sums.
constexpr double kBoxMargin = 1e-6;
// The candidate grid: cells about the size of a large enemy. A box reaching this many cells
// or more across is compared with every character instead.
constexpr double kCellSize = 64.0;
// The least characters a thread is handed for the snapshot: fewer cost more to hand out.
constexpr int kSnapshotShare = 64;
constexpr double kWideSpan = 8.0;
// The grid's keys are put in order by counting them per cell and kind while the cells they
// span number at most this many (or four per key); beyond, they are sorted.
constexpr uint64_t kMaxCountedBuckets = 1 << 16;
// How a cell and an entry are packed into one sort key: cell x, cell y, the entry's kind, entry
// index. Within a cell the kinds come apart, so kinds that never meet (the crowds of shots
// above all) are never paired.
constexpr int kIndexBits = 22;
constexpr uint64_t kIndexMask = (uint64_t{1} << kIndexBits) - 1;
constexpr int kKindBits = 2;
constexpr uint64_t kKindMask = (uint64_t{1} << kKindBits) - 1;
constexpr int kCellShift = kIndexBits + kKindBits;
constexpr int kCellBits = 20;
constexpr uint64_t kCellMask = (uint64_t{1} << kCellBits) - 1;
constexpr int kCellOffset = 1 << (kCellBits - 1);
static_assert(CharacterManager::kKindCount <= (1 << kKindBits), "every kind needs its own key");
static_assert(2 * kCellBits + kCellShift <= 64, "the sort key must fit in 64 bits");
// What a laser's hit does to its victim.
constexpr int kLaserMatchlessTime = 2;
constexpr int kLaserKind = 2;

constexpr int kGround = HitAreaData::kGround;
constexpr int kAttack = HitAreaData::kAttack;
constexpr int kBody = HitAreaData::kBody;
constexpr int kSolid = HitAreaData::kSolid;

// Whether two circles with these bits are compared at all: a blow against a body, either way,
// or two solids.
bool Meets(int a, int b) {
  return ((a & kAttack) && (b & kBody)) || ((a & kBody) && (b & kAttack)) ||
         ((a & kSolid) && (b & kSolid));
}

bool BoxesMiss(double min_x1, double max_x1, double min_y1, double max_y1, double min_x2,
               double max_x2, double min_y2, double max_y2, double reach) {
  return max_x1 + reach < min_x2 || max_x2 + reach < min_x1 || max_y1 + reach < min_y2 ||
         max_y2 + reach < min_y1;
}

// Compares every area of A with every area of B. Later hitting pairs overwrite the damage and
// the push-out of earlier ones; only the invincibility time keeps its largest value.
bool TestAreas(const CollisionRecord& a_record, const CollisionRecord& b_record,
               HitReport& a_report, HitReport& b_report) {
  bool hit = false;
  for (const AreaRecord& a : a_record.areas) {
    for (const AreaRecord& b : b_record.areas) {
      if (!Meets(a.attribute, b.attribute)) continue;
      // The same sums as CircleCircleHit, so that the cheap test agrees with it exactly.
      const double dx = a.world_x - b.world_x;
      const double dy = a.world_y - b.world_y;
      const double reach = a.radius + b.radius;
      if (dx * dx + dy * dy > reach * reach) continue;
      Vector2D<double> push_out;
      CircleCircleHit(&push_out, Vector2D<double>(a.world_x, a.world_y), a.radius,
                      Vector2D<double>(b.world_x, b.world_y), b.radius);
      hit = true;
      a_report.push_out = push_out;
      a_report.other_kind = b_record.kind;
      if (a.attribute & kBody) {
        a_report.received_damage = b.damage;
        a_report.matchless_time = std::max(a_report.matchless_time, b.matchless_time);
      }
      if (a.attribute & kAttack) a_report.dealt_damage = a.damage;
      b_report.push_out = push_out * -1.0;
      b_report.other_kind = a_record.kind;
      if (b.attribute & kBody) {
        b_report.received_damage = a.damage;
        b_report.matchless_time = std::max(b_report.matchless_time, a.matchless_time);
      }
      if (b.attribute & kAttack) b_report.dealt_damage = b.damage;
    }
  }
  return hit;
}

}  // namespace

CharacterManager& CharacterManager::GetInstance() {
  static CharacterManager instance;
  return instance;
}

CharacterManager::CharacterManager() {
  Log("CharacterManagerのインスタンスが作成されました。\n");
  // Players meet enemies, bullets and items; enemies meet bullets; nothing else meets.
  const auto allow = [this](int a, int b) { table_[a][b] = table_[b][a] = true; };
  allow(CharacterBase::kPlayer, CharacterBase::kEnemy);
  allow(CharacterBase::kPlayer, CharacterBase::kBullet);
  allow(CharacterBase::kPlayer, CharacterBase::kItem);
  allow(CharacterBase::kEnemy, CharacterBase::kBullet);
}

CharacterManager::~CharacterManager() {
  // Characters that outlive their manager fall back to the game's own.
  for (const auto* list : {&registry_, &pending_}) {
    for (const auto& character : *list) {
      if (&character->manager() == this) character->set_manager(nullptr);
    }
  }
  Log("CharacterManagerのインスタンスが破棄されました。\n");
}

int CharacterManager::Init() {
  active_ = true;
  Log("CharacterManagerが初期化されました。\n");
  return 0;
}

bool CharacterManager::CanCollide(int kind1, int kind2) const {
  if (kind1 < 0 || kind1 >= kKindCount || kind2 < 0 || kind2 >= kKindCount) {
    throw std::out_of_range("指定されたキーが存在しません。");
  }
  return table_[kind1][kind2];
}

std::shared_ptr<CharacterBase> CharacterManager::Create(int category, const std::string& init_id) {
  if (!active_) return nullptr;
  std::shared_ptr<CharacterBase> character =
      CharacterFactory::GetInstance().Create(category, init_id);
  if (character == nullptr) {
    Log("CharacterManager:キャラクタの作成に失敗しました。:ca=%d,init_id=%s\n", category,
        init_id.c_str());
    return nullptr;
  }
  // Before Init, so that whatever the character makes while it starts joins this manager.
  character->set_manager(this);
  if (character->Init() != 0) {
    Log("CharacterManager:キャラクタの初期化に失敗しました。:ca=%d,init_id=%s\n", category,
        init_id.c_str());
    return nullptr;
  }
  return character;
}

std::shared_ptr<CharacterBase> CharacterManager::CreateAndRegister(int category,
                                                                   const std::string& init_id) {
  std::shared_ptr<CharacterBase> character = Create(category, init_id);
  if (character == nullptr || Register(character) != 0) return nullptr;
  return character;
}

int CharacterManager::Register(const std::shared_ptr<CharacterBase>& character) {
  if (character == nullptr) return -1;
  if (character->id() < 0) character->set_id(next_id_++);
  const int id = character->id();
  if (IsRegistered(id)) return -1;
  character->set_manager(this);
  pending_.push_back(character);
  pending_ids_.insert(id);
  return 0;
}

bool CharacterManager::IsRegistered(int id) const {
  return index_.count(id) != 0 || pending_ids_.count(id) != 0;
}

int CharacterManager::RequestRemove(int id) {
  if (!active_ || !IsRegistered(id)) return -1;
  removals_.push_back(id);
  return 0;
}

std::shared_ptr<CharacterBase> CharacterManager::Find(int id) const {
  const auto found = index_.find(id);
  if (found != index_.end()) return registry_[found->second];
  if (pending_ids_.count(id) == 0) return nullptr;
  for (const auto& character : pending_) {
    if (character->id() == id) return character;
  }
  return nullptr;
}

void CharacterManager::UpdateAll() {
  if (!active_) return;
  for (const auto& character : registry_) character->Update();
}

void CharacterManager::DrawAll() {
  if (!active_) return;
  for (const auto& character : registry_) character->Draw();
}

void CharacterManager::EndFrame() {
  if (!active_) return;
  for (auto& character : pending_) {
    index_.emplace(character->id(), registry_.size());
    registry_.push_back(std::move(character));
  }
  pending_.clear();
  pending_ids_.clear();
  if (removals_.empty()) return;
  size_t first_gap = registry_.size();
  for (int id : removals_) {
    const auto found = index_.find(id);
    if (found == index_.end()) continue;
    registry_[found->second].reset();
    first_gap = std::min(first_gap, found->second);
    index_.erase(found);
  }
  removals_.clear();
  if (first_gap == registry_.size()) return;
  // The characters before the first one removed keep their places.
  registry_.erase(
      std::remove(registry_.begin() + static_cast<long>(first_gap), registry_.end(), nullptr),
      registry_.end());
  for (size_t i = first_gap; i < registry_.size(); ++i) index_[registry_[i]->id()] = i;
}

void CharacterManager::Reset() {
  registry_.clear();
  index_.clear();
  pending_.clear();
  pending_ids_.clear();
  removals_.clear();
}

void CharacterManager::TakeSnapshot() {
  const size_t count = registry_.size();
  for (const auto& character : registry_) {
    const int kind = character->kind();
    if (kind < 0 || kind >= kKindCount) throw std::out_of_range("指定されたキーが存在しません。");
  }
  entries_.resize(count);
  // Each entry is made from its own character alone (and its planet, which nothing changes
  // during the pass), so the crowd is shared out over the drawing threads; the entries are
  // the same with any number of them.
  kit::sys::RunInParts(static_cast<int>(count), kSnapshotShare, [this](int first, int last) {
    for (int i = first; i < last; ++i) FillEntry(entries_[i], registry_[i].get());
  });
}

void CharacterManager::FillEntry(Entry& entry, CharacterBase* character) {
  entry.character = character;
  entry.in_range = !(character->r > kRangeLimit);
  entry.has_areas = character->BuildCollisionRecord(entry.record);
  const int group = character->group();
  entry.can_be_hit = entry.has_areas && group != kNoCollisionGroup;
  entry.tests_pairs = entry.can_be_hit && entry.in_range;
  entry.attributes = 0;
  entry.finite = false;
  entry.touches_ground = false;
  if (!entry.has_areas) return;
  CollisionRecord& record = entry.record;
  record.PlaceAreas();
  // Nothing moves the planets until the pass has handed out its reports, so the rim is tested
  // here with the rest of the snapshot.
  if (entry.in_range) TestGround(entry);
  double min_x = record.areas[0].world_x, max_x = min_x;
  double min_y = record.areas[0].world_y, max_y = min_y;
  for (const AreaRecord& area : record.areas) {
    entry.attributes |= area.attribute;
    min_x = std::min(min_x, area.world_x - area.radius);
    max_x = std::max(max_x, area.world_x + area.radius);
    min_y = std::min(min_y, area.world_y - area.radius);
    max_y = std::max(max_y, area.world_y + area.radius);
  }
  entry.min_x = min_x;
  entry.max_x = max_x;
  entry.min_y = min_y;
  entry.max_y = max_y;
  // Circles at a place that is not a number meet nothing, so they can stay out of the sweep.
  entry.finite =
      std::isfinite(min_x) && std::isfinite(max_x) && std::isfinite(min_y) && std::isfinite(max_y);
}

// Every pair in the pass's sense (A before B, A in range, the table and the groups allowing
// them) whose areas hit. Candidates come from a grid over the world: only characters whose
// boxes reach a common cell are compared, so far-apart characters cost nothing however they
// line up. The hits are put back into pair order afterwards, which makes the result the same
// as comparing every pair in order.
void CharacterManager::FindPairHits() {
  hits_.clear();
  cells_.clear();
  cell_min_x_ = cell_min_y_ = std::numeric_limits<int>::max();
  cell_max_x_ = cell_max_y_ = std::numeric_limits<int>::min();
  wide_.clear();
  candidate_pairs_ = 0;
  bounds_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    if (!entry.can_be_hit || !entry.finite) continue;
    if (!AddToCells(static_cast<int>(i))) wide_.push_back(static_cast<int>(i));
    bounds_[i] = {entry.min_x,        entry.max_x,      entry.min_y,
                  entry.max_y,        entry.cell_x,     entry.cell_y,
                  entry.record.group, entry.attributes, entry.tests_pairs};
  }
  SortCells();
  for (size_t run = 0; run < cells_.size();) {
    const uint64_t cell = cells_[run] >> kCellShift;
    // Where each kind's entries start in this cell, and where the cell ends.
    std::array<size_t, kKindCount + 1> starts{};
    size_t end = run;
    for (int kind = 0; kind < kKindCount; ++kind) {
      starts[kind] = end;
      while (end < cells_.size() && (cells_[end] >> kCellShift) == cell &&
             static_cast<int>((cells_[end] >> kIndexBits) & kKindMask) == kind) {
        ++end;
      }
    }
    starts[kKindCount] = end;
    const int cell_x = static_cast<int>(cell >> kCellBits) - kCellOffset;
    const int cell_y = static_cast<int>(cell & kCellMask) - kCellOffset;
    for (int kind1 = 0; kind1 < kKindCount; ++kind1) {
      for (int kind2 = kind1; kind2 < kKindCount; ++kind2) {
        if (table_[kind1][kind2]) TestCellPairs(starts, kind1, kind2, cell_x, cell_y);
      }
    }
    run = end;
  }
  for (size_t w = 0; w < wide_.size(); ++w) {
    const int wide = wide_[w];
    for (size_t i = 0; i < entries_.size(); ++i) {
      const int other = static_cast<int>(i);
      const Entry& entry = entries_[i];
      if (other == wide || !entry.can_be_hit || !entry.finite) continue;
      // Two wide entries meet once, when the later one of them is walked.
      if (std::find(wide_.begin(), wide_.begin() + static_cast<long>(w), other) !=
          wide_.begin() + static_cast<long>(w)) {
        continue;
      }
      TestCandidate(std::min(wide, other), std::max(wide, other));
    }
  }
  std::sort(hits_.begin(), hits_.end(), [](const PairHit& x, const PairHit& y) {
    return x.a < y.a || (x.a == y.a && x.b < y.b);
  });
}

// The keys are pushed entry by entry in registry order, so within one cell and kind they
// already stand in order of their entries: counting the keys of each cell and kind and laying
// them out in the order they came gives exactly the sorted keys, in a pass or two over them
// instead of a sort. The cells are counted over the box the keys span; keys spread too
// sparsely over it for that to pay are sorted.
void CharacterManager::SortCells() {
  if (cells_.size() < 2) return;
  const uint64_t min_x = cell_min_x_ + kCellOffset, min_y = cell_min_y_ + kCellOffset;
  const uint64_t rows = static_cast<uint64_t>(cell_max_y_ - cell_min_y_) + 1;
  const uint64_t buckets =
      (static_cast<uint64_t>(cell_max_x_ - cell_min_x_) + 1) * rows * kKindCount;
  if (buckets > std::max<uint64_t>(kMaxCountedBuckets, 4 * cells_.size())) {
    std::sort(cells_.begin(), cells_.end());
    return;
  }
  cell_counts_.assign(buckets + 1, 0);
  cell_buckets_.resize(cells_.size());
  uint32_t* counts = cell_counts_.data();
  for (size_t k = 0; k < cells_.size(); ++k) {
    const uint64_t key = cells_[k];
    const uint64_t cell = key >> kCellShift;
    const uint64_t place = ((cell >> kCellBits) - min_x) * rows + ((cell & kCellMask) - min_y);
    const auto bucket =
        static_cast<uint32_t>(place * kKindCount + ((key >> kIndexBits) & kKindMask));
    cell_buckets_[k] = bucket;
    ++counts[bucket + 1];
  }
  for (size_t b = 1; b <= buckets; ++b) counts[b] += counts[b - 1];
  sorted_cells_.resize(cells_.size());
  for (size_t k = 0; k < cells_.size(); ++k) sorted_cells_[counts[cell_buckets_[k]]++] = cells_[k];
  cells_.swap(sorted_cells_);
}

bool CharacterManager::AddToCells(int index) {
  Entry& entry = entries_[index];
  const double x0 = std::floor((entry.min_x - kBoxMargin) / kCellSize);
  const double x1 = std::floor((entry.max_x + kBoxMargin) / kCellSize);
  const double y0 = std::floor((entry.min_y - kBoxMargin) / kCellSize);
  const double y1 = std::floor((entry.max_y + kBoxMargin) / kCellSize);
  if (static_cast<uint64_t>(index) > kIndexMask || x0 < -kCellOffset || y0 < -kCellOffset ||
      x1 >= kCellOffset || y1 >= kCellOffset || x1 - x0 >= kWideSpan || y1 - y0 >= kWideSpan) {
    return false;
  }
  entry.cell_x = static_cast<int>(x0);
  entry.cell_y = static_cast<int>(y0);
  cell_min_x_ = std::min(cell_min_x_, entry.cell_x);
  cell_min_y_ = std::min(cell_min_y_, entry.cell_y);
  cell_max_x_ = std::max(cell_max_x_, static_cast<int>(x1));
  cell_max_y_ = std::max(cell_max_y_, static_cast<int>(y1));
  const auto kind = static_cast<uint64_t>(entry.record.kind);
  for (int x = entry.cell_x; x <= static_cast<int>(x1); ++x) {
    for (int y = entry.cell_y; y <= static_cast<int>(y1); ++y) {
      const uint64_t cell = (static_cast<uint64_t>(x + kCellOffset) << kCellBits) |
                            static_cast<uint64_t>(y + kCellOffset);
      cells_.push_back((cell << kCellShift) | (kind << kIndexBits) | static_cast<uint64_t>(index));
    }
  }
  return true;
}

// The pairs of one cell between the entries of two kinds (or within one kind), each pair in
// registry order.
void CharacterManager::TestCellPairs(const std::array<size_t, kKindCount + 1>& starts, int kind1,
                                     int kind2, int cell_x, int cell_y) {
  // The same sifting as TestCandidate, the kinds' table aside (the kinds come allowed), on
  // the packed bounds.
  for (size_t p = starts[kind1]; p < starts[kind1 + 1]; ++p) {
    const int one = static_cast<int>(cells_[p] & kIndexMask);
    const Bounds& a = bounds_[one];
    for (size_t q = kind1 == kind2 ? p + 1 : starts[kind2]; q < starts[kind2 + 1]; ++q) {
      const int other = static_cast<int>(cells_[q] & kIndexMask);
      const Bounds& b = bounds_[other];
      if (a.group == b.group) continue;
      // A pair sharing several cells is compared in the first of them only.
      if (std::max(a.cell_x, b.cell_x) != cell_x || std::max(a.cell_y, b.cell_y) != cell_y) {
        continue;
      }
      if (!(one < other ? a : b).tests_pairs) continue;
      if (BoxesMiss(a.min_x, a.max_x, a.min_y, a.max_y, b.min_x, b.max_x, b.min_y, b.max_y,
                    kBoxMargin) ||
          !Meets(a.attributes, b.attributes)) {
        continue;
      }
      CompareAreas(std::min(one, other), std::max(one, other));
    }
  }
}

// `first` comes before `second` in the registry.
void CharacterManager::TestCandidate(int first, int second) {
  const Entry& a = entries_[first];
  const Entry& b = entries_[second];
  if (!a.tests_pairs) return;
  if (!table_[a.record.kind][b.record.kind] || a.record.group == b.record.group) return;
  if (BoxesMiss(a.min_x, a.max_x, a.min_y, a.max_y, b.min_x, b.max_x, b.min_y, b.max_y,
                kBoxMargin)) {
    return;
  }
  if (!Meets(a.attributes, b.attributes)) return;
  CompareAreas(first, second);
}

// A pair that passed the sifting, `first` before `second` in the registry.
void CharacterManager::CompareAreas(int first, int second) {
  ++candidate_pairs_;
  PairHit hit{first, second, {}, {}};
  if (TestAreas(entries_[first].record, entries_[second].record, hit.report_a, hit.report_b)) {
    hits_.push_back(hit);
  }
}

// How many pairs the pass compares: for every A, the characters after it that may be hit, of a
// kind the table allows and of another group. Counted by kind and group, walking backwards.
long long CharacterManager::CountTestedPairs() const {
  long long tested_pairs = 0;
  std::array<long long, kKindCount> by_kind{};
  std::vector<std::pair<int, std::array<long long, kKindCount>>> by_group;
  const auto group_counts = [&by_group](int group) -> std::array<long long, kKindCount>& {
    for (auto& [g, counts] : by_group) {
      if (g == group) return counts;
    }
    by_group.push_back({group, {}});
    return by_group.back().second;
  };
  for (size_t i = entries_.size(); i-- > 0;) {
    const Entry& entry = entries_[i];
    const int kind = entry.record.kind;
    if (entry.tests_pairs) {
      const auto& same_group = group_counts(entry.record.group);
      for (int k = 0; k < kKindCount; ++k) {
        if (table_[kind][k]) tested_pairs += by_kind[k] - same_group[k];
      }
    }
    if (entry.can_be_hit) {
      ++by_kind[kind];
      ++group_counts(entry.record.group)[kind];
    }
  }
  return tested_pairs;
}

void CharacterManager::TestGround(Entry& entry) {
  entry.touches_ground = false;
  const auto& planet = entry.character->GetBelongingPlanet();
  if (planet == nullptr) return;
  const CollisionRecord& record = entry.record;
  // The lowest foot decides.
  const AreaRecord* foot = nullptr;
  for (const AreaRecord& area : record.areas) {
    if ((area.attribute & kGround) &&
        (foot == nullptr || area.y + area.radius > foot->y + foot->radius)) {
      foot = &area;
    }
  }
  if (foot == nullptr) return;
  // A foot of radius 0 sits on the character's own angle (no division by zero).
  const double shift = foot->radius != 0 ? 2 * foot->x / (foot->radius * foot->radius) : 0.0;
  const double contact_t = record.t + shift;
  const double ground = planet->GetRadius(contact_t) + foot->radius;
  if (ground > record.r - foot->y) {
    entry.touches_ground = true;
    entry.ground = GroundContact{contact_t, foot->y + ground, 0};
  }
}

void CharacterManager::ApplyLasers(const Entry& entry) {
  const CollisionRecord& record = entry.record;
  for (const LaserShape& laser : laser_shapes_) {
    const int group = laser.record.group;
    if ((record.group == group && group != 0) || group == kNoCollisionGroup) continue;
    const double half_width = laser.record.width / 2;
    if (entry.finite && BoxesMiss(entry.min_x, entry.max_x, entry.min_y, entry.max_y, laser.min_x,
                                  laser.max_x, laser.min_y, laser.max_y, half_width + kBoxMargin)) {
      continue;
    }
    for (const AreaRecord& area : record.areas) {
      if (!(area.attribute & kBody)) continue;
      if (!CircleSegmentHit(Vector2D<double>(area.world_x, area.world_y), laser.record.start,
                            laser.end, half_width + area.radius)) {
        continue;
      }
      HitReport report;
      report.other_kind = kLaserKind;
      report.received_damage = laser.record.damage;
      report.matchless_time = kLaserMatchlessTime;
      entry.character->hit_reports().push_back(report);
      break;
    }
  }
}

void CharacterManager::CollisionPass() {
  TakeSnapshot();
  FindPairHits();

  laser_shapes_.clear();
  LaserManager& lasers = lasers_ != nullptr ? *lasers_ : LaserManager::GetInstance();
  for (const LaserCollisionRecord& record : lasers.GetCollisionRecords()) {
    LaserShape shape;
    shape.record = record;
    shape.end = record.start + Unit(record.direction) * static_cast<double>(record.length);
    shape.min_x = std::min(record.start.x, shape.end.x);
    shape.max_x = std::max(record.start.x, shape.end.x);
    shape.min_y = std::min(record.start.y, shape.end.y);
    shape.max_y = std::max(record.start.y, shape.end.y);
    laser_shapes_.push_back(shape);
  }

  // Reports reach each character in pair order: partners before it, partners after it, then
  // the lasers.
  size_t next_hit = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    if (!entry.in_range) {
      if (active_) RequestRemove(entry.character->id());
      continue;
    }
    if (!entry.has_areas) continue;
    if (entry.touches_ground) entry.character->ground_contacts().push_back(entry.ground);
    if (entry.record.group == kNoCollisionGroup) continue;
    for (; next_hit < hits_.size() && hits_[next_hit].a == static_cast<int>(i); ++next_hit) {
      PairHit& hit = hits_[next_hit];
      CharacterBase* b = entries_[hit.b].character;
      hit.report_a.other_id = b->id();
      hit.report_b.other_id = entry.character->id();
      entry.character->hit_reports().push_back(hit.report_a);
      b->hit_reports().push_back(hit.report_b);
    }
    ApplyLasers(entry);
  }

  for (const auto& character : registry_) {
    character->ProcessHitReports();
    character->ProcessGroundContacts();
  }
}
