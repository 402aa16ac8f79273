// The mover state's API driven from Lua on one enemy: every method and property, checked
// against what the game's side then holds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "base/log.h"
#include "mover_world.h"
#include "world/laser_manager.h"
#include "world/planet.h"

namespace {

using character_test::Probe;
using mover_test::MoverWorld;

// The fixture puts one enemy at t 10, r 300 and its target at t 350, r 250, and hands the enemy to
// Lua as the global e. The tests work their expected distances out from these four numbers, so a
// change here changes them too.
class EnemyApi : public MoverWorld {
 protected:
  void SetUp() override {
    MoverWorld::SetUp();
    enemy_ = MakeEnemy("Stander", 10, 300);
    target_ = Put(std::make_shared<Probe>(CharacterBase::kPlayer, 1, "Enemy"), 350, 250);
    enemy_->SetTarget(target_);
    Join();
    SetGlobal("e", enemy_);
  }
  std::shared_ptr<Enemy> enemy_;
  std::shared_ptr<Probe> target_;
};

// Run gives back the error text of a script, or an empty string when it ran through; a failed
// assert inside the Lua code therefore shows up as a mismatch here. Ground and Reverse are Lua
// globals, so they outlive their script and a later Run can still read them.
TEST_F(EnemyApi, PropertiesAreReadAndWrittenAndTheGroundAndFacingOnlyRead) {
  ASSERT_EQ(Run(R"(
    assert(e.t == 10 and e.r == 300)
    e.t = 45; e.r = 320; e.rotation = 30; e.rota_vel = 2; e.vh = 1.5; e.vr = -0.5
    Ground, Reverse = e.ground, e.reverse
  )"),
            "");
  EXPECT_EQ(enemy_->t, 45);
  EXPECT_EQ(enemy_->r, 320);
  EXPECT_EQ(enemy_->rotation, 30);
  EXPECT_EQ(enemy_->rota_vel, 2);
  EXPECT_EQ(enemy_->vh, 1.5);
  EXPECT_EQ(enemy_->vr, -0.5);
  // Checked in Lua because both are booleans. Comparing with false also catches a property that
  // does not exist, since nil is not equal to false.
  EXPECT_EQ(Run("assert(Ground == false and Reverse == false)"), "");
  EXPECT_NE(Run("e.ground = true").find("case.lua\"]:1: Enemy.ground is read only"),
            std::string::npos);
  EXPECT_NE(Run("e.reverse = true").find("Enemy.reverse is read only"), std::string::npos);
  // The value is checked by type before it reaches the enemy, and the message names the property
  // as well as the type it got.
  EXPECT_NE(Run("e.t = 'north'").find("Enemy.t: argument 1 must be number, got string"),
            std::string::npos);
}

TEST_F(EnemyApi, MovementAndTargetQueries) {
  // The enemy's gravity takes no argument; the object's one is still there by its class.
  auto twin = MakeEnemy("Stander", 10, 300);
  // The twin stands at the same place and gets the object's gravity by a qualified call from C++.
  // Its vr is the expected value for the same call made from Lua below, where e.vr is first set
  // back to 0 to give both the same start.
  twin->Object::AddGravity(1.5);
  ASSERT_EQ(Run("e:AddGravity()"), "");
  EXPECT_NEAR(enemy_->vr, -0.0002 * 1000, 1e-12);
  ASSERT_EQ(Run("e.vr = 0; Object.AddGravity(e, 1.5)"), "");
  EXPECT_NEAR(enemy_->vr, twin->vr, 1e-12);
  // A surplus argument is an error, not something dropped in silence, so a script that means the
  // object's AddGravity has to name Object itself.
  EXPECT_NE(Run("e:AddGravity(1.5)").find("Enemy:AddGravity: expects 0 argument(s), got 1"),
            std::string::npos);

  ASSERT_EQ(Run(R"(
    DT, DR = e:GetTargetDistanceT(), e:GetTargetDistanceR()
    TT, TR, TD = e:GetTargetT(), e:GetTargetR(), e:GetTargetDistance()
    TFromMe, TDir = e:GetTargetTFromMe(), e:GetTargetDirectionByDeg()
    Radius = e:GetBelongingPlanetRadius()
  )"),
            "");
  EXPECT_NEAR(Number("DT"), 20, 1e-12) << "10 and 350 are 20 apart across 0";
  // The radial distance is 300 - 250 = 50.
  EXPECT_NEAR(Number("DR"), 50, 1e-12);
  // Exact equality holds from here to TDir: script and test ask the same enemy, and no frame
  // passes in between.
  EXPECT_EQ(Number("TT"), enemy_->GetTargetT());
  EXPECT_EQ(Number("TR"), enemy_->GetTargetR());
  EXPECT_EQ(Number("TD"), enemy_->GetTargetDistance());
  EXPECT_EQ(Number("TFromMe"), enemy_->GetTargetTFromMe());
  EXPECT_EQ(Number("TDir"), enemy_->GetTargetDirectionByDeg());
  EXPECT_EQ(Number("Radius"), 200);

  ASSERT_EQ(Run("e:ChangeDirection(Enemy.LEFT)"), "");
  EXPECT_TRUE(enemy_->reverse());
  ASSERT_EQ(Run("e:ChangeDirection(Enemy.RIGHT)"), "");
  EXPECT_FALSE(enemy_->reverse());

  // A push at 90 dents the rim there, so the radius at that angle falls below the untouched one.
  // The ground check further down uses t = 200, well away from the dent.
  ASSERT_EQ(Run("e:AddForceToPlanet(90, 5000)"), "");
  EXPECT_LT(planet_->GetRadius(90), kPlanetRadius);

  // Friction only works on the ground.
  ASSERT_EQ(Run("e.vh = 5; e:Friction()"), "");
  // At r 300 the enemy is in the air, so vh keeps the 5 the script gave it.
  EXPECT_EQ(enemy_->vh, 5);
  enemy_->r = 215;  // the foot just in the rim
  enemy_->t = 200;
  // t and r were written directly, so the position has to be worked out from them again before the
  // frame runs.
  enemy_->PlaceFromPlanetCoordinates();
  enemy_->vh = 0;
  Frame();
  // The ground flag comes from the frame's own contact check, not from the assignments above.
  // Without it the friction check below would prove nothing.
  ASSERT_TRUE(enemy_->ground());
  ASSERT_EQ(Run("e.vh = 5; e:Friction()"), "");
  EXPECT_LT(enemy_->vh, 5);
}

// A new move replaces the one under way. Three are started in one script, and only the last, the
// Bezier move to (50, 300) over 60 updates, decides where the enemy ends.
TEST_F(EnemyApi, AutomaticMovesTakeVectorsAndLists) {
  ASSERT_EQ(Run(R"(
    assert(not e:IsAutoMoving())
    e:StartLinearMove(Vector2D(30, 300), 10)
    assert(e:IsAutoMoving())
    e:StartHermiteMove(Vector2D(40, 280), Vector2D(1, 0), Vector2D(0, 1), 10)
    local points = vector()
    points:push_back(Vector2D(20, 320))
    points:push_back(Vector2D(30, 310))
    e:StartBezierMove(Vector2D(50, 300), points, 60)
    assert(e:IsAutoMoving())
  )"),
            "");
  // Exactly 60 updates finish the move. Had the two moves of 10 been queued in front of it, 80
  // would be needed and the enemy would still be moving.
  for (int i = 0; i < 60; ++i) enemy_->UpdateAutoMove();
  EXPECT_FALSE(enemy_->IsAutoMoving());
  EXPECT_NEAR(enemy_->t, 50, 1e-9);
  EXPECT_NEAR(enemy_->r, 300, 1e-9);
  // The list of control points must be a vector even for a single point. The object before the
  // colon is not counted, so the second value in the brackets is argument 2.
  EXPECT_NE(Run("e:StartBezierMove(Vector2D(1, 2), Vector2D(3, 4), 60)")
                .find("Enemy:StartBezierMove: argument 2 must be vector, got userdata"),
            std::string::npos);
}

// The enemy numbers its children from 0 in the order they are made, and scripts keep only that
// number. GetObject finds a child by it within the same script, before Join has run.
TEST_F(EnemyApi, ChildrenAreFiredMadeFoundAndEnded) {
  ASSERT_EQ(Run(R"(
    Shot = e:FireBullet("EnemyShot", 90, 2, 1.5)
    Spin = e:FireRotatingBullet("EnemyShot", 0, 1, 1, 3)
    Beam = e:FireLaser(20, 5, 30, 255, 64, 0, 90)
    Child = e:CreateCharacter("Lander")
    Nothing = e:CreateCharacter("Unknown")
    NoShot = e:FireBullet("Unknown", 0, 1, 1)
    assert(e:GetObject(Shot).t == e.t and e:GetObject(Spin).rota_vel == 3)
    assert(e:GetObject(Beam).rotation == 90)
    local child = e:GetObject(Child)
    -- An enemy made by an enemy is an enemy to the script too.
    assert(type(child.Landed) == "function" and child.r == e.r)
    assert(e:GetObject(99) == nil)
  )"),
            "");
  EXPECT_EQ(Number("Shot"), 0);
  EXPECT_EQ(Number("Spin"), 1);
  EXPECT_EQ(Number("Beam"), 2);
  EXPECT_EQ(Number("Child"), 3);
  EXPECT_EQ(Number("Nothing"), -1);
  EXPECT_EQ(Number("NoShot"), -1);
  // The two unknown names returned -1 and left no child behind.
  EXPECT_EQ(enemy_->child_count(), 4u);
  Join();
  ASSERT_EQ(LaserManager::GetInstance().active().size(), 1u);
  const Laser& laser = *LaserManager::GetInstance().active()[0];
  EXPECT_EQ(laser.width(), 20);
  EXPECT_EQ(laser.fade(), 5);
  EXPECT_EQ(laser.duration(), 30);
  EXPECT_EQ(laser.group(), 2);
  // The laser starts at its owner's own t and r.
  EXPECT_EQ(laser.t, 10);
  EXPECT_EQ(laser.r, 300);
  // The plain and the rotating shot are both bullets; the enemies are the owner and its Lander.
  // The target is a player and does not count.
  EXPECT_EQ(OfKind(CharacterBase::kBullet).size(), 2u);
  EXPECT_EQ(OfKind(CharacterBase::kEnemy).size(), 2u);

  // Ending a child works once; a child that vanished by itself is forgotten.
  ASSERT_EQ(Run("First, Second = e:EndObject(Beam), e:EndObject(Beam)"), "");
  EXPECT_EQ(Number("First"), 0);
  EXPECT_EQ(Number("Second"), -1);
  auto shot = OfKind(CharacterBase::kBullet)[0];
  CharacterManager::GetInstance().RequestRemove(shot->id());
  CharacterManager::GetInstance().EndFrame();
  // The test's own pointer would keep the bullet alive after the manager has let it go.
  shot.reset();
  ASSERT_EQ(Run("A, B = e:EndObject(Shot), e:EndObject(Shot)"), "");
  EXPECT_EQ(Number("A"), -1);
  EXPECT_EQ(Number("B"), -1);
  // Four children less the beam and the vanished shot leave the rotating shot and the Lander.
  EXPECT_EQ(enemy_->child_count(), 2u);
}

// Neither the unknown action nor the refused reverse one stops the attack already under way, which
// is why Playing is still true after both.
TEST_F(EnemyApi, ActionsLandingAndHitPoints) {
  logging::Capture log;
  ASSERT_EQ(Run(R"(
    Started, Unknown = e:StartAction("attack"), e:StartAction("nope")
    Reverse = e:StartReverseAction("attack")
    Playing = e:CheckActionPlaying()
    e:Landed()
  )"),
            "");
  EXPECT_EQ(Number("Started"), 0);
  EXPECT_EQ(Number("Unknown"), -1);
  EXPECT_EQ(Number("Reverse"), -1);
  EXPECT_TRUE(log.Contains("アクションの逆再生は未実装です。"));
  EXPECT_EQ(Run("assert(Playing == true)"), "");
  EXPECT_TRUE(enemy_->armed());
  EXPECT_EQ(enemy_->countdown(), Enemy::kCountdown);
  for (int i = 0; i < 5; ++i) Frame();
  // Each frame takes one off the count, so five frames leave it five short.
  EXPECT_EQ(enemy_->countdown(), Enemy::kCountdown - 5);
  ASSERT_EQ(Run("e:Landed()"), "");
  EXPECT_EQ(enemy_->countdown(), Enemy::kCountdown) << "landing again starts the count anew";

  enemy_->set_hp(4);
  ASSERT_EQ(Run("Percent = e:GetHPPercentage()"), "");
  // 4 hit points giving 40 percent means that this enemy's full count is 10.
  EXPECT_NEAR(Number("Percent"), 40, 1e-12);
}

TEST_F(EnemyApi, SoundsPlayThroughTheManagerAndByHandle) {
  logging::Capture log;
  ASSERT_EQ(Run(R"(
    local sounds = Manager.GetSoundManager()
    Known, Absent = sounds:PlaySound("EnemyDead"), sounds:PlaySound("Nope")
    BadHandle = GameSound.CreateSoundPlayHandle("Nope")
    Played = GameSound.PlaySoundByHandle(99, false)
    Checked = GameSound.CheckSoundPlayHandle(99)
    Stopped = GameSound.StopSoundByHandle(99)
    Deleted = GameSound.DeleteSoundPlayHandle(99)
  )"),
            "");
  EXPECT_EQ(Number("Known"), 0);
  EXPECT_EQ(Number("Absent"), -1);
  // The refused name has not disturbed the known sound, which was played once.
  EXPECT_EQ(Played("EnemyDead"), 1);
  // The handles are the sound manager's; a handle it never gave is refused everywhere.
  EXPECT_EQ(Number("BadHandle"), -1);
  EXPECT_TRUE(
      log.Contains("UtilityFuncsForLua::CreateSoundPlayHandle "
                   "効果音再生ハンドルの作成に失敗しました。(Nope,-1)\n"));
  EXPECT_EQ(Number("Played"), -1);
  // The check answers with a boolean, unlike its neighbours, which report a refused handle as -1.
  EXPECT_EQ(Run("assert(Checked == false)"), "");
  EXPECT_EQ(Number("Stopped"), -1);
  EXPECT_EQ(Number("Deleted"), -1);
}

}  // namespace
