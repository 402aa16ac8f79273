/*
 * Covers how an object's (t, r) relate to its world x and y, how it sees a target, and how
 * gravity, scripted moves and its own speed change it. On a planet t is an angle in degrees and r
 * the distance from the centre; without one they are x and -y. Writing one pair does not update
 * the other: a test has to call a method that converts. Scripted moves change t and r alone, while
 * IntegrateMotion also places x and y.
 */
#include "world/object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "world/planet.h"

namespace {

using V = Vector2D<double>;

class Thing : public Object {
 public:
  // Update stays empty so that the object changes just through the calls a test makes.
  Thing() : Object(1.0, 1.0, 1) {}
  void Update() override {}
};

std::shared_ptr<Velmora> MakePlanet(double x, double y) {
  auto planet = std::make_shared<Velmora>(120, 2000, 1.0, 180);
  planet->x = x;
  planet->y = y;
  planet->Init();
  return planet;
}

TEST(Object, PlanetCoordinatesFollowThePlanetOrTheScreen) {
  Thing thing;
  thing.x = 100;
  thing.y = 50;
  thing.UpdatePlanetCoordinates();
  EXPECT_EQ(thing.t, 100);
  EXPECT_EQ(thing.r, -50);

  thing.SetBelongingPlanet(MakePlanet(400, 400));
  EXPECT_DOUBLE_EQ(thing.r, std::sqrt(300.0 * 300 + 350.0 * 350));
  // Seen from the centre the object lies at (-300, -350); atan2 gives about -130.6 degrees, and
  // adding 360 brings t to 229.4, inside one turn.
  EXPECT_NEAR(thing.t, 360 + std::atan2(-350.0, -300.0) * 180 / M_PI, 1e-9);
  EXPECT_GE(thing.t, 0);
  EXPECT_LT(thing.t, 360);

  // Moving to another planet keeps the world position, recomputed from (t, r) first.
  thing.t = 0;
  thing.r = 100;
  thing.SetBelongingPlanet(MakePlanet(0, 0));
  // On the old planet at (400, 400), t 0 and r 100 mean (500, 400). Starting from the stale (100,
  // 50) would throw away the t and r just written.
  EXPECT_NEAR(thing.x, 500, 1e-9);
  EXPECT_NEAR(thing.y, 400, 1e-9);
  EXPECT_NEAR(thing.r, std::hypot(500, 400), 1e-9);
  thing.SetBelongingPlanet(nullptr);
  EXPECT_NEAR(thing.t, 500, 1e-9);
  EXPECT_NEAR(thing.r, -400, 1e-9);
}

TEST(Object, TargetQueries) {
  Thing me;
  EXPECT_EQ(me.GetTargetT(), -1);
  EXPECT_EQ(me.GetTargetR(), -1);
  EXPECT_EQ(me.GetTargetDistance(), -1);

  auto target = std::make_shared<Thing>();
  me.SetTarget(target);
  auto planet = MakePlanet(0, 0);
  me.SetBelongingPlanet(planet);
  struct Case {
    double mine, theirs, expected;
  };
  // The difference is folded into the short way round and keeps its sign: 10 - 350 = -340 becomes
  // 20, and the mirrored case -20. At exactly half a turn both directions give +180.
  for (const Case& c : {Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{180, 0, 180},
                        Case{90, 100, 10}}) {
    me.t = c.mine;
    target->t = c.theirs;
    EXPECT_DOUBLE_EQ(me.GetTargetTFromMe(), c.expected) << c.mine << " -> " << c.theirs;
  }
  // Without a planet the raw difference.
  me.SetBelongingPlanet(nullptr);
  me.t = 350;
  target->t = 10;
  EXPECT_DOUBLE_EQ(me.GetTargetTFromMe(), -340);

  me.x = 0;
  me.y = 0;
  target->x = 3;
  target->y = 4;
  // Distance comes from x and y; t still holds 350 and 10 here and plays no part.
  EXPECT_DOUBLE_EQ(me.GetTargetDistance(), 5);

  // Direction in the local frame: along the surface is 0, straight up is 90.
  me.SetBelongingPlanet(planet);
  me.t = 10;
  me.r = 100;
  target->t = 20;
  target->r = 100;
  EXPECT_NEAR(me.GetTargetDirectionByDeg(), 0, 1e-9);
  target->t = 0;
  EXPECT_NEAR(me.GetTargetDirectionByDeg(), 180, 1e-9);
  target->t = 10;
  target->r = 150;
  EXPECT_NEAR(me.GetTargetDirectionByDeg(), 90, 1e-9);
  target->t = 20;
  // The sideways part is the arc at the mean radius: (100 + 150) / 2 x 10 degrees in radians =
  // 21.8. With 50 upwards the angle is about 66.4 degrees.
  const double arc = 250 * (10 * M_PI / 180) * 0.5;
  EXPECT_NEAR(me.GetTargetDirectionByDeg(), std::atan2(50, arc) * 180 / M_PI, 1e-9);
}

TEST(Object, GravityDoesNotDependOnHeight) {
  Thing thing;
  thing.AddGravity(1.0);
  EXPECT_NEAR(thing.vr, -0.0002 * 1000, 1e-12);
  thing.vr = 0;
  thing.SetBelongingPlanet(MakePlanet(0, 0));
  thing.r = 50;
  thing.AddGravity(2.0);
  EXPECT_NEAR(thing.vr, -0.0002 * 2000 * 2, 1e-12);
  thing.r = 5000;
  thing.AddGravity(2.0);
  // The factor 4 is two steps of 2, one taken at r 50 and one at 5000, and both add -0.8 to vr.
  // The 2000 is the planet's second constructor argument; without a planet 1000 is used, as above.
  EXPECT_NEAR(thing.vr, -0.0002 * 2000 * 4, 1e-12);
}

TEST(Object, LinearMoveArrivesOnItsLastFrameAndEndsOnTheNext) {
  Thing thing;
  thing.t = 0;
  thing.r = 0;
  thing.StartLinearMove(V(10, 20), 10);
  // The 10th update lands on the goal but the move still counts as running; the 11th clears it
  // without moving. Waiting for IsAutoMoving to turn false therefore takes 11 updates.
  for (int k = 1; k <= 10; ++k) {
    thing.UpdateAutoMove();
    EXPECT_DOUBLE_EQ(thing.t, k);
    EXPECT_DOUBLE_EQ(thing.r, 2 * k);
    EXPECT_TRUE(thing.IsAutoMoving()) << k;
  }
  thing.UpdateAutoMove();
  EXPECT_FALSE(thing.IsAutoMoving());
  EXPECT_EQ(thing.t, 10);
  EXPECT_EQ(thing.r, 20);
  thing.UpdateAutoMove();  // nothing runs any more
  EXPECT_EQ(thing.t, 10);
}

TEST(Object, MoversOnAPlanetKeepTheAngleInOneTurn) {
  Thing thing;
  thing.SetBelongingPlanet(MakePlanet(0, 0));
  thing.t = 10;
  thing.r = 100;
  thing.x = 123;
  thing.StartLinearMove(V(-30, 100), 4);
  // Four updates travel and the fifth ends the move, with the goal of -30 stored as 330. The next
  // goal lies beyond one turn and is brought back the same way: 725 - 2 x 360 = 5.
  for (int k = 0; k < 5; ++k) thing.UpdateAutoMove();
  EXPECT_DOUBLE_EQ(thing.t, 330);
  thing.StartLinearMove(V(725, 100), 1);
  thing.UpdateAutoMove();
  EXPECT_DOUBLE_EQ(thing.t, 5);
  EXPECT_EQ(thing.x, 123) << "x and y are the owner's business";
}

TEST(Object, HermiteAndBezierMoves) {
  Thing thing;
  thing.StartHermiteMove(V(10, 0), V(0, 0), V(0, 0), 4);
  thing.UpdateAutoMove();
  // A quarter of the way with flat tangents, the curve is at 10 x (3u^2 - 2u^3) = 1.875 - 0.3125 =
  // 1.5625, behind the 2.5 of a steady move.
  EXPECT_DOUBLE_EQ(thing.t, -20 * 0.015625 + 30 * 0.0625);  // ease in and out
  for (int k = 2; k <= 3; ++k) thing.UpdateAutoMove();
  EXPECT_TRUE(thing.IsAutoMoving());
  thing.UpdateAutoMove();
  EXPECT_FALSE(thing.IsAutoMoving()) << "the 4th update writes the end and stops";
  EXPECT_DOUBLE_EQ(thing.t, 10);

  // Tangents in units per whole move: a straight tangent of the full distance is linear.
  thing.t = 0;
  thing.r = 0;
  thing.StartHermiteMove(V(8, 0), V(8, 0), V(8, 0), 4);
  thing.UpdateAutoMove();
  EXPECT_DOUBLE_EQ(thing.t, 2);

  // Bezier moves take 60 frames whatever they are asked for.
  thing.t = 0;
  thing.r = 0;
  thing.StartBezierMove(V(20, 0), {V(10, 20)}, 10);
  for (int k = 1; k <= 30; ++k) thing.UpdateAutoMove();
  // Halfway, the quadratic weighs its points 1/4, 1/2 and 1/4: t = 0.5 x 10 + 0.25 x 20 = 10 and r
  // = 0.5 x 20 = 10. The 10 frames asked for have long gone by.
  EXPECT_DOUBLE_EQ(thing.t, 10);
  EXPECT_DOUBLE_EQ(thing.r, 10);
  for (int k = 31; k < 60; ++k) thing.UpdateAutoMove();
  EXPECT_TRUE(thing.IsAutoMoving());
  thing.UpdateAutoMove();
  EXPECT_FALSE(thing.IsAutoMoving());
  EXPECT_DOUBLE_EQ(thing.t, 20);
  EXPECT_DOUBLE_EQ(thing.r, 0);

  // Four points: the cubic through the Pascal row 1 3 3 1.
  thing.t = 0;
  thing.r = 0;
  thing.StartBezierMove(V(30, 0), {V(10, 30), V(20, 30)}, 60);
  for (int k = 1; k <= 30; ++k) thing.UpdateAutoMove();
  // The middle weights are 1/8, 3/8, 3/8 and 1/8: t = 3.75 + 7.5 + 3.75 = 15 and r = 22.5.
  EXPECT_DOUBLE_EQ(thing.t, 15);
  EXPECT_DOUBLE_EQ(thing.r, 0.375 * 30 + 0.375 * 30);
}

TEST(Object, StartingAMoveReplacesTheRunningOne) {
  Thing thing;
  thing.StartBezierMove(V(100, 100), {}, 60);
  thing.UpdateAutoMove();
  thing.StartLinearMove(V(thing.t + 2, thing.r), 2);
  EXPECT_TRUE(thing.IsAutoMoving());
  // Measured after the replacement: if the curve towards 100 still had a hand in it, the two
  // updates would not end at from + 2.
  const double from = thing.t;
  thing.UpdateAutoMove();
  thing.UpdateAutoMove();
  EXPECT_DOUBLE_EQ(thing.t, from + 2);
  thing.UpdateAutoMove();
  EXPECT_FALSE(thing.IsAutoMoving());
}

TEST(Object, MotionAndDrawAngle) {
  Thing thing;
  thing.SetBelongingPlanet(MakePlanet(400, 400));
  thing.t = 359.5;
  thing.r = 100;
  thing.vr = 5;
  thing.vh = 105 * M_PI / 180;  // one degree along a rim of radius 105
  thing.rota_vel = -20;
  thing.rotation = 10;
  // r moves first and the angle step is vh divided by the new r: 105 gives one degree, where 100
  // would give 1.05. t then wraps from 360.5 to 0.5 and rotation from -10 to 350.
  thing.IntegrateMotion();
  EXPECT_DOUBLE_EQ(thing.r, 105);
  EXPECT_NEAR(thing.t, 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(thing.rotation, 350);
  EXPECT_NEAR(thing.x, 400 + 105 * std::cos(0.5 * M_PI / 180), 1e-9);
  EXPECT_NEAR(thing.y, 400 + 105 * std::sin(0.5 * M_PI / 180), 1e-9);
  EXPECT_NEAR(thing.GetDrawAngle(), std::fmod(350 + 0.5 + 90, 360), 1e-9);

  Thing free;
  free.t = 10;
  free.r = 20;
  free.vh = 3;
  free.rotation = 30;
  free.IntegrateMotion();
  // Without a planet vh adds straight to t, so x = 10 + 3, and y is -r. The draw angle is then the
  // rotation alone, with no t + 90 added.
  EXPECT_EQ(free.x, 13);
  EXPECT_EQ(free.y, -20);
  EXPECT_EQ(free.GetDrawAngle(), 30);
  EXPECT_FALSE(free.ReceiveMessage("Muteki", 1));
  EXPECT_TRUE(free.visible());
}

}  // namespace
