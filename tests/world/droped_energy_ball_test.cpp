/*
 * Exercises the balls that DropEnergy makes from a defeated enemy: how a total is split, how they
 * burst out, and how they end, by fading, by touch or by flying to the player. A test builds an
 * enemy with Enemy, drops from it, and calls Join before running the frames that should move,
 * collide or expire the ball. The outcome is read from CharacterManager, the player's exp and the
 * played sounds. Tests that need a ball to stay put set vh and vr to 0 after the drop, since it
 * starts with a burst speed of 5.
 */
#include "world/droped_energy_ball.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kit/system.h"
#include "world/player_fixture.h"

namespace {

using character_test::Probe;
using player_test::PlayerWorld;

class EnergyBalls : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    character_test::AddActionSet("Ghost", {"idol"}, {});
  }
  // A defeated enemy at (t, r) aiming at `target`; not registered.
  std::shared_ptr<Probe> Enemy(double t, double r, const std::shared_ptr<Object>& target) {
    auto enemy = std::make_shared<Probe>(CharacterBase::kEnemy, 2, "Ghost");
    // The planet, t and r go in first because PlaceFromPlanetCoordinates works out x and y from
    // them; the burst test compares the balls with that x and y.
    enemy->SetBelongingPlanet(planet_);
    enemy->t = t;
    enemy->r = r;
    enemy->PlaceFromPlanetCoordinates();
    enemy->SetTarget(target);
    return enemy;
  }
  // Asks the manager by id, because the test's own shared_ptr keeps the object in memory after the
  // manager has let it go.
  static bool Alive(const std::shared_ptr<DropedEnergyBall>& ball) {
    return CharacterManager::GetInstance().Find(ball->id()) != nullptr;
  }
  static std::vector<int> Values(const std::vector<std::shared_ptr<DropedEnergyBall>>& balls) {
    std::vector<int> values;
    for (const auto& ball : balls) values.push_back(ball->value());
    return values;
  }
};

TEST_F(EnergyBalls, ATotalSplitsIntoSharesOfAHundredthPlusAHundred) {
  struct Case {
    int total;
    std::vector<int> values;
  };
  // The share is total / 100 + 100 in whole numbers and the last ball takes the rest: 700 gives
  // 107, six of them make 642, and 58 remain. 100 is below its share of 101, so it stays in one
  // ball. Zero and negative totals still give one ball with that value.
  const Case cases[] = {
      {700, {107, 107, 107, 107, 107, 107, 58}},
      {100, {100}},
      {250, {102, 102, 46}},
      {0, {0}},
      {-30, {-30}},
  };
  auto enemy = Enemy(30, 260, nullptr);
  for (const Case& c : cases) {
    const auto balls = DropEnergy(*enemy, c.total, false);
    EXPECT_EQ(Values(balls), c.values) << c.total;
    for (const auto& ball : balls) {
      // The clamp to 0 keeps the -30 ball out of sqrt, whose NaN has no defined cast to int; its
      // expected size is 4.
      EXPECT_EQ(ball->size(), 4 + static_cast<int>(0.75 * std::sqrt(std::max(ball->value(), 0))));
    }
  }
  const auto big = DropEnergy(*enemy, 700, false);
  EXPECT_EQ(big[0]->size(), 11) << "4 + int(0.75 x sqrt(107))";
  EXPECT_EQ(big[6]->size(), 9) << "4 + int(0.75 x sqrt(58))";
}

TEST_F(EnergyBalls, BallsBurstFromTheEnemyInDirectionsOfTheSeededGenerator) {
  auto player = MakePlayer();
  auto enemy = Enemy(30, 260, player);
  kit::sys::SeedRand(2024);
  const auto balls = DropEnergy(*enemy, 700, true);
  ASSERT_EQ(balls.size(), 7u);
  // Seeding again replays the numbers DropEnergy drew, which holds it to one Rand(360) per ball,
  // in ball order. Another draw in between would shift the directions that follow.
  kit::sys::SeedRand(2024);
  for (const auto& ball : balls) {
    const double a = kit::sys::Rand(360) * M_PI / 180.0;
    EXPECT_NEAR(ball->vh, 5 * std::cos(a), 1e-12);
    EXPECT_NEAR(ball->vr, 5 * std::sin(a), 1e-12);
    EXPECT_EQ(ball->kind(), CharacterBase::kItem);
    EXPECT_EQ(ball->group(), 0);
    EXPECT_EQ(ball->phase(), DropedEnergyBall::kLaunch) << "a plain kill sends them at once";
    EXPECT_EQ(ball->GetTarget(), player);
    EXPECT_EQ(ball->GetBelongingPlanet(), planet_);
    EXPECT_EQ(ball->t, 30.0);
    EXPECT_EQ(ball->r, 260.0);
    EXPECT_NEAR(ball->x, enemy->x, 1e-9);
    EXPECT_NEAR(ball->y, enemy->y, 1e-9);
    EXPECT_TRUE(CharacterManager::GetInstance().IsRegistered(ball->id()));
  }
  EXPECT_NE(balls[0]->vh, balls[1]->vh) << "not all the same way";
  // The last argument picks the starting phase: true gives kLaunch, false kLying.
  EXPECT_EQ(DropEnergy(*enemy, 50, false)[0]->phase(), DropedEnergyBall::kLying);
}

TEST_F(EnergyBalls, AnUntouchedBallBlinksInItsLastSecondAndFadesWithoutGiving) {
  auto player = MakePlayer(270);
  // The ball lies at 90 degrees and the player stands at 270, on the far side, so the time runs
  // out without a touch.
  auto ball = DropEnergy(*Enemy(90, 300, player), 50, false)[0];
  ball->vh = 0;
  ball->vr = 0;
  Join();
  std::string shown;
  int updates = 0;
  while (Alive(ball) && updates < 400) {
    Frame();
    ++updates;
    // Recording starts at update 240, so shown[n] belongs to update 240 + n: index 2 is update
    // 242, and the 59 characters from there end with update 300.
    if (updates >= 240) shown += ball->visible() ? '1' : '0';
  }
  EXPECT_EQ(updates, 301) << "300 updates lying, gone on the next";
  // Updates 240 and 241 show it steadily; 242 to 300 blink, starting shown; 301 leaves it.
  EXPECT_EQ(shown.substr(0, 3), "111");
  EXPECT_EQ(shown.substr(2, 59), std::string("10101010101010101010101010101010101010101010101010"
                                             "101010101"));
  EXPECT_TRUE(std::abs(ball->vh) <= 0.2 && std::abs(ball->vr) <= 0.2) << "it only trembles";
  EXPECT_EQ(player->exp(), 0);
  EXPECT_EQ(Played("GetEneBall"), 0);
}

TEST_F(EnergyBalls, TheTouchOfThePlayerCollectsALyingBall) {
  auto player = MakePlayer();
  // Dropped at the player's own t and r, the still ball overlaps the player from the first frame.
  auto enemy = Enemy(player->t, player->r, player);
  auto ball = DropEnergy(*enemy, 80, false)[0];
  ball->vh = 0;
  ball->vr = 0;
  Join();
  Frame();
  EXPECT_FALSE(Alive(ball));
  EXPECT_EQ(player->exp(), 80);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"GetEneBall"});
}

TEST_F(EnergyBalls, AnEnemyDoesNotCollectABall) {
  // Unlike Ghost, whose list is empty, this set has a kBody entry, so the enemy put at the ball's
  // coordinates has something to touch it with.
  character_test::AddActionSet("Body", {"idol"}, {{player_test::kBody, 0, 0, 12}});
  auto player = MakePlayer(270);
  auto ball = DropEnergy(*Enemy(90, 300, player), 80, false)[0];
  ball->vh = 0;
  ball->vr = 0;
  Put(std::make_shared<Probe>(CharacterBase::kEnemy, 2, "Body"), 90, 300);
  Join();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(Alive(ball));
  EXPECT_EQ(player->exp(), 0);
}

TEST_F(EnergyBalls, AFlyingBallReachesWhereThePlayerStoodAndGivesOnTheNextUpdate) {
  auto player = MakePlayer(100);
  kit::sys::SeedRand(5);
  auto ball = DropEnergy(*Enemy(60, 320, player), 90, true)[0];
  Join();
  // The launch aims at where the player stands at that moment.
  const double goal_t = player->t;
  const double goal_r = player->r;
  ball->Update();
  EXPECT_EQ(ball->phase(), DropedEnergyBall::kFlying);
  EXPECT_EQ(ball->group(), 3) << "out of every collision";
  EXPECT_EQ(ball->vh, 0.0);
  EXPECT_EQ(ball->vr, 0.0);
  // i starts at 2 because the direct Update above was the first of the flight's 30.
  for (int i = 2; i <= 30; ++i) Step(player, Player::kRight);  // the player runs away
  EXPECT_NEAR(ball->t, goal_t, 1e-9);
  EXPECT_NEAR(ball->r, goal_r, 1e-9);
  EXPECT_TRUE(Alive(ball));
  EXPECT_EQ(player->exp(), 0);
  // The player is more than 5 degrees from the goal, so the exp on the next step comes from the
  // ball's arrival and not from a touch.
  EXPECT_GT(std::abs(player->t - goal_t), 5.0);
  Step(player, 0);
  EXPECT_FALSE(Alive(ball));
  EXPECT_EQ(player->exp(), 90);
  EXPECT_EQ(Played("GetEneBall"), 1);
}

TEST_F(EnergyBalls, ABallFliesTheShortWayRoundAndWithoutATargetItLies) {
  auto player = MakePlayer(10);
  kit::sys::SeedRand(9);
  auto ball = DropEnergy(*Enemy(350, 300, player), 90, true)[0];
  ball->vh = 0;
  ball->vr = 0;
  Join();
  for (int i = 0; i < 30; ++i) {
    Frame();
    // From 350 to 10 the short way is 20 degrees up through 0, so t is near 350 or near 10, with a
    // degree of slack. The long way would pass angles such as 180 and fail.
    EXPECT_TRUE(ball->t >= 349.0 || ball->t <= 11.0)
        << "across 0, not round the planet: " << ball->t;
  }
  EXPECT_NEAR(ball->t, 10.0, 1e-6);

  // With no target there is nowhere to fly, so the launch falls back to kLying and the ball keeps
  // group 0 instead of taking 3.
  auto lost = DropEnergy(*Enemy(200, 300, nullptr), 90, true)[0];
  Join();
  Frame();
  EXPECT_EQ(lost->phase(), DropedEnergyBall::kLying);
  EXPECT_EQ(lost->group(), 0);
}

}  // namespace
