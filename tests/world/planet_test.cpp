/*
 * Checks a planet's rim, held as a ring of vertices whose height is the base radius plus a dent
 * plus a wave offset. AddForce dents the rim at once; on a Velmora a strong enough force also
 * starts a wave, which reaches the offsets when Update runs. GetRadius reads the ground at an
 * angle, between vertices too, and Draw is checked through the recorded draw calls. Init builds
 * the rim, and without it GetRadius falls back to the base radius.
 */
#include "world/planet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kit/testing.h"

namespace {

constexpr int kVertices = 120;
constexpr double kRadius = 180;
// Three degrees in radians, so vertex i lies at 3 x i degrees: a blow at 45 is read at index 15,
// and one at -90, the same as 270, at index 90.
constexpr double kStep = 2 * M_PI / kVertices;

std::unique_ptr<Velmora> MakeVelmora() {
  auto planet = std::make_unique<Velmora>(kVertices, 2000, 1.0, kRadius);
  planet->x = 400;
  planet->y = 400;
  planet->Init();
  return planet;
}

TEST(Planet, DentWindowAndWeight) {
  Planet planet(kVertices, 2000, 1.0, kRadius);
  ASSERT_EQ(planet.Init(), 0);
  planet.AddForce(0, 1000);
  // The window runs from vertex -4 to 4 around the blow: int((w + 0) / step + 1) = 4 and
  // int((0 - w) / step - 1) = -4 with w = 30 / R.
  const double w = 30 / kRadius;
  for (int k = -4; k <= 4; ++k) {
    const double weight = (1 + std::cos(2 * (k * kStep) / w)) * 0.5;
    // Index -4 wraps to 116. A force of 1000 makes a dent of 1 pixel at full weight.
    EXPECT_NEAR(planet.dents()[(k + kVertices) % kVertices], -weight, 1e-12) << k;
  }
  EXPECT_DOUBLE_EQ(planet.dents()[0], -1.0) << "full weight where the blow lands";
  EXPECT_EQ(planet.dents()[5], 0.0);
  EXPECT_EQ(planet.dents()[115], 0.0);
  EXPECT_DOUBLE_EQ(planet.lowest_radius(), kRadius - 1);
  // At the window's edge (w from the blow) the weight would be (1 + cos 2) / 2, about 0.29.
  EXPECT_NEAR((1 + std::cos(2.0)) * 0.5, 0.2919, 1e-4);

  // Outward pushes never raise the lowest radius.
  planet.AddForce(0, -5000);
  // The push of 5 outweighs the dent of 1, so the ground at 0 rises above the base radius, yet
  // lowest_radius stays at 179 until ResetDents puts it back.
  EXPECT_DOUBLE_EQ(planet.lowest_radius(), kRadius - 1);
  EXPECT_GT(planet.GetRadius(0), kRadius);
  planet.ResetDents();
  EXPECT_EQ(planet.GetRadius(0), kRadius);
  EXPECT_EQ(planet.lowest_radius(), kRadius);
}

TEST(Planet, GetRadiusInterpolatesAndWrapsAround) {
  auto owner = MakeVelmora();
  Velmora& planet = *owner;
  planet.AddForce(90, 3000);
  // This blow and the next, at 3 and 357 degrees, make uneven heights on both sides of vertex 0,
  // so a mistake where the ring closes would show.
  planet.AddForce(3, 700);
  planet.AddForce(357, 2000);
  planet.Update();
  // The first update sees the waves at age 0, before they have travelled; the second spreads them
  // from their origins.
  planet.Update();
  EXPECT_DOUBLE_EQ(planet.GetRadius(360), planet.GetRadius(0));
  EXPECT_DOUBLE_EQ(planet.GetRadius(-90), planet.GetRadius(270));
  EXPECT_DOUBLE_EQ(planet.GetRadius(725), planet.GetRadius(5));
  // Between two vertices the height runs straight from one to the other.
  const auto vertex = [&](int i) { return kRadius + planet.dents()[i] + planet.wave_offsets()[i]; };
  EXPECT_DOUBLE_EQ(planet.GetRadius(30), vertex(10));
  // 30.75 lies a quarter into the 3-degree gap after vertex 10, hence the weights 0.75 and 0.25.
  EXPECT_NEAR(planet.GetRadius(30.75), vertex(10) * 0.75 + vertex(11) * 0.25, 1e-9);
  // The last vertex joins the first.
  EXPECT_NEAR(planet.GetRadius(358.5), vertex(119) * 0.5 + vertex(0) * 0.5, 1e-9);
  Velmora unready(kVertices, 2000, 1.0, kRadius);
  EXPECT_EQ(unready.GetRadius(45), kRadius) << "no rim before Init, but no crash either";
}

TEST(Velmora, SmallForcesStartNoWaveAndBigOnesAreLimited) {
  auto owner = MakeVelmora();
  Velmora& planet = *owner;
  EXPECT_EQ(planet.color(), 0xFFFFFF);
  planet.AddForce(45, 0.5);
  EXPECT_TRUE(planet.waves().empty());
  EXPECT_LT(planet.dents()[15], 0) << "but it dents";
  // A negative force pulls outwards and gives a positive amplitude: 8000 is held to 5000, and the
  // length is a tenth of that. The origin is kept in radians within one turn, so -90 becomes 270
  // degrees.
  planet.AddForce(-90, -8000);
  ASSERT_EQ(planet.waves().size(), 1u);
  const Velmora::Wave& wave = planet.waves().front();
  EXPECT_EQ(wave.amplitude, 5000);
  EXPECT_EQ(wave.length, 500);
  EXPECT_DOUBLE_EQ(wave.origin, 270 * M_PI / 180);
  EXPECT_EQ(wave.age, 0);
  EXPECT_GT(planet.dents()[90], 0) << "pulled outwards";
}

TEST(Velmora, WavesDecayTwoPercentAFrameAndVanishBelowOnePixel) {
  auto owner = MakeVelmora();
  Velmora& planet = *owner;
  planet.AddForce(0, 5000);
  double expected = -5000;
  int frames = 0;
  while (!planet.waves().empty() && frames < 1000) {
    planet.Update();
    ++frames;
    expected *= 0.98;
    // The last update removes the wave, and front() on an empty list would be undefined.
    if (!planet.waves().empty()) {
      EXPECT_NEAR(planet.waves().front().amplitude, expected, 1e-9);
      EXPECT_EQ(planet.waves().front().age, frames);
    }
  }
  // 5000 x 0.98^n falls under 100 once n passes 193.6. An offset is at most a hundredth of the
  // amplitude, so 100 stands for one pixel.
  EXPECT_EQ(frames, 194) << "removed in the first frame its amplitude is under 100";
  EXPECT_LT(std::abs(expected), 100);
  EXPECT_GE(std::abs(expected / 0.98), 100);
  // With the wave gone the rim is still.
  planet.Update();
  for (double offset : planet.wave_offsets()) EXPECT_EQ(offset, 0);
}

TEST(Velmora, WavesTravelTenPixelsAFrameBothWays) {
  auto owner = MakeVelmora();
  Velmora& planet = *owner;
  planet.AddForce(180, 1000);  // amplitude -1000, a train 100 pixels long
  const double origin = M_PI;
  for (int updates = 1; updates <= 12; ++updates) {
    planet.Update();
    // The update that just ran saw the wave at age updates - 1.
    const double travelled = (updates - 1) * 10.0;
    const double front = origin + travelled / kRadius;
    const double back = origin - travelled / kRadius;
    const int front_index = static_cast<int>(front / kStep);
    // Cutting down gives the last vertex passed on the front side, but the one just beyond the
    // front on the back side. That vertex already moves, as the check further down shows, so the
    // loop leaves it out of the still part.
    const int back_index = static_cast<int>(back / kStep);
    const auto& offsets = planet.wave_offsets();
    for (int i = 0; i < kVertices; ++i) {
      if (i > front_index || i < back_index) {
        EXPECT_EQ(offsets[i], 0) << "ahead of the fronts, after " << updates << " at " << i;
      }
    }
    // After the first update the wave has not left its origin and the sine is 0, so there is no
    // ripple to compare.
    if (updates > 1) {
      // At the front the ripple has its full height.
      EXPECT_NEAR(
          offsets[front_index],
          std::sin(10 * (front - front_index * kStep)) * -1000 * 0.01 * std::pow(0.98, updates - 1),
          1e-9);
      EXPECT_NE(offsets[back_index], 0);
    }
  }
  // After 12 updates the train (100 pixels) has left the origin behind.
  planet.Update();
  const double travelled = 12 * 10.0;
  // The 13th update saw age 12 and 120 pixels travelled, so the tail is 20 pixels from the origin,
  // at 62.1 vertex steps. That leaves vertex 61, between origin and tail, to be still.
  const int tail_index = static_cast<int>((origin + (travelled - 100) / kRadius) / kStep);
  for (int i = 61; i < tail_index; ++i) EXPECT_EQ(planet.wave_offsets()[i], 0) << i;
}

TEST(Velmora, WavesMoveTheGround) {
  auto owner = MakeVelmora();
  Velmora& planet = *owner;
  planet.AddForce(180, 4000);
  for (int i = 0; i < 5; ++i) planet.Update();
  double moved = 0;
  // Absolute values, since rises and dips would otherwise cancel in the sum.
  for (int t = 160; t <= 200; ++t) moved += std::abs(planet.GetRadius(t) - kRadius);
  EXPECT_GT(moved, 0);
  // Dents and waves add up in the ground height.
  const int i = 66;
  EXPECT_DOUBLE_EQ(planet.GetRadius(i * 3.0),
                   kRadius + planet.dents()[i] + planet.wave_offsets()[i]);
}

TEST(Velmora, RimMarksAndCoreAreDrawnAsWorldLines) {
  auto owner = MakeVelmora();
  Velmora& planet = *owner;
  planet.AddForce(0, 2000);
  planet.Update();
  planet.Update();
  kit::test::RecordDraws(true);
  // Calls left from earlier drawing would throw off the count and the fixed indices below.
  kit::test::ClearDrawCalls();
  planet.Draw();
  kit::test::RecordDraws(false);
  const auto& calls = kit::test::DrawCalls();
  ASSERT_EQ(calls.size(), 120u + 10u + 100u);
  for (const auto& call : calls) EXPECT_EQ(call.kind, "world_line");
  // Rim: from vertex i + 1 to vertex i, in white.
  const auto at = [&](int i) {
    // The modulo lets i + 1 = 120 read vertex 0, which closes the ring.
    const double r = kRadius + planet.dents()[i % kVertices] + planet.wave_offsets()[i % kVertices];
    return std::pair{400 + r * std::cos(i * kStep), 400 + r * std::sin(i * kStep)};
  };
  for (int i = 0; i < kVertices; ++i) {
    const auto& args = calls[i].args;
    EXPECT_NEAR(args[0], at(i + 1).first, 1e-9);
    EXPECT_NEAR(args[1], at(i + 1).second, 1e-9);
    EXPECT_NEAR(args[2], at(i).first, 1e-9);
    EXPECT_NEAR(args[3], at(i).second, 1e-9);
    EXPECT_EQ(calls[i].color, 0xFFFFFF);
  }
  // Marks: ten strokes of 10 pixels reaching the ground, the third around 180 degrees.
  const double mark_degrees[] = {0, 89, 91, 178, 180, 182, 267, 269, 271, 273};
  for (int m = 0; m < 10; ++m) {
    const auto& args = calls[120 + m].args;
    const double a = mark_degrees[m] * M_PI / 180;
    const double ground = planet.GetRadius(mark_degrees[m]);
    EXPECT_NEAR(args[2], 400 + ground * std::cos(a), 1e-9) << m;
    EXPECT_NEAR(args[3], 400 + ground * std::sin(a), 1e-9) << m;
    EXPECT_NEAR(std::hypot(args[2] - args[0], args[3] - args[1]), 10, 1e-9) << m;
  }
  // Core: a red circle of radius 50 in 100 segments.
  for (size_t k = 130; k < calls.size(); ++k) {
    EXPECT_EQ(calls[k].color, 0xFF0000);
    EXPECT_NEAR(std::hypot(calls[k].args[0] - 400, calls[k].args[1] - 400), 50, 1e-9);
  }
}

TEST(Planet, BaseRimIsAGreenPolygonOnTheSurface) {
  Planet planet(8, 1000, 1.0, 100);
  planet.x = 200;
  planet.y = 150;
  planet.Init();
  kit::test::RecordDraws(true);
  kit::test::ClearDrawCalls();
  planet.Draw();
  kit::test::RecordDraws(false);
  const auto& calls = kit::test::DrawCalls();
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[0].kind, "line");
  EXPECT_EQ(calls[0].color, 0x009600);
  // The second vertex, at 45 degrees, is at 200 + 70.7 and 150 + 70.7; the fraction is cut off,
  // giving 270 and 220. These lines run from vertex i to i + 1, the other way round from
  // Velmora's.
  EXPECT_EQ(calls[0].args, (std::vector<double>{300, 150, 270, 220}));
  // The last line ends at the first vertex's x of 300, which closes the polygon.
  EXPECT_EQ(calls[7].args[2], 300);
}

}  // namespace
