#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/camera2d.h"
#include "game/camera_controller.h"
#include "kit/system.h"
#include "resources/accessibility.h"
#include "world/planet.h"

namespace {

class Thing : public Object {
 public:
  Thing() : Object(1.0, 1.0, 1) {}
  void Update() override {}
};

struct Rig {
  Camera2D camera{640, 480};
  CameraController controller{camera};
  std::shared_ptr<Velmora> planet = std::make_shared<Velmora>(120, 2000, 1.0, 180);
  std::shared_ptr<Thing> target = std::make_shared<Thing>();

  Rig() {
    planet->x = 400;
    planet->y = 400;
    planet->Init();
    controller.Reset();
    target->x = 400;
    target->y = 200;
    target->SetBelongingPlanet(planet);  // t = 270, r = 200
    controller.SetTarget(target, false);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) controller.Update();
  }
};

TEST(CameraController, ModesFrameTheTargetAndThePlanet) {
  Rig rig;
  rig.Run(1);
  // Normal: 300 from the planet's centre towards the target, turned so the rim is below.
  EXPECT_NEAR(rig.camera.x, 400, 1e-9);
  EXPECT_NEAR(rig.camera.y, 100, 1e-9);
  EXPECT_NEAR(rig.camera.rotation, 2 * M_PI, 1e-12);
  EXPECT_EQ(rig.camera.zoom, 1);
  rig.target->t = 0;
  rig.Run(1);
  EXPECT_NEAR(rig.camera.x, 700, 1e-9);
  EXPECT_NEAR(rig.camera.y, 400, 1e-9);
  EXPECT_NEAR(rig.camera.rotation, M_PI / 2, 1e-12);

  struct Case {
    const char* name;
    double x, y, zoom, rotation;
  };
  // Zoom: the offset is DrawHeight / 8 + r = 60 + 200.
  for (const Case& c : {Case{"Wide", 400, 400, 0.5, 0}, Case{"Zoom", 660, 400, 2, M_PI / 2},
                        Case{"Normal", 700, 400, 1, M_PI / 2}}) {
    ASSERT_EQ(rig.controller.ChangeMode(c.name, false), 0);
    rig.Run(1);
    EXPECT_NEAR(rig.camera.x, c.x, 1e-9) << c.name;
    EXPECT_NEAR(rig.camera.y, c.y, 1e-9) << c.name;
    EXPECT_EQ(rig.camera.zoom, c.zoom) << c.name;
    EXPECT_NEAR(rig.camera.rotation, c.rotation, 1e-12) << c.name;
  }
  EXPECT_EQ(rig.controller.ChangeMode("Sideways", true), -1);
  EXPECT_EQ(rig.controller.mode(), CameraController::kNormal);

  // The debug key's overview, then Free, which keeps the last view.
  for (int i = 0; i < 3; ++i) rig.controller.NextDebugMode();
  EXPECT_EQ(rig.controller.mode(), 3);
  rig.Run(31);
  EXPECT_NEAR(rig.camera.x, 400, 1e-9);
  EXPECT_EQ(rig.camera.zoom, 1);
  rig.controller.NextDebugMode();
  EXPECT_EQ(rig.controller.mode(), 0);
  rig.controller.ChangeMode("Free", false);
  rig.controller.NextDebugMode();
  EXPECT_EQ(rig.controller.mode(), CameraController::kFree);
  rig.target->t = 90;
  rig.Run(31);
  EXPECT_NEAR(rig.camera.x, 400, 1e-9) << "Free keeps the last wanted view, the overview's";
  EXPECT_EQ(rig.camera.rotation, 0);
}

TEST(CameraController, OffThePlanetTheViewCentresOnTheTarget) {
  Rig rig;
  rig.target->SetBelongingPlanet(nullptr);
  rig.target->x = 50;
  rig.target->y = 60;
  rig.Run(1);
  EXPECT_FALSE(rig.controller.rotating());
  EXPECT_EQ(rig.camera.x, 50);
  EXPECT_EQ(rig.camera.y, 60);
  rig.controller.ChangeMode("Zoom", false);
  rig.Run(1);
  EXPECT_EQ(rig.camera.zoom, 2);
  rig.controller.ChangeMode("Wide", false);
  rig.target->x = 90;
  rig.Run(1);
  EXPECT_EQ(rig.camera.x, 50) << "Wide off a planet changes nothing";
  EXPECT_EQ(rig.camera.zoom, 2);
  // With the target gone the wanted view keeps its last values.
  rig.controller.ChangeMode("Normal", false);
  rig.target.reset();
  rig.Run(2);
  EXPECT_EQ(rig.camera.x, 50);
}

TEST(CameraController, EasingTakesThirtyFrames) {
  Rig rig;
  rig.Run(40);
  EXPECT_DOUBLE_EQ(CameraController::EaseFactor(0), 1);
  EXPECT_NEAR(CameraController::EaseFactor(30), 0, 1e-15);
  rig.controller.ChangeMode("Zoom", true);
  double zoom_at_15 = 0;
  for (int i = 0; i < 31; ++i) {
    const int count = rig.controller.ease_count() == 30 ? 30 : i;
    rig.controller.Update();
    if (count == 15) zoom_at_15 = rig.camera.zoom;
  }
  EXPECT_NEAR(zoom_at_15, 2 + (1 - 2) * std::pow(1 - std::sin(M_PI / 4), 2), 1e-12);
  EXPECT_NEAR(zoom_at_15, 1.914, 1e-3);
  EXPECT_EQ(rig.camera.zoom, 2);
}

TEST(CameraController, ASecondEasedChangeStartsFromTheViewOfThatMoment) {
  Rig rig;
  rig.Run(40);
  rig.controller.ChangeMode("Zoom", true);
  rig.Run(10);
  const double shown = rig.camera.zoom;
  ASSERT_GT(shown, 1.05);
  ASSERT_LT(shown, 1.95);
  rig.controller.ChangeMode("Wide", true);
  rig.Run(1);
  // The held view is one ease step on from the last shown one, never the old start of 1.
  const double held = 2 + (1 - 2) * CameraController::EaseFactor(10);
  EXPECT_NEAR(rig.camera.zoom, held, 1e-12);
  rig.Run(30);
  EXPECT_EQ(rig.camera.zoom, 0.5);
}

TEST(CameraController, AnglesEaseTheShortWayRound) {
  // From a view angle of 90 degrees to -260: a difference of 350 degrees, eased through -10,
  // so the shown angle stays between -270 and -260 and never sweeps round.
  Rig rig;
  rig.target->t = 0;
  rig.Run(40);
  rig.target->t = -350;
  rig.controller.SetTarget(rig.target, true);
  for (int i = 0; i < 31; ++i) {
    rig.Run(1);
    EXPECT_GE(rig.camera.rotation, (-270.0 - 1e-9) * M_PI / 180) << i;
    EXPECT_LE(rig.camera.rotation, (-260.0 + 1e-9) * M_PI / 180) << i;
  }
  EXPECT_NEAR(rig.camera.rotation, -260 * M_PI / 180, 1e-12);
}

TEST(CameraController, ViewAreaLimitsTheCentreAndShakeComesAfter) {
  Rig rig;
  rig.controller.ChangeMode("Wide", false);
  rig.controller.SetViewArea(0, 0, 640, 480);
  rig.Run(2);
  // The zoom in force before the update counts: 1 at first, 0.5 later.
  rig.controller.ChangeMode("Normal", false);
  rig.Run(3);
  rig.controller.ChangeMode(std::string("Free"), false);
  rig.Run(1);
  EXPECT_EQ(rig.camera.zoom, 1);
  // 640 x 480 at zoom 1 inside an area of the same size: pinned to the middle, whatever the
  // target does. Rotating adds the offset afterwards, so look at the shown centre.
  EXPECT_EQ(rig.controller.shown().x, 320);
  EXPECT_EQ(rig.controller.shown().y, 240);

  Rig shaking;
  shaking.Run(2);
  shaking.controller.ChangeMode("Free", false);
  shaking.Run(1);
  const double x = shaking.camera.x;
  const double y = shaking.camera.y;
  shaking.controller.SetVibration(5);
  kit::sys::SeedCosmeticRand(3);
  const uint64_t game_draws = kit::sys::RandDraws();
  double largest = 0;
  bool moved = false;
  for (int i = 0; i < 50; ++i) {
    shaking.Run(1);
    const double d = std::hypot(shaking.camera.x - x, shaking.camera.y - y);
    largest = std::max(largest, d);
    moved = moved || d > 0.1;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(kit::sys::RandDraws(), game_draws) << "a shake is only seen: it leaves play alone";
  EXPECT_LE(largest, 5 + 1e-9);
  shaking.controller.SetVibration(0);
  shaking.Run(1);
  EXPECT_EQ(shaking.camera.x, x);
  // The area is applied before the shake: a pinned view still shakes.
  shaking.controller.SetViewArea(0, 0, 640, 480);
  shaking.controller.SetVibration(3);
  shaking.Run(1);
  shaking.Run(1);
  EXPECT_NE(shaking.controller.shown().x, 320);
  EXPECT_NEAR(shaking.controller.shown().x, 320, 3 + 1e-9);
}

// The calmer picture scales the shake by its percentage and draws the same random numbers, so
// the shake after it is the same whatever the setting was.
TEST(CameraController, ScreenShakeScalesTheShakeOnly) {
  const auto offsets = [](int percent) {
    Accessibility::Current().shake_percent = percent;
    Rig rig;
    rig.controller.ChangeMode("Free", false);
    rig.Run(3);
    const double x = rig.camera.x;
    rig.controller.SetVibration(5);
    kit::sys::SeedCosmeticRand(3);
    std::vector<double> seen;
    for (int i = 0; i < 20; ++i) {
      rig.Run(1);
      seen.push_back(rig.camera.x - x);
    }
    seen.push_back(kit::sys::CosmeticRand(1000));
    Accessibility::Current() = Accessibility();
    return seen;
  };
  const std::vector<double> full = offsets(100);
  const std::vector<double> half = offsets(50);
  const std::vector<double> none = offsets(0);
  for (size_t i = 0; i + 1 < full.size(); ++i) {
    EXPECT_NEAR(half[i], full[i] / 2, 1e-9) << i;
    EXPECT_EQ(none[i], 0) << i;
  }
  EXPECT_EQ(full.back(), none.back()) << "the cosmetic numbers run on the same";
  EXPECT_NE(full, none);
}

TEST(CameraController, ResetClearsEverything) {
  Rig rig;
  rig.controller.SetVibration(4);
  rig.controller.ChangeMode("Zoom", true);
  rig.Run(5);
  EXPECT_EQ(rig.controller.Reset(), 0);
  EXPECT_EQ(rig.controller.mode(), 0);
  EXPECT_TRUE(rig.controller.rotating());
  EXPECT_EQ(rig.controller.wanted().zoom, 0);
  rig.Run(1);
  EXPECT_EQ(rig.camera.zoom, 0) << "no target: nothing to look at yet";
}

}  // namespace
