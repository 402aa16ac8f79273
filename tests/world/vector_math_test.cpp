/*
 * Pins the boundary behaviour of the 2D vector, the circle hit tests and the key-frame cursor,
 * where a changed comparison or an off-by-one shows first. The hit tests probe just inside, on and
 * just outside the touching distance. The key-frame tests append keys to a track, build a cursor
 * from that track and a linear strategy, and check the value and end state as the cursor advances.
 * A key's number counts steps from the key before it.
 */
#include <gtest/gtest.h>

#include "world/circle_hit.h"
#include "world/key_frame.h"
#include "world/vector2d.h"

namespace {

using V = Vector2D<double>;

TEST(Vector2D, ArithmeticLengthAndUnit) {
  V a(1, 2);
  a += V(3, 4);
  EXPECT_EQ(a, V(4, 6));
  a -= V(1, 1);
  EXPECT_EQ(a, V(3, 5));
  EXPECT_EQ(V(1, 2) * 3.0, V(3, 6));
  EXPECT_EQ(V(3, 6) / 3.0, V(1, 2));
  EXPECT_DOUBLE_EQ(V(3, 4).Length(), 5.0);
  EXPECT_DOUBLE_EQ(V(3, 4).Unit().x, 0.6);
  EXPECT_DOUBLE_EQ(V(3, 4).Unit().y, 0.8);
  a.Set(7, 8);
  EXPECT_EQ(a, V(7, 8));
  EXPECT_EQ(V(), V(0, 0));
}

TEST(Vector2D, ZeroVectorAndZeroDivisorRaise) {
  try {
    V().Unit();
    // FAIL returns from the test, so a missing throw is reported instead of passing silently.
    FAIL() << "no exception";
  } catch (const zero_vector_error& e) {
    EXPECT_STREQ(e.what(), "tryed to calc unit vector from zero vector");
    // Pins the base class: a handler for std::logic_error must catch this error too.
    EXPECT_NE(dynamic_cast<const std::logic_error*>(&e), nullptr);
  }
  try {
    V(1, 1) / 0.0;
    FAIL() << "no exception";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "Divided by zero.");
  }
}

TEST(CircleHit, CircleCircleBoundaries) {
  // Starts non-zero so that the zero length below proves the touching case wrote to it.
  V push(9, 9);
  // Touching circles count as overlapping, with nothing to push out.
  EXPECT_TRUE(CircleCircleHit(&push, V(0, 0), 1, V(2, 0), 1));
  EXPECT_DOUBLE_EQ(push.Length(), 0.0);
  EXPECT_FALSE(CircleCircleHit(&push, V(0, 0), 1, V(2.000001, 0), 1));
  EXPECT_EQ(push, V(0, 0));
  // Overlap of 0.5: circle 1 moves away from circle 2.
  EXPECT_TRUE(CircleCircleHit(&push, V(0, 0), 1, V(1.5, 0), 1));
  // The radii sum to 2 and the centres are 1.5 apart, which leaves 0.5 along negative x.
  EXPECT_DOUBLE_EQ(push.x, -0.5);
  EXPECT_DOUBLE_EQ(push.y, 0.0);
  // The same centre: overlapping, with no direction to push in.
  EXPECT_TRUE(CircleCircleHit(&push, V(3, 3), 1, V(3, 3), 2));
  EXPECT_EQ(push, V(0, 0));
  // A caller that needs only the yes or no may pass null for the push.
  EXPECT_TRUE(CircleCircleHit(nullptr, V(0, 0), 1, V(1, 0), 1));
}

// Touching is a miss here, while CircleCircleHit counts it as a hit.
TEST(CircleHit, CircleSegmentBoundaries) {
  struct Case {
    V center;
    double radius;
    bool hit;
  };
  // The segment (0,0)-(10,0).
  const Case cases[] = {
      {V(5, 2), 2.0, false},  // touching the middle is not enough: strict
      {V(5, 2), 2.01, true},
      {V(5, -1), 1.5, true},
      {V(12, 0), 2.0, false},  // beyond an end: only the end point counts, strictly
      {V(12, 0), 2.01, true},
      {V(-3, 4), 5.0, false},
      {V(-3, 4), 5.01, true},
      {V(0, 3), 3.01, true},  // above an end point, the foot on the segment's end
      {V(0, 3), 3.0, false},
  };
  // For the centre (-3,4) the nearest point is the end (0,0), at distance 5, so radius 5 misses
  // and 5.01 hits.
  for (const Case& c : cases) {
    EXPECT_EQ(CircleSegmentHit(c.center, V(0, 0), V(10, 0), c.radius), c.hit)
        << c.center.x << "," << c.center.y << " r " << c.radius;
  }
  // A segment of no length is a point.
  EXPECT_TRUE(CircleSegmentHit(V(1, 0), V(0, 0), V(0, 0), 1.5));
  EXPECT_FALSE(CircleSegmentHit(V(2, 0), V(0, 0), V(0, 0), 1.5));
}

using Track = otd::Track<V, double, double>;
using Linear = otd::LinearInterpolite<V, double, double>;
using Cursor = otd::Cursor<V, double, double>;

TEST(KeyFrame, LinearTrackReachesItsEndOnTheStepAfterTheLastKey) {
  Track track;
  track.Append(0, V(0, 0));
  track.Append(10, V(10, 0));
  Linear strategy;
  Cursor cursor(track, strategy);
  const Cursor end = Cursor::End(track, strategy);
  EXPECT_EQ(cursor.value(), V(0, 0));
  // After the tenth advance the cursor stands on the last key, which still differs from the end.
  for (int k = 1; k <= 10; ++k) {
    cursor.Advance();
    EXPECT_DOUBLE_EQ(cursor.value().x, k) << k;
    EXPECT_NE(cursor, end) << k;
  }
  cursor.Advance();
  EXPECT_EQ(cursor, end) << "the 11th advance";
  EXPECT_EQ(cursor.value(), V(10, 0));
  // Advancing at the end must leave the cursor there.
  cursor.Advance();
  EXPECT_EQ(cursor, end);
}

TEST(KeyFrame, SeveralSegmentsAndShortTracks) {
  Track track;
  track.Append(0, V(0, 0));
  track.Append(2, V(2, 0));
  track.Append(4, V(2, 4));
  Linear strategy;
  Cursor cursor(track, strategy);
  // The third key's 4 is counted from the second key: two steps move x to 2, then four move y to
  // 4, six advances in all.
  const double ys[] = {0, 0, 1, 2, 3, 4};
  const double xs[] = {1, 2, 2, 2, 2, 2};
  for (int k = 0; k < 6; ++k) {
    cursor.Advance();
    EXPECT_DOUBLE_EQ(cursor.value().x, xs[k]) << k;
    EXPECT_DOUBLE_EQ(cursor.value().y, ys[k]) << k;
    EXPECT_FALSE(cursor.AtEnd());
  }
  cursor.Advance();
  EXPECT_TRUE(cursor.AtEnd());

  Track single;
  single.Append(0, V(5, 5));
  Cursor one(single, strategy);
  // A lone key is still current after one advance and ends on the second.
  one.Advance();
  EXPECT_EQ(one.value(), V(5, 5));
  EXPECT_FALSE(one.AtEnd());
  one.Advance();
  EXPECT_TRUE(one.AtEnd());
  Track empty;
  EXPECT_TRUE(Cursor(empty, strategy).AtEnd());
}

}  // namespace
