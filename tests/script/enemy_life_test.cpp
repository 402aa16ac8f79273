// The life of an enemy in the game's frame: released by its wave, moved by its mover, landing
// and blowing up against the rim, or shot down and leaving energy behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/log.h"
#include "mover_world.h"
#include "world/bullet.h"
#include "world/droped_energy_ball.h"
#include "world/planet.h"

namespace {

using character_test::Probe;
using mover_test::MoverWorld;

class EnemyLife : public MoverWorld {
 protected:
  // Frames until `done` holds, at most `limit`; -1 when it never did.
  template <typename Done>
  int FramesUntil(Done&& done, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frame();
      if (done()) return frame;
    }
    return -1;
  }
  int EnergyDropped() const {
    int total = 0;
    for (const auto& item : OfKind(CharacterBase::kItem)) {
      total += std::static_pointer_cast<DropedEnergyBall>(item)->value();
    }
    return total;
  }
};

TEST_F(EnemyLife, AWaveEnemyLandsCountsDownAndBlowsADentIntoTheRim) {
  logging::Capture log;
  ASSERT_EQ(generator().SetEnemyGeneration(0), 0);
  ASSERT_EQ(generator().StartEnemyGeneration(), 0);
  Frame();  // the wave's first frame releases the enemy of spawn frame 0
  auto enemies = OfKind(CharacterBase::kEnemy);
  ASSERT_EQ(enemies.size(), 1u);
  auto enemy = std::static_pointer_cast<Enemy>(enemies[0]);
  const int mover = enemy->mover_id();
  ASSERT_GE(mover, 0);
  EXPECT_TRUE(IsNil("Runs")) << "the mover is made with the enemy but not yet run";
  EXPECT_TRUE(log.Contains("EnemyGenerator 敵の生成が終了しました。\n"));
  Frame();
  EXPECT_EQ(Number("Runs"), 1) << "its first step comes in the frame after the release";

  const int fall = FramesUntil([&] { return enemy->armed(); }, 100);
  ASSERT_GT(fall, 0) << "the lander never landed";
  EXPECT_TRUE(Sounds().empty());

  // The frame of "Landed" counts as the first of 181 updates; the last one blows up.
  const double rim_before = planet_->GetRadius(90);
  int alerts_before_blast = 0;
  for (int update = 2; update <= 180; ++update) {
    Frame();
    ASSERT_EQ(OfKind(CharacterBase::kEnemy).size(), 1u) << update;
    if (update == 93) alerts_before_blast = Played("ExplosionAlert");
  }
  EXPECT_EQ(alerts_before_blast, 1) << "the alarm starts 88 updates before the end";
  EXPECT_EQ(Played("Explosion"), 0);
  Frame();
  EXPECT_EQ(Played("Explosion"), 1);
  // 88, 84, ..., 4 and the blast's own 0.
  EXPECT_EQ(Played("ExplosionAlert"), 23);
  EXPECT_TRUE(OfKind(CharacterBase::kEnemy).empty());
  EXPECT_LT(planet_->GetRadius(90), rim_before - 10) << "the blast dents the rim hard";
  EXPECT_EQ(EffectNames().back(), "Explosion");
  EXPECT_EQ(WaveCounters::GetInstance().GetWaveExploded(), 1);
  EXPECT_EQ(WaveCounters::GetInstance().GetWaveDefeated(), 0);
  EXPECT_EQ(Deleted(), std::vector<int>{mover});
  EXPECT_EQ(EnergyDropped(), 0) << "a blast leaves no energy";
  EXPECT_EQ(Played("EnemyDead"), 0);
}

TEST_F(EnemyLife, AnEnemyShotDownInTheAirDropsEnergySevenfoldWhenArmed) {
  struct Case {
    bool armed;
    int energy;
  };
  for (const Case c : {Case{false, 100}, Case{true, 700}}) {
    SCOPED_TRACE(c.armed ? "armed" : "not armed");
    WaveCounters::GetInstance().ResetWaveCounters();
    kit::test::ClearSoundLog();
    auto player = Put(std::make_shared<Probe>(CharacterBase::kPlayer, 1, "Enemy"), 0, 400);
    auto enemy = MakeEnemy("Hoverer", 90, 300);
    enemy->SetTarget(player);
    const int mover = enemy->mover_id();
    Join();
    SetGlobal("e", enemy);
    if (c.armed) {
      ASSERT_EQ(Run("e:Landed()"), "");
    }
    // Child bullets end with their enemy.
    ASSERT_EQ(Run("Own = e:FireBullet('EnemyShot', 90, 0, 1)"), "");
    // A still shot of the player's side right on the enemy.
    auto shooter = std::make_shared<Probe>(CharacterBase::kPlayer, 1, "Enemy");
    shooter->SetBelongingPlanet(planet_);
    shooter->t = 90;
    shooter->r = 300;
    ASSERT_NE(FireBullet(*shooter, "EnemyShot", 90, 0, 1, 0), nullptr);
    Join();
    Frame();  // the hit: 10 damage on 10 HP, in the air, so straight to the dead state
    EXPECT_EQ(enemy->state(), Character::kDead);
    Frame();  // the dead update
    EXPECT_EQ(WaveCounters::GetInstance().GetWaveScore(), c.energy);
    EXPECT_EQ(WaveCounters::GetInstance().GetWaveDefeated(), 1);
    EXPECT_EQ(Played("EnemyDead"), 1);
    EXPECT_EQ(enemy->mover_id(), -1);
    EXPECT_EQ(Deleted().back(), mover);
    EXPECT_EQ(enemy->child_count(), 0u);
    EXPECT_TRUE(OfKind(CharacterBase::kEnemy).empty());
    EXPECT_EQ(EnergyDropped(), c.energy);
    EXPECT_EQ(EffectNames().back(), "Die1");
    CharacterManager::GetInstance().Reset();
  }
}

TEST_F(EnemyLife, OnTheGroundABlowFirstPassesThroughTheDamagedState) {
  auto enemy = MakeEnemy("Stander", 90, 215);
  Join();
  Frame();
  ASSERT_TRUE(enemy->ground());
  enemy->Damage(3);
  EXPECT_EQ(enemy->state(), Character::kDamaged);
  enemy->Damage(7);
  EXPECT_EQ(enemy->state(), Character::kDamaged) << "even the last hit point";
  Frame();
  EXPECT_EQ(enemy->state(), Character::kDead);
}

}  // namespace
