/*
 * Checks the player's rules frame by frame in a small made-up world: walking, jumping, shooting,
 * levels, barrier, damage, squat, healing and clones. Most tests take a settled player from
 * MakePlayer, hold keys with Step, then read the player, the registered characters, the sound log
 * and the wave counters. Experience ties the rules together: it sets the level, the level sets
 * shot power and costs, and the barrier, healing and clones spend it. The expected numbers count
 * frames exactly, so an added or removed Step shifts what comes after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/cheat_detected.h"
#include "base/log.h"
#include "world/player_b.h"
#include "world/player_clone.h"
#include "world/player_fixture.h"

namespace {

using player_test::kAttack;
using player_test::PlayerWorld;

constexpr double kEps = 1e-9;

// Stands where it is put and hurts what it touches: 10 damage, 60 frames of invincibility.
class Striker : public Character {
 public:
  // Group 2 is opposed to the player's group 1, and the name matches the action set that SetUp
  // adds.
  Striker() : Character(1000, 60, 2, "Striker", 1.0) { set_kind(kEnemy); }
};

class PlayerTest : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    // One attack circle of radius 8 at the centre. The base SetUp has to run first, as it prepares
    // the world and the action data.
    character_test::AddActionSet("Striker", {"idol"}, {{kAttack, 0, 0, 8, 10, 60}});
  }
  // Takes over the angle and radius of `where`, so the attack circle lies over the player's body
  // circle, which is 2 below the centre with radius 12.
  std::shared_ptr<Striker> StrikerAt(const Object& where) {
    auto striker = Put(std::make_shared<Striker>(), where.t, where.r);
    Join();
    return striker;
  }
  // The registered bullets that are not in `before`.
  std::vector<std::shared_ptr<CharacterBase>> NewBullets(
      const std::set<CharacterBase*>& before) const {
    std::vector<std::shared_ptr<CharacterBase>> fresh;
    for (const auto& bullet : OfKind(CharacterBase::kBullet)) {
      if (before.count(bullet.get()) == 0) fresh.push_back(bullet);
    }
    return fresh;
  }
  // The pointers serve only for comparison and must not be followed: the set keeps no bullet
  // alive, and some may be gone by the time NewBullets looks.
  static std::set<CharacterBase*> Bullets() {
    std::set<CharacterBase*> all;
    for (const auto& bullet : OfKind(CharacterBase::kBullet)) all.insert(bullet.get());
    return all;
  }
  // Callers pass vr and then vh, so 90 points straight away from the planet, 0 along the rim to
  // the right and 180 to the left.
  static double Degrees(double y, double x) { return std::atan2(y, x) * 180.0 / M_PI; }
};

TEST_F(PlayerTest, CreatorsMakeThePlayerAndTheBallFromTheirBuiltInRecords) {
  // The capture has to exist before Init, or the start messages checked below would be missed.
  logging::Capture log;
  PlayerCreator players;
  EXPECT_EQ(players.Create("Player"), nullptr) << "no record before Init";
  EXPECT_EQ(players.Init(), 0);
  EXPECT_TRUE(log.Contains("PlayerCreatorを初期化しました。\n"));
  EXPECT_TRUE(players.Has("Player"));
  EXPECT_FALSE(players.Has("PlayerClone"));
  EXPECT_EQ(players.Create("Enemy"), nullptr);
  auto player = std::dynamic_pointer_cast<PlayerB>(players.Create("Player"));
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->max_hp(), 100);
  EXPECT_EQ(player->matchless_time(), 60);
  EXPECT_EQ(player->friction(), 2.0);
  EXPECT_EQ(player->max_speed(), 5.0);
  EXPECT_EQ(player->group(), 1);
  EXPECT_EQ(player->kind(), CharacterBase::kPlayer);

  ItemCreator items;
  EXPECT_EQ(items.Create("DropedEnergyBall"), nullptr);
  EXPECT_EQ(items.Init(), 0);
  EXPECT_TRUE(log.Contains("ItemCreatorを初期化しました。\n"));
  EXPECT_EQ(items.Create("Coin"), nullptr);
  auto ball = items.Create("DropedEnergyBall");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->kind(), CharacterBase::kItem);
  EXPECT_EQ(ball->group(), 0);

  // The factory installs both creators; the character manager makes an initialised player.
  CharacterFactory::GetInstance().Init();
  EXPECT_NE(dynamic_cast<PlayerCreator*>(CharacterFactory::GetInstance().GetCreator(0)), nullptr);
  EXPECT_NE(dynamic_cast<ItemCreator*>(CharacterFactory::GetInstance().GetCreator(3)), nullptr);
  // Unlike the bare creator above, this call yields a player that is ready for play, so its state,
  // action and level values can be checked.
  auto made = std::dynamic_pointer_cast<PlayerB>(
      CharacterManager::GetInstance().CreateAndRegister(0, "Player"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->state_name(), "normal");
  EXPECT_EQ(ActionName(*made), "idol");
  EXPECT_EQ(made->level(), 1);
  EXPECT_EQ(made->exp(), 0);
  EXPECT_EQ(made->shot_interval(), 7);
}

TEST_F(PlayerTest, WalkingSpeedsUpToTheTopSpeedAndFrictionStopsIt) {
  auto player = MakePlayer();
  const double t0 = player->t;
  // At level 1 the push is 1/30 + 0.3 = 1/3 a frame, so the top speed of 5 is reached on frame 15;
  // frame 16 shows that it holds.
  for (int i = 1; i <= 16; ++i) {
    Step(player, Player::kRight);
    EXPECT_NEAR(player->vh, std::min(i / 3.0, 5.0), kEps) << "frame " << i;
    EXPECT_LE(player->vh, 5.0);
    EXPECT_TRUE(player->ground());
  }
  EXPECT_EQ(player->vh, 5.0);
  EXPECT_FALSE(player->reverse());
  EXPECT_GT(player->t, t0);

  // Let go: 0.2 less a frame (friction 2 on a planet of friction 1), stopping at 0.1 or less.
  int frames = 0;
  // From 5.0, 24 frames leave 0.2 and the 25th brings the speed to about 0, where it snaps to
  // exactly 0. The limit of 100 keeps a broken friction from hanging the test.
  while (player->vh != 0 && frames < 100) {
    const double before = player->vh;
    Step(player, 0);
    ++frames;
    // The stopping frame is left out, since the snap to 0 may take off a little more or less than
    // 0.2.
    if (player->vh != 0) {
      EXPECT_NEAR(before - player->vh, 0.2, kEps);
    }
  }
  EXPECT_EQ(frames, 25);

  Step(player, Player::kLeft);
  EXPECT_NEAR(player->vh, -1 / 3.0, kEps);
  EXPECT_TRUE(player->reverse());
  // The speed stays at -1/3, so with both keys down neither the push nor friction changes it.
  Step(player, Player::kLeft | Player::kRight);
  EXPECT_NEAR(player->vh, -1 / 3.0, kEps) << "both keys cancel out";
  EXPECT_FALSE(player->reverse()) << "the later key decides the facing";
}

TEST_F(PlayerTest, AHeldShotFiresEverySeventhFrameAtLevelOne) {
  auto player = MakePlayer();
  std::vector<int> volleys;
  for (int frame = 1; frame <= 30; ++frame) {
    // A volley is recognised by its sound, because bullets already in flight would confuse a count
    // of characters.
    const int before = Played("PlayerShoot");
    Step(player, Player::kShot);
    if (Played("PlayerShoot") > before) volleys.push_back(frame);
  }
  // The first shot waits the full interval too; a fifth would come on frame 35, after the loop has
  // ended.
  EXPECT_EQ(volleys, (std::vector<int>{7, 14, 21, 28}));
  EXPECT_EQ(WaveCounters::GetInstance().GetWaveShots(), 4);
  const auto bullets = OfKind(CharacterBase::kBullet);
  ASSERT_FALSE(bullets.empty());
  EXPECT_EQ(bullets[0]->group(), 1) << "the player's side";
}

TEST_F(PlayerTest, TheFanWidensWithTheLevel) {
  struct Case {
    int level;
    std::vector<double> angles;  // widest first
    int speed;
    double damage;
  };
  // The levels sit on both sides of each change in the fan: 9 and 10, 19 and 20, 29 and 30. The
  // speeds fit 10 + 0.4 a level, cut to a whole number: level 19 gives 17.6, so 17.
  const Case cases[] = {
      {1, {90}, 10, 1.0},
      {9, {90}, 13, 1.0},
      {10, {92, 88}, 14, 1.0},
      {19, {92, 88}, 17, 2.0},
      {20, {95, 90, 85}, 18, 2.0},
      {29, {95, 90, 85}, 21, 2.0},
      {30, {100, 95, 90, 85, 80}, 22, 2.0},
      {46, {100, 95, 90, 85, 80}, 28, 3.0},
  };
  auto player = MakePlayer();
  int shots = 0;
  for (const Case& c : cases) {
    player->SetLevel(c.level);
    const auto before = Bullets();
    const int volleys = Played("PlayerShoot");
    // How much of the interval is left over from the previous case varies, so the key is held
    // until a volley sounds, ten frames at most. Stopping on that very frame means the bullets
    // still have their starting velocity.
    for (int i = 0; i < 10 && Played("PlayerShoot") == volleys; ++i) Step(player, Player::kShot);
    ASSERT_EQ(Played("PlayerShoot"), volleys + 1) << "level " << c.level;
    const auto fresh = NewBullets(before);
    ASSERT_EQ(fresh.size(), c.angles.size()) << "level " << c.level;
    std::vector<double> angles;
    for (const auto& bullet : fresh) {
      // Fired standing on the rim: the bullet's velocity is its own.
      angles.push_back(Degrees(bullet->vr, bullet->vh));
      EXPECT_NEAR(std::hypot(bullet->vr, bullet->vh), c.speed, kEps) << "level " << c.level;
      EXPECT_EQ(bullet->damage_factor(), c.damage) << "level " << c.level;
    }
    // Sorting through reverse iterators gives descending order, which matches the table's widest
    // first.
    std::sort(angles.rbegin(), angles.rend());
    for (size_t i = 0; i < angles.size(); ++i) {
      EXPECT_NEAR(angles[i], c.angles[i], 1e-9) << "level " << c.level;
    }
    // The wave counter counts bullets, not volleys: the cases add up to 1+1+2+2+3+3+5+5 = 22.
    shots += static_cast<int>(c.angles.size());
  }
  EXPECT_EQ(WaveCounters::GetInstance().GetWaveShots(), shots);
}

TEST_F(PlayerTest, LevelSetsEveryParameter) {
  struct Case {
    int level;
    int interval;
    int speed;  // also the side shots' life
    double damage;
    double side_damage;
    double acceleration;
    int jump_hold;
    double heal;
    double barrier;
  };
  // Heal cost is a thirtieth of the experience between this level and the next, and barrier cost
  // an eight-hundredth. Level 2 runs from 600 to 1600, which gives 1000/30 and 1.25. The interval
  // is 7 less one for every five full levels and is not held at 0, hence -1 at level 40.
  const Case cases[] = {
      {1, 7, 10, 1, 1, 1 / 30.0 + 0.3, 15, 20, 0.75},
      {2, 7, 10, 1, 1, 2 / 30.0 + 0.3, 15, 1000 / 30.0, 1.25},
      {10, 5, 14, 1, 1, 10 / 30.0 + 0.3, 17, 140, 5.25},
      {11, 5, 14, 1, 2, 11 / 30.0 + 0.3, 18, 4600 / 30.0, 5.75},
      {16, 4, 16, 2, 2, 16 / 30.0 + 0.3, 19, 6600 / 30.0, 8.25},
      {30, 1, 22, 2, 3, 1.3, 23, 12200 / 30.0, 15.25},
      {40, -1, 26, 3, 4, 40 / 30.0 + 0.3, 26, 16200 / 30.0, 20.25},
  };
  auto player = MakePlayer();
  for (const Case& c : cases) {
    player->SetLevel(c.level);
    EXPECT_EQ(player->shot_interval(), c.interval) << c.level;
    EXPECT_EQ(player->bullet_speed(), c.speed) << c.level;
    EXPECT_EQ(player->hshot_life(), c.speed) << c.level;
    EXPECT_EQ(player->shot_damage_factor(), c.damage) << c.level;
    EXPECT_EQ(player->hshot_damage_factor(), c.side_damage) << c.level;
    EXPECT_NEAR(player->acceleration(), c.acceleration, kEps) << c.level;
    EXPECT_EQ(player->jump_hold_limit(), c.jump_hold) << c.level;
    EXPECT_NEAR(player->heal_cost(), c.heal, kEps) << c.level;
    EXPECT_NEAR(player->barrier_cost(), c.barrier, kEps) << c.level;
  }
}

TEST_F(PlayerTest, LevelFollowsExperienceBothWays) {
  auto player = MakePlayer();
  struct Case {
    int exp;
    int level;
  };
  // Level L begins at 200 x (L x L - 1) experience: 600 for level 2, 1600 for 3, 19800 for 10. The
  // cases stand on a threshold or one below it, and the last ones lead back down.
  const Case cases[] = {{599, 1},    {600, 2},     {1599, 2},    {1600, 3}, {3000, 4}, {19799, 9},
                        {19800, 10}, {179799, 29}, {179800, 30}, {599, 1},  {600, 2},  {0, 1}};
  for (const Case& c : cases) {
    kit::test::ClearSoundLog();
    const int before = player->level();
    // AddExp takes a difference, so the step to the wanted total is negative where the table
    // falls.
    player->AddExp(c.exp - player->exp());
    EXPECT_EQ(player->exp(), c.exp);
    EXPECT_EQ(player->level(), c.level) << c.exp;
    // One call gives one sound however many levels it climbs, as from 4 to 9 or from 10 to 29.
    EXPECT_EQ(Played("PLevelUp"), c.level > before ? 1 : 0) << "a rise sounds, a fall does not";
  }
  player->AddExp(300);
  player->AddExp(-1000);
  EXPECT_EQ(player->exp(), 0) << "never below 0";
  EXPECT_EQ(player->level(), 1);
  EXPECT_EQ(player->shot_interval(), 7) << "the parameters follow the level down";

  // The message truncates; a gain too large to hold stops at the top instead of wrapping.
  EXPECT_TRUE(player->ReceiveMessage("AddExp", 600.9));
  EXPECT_EQ(player->exp(), 600);
  // Truncation goes towards zero, so -0.9 takes nothing away; rounding down would have cost a
  // point.
  EXPECT_TRUE(player->ReceiveMessage("AddExp", -0.9));
  EXPECT_EQ(player->exp(), 600);
  EXPECT_TRUE(player->ReceiveMessage("AddExp", 1e12));
  // This is the largest 32-bit signed value. The next AddExp shows that a sum beyond it also stays
  // there.
  EXPECT_EQ(player->exp(), 2147483647);
  player->AddExp(2147483647);
  EXPECT_EQ(player->exp(), 2147483647);
  // A message the player does not handle is answered with false.
  EXPECT_FALSE(player->ReceiveMessage("Heal", 1));
  EXPECT_FALSE(player->muteki());
  EXPECT_TRUE(player->ReceiveMessage("Muteki", 0));
  EXPECT_TRUE(player->muteki());
}

TEST_F(PlayerTest, ExperienceChangedFromOutsideIsDetected) {
  auto player = MakePlayer();
  player->AddExp(700);
  // Writes the stored value directly instead of going through AddExp. After that, both reading and
  // adding must throw, so a changed value is never built upon.
  player->ExpHolderForTests().RawForTests() = 999999;
  EXPECT_THROW(player->exp(), cheat_detected);
  EXPECT_THROW(player->AddExp(1), cheat_detected);
}

TEST_F(PlayerTest, AHeldJumpSuspendsGravityForTheHoldLimit) {
  auto player = MakePlayer();
  Step(player, Player::kJump);
  EXPECT_EQ(player->vr, 5.0);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PlayerJump"});
  int suspended = 0;
  // The loop also counts the first frame that falls, which is why one is taken off below. That
  // frame loses the usual 0.2, from 5.0 to 4.8.
  while (player->vr == 5.0 && suspended < 100) {
    Step(player, Player::kJump);
    ++suspended;
  }
  EXPECT_EQ(suspended - 1, 15) << "the frame after the last suspended one falls";
  EXPECT_NEAR(player->vr, 4.8, kEps);
  EXPECT_EQ(player->jump_hold_counter(), 15);
  // Jump is still held, but its limit is used up, so gravity acts; halved, it takes 0.1.
  Step(player, Player::kJump | Player::kSlowFall);
  EXPECT_NEAR(player->vr, 4.7, kEps) << "Up halves gravity";
  // With Up released gravity is back to 0.2. The push is half of the 1/3 used on the ground.
  Step(player, Player::kRight);
  EXPECT_NEAR(player->vh, 1 / 6.0, kEps) << "half the push in the air";
  EXPECT_NEAR(player->vr, 4.5, kEps);
  EXPECT_EQ(Played("PlayerJump"), 1) << "no second jump in the air";

  // A tap jumps lower: gravity is back as soon as the key is up.
  int frames = 0;
  while (!player->ground() && frames < 300) {
    Step(player, 0);
    ++frames;
  }
  ASSERT_TRUE(player->ground());
  // The key is down for one frame only, so the speed drops to 4.8 on the next, where a held jump
  // would still be at 5.0.
  Step(player, Player::kJump);
  Step(player, 0);
  EXPECT_NEAR(player->vr, 4.8, kEps);
}

TEST_F(PlayerTest, TheSideShotFiresBothWaysAlongTheRimForOneFrame) {
  auto player = MakePlayer();
  // At level 11 a side shot has damage 2 while the normal shot has 1, so mixing up the two factors
  // would show here. Speed and life are both 14.
  player->SetLevel(11);
  const auto before = Bullets();
  Step(player, Player::kSideShot);
  EXPECT_EQ(player->state_name(), "hshoot");
  const auto fresh = NewBullets(before);
  ASSERT_EQ(fresh.size(), 2u);
  // Rounding to whole degrees lets the two directions be compared exactly, whatever order the
  // bullets were registered in.
  std::set<long> directions;
  for (const auto& shot : fresh) {
    auto bullet = std::dynamic_pointer_cast<Bullet>(shot);
    ASSERT_NE(bullet, nullptr);
    directions.insert(std::lround(Degrees(bullet->vr, bullet->vh)));
    EXPECT_NEAR(std::hypot(bullet->vr, bullet->vh), 14, kEps);
    EXPECT_EQ(bullet->life(), 14);
    EXPECT_EQ(bullet->damage_factor(), 2.0);
  }
  EXPECT_EQ(directions, (std::set<long>{0, 180}));
  EXPECT_EQ(Played("PlayerShoot2"), 1);
  EXPECT_EQ(Played("PlayerShoot"), 0);
  EXPECT_EQ(WaveCounters::GetInstance().GetWaveShots(), 2);

  // The key is still held: the state ends by itself after its frame, and holding on starts no
  // second pair.
  Step(player, Player::kSideShot);
  EXPECT_EQ(player->state_name(), "normal");
  EXPECT_EQ(ActionName(*player), "idol");
  Step(player, Player::kSideShot);
  EXPECT_EQ(NewBullets(before).size(), 2u) << "one pair per press";
}

TEST_F(PlayerTest, TheBarrierCostsExperienceAndTurnsBlowsAway) {
  auto player = MakePlayer();
  // Without experience it drops at once.
  Step(player, Player::kBarrier);
  EXPECT_EQ(player->state_name(), "barrier");
  EXPECT_TRUE(player->barrier_on());
  Step(player, Player::kBarrier);
  EXPECT_EQ(player->state_name(), "normal");
  EXPECT_FALSE(player->barrier_on());
  Step(player, 0);

  // At level 1 it is free; at level 2 it costs 1 a frame.
  player->AddExp(500);
  Step(player, Player::kBarrier);
  for (int i = 0; i < 5; ++i) Step(player, Player::kBarrier);
  EXPECT_EQ(player->exp(), 500);
  Step(player, 0);
  EXPECT_EQ(player->state_name(), "normal");
  EXPECT_EQ(ActionName(*player), "idol");

  // Makes 700 experience and so level 2. Raising the barrier costs nothing on its first frame; the
  // nine frames in the loop then bring it to 691.
  player->AddExp(200);
  kit::test::ClearSoundLog();
  Step(player, Player::kBarrier);
  EXPECT_EQ(ActionName(*player), "barrier");
  // The striker comes in only once the barrier is up, so it has no chance to land a blow before
  // that.
  auto striker = StrikerAt(*player);
  int blows = 0;
  for (int i = 0; i < 9; ++i) {
    Step(player, Player::kBarrier);
    // A hit stop of 2 marks the frame of the blow, so a blow is not counted again while the stop
    // runs down.
    if (striker->hit_stop() == 2) ++blows;  // it struck this frame
  }
  EXPECT_GE(blows, 3);
  EXPECT_EQ(player->exp(), 691);
  EXPECT_EQ(Played("PlayerBarrier"), 3) << "every third frame";
  EXPECT_EQ(player->hp(), 100) << "blows do nothing";
  EXPECT_FALSE(player->invincible());
  EXPECT_EQ(Played("Damaged"), 0);
  EXPECT_EQ(WaveCounters::GetInstance().GetWaveDamage(), 0);

  // Dropped: the next blow hurts, is counted and heard.
  int frames = 0;
  // The frame of the next blow depends on where the striker is in its own hit stop, so up to ten
  // frames are allowed.
  while (player->hp() == 100 && frames < 10) {
    Step(player, 0);
    ++frames;
  }
  EXPECT_EQ(player->hp(), 90);
  EXPECT_EQ(player->state(), Character::kDamaged);
  EXPECT_EQ(player->matchless_time(), 60);
  EXPECT_EQ(player->hit_stop(), 2);
  EXPECT_TRUE(player->hurt_flash());
  EXPECT_EQ(WaveCounters::GetInstance().GetWaveDamage(), 10);
  EXPECT_EQ(Played("Damaged"), 1);
  Step(player, 0);
  EXPECT_EQ(player->state(), Character::kNormal) << "the damaged state lasts one update";
}

TEST_F(PlayerTest, AFatalBlowKillsThePlayerWithItsCry) {
  auto player = MakePlayer();
  player->set_hp(5);
  StrikerAt(*player);
  // The death takes three frames: the blow takes 5 hit points down to -5, the next update turns
  // the state to dead, and the third removes the player with its effect and cry. Hit points are
  // not held at 0.
  Step(player, 0);
  EXPECT_EQ(player->hp(), -5);
  Step(player, 0);
  EXPECT_EQ(player->state(), Character::kDead);
  Step(player, 0);
  EXPECT_EQ(EffectNames(), std::vector<std::string>{"Die1"});
  EXPECT_EQ(Played("PlayerDead"), 1);
  EXPECT_EQ(CharacterManager::GetInstance().Find(player->id()), nullptr);
}

TEST_F(PlayerTest, SquatFallsTwiceAsFastAndStandsUpWhenReleased) {
  auto player = MakePlayer();
  // Placed high above the rim, so that it stays in the air for the whole test and gravity can be
  // read from vr.
  player->r = 300;  // in the air
  player->vh = 3.0;
  Step(player, Player::kSquat);
  EXPECT_EQ(player->state_name(), "squat");
  EXPECT_EQ(ActionName(*player), "squat");
  EXPECT_NEAR(player->vr, -0.2, kEps) << "the normal state still fell this frame";
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PlayerSquatS"});
  // Squatting doubles gravity to 0.4, so -0.2 becomes -0.6.
  Step(player, Player::kSquat);
  EXPECT_NEAR(player->vr, -0.6, kEps);
  EXPECT_NEAR(player->vh, 2.6, kEps) << "friction twice: once in the normal state, once here";
  Step(player, Player::kSquat | Player::kRight);
  EXPECT_NEAR(player->vh, 2.4, kEps) << "no walking while squatting";
  Step(player, 0);
  EXPECT_EQ(player->state_name(), "normal");
  EXPECT_EQ(ActionName(*player), "idol");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"PlayerSquatS", "PlayerSquatE"}));
}

TEST_F(PlayerTest, HealingSpendsExperienceForHitPoints) {
  auto player = MakePlayer();
  player->set_hp(90);
  // At level 1 a point costs 20, so 110 pays for five full points and leaves 10, which still buys
  // a sixth. The seventh frame has nothing to spend and heals nothing.
  player->AddExp(110);
  std::vector<int> hps;
  std::vector<int> exps;
  for (int i = 0; i < 7; ++i) {
    Step(player, Player::kHeal);
    hps.push_back(player->hp());
    exps.push_back(player->exp());
  }
  EXPECT_EQ(hps, (std::vector<int>{91, 92, 93, 94, 95, 96, 96}));
  EXPECT_EQ(exps, (std::vector<int>{90, 70, 50, 30, 10, 0, 0}))
      << "the last point costs what is left";

  player->AddExp(100);
  player->set_hp(100);
  Step(player, Player::kHeal);
  EXPECT_EQ(player->exp(), 100) << "nothing to heal";
}

TEST_F(PlayerTest, ACloneIsChargedFromExperienceStandsFiresAndFades) {
  auto player = MakePlayer();
  player->AddExp(60);
  Step(player, Player::kMakeClone);
  EXPECT_EQ(player->state_name(), "create_clone");
  // Each frame moves 6 experience into the charge, which grows by five times as much. Ten frames
  // use up all 60 and reach 300.
  for (int i = 1; i <= 10; ++i) {
    Step(player, Player::kMakeClone);
    EXPECT_EQ(player->exp(), 60 - 6 * i);
    EXPECT_EQ(player->counter(Player::kCloneCharge), 30 * i);
  }
  EXPECT_TRUE(OfKind(CharacterBase::kPlayer).size() == 1u) << "no clone while charging";
  // Running out of experience ends the charge just as letting go would, and the clone is set down
  // on this frame.
  Step(player, Player::kMakeClone);  // nothing left to put in
  EXPECT_EQ(player->state_name(), "normal");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PutClone"});
  EXPECT_EQ(WaveCounters::GetInstance().GetWaveClones(), 1);
  EXPECT_EQ(player->frames_since_clone(), 1);
  std::shared_ptr<PlayerClone> clone;
  for (const auto& character : OfKind(CharacterBase::kPlayer)) {
    // The clone is of the same kind as the player, so it is found as the one that is not the
    // player.
    if (character != player) clone = std::dynamic_pointer_cast<PlayerClone>(character);
  }
  ASSERT_NE(clone, nullptr);
  // The square root of 300 is 17.32; times 5 plus 120 that is 206.6, cut to 206. The charge of 300
  // also becomes the clone's experience, which is below the 600 of level 2.
  EXPECT_EQ(clone->max_hp(), 206) << "int(sqrt(300) x 5 + 120)";
  EXPECT_EQ(clone->exp(), 300);
  EXPECT_EQ(clone->level(), 1);
  EXPECT_EQ(clone->group(), 1);
  EXPECT_EQ(clone->matchless_time(), 60);
  EXPECT_EQ(clone->max_speed(), 0.0);
  EXPECT_EQ(clone->GetBelongingPlanet(), planet_);
  EXPECT_NEAR(clone->t, player->t, 1e-6);

  // Too soon for another, and a press without a charge makes none.
  player->AddExp(100);
  Step(player, Player::kMakeClone);
  Step(player, Player::kMakeClone);
  EXPECT_EQ(player->state_name(), "normal");
  EXPECT_EQ(player->exp(), 100);
  // Lets the wait between clones pass, so the press after it fails only because it is released
  // before anything has been charged.
  for (int i = 0; i < 30; ++i) Step(player, 0);
  Step(player, Player::kMakeClone);
  Step(player, 0);
  EXPECT_EQ(player->state_name(), "normal");
  EXPECT_EQ(WaveCounters::GetInstance().GetWaveClones(), 1);

  // The clone keeps shooting every seventh frame, stands still, and lives 206 of its updates.
  const int updates_so_far = 2 + 30 + 2;
  const int shots_before = WaveCounters::GetInstance().GetWaveShots();
  kit::test::ClearSoundLog();
  int frames = updates_so_far;
  while (CharacterManager::GetInstance().Find(clone->id()) != nullptr && frames < 400) {
    // If these keys got through, the clone would jump and stop shooting; the shots and sounds
    // counted below come from it alone.
    clone->SetInput(Player::kLeft | Player::kJump);  // its own input overrides what it is given
    Step(player, 0);
    ++frames;
  }
  EXPECT_EQ(frames, 207) << "206 updates standing, one more to die";
  EXPECT_EQ(clone->hp(), 0);
  // At level 1 a volley is a single bullet, so the number of shots equals the number of shot
  // sounds.
  EXPECT_EQ(WaveCounters::GetInstance().GetWaveShots() - shots_before, Played("PlayerShoot"));
  EXPECT_EQ(EffectNames(), std::vector<std::string>{"Die1"});
  EXPECT_EQ(Played("PlayerDead"), 0) << "a clone fades without the player's cry";
}

}  // namespace
