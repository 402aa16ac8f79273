/*
 * Checks what a collision pass hands to the characters, and how characters are created, registered
 * and removed. Random crowds go through both the manager and ReferencePass, a plain double loop,
 * and the reports, ground contacts, removals and tested-pair counts must agree; the other
 * collision tests place a few characters by hand and check worked results. A scene is built with
 * Make, admitted with Join and run through CollisionPass, after which the Probes hold what they
 * were sent. Removals show only after EndFrame.
 */
#include "world/character_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/log.h"
#include "kit/draw.h"
#include "world/character_fixture.h"
#include "world/circle_hit.h"

namespace {

using character_test::AddActionSet;
using character_test::Area;
using character_test::Probe;
using character_test::WorldTest;

// ReferencePass spells these attributes as the raw bits 1, 2, 4 and 8, in this order.
constexpr int kFoot = HitAreaData::kGround;
constexpr int kAttack = HitAreaData::kAttack;
constexpr int kBody = HitAreaData::kBody;
constexpr int kSolid = HitAreaData::kSolid;

class Collision : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Each area lists attribute, x, y and radius, then damage and invincibility time where it
    // attacks. Positive y points towards the feet.
    AddActionSet("Body", {"idol"}, {{kFoot, 0, 10, 6}, {kBody, 0, 0, 10}});
    // The larger damage and the longer invincibility sit on different areas, so a test can tell
    // which area each reported value came from.
    AddActionSet("Claws", {"idol"}, {{kAttack, 5, 0, 8, 3, 50}, {kAttack, -5, 0, 8, 5, 20}});
    AddActionSet("Fighter", {"idol"}, {{kAttack | kBody, 0, 0, 12, 2, 10}});
    AddActionSet("Rock", {"idol"}, {{kSolid, 0, 0, 9}, {kBody, 3, -2, 5}});
    AddActionSet("Spike", {"idol"}, {{kSolid | kAttack, 0, 4, 7, 1, 5}, {kFoot, 2, 8, 4}});
    // Without areas a character can receive neither a report nor a ground contact.
    AddActionSet("Ghost", {"idol"}, {});
    // Reaches across much of the planet, farther than the candidate search looks around.
    AddActionSet("Giant", {"idol"}, {{kAttack | kBody, 0, 0, 300, 4, 10}});
  }

  // The character gets its id here but enters characters() only at the next Join or EndFrame; a
  // pass run before that does not see it.
  std::shared_ptr<Probe> Make(int kind, int group, const std::string& set, double t, double r) {
    return Put(std::make_shared<Probe>(kind, group, set), t, r);
  }
};

// The pass written out plainly, pair by pair in registry order, as the reference for the fast
// one.
struct Expected {
  // The three vectors run parallel to the character list given to ReferencePass: index i is the
  // same character in each.
  std::vector<std::vector<HitReport>> reports;
  std::vector<std::vector<GroundContact>> contacts;
  std::vector<bool> removed;
  // Pairs that reached the area tests, whether or not they touched.
  long long tested = 0;
};

// Turns an area's offset by the character's drawing angle and mirrors x when it is reversed. At
// draw_angle 0, beta is -90 degrees and the centre is (x + area.x, y + area.y) up to rounding;
// reversed, it is (x - area.x, y + area.y).
Vector2D<double> WorldCentre(const CollisionRecord& record, const AreaRecord& area) {
  const double beta = (record.draw_angle - 90.0) * (M_PI / 180.0);
  const double s = record.reverse ? -1.0 : 1.0;
  return {record.x - s * area.x * std::sin(beta) - area.y * std::cos(beta),
          record.y + s * area.x * std::cos(beta) - area.y * std::sin(beta)};
}

// For each character in turn: range check, ground contact, pairs with later characters, then
// lasers. That order also fixes the order of a character's reports: partners by registry position,
// lasers last. The test compares the lists entry by entry, so reordering these steps changes the
// expected result.
Expected ReferencePass(const std::vector<std::shared_ptr<CharacterBase>>& all,
                       const std::vector<LaserCollisionRecord>& lasers) {
  const auto& manager = CharacterManager::GetInstance();
  const size_t n = all.size();
  Expected out;
  out.reports.resize(n);
  out.contacts.resize(n);
  out.removed.assign(n, false);
  std::vector<CollisionRecord> records(n);
  std::vector<bool> has(n);
  // Records are built for the whole crowd before any pair is looked at, so each pair sees the same
  // snapshot.
  for (size_t i = 0; i < n; ++i) has[i] = all[i]->BuildCollisionRecord(records[i]);
  for (size_t i = 0; i < n; ++i) {
    CharacterBase& a = *all[i];
    // The limit is strict: 800 stays, 800.5 goes. The early continue skips only this character's
    // own turn; as b in an earlier character's inner loop it can still be hit.
    if (a.r > 800) {
      out.removed[i] = true;
      continue;
    }
    if (!has[i]) continue;
    const CollisionRecord& ra = records[i];
    if (a.GetBelongingPlanet() != nullptr) {
      const AreaRecord* foot = nullptr;
      for (const auto& area : ra.areas) {
        // Picks the foot reaching lowest, judged by y + radius; on a tie the first one stays.
        if ((area.attribute & 1) && (!foot || area.y + area.radius > foot->y + foot->radius)) {
          foot = &area;
        }
      }
      if (foot != nullptr) {
        // The foot rests on the surface when its centre is one radius above it. A Body (foot y 10,
        // radius 6) at r 210 over ground 200 gives 206 > 200, hence a contact at r 216. At r 216
        // itself the comparison is 206 > 206, so a foot that just touches gives none.
        const double t2 = ra.t + 2 * foot->x / (foot->radius * foot->radius);
        const double ground = a.GetBelongingPlanet()->GetRadius(t2) + foot->radius;
        if (ground > ra.r - foot->y) out.contacts[i].push_back({t2, foot->y + ground, 0});
      }
    }
    // This comes after the ground check: group 3 takes no part in pairs or laser hits but still
    // gets its ground contacts.
    if (ra.group == 3) continue;
    for (size_t j = i + 1; j < n; ++j) {
      CharacterBase& b = *all[j];
      // Equal groups never meet here, and that includes 0 with 0; the laser rule below treats
      // group 0 differently.
      if (!manager.CanCollide(a.kind(), b.kind()) || b.group() == 3 || a.group() == b.group()) {
        continue;
      }
      // Skipped before the count, so a partner without a record does not raise the tested total.
      if (!has[j]) continue;
      const CollisionRecord& rb = records[j];
      ++out.tested;
      // One report per side gathers the results of all touching area pairs.
      HitReport for_a, for_b;
      bool hit = false;
      for (const auto& x : ra.areas) {
        for (const auto& y : rb.areas) {
          const int p = x.attribute, q = y.attribute;
          // Attack meets body, in either direction, or solid meets solid. Two Fighter areas, each
          // attack and body at once, match both ways, so both sides deal and receive.
          if (!((p & 2 && q & 4) || (p & 4 && q & 2) || (p & 8 && q & 8))) continue;
          Vector2D<double> push;
          if (!CircleCircleHit(&push, WorldCentre(ra, x), x.radius, WorldCentre(rb, y), y.radius)) {
            continue;
          }
          hit = true;
          // A later touching pair overwrites the push-out and the damage, while the invincibility
          // time keeps its maximum. The order of the two area loops therefore shows in the result.
          for_a.push_out = push;
          for_a.other_kind = rb.kind;
          // The damage lines look at the area's own bits, not at which rule matched. Spike's solid
          // attack area on Rock's solid one reports 1 dealt, though Rock's side receives 0 from
          // it.
          if (p & 4) {
            for_a.received_damage = y.damage;
            for_a.matchless_time = std::max(for_a.matchless_time, y.matchless_time);
          }
          if (p & 2) for_a.dealt_damage = x.damage;
          for_b.push_out = push * -1.0;
          for_b.other_kind = ra.kind;
          if (q & 4) {
            for_b.received_damage = x.damage;
            for_b.matchless_time = std::max(for_b.matchless_time, x.matchless_time);
          }
          if (q & 2) for_b.dealt_damage = y.damage;
        }
      }
      // However many areas touched, each side gets exactly one report for the pair.
      if (hit) {
        for_a.other_id = b.id();
        for_b.other_id = a.id();
        out.reports[i].push_back(for_a);
        out.reports[j].push_back(for_b);
      }
    }
    for (const auto& laser : lasers) {
      // A shared group protects only when it is not 0: group 1 is spared by a group 1 laser, group
      // 0 by neither group 0 nor group 1. A laser of group 3 hurts nobody.
      if ((ra.group == laser.group && ra.group != 0 && laser.group != 0) || laser.group == 3) {
        continue;
      }
      const auto end = laser.start + Unit(laser.direction) * double(laser.length);
      for (const auto& area : ra.areas) {
        if (!(area.attribute & 4)) continue;
        // The beam is a segment with thickness: widening the area's radius by half the beam's
        // width reduces the test to circle against line.
        if (CircleSegmentHit(WorldCentre(ra, area), laser.start, end,
                             laser.width / 2 + area.radius)) {
          // Push-out, dealt damage and partner id keep their defaults, since a laser is no
          // character to refer back to.
          HitReport report;
          report.received_damage = laser.damage;
          report.matchless_time = 2;
          report.other_kind = 2;
          out.reports[i].push_back(report);
          // One report per laser, even when several body areas lie in the beam.
          break;
        }
      }
    }
  }
  return out;
}

// Compares in order, not as sets. The size check comes first because the loop indexes both lists;
// if it fails, only this helper returns and the caller goes on to the next character.
void ExpectSameReports(const std::vector<HitReport>& got, const std::vector<HitReport>& want,
                       size_t who) {
  ASSERT_EQ(got.size(), want.size()) << "character " << who;
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].push_out, want[k].push_out) << who << "/" << k;
    EXPECT_EQ(got[k].other_kind, want[k].other_kind) << who << "/" << k;
    EXPECT_EQ(got[k].dealt_damage, want[k].dealt_damage) << who << "/" << k;
    EXPECT_EQ(got[k].received_damage, want[k].received_damage) << who << "/" << k;
    EXPECT_EQ(got[k].other_id, want[k].other_id) << who << "/" << k;
    EXPECT_EQ(got[k].matchless_time, want[k].matchless_time) << who << "/" << k;
  }
}

// Builds each random scene, computes the expected outcome, runs the real pass on the same state
// and compares.
TEST_F(Collision, CrowdedScenesGiveExactlyThePairByPairResults) {
  // A crowd on a short arc of the rim, a larger one spread over the whole rim and high above
  // it, crowds with characters whose areas span the planet, and one with stragglers far out
  // on every side, whose grid is mostly empty.
  struct Shape {
    int count;
    // Characters are spread over angles from 0 to this many degrees.
    double t_span;
    // Upper end of the random heights; the lower end is 190, inside the planet's radius of 200, so
    // some start in the ground.
    double r_high;
    int giant_every;  // 0: no giants
    int far_every;    // 0: nobody far out
  };
  const Shape shapes[] = {
      {120, 40, 240, 0, 0}, {400, 360, 420, 0, 0}, {150, 90, 300, 29, 0}, {300, 90, 300, 0, 13}};
  const std::vector<std::string> sets = {"Body", "Claws", "Fighter", "Rock", "Spike", "Ghost"};
  for (unsigned seed = 1; seed <= 11; ++seed) {
    // Seeds 1 to 9 go three times round the first three shapes; 10 and 11 use the one with
    // stragglers.
    const Shape& shape = shapes[seed <= 9 ? (seed - 1) % 3 : 3];
    // The snapshot of the crowd is shared out over the drawing threads: any number of them
    // gives the same pass.
    const int threads[] = {1, 3, 8};
    // Seeds 1 and 2 use one thread, 3 to 5 three, 6 to 8 eight, and 9 to 11 one again. Each of the
    // first three shapes thus meets each thread count once.
    kit::draw::SetDrawThreads(threads[(seed / 3) % 3]);
    // Seeded by the loop, so a failing seed named in a message can be run again with the same
    // numbers.
    std::mt19937 random(seed);
    auto& manager = CharacterManager::GetInstance();
    manager.Reset();
    LaserManager::GetInstance().Reset();
    std::vector<std::shared_ptr<Probe>> probes;
    for (int i = 0; i < shape.count; ++i) {
      const int kind = std::uniform_int_distribution<int>(0, 3)(random);
      const int group = std::uniform_int_distribution<int>(0, 3)(random);
      const bool giant = shape.giant_every != 0 && i % shape.giant_every == 3;
      // The conditional yields a temporary string in both branches; binding it to a const
      // reference keeps it alive for the rest of the loop body.
      const std::string& set =
          giant ? std::string("Giant") : sets[std::uniform_int_distribution<size_t>(0, 5)(random)];
      const double t = std::uniform_real_distribution<double>(0, shape.t_span)(random);
      double r = std::uniform_real_distribution<double>(190, shape.r_high)(random);
      // Just past the range limit: due for removal, yet close enough to the rim for earlier
      // characters to be tested against it.
      if (i % 17 == 5) r = 800.5;
      // Overrides the 800.5 above when both apply, as for i = 158. The heights are 9000, 9040 or
      // 9080.
      if (shape.far_every != 0 && i % shape.far_every == 2) r = 9000 + 40 * (i % 3);
      auto probe = Make(kind, group, set, t, r);
      probe->rotation = std::uniform_real_distribution<double>(0, 360)(random);
      probe->SetReverse(i % 3 == 0);
      if (i % 23 == 7) {
        probe->SetBelongingPlanet(nullptr);  // keeps its place, off the planet
      }
      probes.push_back(probe);
    }
    for (int k = 0; k < 2; ++k) {
      auto laser = LaserManager::GetInstance().CreateLaser();
      laser->SetBelongingPlanet(planet_);
      laser->t = 10.0 + 15 * k;
      laser->r = 400;
      laser->rotation = 90;
      // Groups 1 and 2, so each beam spares one side and hurts the other.
      laser->set_group(k + 1);
    }
    Join();
    // No full frame runs here, so the lasers are updated by hand, after joining and before their
    // collision records are read.
    for (auto& laser : LaserManager::GetInstance().active()) laser->Update();

    // A copy of the list, not a reference: it keeps removed characters alive and the indices
    // steady after EndFrame below.
    const auto all = manager.characters();
    const Expected want = ReferencePass(all, LaserManager::GetInstance().GetCollisionRecords());
    manager.CollisionPass();
    EXPECT_EQ(manager.tested_pairs(), want.tested) << "seed " << seed;
    int hits = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      // The cast holds because the manager was reset and only Make has added characters since.
      auto* probe = static_cast<Probe*>(all[i].get());
      ExpectSameReports(probe->reports, want.reports[i], i);
      hits += static_cast<int>(probe->reports.size());
      ASSERT_EQ(probe->contacts.size(), want.contacts[i].size()) << i;
      for (size_t k = 0; k < probe->contacts.size(); ++k) {
        EXPECT_EQ(probe->contacts[k].t, want.contacts[i][k].t);
        EXPECT_EQ(probe->contacts[k].r, want.contacts[i][k].r);
        EXPECT_EQ(probe->contacts[k].damage, 0);
      }
    }
    // Guards against a scene in which nothing touches, where the comparisons would pass on empty
    // lists. A touching pair counts as two.
    EXPECT_GT(hits, 30) << "the scene should be crowded";
    manager.EndFrame();
    // Checks both directions: those out of range are gone and nobody else is.
    for (size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(manager.Find(all[i]->id()) == nullptr, want.removed[i]) << i;
    }
  }
  kit::draw::SetDrawThreads(0);
}

// Everybody stands on the same spot with the same set, so geometry never decides; only kind and
// group do.
TEST_F(Collision, SidesAndTheTableDecideWhoMeets) {
  auto& manager = CharacterManager::GetInstance();
  auto player = Make(CharacterBase::kPlayer, 1, "Fighter", 30, 230);
  auto own_shot = Make(CharacterBase::kBullet, 1, "Fighter", 30, 230);
  auto enemy = Make(CharacterBase::kEnemy, 2, "Fighter", 30, 230);
  auto other_enemy = Make(CharacterBase::kEnemy, 5, "Fighter", 30, 230);
  auto enemy_shot = Make(CharacterBase::kBullet, 2, "Fighter", 30, 230);
  auto item = Make(CharacterBase::kItem, 0, "Fighter", 30, 230);
  auto outsider = Make(CharacterBase::kPlayer, 3, "Fighter", 30, 230);
  Join();
  manager.CollisionPass();
  // Partner ids in report order, which follows registration; the expected lists below rely on
  // that.
  const auto partners = [](const Probe& probe) {
    std::vector<int> ids;
    for (const auto& report : probe.reports) ids.push_back(report.other_id);
    return ids;
  };
  // The player meets the enemies, the enemy's shot and the item, not its own shot.
  EXPECT_EQ(partners(*player),
            (std::vector<int>{enemy->id(), other_enemy->id(), enemy_shot->id(), item->id()}));
  // Enemies meet the player's shot but never each other (even of other groups), shots of their
  // own group or items; a shot of group 2 does hit an enemy of another group.
  EXPECT_EQ(partners(*enemy), (std::vector<int>{player->id(), own_shot->id()}));
  EXPECT_EQ(partners(*other_enemy),
            (std::vector<int>{player->id(), own_shot->id(), enemy_shot->id()}));
  EXPECT_EQ(partners(*enemy_shot), (std::vector<int>{player->id(), other_enemy->id()}));
  EXPECT_EQ(partners(*item), (std::vector<int>{player->id()}));
  EXPECT_TRUE(outsider->reports.empty()) << "group 3 meets nothing";
  // The player 4, its shot 2, the other enemy 1: each pair counted once.
  EXPECT_EQ(manager.tested_pairs(), 7);

  // The first report is the player's, being registered first. Both Fighter areas attack and can be
  // hurt, so damage 2 appears in both directions.
  const HitReport& hit = enemy->reports[0];
  EXPECT_EQ(hit.other_kind, CharacterBase::kPlayer);
  EXPECT_EQ(hit.received_damage, 2);
  EXPECT_EQ(hit.dealt_damage, 2);
  EXPECT_EQ(hit.matchless_time, 10);

  EXPECT_TRUE(manager.CanCollide(CharacterBase::kItem, CharacterBase::kPlayer));
  EXPECT_FALSE(manager.CanCollide(CharacterBase::kItem, CharacterBase::kEnemy));
  // A kind outside the table throws instead of answering false; ADD_FAILURE catches the case where
  // nothing is thrown.
  try {
    manager.CanCollide(0, 4);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "指定されたキーが存在しません。");
  }
}

// Both claw areas, centred 5 to either side with radius 8, overlap the body circle of radius 10,
// so two area pairs feed a single report. The damages 3 and 5 are not added up.
TEST_F(Collision, TwoAttackAreasOnOneBodyKeepTheLastDamageAndTheLongestInvincibility) {
  auto victim = Make(CharacterBase::kPlayer, 1, "Body", 50, 230);
  auto claws = Make(CharacterBase::kEnemy, 2, "Claws", 50, 230);
  Join();
  CharacterManager::GetInstance().CollisionPass();
  ASSERT_EQ(victim->reports.size(), 1u);
  EXPECT_EQ(victim->reports[0].received_damage, 5) << "the later pair overwrites";
  EXPECT_EQ(victim->reports[0].matchless_time, 50) << "the larger of 50 and 20";
  EXPECT_EQ(victim->reports[0].other_id, claws->id());
  ASSERT_EQ(claws->reports.size(), 1u);
  EXPECT_EQ(claws->reports[0].dealt_damage, 5);
  EXPECT_EQ(claws->reports[0].received_damage, 0);
  // Push-outs point away from each other.
  EXPECT_EQ(victim->reports[0].push_out, claws->reports[0].push_out * -1.0);
}

TEST_F(Collision, OutOfRangeCharactersAreDroppedButCanStillBeHitByEarlierOnes) {
  auto& manager = CharacterManager::GetInstance();
  // Left its planet's range, standing in the rim and touching an enemy registered after it.
  auto gone = Make(CharacterBase::kPlayer, 1, "Body", 0, 800.5);
  auto after = Make(CharacterBase::kEnemy, 2, "Fighter", 0, 800.5);
  Join();
  manager.CollisionPass();
  EXPECT_TRUE(gone->reports.empty()) << "its own tests are skipped";
  EXPECT_TRUE(after->reports.empty());
  EXPECT_TRUE(gone->contacts.empty());
  manager.EndFrame();
  EXPECT_EQ(manager.Find(gone->id()), nullptr);
  EXPECT_EQ(manager.Find(after->id()), nullptr);

  // In range at 790 and registered first, so its turn comes and finds the leaving one: 10.5 apart
  // against radii of 12 + 10.
  auto before = Make(CharacterBase::kEnemy, 2, "Fighter", 0, 790);
  auto leaving = Make(CharacterBase::kPlayer, 1, "Body", 0, 800.5);
  Join();
  manager.CollisionPass();
  EXPECT_EQ(before->reports.size(), 1u);
  EXPECT_EQ(leaving->reports.size(), 1u) << "as the partner of one before it";
  manager.EndFrame();
  EXPECT_NE(manager.Find(before->id()), nullptr);
  EXPECT_EQ(manager.Find(leaving->id()), nullptr);
}

TEST_F(Collision, FeetInTheRimGiveAGroundContact) {
  // The lowest foot decides: y 8 + radius 4 is below the solid area; x 2 shifts the contact
  // angle by 2 * 2 / 4^2 degrees.
  auto spike = Make(CharacterBase::kEnemy, 2, "Spike", 100, 205);
  auto flying = Make(CharacterBase::kEnemy, 2, "Spike", 100, 300);
  Join();
  CharacterManager::GetInstance().CollisionPass();
  ASSERT_EQ(spike->contacts.size(), 1u);
  EXPECT_NEAR(spike->contacts[0].t, 100.25, 1e-9);
  EXPECT_NEAR(spike->contacts[0].r, 8 + kPlanetRadius + 4, 1e-9);
  EXPECT_TRUE(flying->contacts.empty());
}

TEST_F(Collision, LasersHurtBodiesOfOtherSides) {
  auto laser = LaserManager::GetInstance().CreateLaser();
  laser->SetBelongingPlanet(planet_);
  laser->t = 0;
  laser->r = 400;
  laser->rotation = 90;  // straight down to the rim
  laser->set_group(2);
  auto player = Make(CharacterBase::kPlayer, 1, "Body", 0, 260);
  // Half a degree at height 300 is about 2.6 sideways, within the body's radius of 10; the 20
  // degrees of `beside` at 260 are about 89.
  auto item = Make(CharacterBase::kItem, 0, "Body", 0.5, 300);
  auto enemy = Make(CharacterBase::kEnemy, 2, "Body", 0, 320);
  auto beside = Make(CharacterBase::kPlayer, 1, "Body", 20, 260);
  // The heights along the beam keep the characters from touching one another, so the reports come
  // from the laser alone.
  auto claws = Make(CharacterBase::kPlayer, 1, "Claws", 0, 340);
  Join();
  laser->Update();
  CharacterManager::GetInstance().CollisionPass();
  ASSERT_EQ(player->reports.size(), 1u);
  const HitReport& hit = player->reports[0];
  EXPECT_EQ(hit.received_damage, 1);
  EXPECT_EQ(hit.matchless_time, 2);
  EXPECT_EQ(hit.dealt_damage, 0);
  EXPECT_EQ(hit.other_kind, 2);
  EXPECT_EQ(hit.other_id, -1);
  EXPECT_EQ(item->reports.size(), 1u) << "group 0 is hurt by any laser";
  EXPECT_TRUE(enemy->reports.empty()) << "its own side";
  EXPECT_TRUE(beside->reports.empty());
  EXPECT_TRUE(claws->reports.empty()) << "only body areas are hurt";
}

TEST_F(Collision, RegistrationIdsAndRemovalRequests) {
  auto& manager = CharacterManager::GetInstance();
  auto first = std::make_shared<Probe>(0, 1, "Body");
  auto second = std::make_shared<Probe>(0, 1, "Body");
  ASSERT_EQ(manager.Register(first), 0);
  ASSERT_EQ(manager.Register(second), 0);
  // Ids are handed out in sequence at registration, before the character joins the list.
  EXPECT_EQ(second->id(), first->id() + 1);
  EXPECT_EQ(manager.Register(first), -1) << "already held";
  EXPECT_EQ(manager.Register(nullptr), -1);
  EXPECT_TRUE(manager.characters().empty()) << "they join at the end of the frame";
  manager.UpdateAll();
  manager.EndFrame();
  EXPECT_EQ(manager.characters().size(), 2u);

  EXPECT_EQ(manager.RequestRemove(first->id()), 0);
  // Asking again while the removal is pending still succeeds; an unknown id, or one already
  // removed, gives -1.
  EXPECT_EQ(manager.RequestRemove(first->id()), 0);
  EXPECT_EQ(manager.RequestRemove(12345), -1);
  EXPECT_NE(manager.Find(first->id()), nullptr) << "still there until the end of the frame";
  manager.EndFrame();
  EXPECT_EQ(manager.Find(first->id()), nullptr);
  ASSERT_EQ(manager.characters().size(), 1u);
  EXPECT_EQ(manager.characters()[0], second);
  EXPECT_EQ(manager.RequestRemove(first->id()), -1);

  // A character made and dropped within one frame never joins.
  auto brief = std::make_shared<Probe>(0, 1, "Body");
  manager.Register(brief);
  // The request also finds characters that are still waiting to join.
  EXPECT_EQ(manager.RequestRemove(brief->id()), 0);
  manager.EndFrame();
  EXPECT_EQ(manager.Find(brief->id()), nullptr);
  EXPECT_EQ(manager.characters().size(), 1u);

  // Unlike a removal request, Reset takes effect at once, without an EndFrame.
  manager.Reset();
  EXPECT_TRUE(manager.characters().empty());
  EXPECT_EQ(manager.Find(second->id()), nullptr);
}

TEST_F(Collision, CreationGoesThroughTheCreatorOfTheCategory) {
  class ProbeCreator : public CharacterFactory::Creator {
   public:
    // Each id stands for one outcome: "Broken" fails in Init, "NoSet" names an action set that was
    // not registered, "Crab" works and the rest give null. Failing may be named ahead of its
    // definition because member bodies are compiled with the class complete.
    std::shared_ptr<CharacterBase> Create(const std::string& init_id) override {
      if (init_id == "Broken") return std::make_shared<Failing>();
      if (init_id == "NoSet") return std::make_shared<Probe>(1, 2, "Missing");
      if (init_id != "Crab") return nullptr;
      return std::make_shared<Probe>(1, 2, "Body");
    }
    // True for "Crab" alone, yet "Broken" below still gets as far as Init: Create does not depend
    // on this answer.
    bool Has(const std::string& init_id) override { return init_id == "Crab"; }

   private:
    class Failing : public Probe {
     public:
      Failing() : Probe(1, 2, "Body") {}
      int Init() override { return -1; }
    };
  };
  logging::Capture log;
  auto& manager = CharacterManager::GetInstance();
  CharacterFactory::GetInstance().SetCreator(CharacterBase::kEnemy,
                                             std::make_unique<ProbeCreator>());
  auto crab = manager.CreateAndRegister(CharacterBase::kEnemy, "Crab");
  ASSERT_NE(crab, nullptr);
  EXPECT_GE(crab->id(), 0);
  auto loose = manager.Create(CharacterBase::kEnemy, "Crab");
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->id(), -1) << "Create does not register";

  EXPECT_EQ(manager.Create(CharacterBase::kEnemy, "Whale"), nullptr);
  EXPECT_TRUE(
      log.Contains("CharacterManager:キャラクタの作成に失敗しました。:ca=1,init_id=Whale\n"));
  EXPECT_EQ(manager.Create(CharacterBase::kEnemy, "Broken"), nullptr);
  EXPECT_TRUE(
      log.Contains("CharacterManager:キャラクタの初期化に失敗しました。:ca=1,init_id=Broken\n"));
  // A missing action set must end as null with a log line, not as an exception that reaches the
  // caller.
  EXPECT_EQ(manager.Create(CharacterBase::kEnemy, "NoSet"), nullptr);
  EXPECT_TRUE(log.Contains("ActionDataAdmin::GetActionData()"));
  EXPECT_EQ(manager.Create(CharacterBase::kPlayer, "Player"), nullptr)
      << "no creator for the category";
  // A category outside the known kinds gives null here, while CanCollide throws for one.
  EXPECT_EQ(manager.Create(9, "Crab"), nullptr);

  // Init is not called on this one, in contrast to the shared instance set up by the fixture. It
  // still accepts registrations but neither creates nor removes.
  CharacterManager inactive;
  EXPECT_EQ(inactive.Create(CharacterBase::kEnemy, "Crab"), nullptr);
  EXPECT_EQ(inactive.Register(std::make_shared<Probe>(0, 1, "Body")), 0);
  EXPECT_EQ(inactive.RequestRemove(0), -1) << "only an active manager removes";
}

}  // namespace
