// The characters of the running game: made by category and init id, given IDs, updated and
// drawn, collided with each other, with lasers and with the rim, and removed at the end of the
// frame. Additions and removals wait for the end of the frame, so the list never changes while
// it is walked.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "world/character_base.h"
#include "world/laser.h"

class LaserManager;

class CharacterManager {
 public:
  // A character farther than this from its planet's centre has flown off and is dropped.
  static constexpr double kRangeLimit = 800.0;
  static constexpr int kKindCount = 4;
  // Group 3 takes part in no collision between objects.
  static constexpr int kNoCollisionGroup = 3;

  static CharacterManager& GetInstance();
  CharacterManager();
  ~CharacterManager();
  CharacterManager(const CharacterManager&) = delete;
  CharacterManager& operator=(const CharacterManager&) = delete;

  // Makes the manager active (done once by the start-up); 0.
  int Init();
  bool IsActive() const { return active_; }

  // A new, initialised character that is not registered; null (logged) when it could not be
  // made or its Init failed, or while the manager is not active.
  std::shared_ptr<CharacterBase> Create(int category, const std::string& init_id);
  // Create, then Register.
  std::shared_ptr<CharacterBase> CreateAndRegister(int category, const std::string& init_id);
  // Gives the character an ID when it has none and lets it join at the end of the frame;
  // -1 for no character or an ID the manager already holds.
  int Register(const std::shared_ptr<CharacterBase>& character);
  // Drops a registered character at the end of the frame; -1 when the ID is not registered
  // (or the manager is not active). Asking twice drops it once.
  int RequestRemove(int id);
  // The registered character with that ID (also one waiting to join), or null.
  std::shared_ptr<CharacterBase> Find(int id) const;
  bool IsRegistered(int id) const;

  void UpdateAll();
  void DrawAll();
  // Turns overlapping hit areas into hit reports, feet in the rim into ground contacts and
  // beams across bodies into hits, then lets every character take what it got.
  void CollisionPass();
  // The characters made this frame join, then the ones asked for leave.
  void EndFrame();
  // Forgets every character (a new game).
  void Reset();

  // Whether characters of these two kinds are tested; std::out_of_range for a kind the table
  // does not have.
  bool CanCollide(int kind1, int kind2) const;
  // Pairs of characters whose areas the last pass compared.
  long long tested_pairs() const { return CountTestedPairs(); }
  // Of those, the pairs whose boxes were near enough for the areas to be compared one by one,
  // and the pairs that touched.
  long long candidate_pairs() const { return candidate_pairs_; }
  long long touching_pairs() const { return static_cast<long long>(hits_.size()); }

  // In registry order.
  const std::vector<std::shared_ptr<CharacterBase>>& characters() const { return registry_; }
  size_t pending_count() const { return pending_.size(); }
  // Where the pass finds its lasers (the game's laser manager unless a test says otherwise).
  void set_laser_manager(LaserManager* lasers) { lasers_ = lasers; }

 private:
  // One character as the pass sees it.
  struct Entry {
    CharacterBase* character = nullptr;
    CollisionRecord record;
    bool has_areas = false;
    bool in_range = false;
    bool tests_pairs = false;  // in range, with areas, not in the no-collision group
    bool can_be_hit = false;   // with areas, not in the no-collision group
    bool finite = false;       // its areas lie at finite places (others never touch anything)
    int attributes = 0;        // every attribute bit of its areas
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;  // the box around its areas
    int cell_x = 0, cell_y = 0;                         // the first grid cell its box reaches
    bool touches_ground = false;  // its lowest foot reaches the rim: `ground` is its contact
    GroundContact ground;
  };
  // What the grid's pairs are sifted by, packed apart from the entries so that the walk over
  // crowded cells stays in the cache.
  struct Bounds {
    double min_x, max_x, min_y, max_y;
    int cell_x, cell_y;
    int group;
    int attributes;
    bool tests_pairs;
  };
  struct PairHit {
    int a;
    int b;
    HitReport report_a;
    HitReport report_b;
  };
  struct LaserShape {
    LaserCollisionRecord record;
    Vector2D<double> end;
    double min_x, max_x, min_y, max_y;
  };

  void TakeSnapshot();
  static void FillEntry(Entry& entry, CharacterBase* character);
  void FindPairHits();
  // Puts the entry into every grid cell its box reaches; false when it reaches too many (or
  // lies too far out), and is then compared with everyone instead.
  bool AddToCells(int index);
  void TestCellPairs(const std::array<size_t, kKindCount + 1>& starts, int kind1, int kind2,
                     int cell_x, int cell_y);
  // Puts the grid keys in order, as sorting them would.
  void SortCells();
  void TestCandidate(int first, int second);
  void CompareAreas(int first, int second);
  // Counted from the last pass's snapshot when asked for: the game itself never asks.
  long long CountTestedPairs() const;
  // Where the entry's lowest foot meets its planet's rim, if it does.
  static void TestGround(Entry& entry);
  void ApplyLasers(const Entry& entry);

  bool active_ = false;
  int next_id_ = 0;
  std::vector<std::shared_ptr<CharacterBase>> registry_;
  std::unordered_map<int, size_t> index_;  // ID -> place in the registry
  std::vector<std::shared_ptr<CharacterBase>> pending_;
  std::unordered_set<int> pending_ids_;
  std::vector<int> removals_;
  std::array<std::array<bool, kKindCount>, kKindCount> table_{};
  LaserManager* lasers_ = nullptr;

  // Kept between passes so that a pass allocates nothing once the game has warmed up.
  std::vector<Entry> entries_;
  std::vector<Bounds> bounds_;
  std::vector<uint64_t> cells_;         // grid cell and entry index, packed to sort together
  std::vector<uint64_t> sorted_cells_;  // where SortCells puts them in order
  std::vector<uint32_t> cell_counts_;   // SortCells' buckets
  std::vector<uint32_t> cell_buckets_;  // each key's bucket
  int cell_min_x_ = 0, cell_max_x_ = 0, cell_min_y_ = 0, cell_max_y_ = 0;  // the keys' span
  std::vector<int> wide_;  // entries compared with everyone
  long long candidate_pairs_ = 0;
  std::vector<PairHit> hits_;
  std::vector<LaserShape> laser_shapes_;
};
