/*
 * Checks how keyboard, pad buttons and hat are merged into logical keys, and how held differs from
 * pressed. The tests set the simulated devices, call Update once for each frame and then query the
 * Key. Pressed compares the current frame with the one before, so the number of Update calls
 * between two queries is part of each test.
 */
#include "scene/key.h"

#include <gtest/gtest.h>

#include "kit/input.h"
#include "kit/testing.h"

namespace {

using namespace kit::input;

// The simulated devices are shared by the whole process, so they are released both before and
// after a test. Otherwise a key left down would leak into the next one.
class KeyTest : public ::testing::Test {
 protected:
  KeyTest() {
    kit::test::ReleaseAll();
    key_.SetupPadMap();
  }
  ~KeyTest() override { kit::test::ReleaseAll(); }

  // One frame's poll with the given hat value.
  void PollWithHat(int pov) {
    // No buttons are down, so whatever the Key reports comes from the hat alone.
    kit::test::Pad(0, pov);
    key_.Update();
  }

  Key key_;
};

TEST_F(KeyTest, HeldEveryFramePressedInTheFirstOnly) {
  kit::test::Key(kC, true);
  for (int frame = 0; frame < 3; ++frame) {
    key_.Update();
    // Only the first poll sees a change from up to down. The two after it still report the key as
    // held.
    EXPECT_EQ(key_.IsKeyPressed(Key::kJump), frame == 0) << "frame " << frame;
    EXPECT_TRUE(key_.IsKeyHeld(Key::kJump)) << "frame " << frame;
  }
  kit::test::Key(kC, false);
  key_.Update();
  EXPECT_FALSE(key_.IsKeyHeld(Key::kJump));
  EXPECT_FALSE(key_.IsKeyPressed(Key::kJump));
}

TEST_F(KeyTest, EveryLogicalKeyFollowsItsKeyboardKey) {
  const struct {
    int logical;
    int code;
  } cases[] = {
      {Key::kJump, kC},    {Key::kShot, kA},    {Key::kClone, kZ},     {Key::kSideShot, kX},
      {Key::kUp, kUp},     {Key::kUp, kNum8},   {Key::kDown, kDown},   {Key::kDown, kNum2},
      {Key::kLeft, kLeft}, {Key::kLeft, kNum4}, {Key::kRight, kRight}, {Key::kRight, kNum6},
      {Key::kHeal, kS},    {Key::kBarrier, kD}, {Key::kQ, kQ},         {Key::kW, kW},
  };
  for (const auto& c : cases) {
    // Releasing first keeps the previous case's key out of this one. The inner loop then checks
    // all 13 logical keys, so a code that also set a second one would fail.
    kit::test::ReleaseAll();
    key_.Update();
    kit::test::Key(c.code, true);
    key_.Update();
    for (int logical = 1; logical <= 13; ++logical) {
      EXPECT_EQ(key_.IsKeyHeld(logical), logical == c.logical)
          << "key code " << c.code << ", logical key " << logical;
    }
  }
}

TEST_F(KeyTest, SpaceIsLogicalKey13OnlyOnceBoundToButton12) {
  kit::test::Key(kSpace, true);
  key_.Update();
  EXPECT_EQ(key_.pad(), kPadButton10) << "the keyboard table alone gives Space its own bit";
  EXPECT_FALSE(key_.IsKeyHeld(Key::kPause));

  // Binding adds a bit and does not move the key: Space afterwards sets button 10 and button 12
  // together.
  BindKeyToPad(kPadButton12, kSpace);
  key_.Update();
  EXPECT_EQ(key_.pad(), kPadButton10 | kPadButton12);
  EXPECT_TRUE(key_.IsKeyHeld(Key::kPause));
}

TEST_F(KeyTest, HatDiagonalsCountAsBothDirections) {
  const struct {
    int pov;
    bool up, down, left, right;
  } cases[] = {
      {-1, false, false, false, false},    {0, true, false, false, false},
      {4500, true, false, false, true},    {9000, false, false, false, true},
      {13500, false, true, false, true},   {18000, false, true, false, false},
      {22500, false, true, true, false},   {27000, false, false, true, false},
      {31500, true, false, true, false},   {1000, false, false, false, false},
      {36000, false, false, false, false},
  };
  // The angles are hundredths of a degree, clockwise from up, so 4500 is up and right. Values
  // between the eight directions, such as 1000, count as centred, and so does 36000, which is not
  // wrapped to 0.
  for (const auto& c : cases) {
    PollWithHat(c.pov);
    EXPECT_EQ(key_.IsKeyHeld(Key::kUp), c.up) << c.pov;
    EXPECT_EQ(key_.IsKeyHeld(Key::kDown), c.down) << c.pov;
    EXPECT_EQ(key_.IsKeyHeld(Key::kLeft), c.left) << c.pov;
    EXPECT_EQ(key_.IsKeyHeld(Key::kRight), c.right) << c.pov;
  }
}

TEST_F(KeyTest, HatPressIsTheFrameItTurnsToADirection) {
  PollWithHat(0);  // up
  EXPECT_TRUE(key_.IsKeyPressed(Key::kUp));
  // Going from 0 to 4500 keeps up held, so only right is new. Going on to 9000 drops up and leaves
  // right held, so nothing is newly pressed.
  PollWithHat(4500);  // still up, now also right
  EXPECT_FALSE(key_.IsKeyPressed(Key::kUp));
  EXPECT_TRUE(key_.IsKeyPressed(Key::kRight));
  PollWithHat(9000);
  EXPECT_FALSE(key_.IsKeyPressed(Key::kRight));
  EXPECT_FALSE(key_.IsKeyHeld(Key::kUp));
}

TEST_F(KeyTest, MultiBitPressNeedsAllBitsNewlyTogether) {
  // C supplies one of the two bits and A the other. With C alone the pair is held but not pressed.
  // Adding A completes it, and that frame counts as the press although C was down before.
  const int both = kPadButton3 | kPadButton4;
  kit::test::Key(kC, true);
  key_.Update();
  EXPECT_FALSE(key_.IsPressed(both));
  EXPECT_TRUE(key_.IsHeld(both)) << "held needs any one of the bits";
  kit::test::Key(kA, true);
  key_.Update();
  EXPECT_TRUE(key_.IsPressed(both)) << "all bits set now, not all before";
  key_.Update();
  EXPECT_FALSE(key_.IsPressed(both));
}

TEST_F(KeyTest, UnknownLogicalKeysAreNeverHeldOrPressed) {
  // Every button bit is set, so a number wrongly looked up in the table would be likely to show as
  // held.
  kit::test::Pad(0xFFFF, 0);
  key_.Update();
  for (int logical : {0, 15, -1, 100}) {
    EXPECT_FALSE(key_.IsKeyHeld(logical)) << logical;
    EXPECT_FALSE(key_.IsKeyPressed(logical)) << logical;
  }
  // The buttons are still down here, so it is the missing table that keeps jump from being held.
  Key unmapped;
  unmapped.Update();
  EXPECT_FALSE(unmapped.IsKeyHeld(Key::kJump)) << "no table before SetupPadMap";
}

TEST_F(KeyTest, RawKeyPressedOnTheFrameItGoesDown) {
  kit::test::Key(kKey1, true);
  key_.Update();
  EXPECT_TRUE(key_.IsRawPressed(2));
  key_.Update();
  EXPECT_FALSE(key_.IsRawPressed(2));
  // Codes just outside 0 to 255 answer false instead of reading past the key states.
  EXPECT_FALSE(key_.IsRawPressed(256));
  EXPECT_FALSE(key_.IsRawPressed(-1));
}

}  // namespace
