#include "world/world_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/back_ground.h"
#include "game/camera2d.h"
#include "game/camera_controller.h"
#include "kit/draw.h"
#include "kit/testing.h"
#include "kit/world.h"
#include "support/kit_surface.h"
#include "world/planet.h"

namespace {

// 16 x 16: red on the top rows, blue on the left columns, white elsewhere: the picture's up
// and left can be told apart after any turn or mirroring.
kit::Handle Arrow() {
  kit::screen::Pixels pixels = SolidPixels(16, 16, 0xFFFFFFFF);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (x < 4) pixels.argb[y * 16 + x] = 0xFF0000FF;
      if (y < 4) pixels.argb[y * 16 + x] = 0xFFFF0000;
    }
  }
  return kit::screen::FromPixels(pixels);
}

class Thing : public Object {
 public:
  Thing() : Object(1.0, 1.0, 1) {}
  void Update() override {}
};

TEST(WorldDraw, SpriteAtTheCameraCentreSitsAtTheSurfaceCentreAndTurnsTheRightWay) {
  KitSurface surface(640, 480);
  ASSERT_TRUE(surface.ok());
  Camera2D camera(640, 480);
  ASSERT_EQ(camera.Apply(), 0);
  double sx = 0, sy = 0;
  ASSERT_TRUE(kit::world::ToScreen(320, 240, &sx, &sy));
  EXPECT_EQ(sx, 320);
  EXPECT_EQ(sy, 240);
  const kit::Handle arrow = Arrow();

  // Upright: the 32-unit picture covers (304..336, 224..256), red on top, blue on the left.
  DrawWorldGraph(arrow, 320, 240, 2.0, 0.0, false);
  EXPECT_EQ(surface.Rgb(320, 226), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(306, 245), 0x0000FFu);
  EXPECT_EQ(surface.Rgb(330, 250), 0xFFFFFFu);
  EXPECT_EQ(surface.Rgb(303, 240), 0u);
  EXPECT_EQ(surface.Rgb(336, 240), 0u);
  surface.Save("world_sprite_upright");

  // A quarter turn in the world with the camera unturned: red points right.
  kit::draw::ClearTarget();
  DrawWorldGraph(arrow, 320, 240, 2.0, M_PI / 2, false);
  EXPECT_EQ(surface.Rgb(333, 240), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(320, 226), 0x0000FFu) << "the left side now on top";

  // The camera turned by the same angle: the picture stands upright on the screen again, and
  // its world position still lands on the surface centre.
  camera.rotation = M_PI / 2;
  camera.Apply();
  kit::draw::ClearTarget();
  DrawWorldGraph(arrow, 320, 240, 2.0, M_PI / 2, false);
  EXPECT_EQ(surface.Rgb(320, 226), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(306, 245), 0x0000FFu);
  // Unturned in a turned view: it leans the other way, red to the left.
  kit::draw::ClearTarget();
  DrawWorldGraph(arrow, 320, 240, 2.0, 0.0, false);
  EXPECT_EQ(surface.Rgb(306, 240), 0xFF0000u);
  // Mirrored: blue moves to the right before the turn.
  camera.rotation = 0;
  camera.Apply();
  kit::draw::ClearTarget();
  DrawWorldGraph(arrow, 320, 240, 2.0, 0.0, true);
  EXPECT_EQ(surface.Rgb(333, 245), 0x0000FFu);
  EXPECT_EQ(surface.Rgb(320, 226), 0xFF0000u);

  // Zoom 2: the picture is twice as large on the screen; zoom 0 draws nothing at all.
  camera.zoom = 2;
  camera.Apply();
  kit::draw::ClearTarget();
  DrawWorldGraph(arrow, 320, 240, 1.0, 0.0, false);
  EXPECT_EQ(surface.Rgb(305, 245), 0x0000FFu);
  EXPECT_EQ(surface.Rgb(303, 245), 0u);
  camera.zoom = 0;
  EXPECT_EQ(camera.Apply(), -1);
  kit::draw::ClearTarget();
  EXPECT_EQ(DrawWorldGraph(arrow, 320, 240, 1.0, 0.0, false), 0);
  DrawWorldLine(0, 0, 640, 480, 0xFFFFFF);
  EXPECT_EQ(surface.Rgb(320, 240), 0u);
  EXPECT_EQ(DrawWorldGraph(-1, 0, 0, 1.0, 0.0, false), -1);
}

TEST(WorldDraw, RimVertexAndRedCoreThroughTheCamera) {
  KitSurface surface(640, 480);
  ASSERT_TRUE(surface.ok());
  auto planet = std::make_shared<Velmora>(120, 2000, 1.0, 180);
  planet->x = 400;
  planet->y = 400;
  planet->Init();
  auto target = std::make_shared<Thing>();
  target->x = 580;
  target->y = 400;
  target->SetBelongingPlanet(planet);  // t = 0 on the rim
  Camera2D camera(640, 480);
  CameraController controller(camera);
  controller.Reset();
  controller.SetTarget(target, false);
  controller.Update();
  camera.Apply();
  // The target's vertex (0 degrees, world (580, 400)) is shown below the middle of the screen:
  // the view centre sits 300 out from the planet's centre, 120 beyond the rim.
  double sx = 0, sy = 0;
  ASSERT_TRUE(kit::world::ToScreen(580, 400, &sx, &sy));
  EXPECT_NEAR(sx, 320, 1e-4);
  EXPECT_NEAR(sy, 360, 1e-4);
  planet->Draw();
  surface.Save("world_rim_normal");
  EXPECT_EQ(surface.Rgb(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy))),
            0xFFFFFFu);
  EXPECT_EQ(surface.Rgb(320, 240), 0u) << "the sky above the rim";

  // Wide: the whole planet at half size; its core is a red ring of radius 25 around the middle.
  controller.ChangeMode("Wide", false);
  controller.Update();
  camera.Apply();
  kit::draw::ClearTarget();
  BackGround back(640, 480);
  back.ChangePattern(3);
  for (int i = 0; i < 60; ++i) back.Draw();
  planet->AddForce(300, 3000);
  for (int i = 0; i < 8; ++i) planet->Update();
  planet->Draw();
  surface.Save("world_planet_wide");
  EXPECT_EQ(surface.Rgb(345, 240), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(320, 215), 0xFF0000u);
  // The rim at 90 units (180 x 0.5) to the left of the centre, undented there.
  EXPECT_EQ(surface.Rgb(230, 240), 0xFFFFFFu);
}

TEST(WorldDraw, StretchedBeamsCirclesAndLines) {
  KitSurface surface(64, 64);
  ASSERT_TRUE(surface.ok());
  Camera2D camera(64, 64);
  camera.Apply();
  const kit::Handle beam = kit::screen::FromPixels(SolidPixels(8, 4, 0xFF00FF00));
  // Anchored at its left end on (32, 32), twice as long, turned a quarter: it hangs down and
  // to the left of the anchor.
  DrawWorldStretchedGraph(beam, 0, 2, 1, M_PI / 2, 32, 32);
  EXPECT_EQ(surface.Rgb(30, 45), 0x00FF00u);
  EXPECT_EQ(surface.Rgb(34, 45), 0u);
  EXPECT_EQ(surface.Rgb(30, 50), 0u);
  EXPECT_EQ(surface.Rgb(30, 30), 0u);
  // Anchored in its middle: it reaches both ways.
  kit::draw::ClearTarget();
  DrawWorldStretchedGraph(beam, 4, 1, 1, 0, 32, 10);
  EXPECT_EQ(surface.Rgb(28, 11), 0x00FF00u);
  EXPECT_EQ(surface.Rgb(35, 11), 0x00FF00u);
  EXPECT_EQ(surface.Rgb(36, 11), 0u);

  kit::test::RecordDraws(true);
  kit::test::ClearDrawCalls();
  DrawWorldCircle(10, 10, 0, 0xFFFFFF);
  DrawWorldCircle(10, 10, -3, 0xFFFFFF);
  EXPECT_TRUE(kit::test::DrawCalls().empty());
  DrawWorldCircle(10, 10, 3, 0xFFFFFF);
  kit::test::RecordDraws(false);
  ASSERT_EQ(kit::test::DrawCalls().size(), 6u);
  EXPECT_NEAR(kit::test::DrawCalls()[0].args[0], 13, 1e-12);
  EXPECT_NEAR(kit::test::DrawCalls()[5].args[2], 13, 1e-12);

  // A world line lights the pixels its end points fall in.
  kit::draw::ClearTarget();
  DrawWorldLine(5.5, 60.2, 20.9, 60.7, 0xFFFFFF);
  EXPECT_EQ(surface.Rgb(5, 60), 0xFFFFFFu);
  EXPECT_EQ(surface.Rgb(20, 60), 0xFFFFFFu);
  EXPECT_EQ(surface.Rgb(21, 60), 0u);
  // A new target starts with its own pixels as the world.
  camera.x = 0;
  camera.Apply();
  kit::draw::SetTarget(kit::kBackBuffer);
  ASSERT_TRUE(kit::world::ToScreen(5, 7, &camera.x, &camera.y));
  EXPECT_EQ(camera.x, 5);
  EXPECT_EQ(camera.y, 7);
}

}  // namespace
