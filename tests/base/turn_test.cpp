/*
 * Compares TurnRemainder with std::fmod by 360, bit for bit, on chosen edge values and on 200000
 * random angles.
 */
#include "base/turn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Same bits, so a wrapped angle can never drift from what the remainder gave (replays compare
// the world to the last bit).
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(TurnRemainder, GivesTheSameBitsAsTheLibraryRemainder) {
  const double inf = std::numeric_limits<double>::infinity();
  // Both zeros, values next to one and two full turns, negative angles, huge ones and infinities.
  // Comparing bits also checks the sign of a zero: fmod of -360 gives -0.0, which == would accept
  // as 0.0.
  const double edges[] = {0.0,
                          -0.0,
                          1e-300,
                          359.99999999999994,
                          360.0,
                          360.00000000000006,
                          540.5,
                          719.9999999999999,
                          720.0,
                          1080.25,
                          -1e-300,
                          -0.5,
                          -360.0,
                          -719.0,
                          1e18,
                          -1e18,
                          std::nextafter(360.0, 0.0),
                          std::nextafter(720.0, 0.0),
                          inf,
                          -inf};
  for (double degrees : edges) {
    EXPECT_TRUE(SameBits(TurnRemainder(degrees), std::fmod(degrees, 360.0))) << degrees;
  }
  // A NaN can have many bit patterns, so here it is enough that the result is one.
  EXPECT_TRUE(std::isnan(TurnRemainder(std::numeric_limits<double>::quiet_NaN())));
  // The fixed seed repeats the same angles at each run.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> wide(-2000.0, 2000.0);
  // Half of the angles crowd around one and two turns, from 359 to 721.
  std::uniform_real_distribution<double> past(359.0, 721.0);
  for (int i = 0; i < 200000; ++i) {
    const double degrees = i % 2 == 0 ? wide(random) : past(random);
    ASSERT_TRUE(SameBits(TurnRemainder(degrees), std::fmod(degrees, 360.0))) << degrees;
  }
}

}  // namespace
