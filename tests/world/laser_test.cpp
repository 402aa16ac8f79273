/*
 * Follows a laser through its life by frame number, measures where its beam stops at the planet's
 * rim, and checks its draw calls and its manager. CreateLaser leaves a laser pending; EndFrame
 * moves it to the active list that UpdateAll works on, and also drops one that has finished. Tests
 * of a single beam call Update on it directly and need no EndFrame.
 */
#include "world/laser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/log.h"
#include "kit/draw.h"
#include "kit/testing.h"
#include "world/character_fixture.h"
#include "world/laser_manager.h"

namespace {

using character_test::WorldTest;

class Lasers : public WorldTest {
 protected:
  std::shared_ptr<Laser> Beam(double t, double r, double rotation) {
    auto laser = LaserManager::GetInstance().CreateLaser();
    laser->SetBelongingPlanet(planet_);
    laser->t = t;
    laser->r = r;
    laser->rotation = rotation;
    laser->PlaceFromPlanetCoordinates();
    return laser;
  }
};

TEST_F(Lasers, SwellsFlickersFadesAndIsDroppedAtFrameEighty) {
  auto& manager = LaserManager::GetInstance();
  auto laser = Beam(0, 300, 90);
  EXPECT_TRUE(manager.active().empty()) << "it joins at the end of the frame";
  manager.EndFrame();
  ASSERT_EQ(manager.active().size(), 1u);
  std::vector<int> widths;
  // UpdateAll runs before EndFrame, so the width of the update that asks for removal is still
  // recorded: frames 0 to 80 give 81 widths. The limit of 200 ends the loop if the laser is not
  // removed.
  while (!manager.active().empty() && widths.size() < 200) {
    manager.UpdateAll();
    widths.push_back(laser->current_width());
    manager.EndFrame();
  }
  ASSERT_EQ(widths.size(), 81u) << "removal is asked on the update whose frame is 80";
  // Frames 0 to 9 swell by 32 x frame / 10, cut to whole pixels: frame 3 gives 9.6, so 9. From
  // frame 10 the flicker runs 32, 34, 30.
  EXPECT_EQ(std::vector<int>(widths.begin(), widths.begin() + 13),
            (std::vector<int>{0, 3, 6, 9, 12, 16, 19, 22, 25, 28, 32, 34, 30}));
  for (int frame = 10; frame < 70; ++frame) {
    EXPECT_EQ(widths[frame], 32 + (frame % 3) * 2 - 2) << frame;
  }
  // The fade is 32 x (80 - frame) / 10: frame 75 gives 16, and frame 79 gives 3.2, cut to 3.
  EXPECT_EQ(widths[70], 32);
  EXPECT_EQ(widths[75], 16);
  EXPECT_EQ(widths[79], 3);
  EXPECT_EQ(manager.RemoveLaser(laser.get()), -1) << "no longer active";
}

TEST_F(Lasers, EndJumpsToTheFadeOut) {
  Laser laser;
  EXPECT_EQ(laser.End(), 0);
  EXPECT_EQ(laser.frame(), 70);
  // Update sets the width from the current frame and then counts on, so frame 70 gives the full 32
  // and leaves 71.
  laser.Update();
  EXPECT_EQ(laser.current_width(), 32);
  EXPECT_EQ(laser.frame(), 71);
  EXPECT_EQ(laser.End(), 0);
  EXPECT_EQ(laser.frame(), 71) << "never goes back";
}

TEST_F(Lasers, TheBeamEndsWhereItMeetsTheRim) {
  // At t 0 and rotation 90 the draw angle is 0 + 90 + 90 = 180, so the beam runs from x 300
  // towards the centre and meets the rim at 200, 100 pixels on.
  auto down = Beam(0, 300, 90);
  down->Update();
  EXPECT_EQ(down->hit_x(), 200);
  EXPECT_EQ(down->hit_y(), 0);
  EXPECT_EQ(down->length(), 100);

  // Slanted: the hit lies on the rim and on the beam's line.
  auto slanted = Beam(45, 300, 120);
  // The beam's line passes 300 x sin 30 = 150 from the centre, inside the rim, so there is a hit.
  slanted->Update();
  ASSERT_NE(slanted->hit_x(), -1);
  EXPECT_NEAR(std::hypot(slanted->hit_x(), slanted->hit_y()), kPlanetRadius, 1.5);
  const double angle = slanted->GetDrawAngle() * M_PI / 180;
  const double dx = slanted->hit_x() - slanted->x;
  const double dy = slanted->hit_y() - slanted->y;
  // The cross product with the beam's unit direction is the hit's distance from the line. The dot
  // product below is its distance along the line, so a hit behind the laser would come out
  // negative.
  EXPECT_NEAR(std::abs(dx * std::sin(angle) - dy * std::cos(angle)), 0.0, 6.0);
  EXPECT_GT(dx * std::cos(angle) + dy * std::sin(angle), 0.0) << "ahead of the laser";
  EXPECT_NEAR(slanted->length(), std::hypot(dx, dy), 1.0);

  // Pointing away from the planet: no hit, the default length.
  auto up = Beam(90, 300, 270);
  up->Update();
  EXPECT_EQ(up->hit_x(), -1);
  EXPECT_EQ(up->length(), Laser::kDefaultLength);

  Laser loose;
  loose.Update();
  EXPECT_EQ(loose.length(), Laser::kDefaultLength);
  LaserCollisionRecord record = down->CollisionRecordOf();
  EXPECT_EQ(record.damage, 1);
  // The record gives the full width of 32, although a laser updated once has a current width of 0.
  EXPECT_EQ(record.width, 32);
  EXPECT_EQ(record.length, 100);
  EXPECT_NEAR(record.direction.x, -1.0, 1e-12) << "towards the centre";
}

TEST_F(Lasers, DrawnTintedThenAgainAdditivelyWithANarrowerCore) {
  kit::screen::Pixels pixels;
  pixels.width = pixels.height = 64;
  pixels.argb.assign(64 * 64, 0xFFFFFFFFu);
  const int beam = kit::screen::FromPixels(pixels);
  const int spot = kit::screen::FromPixels(pixels);
  auto laser = Beam(0, 300, 90);
  laser->SetGraphics(beam, 64, 64, spot, 64, 64);
  laser->SetColor(255, 100, 50);
  // After 20 updates the last frame used is 19, past the swelling, with a width of 32. The width
  // of 0 at frame 0 would leave no span to divide by.
  for (int i = 0; i < 20; ++i) laser->Update();
  kit::test::RecordDraws(true);
  laser->Draw();
  const auto& calls = kit::test::DrawCalls();
  ASSERT_EQ(calls.size(), 6u) << "beam and two spots, twice";
  EXPECT_EQ(calls[0].kind, "world_quad");
  EXPECT_EQ(calls[0].brightness[1], 100);
  EXPECT_EQ(calls[0].blend_mode, 0);
  EXPECT_EQ(calls[3].kind, "world_quad");
  EXPECT_EQ(calls[3].blend_mode, kit::draw::kBlendAdd);
  EXPECT_EQ(calls[3].blend_param, 255);
  // The core is 0.7 of the beam's width: compare the spans of the two quads.
  const auto span = [](const kit::test::DrawCall& call) {
    return std::hypot(call.args[3] - call.args[1], call.args[4] - call.args[2]);
  };
  EXPECT_NEAR(span(calls[3]) / span(calls[0]), 0.7, 1e-9);
  EXPECT_EQ(calls[1].kind, "world_sprite");
  EXPECT_EQ(calls[2].args[1], 200.0) << "the second spot sits on the hit point";
  // Draw must put blend mode and brightness back, or later drawing would inherit the additive
  // tint.
  int mode = -1, param = -1, r = 0, g = 0, b = 0;
  kit::draw::GetBlend(&mode, &param);
  kit::draw::GetBrightness(&r, &g, &b);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(g, 255);
  kit::test::RecordDraws(false);
}

TEST(LaserManagerSetup, MissingPicturesAreLoggedAndLeftUnset) {
  logging::Capture log;
  LaserManager manager;
  // Init returns 0 even though no picture was found, so the handles of -1 are what tells; lasers
  // can still be created and counted.
  EXPECT_EQ(manager.Init(), 0);
  EXPECT_EQ(manager.beam_graphic(), -1);
  EXPECT_EQ(manager.spot_graphic(), -1);
  EXPECT_TRUE(
      log.Contains("GraphicManager::GetGraphHandle 存在しない画像が指定されました。(Laser64)\n"));
  EXPECT_TRUE(log.Contains(
      "GraphicManager::GetGraphHandle 存在しない画像が指定されました。(LaserCol64)\n"));
  auto laser = manager.CreateLaser();
  EXPECT_EQ(manager.pending_count(), 1u);
  manager.EndFrame();
  EXPECT_EQ(manager.GetCollisionRecords().size(), 1u);
  EXPECT_EQ(manager.Reset(), 0);
  EXPECT_TRUE(manager.active().empty());
}

}  // namespace
