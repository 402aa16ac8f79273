#include "app/tools/autoplayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Frames the barrier stays up in a row for a run of threats, from the first frame.
int HeldInARow(Autoplayer::BarrierHand& hand, bool threatened) {
  int held = 0;
  while (hand.Step(threatened)) ++held;
  return held;
}

TEST(AutoplayerChoice, ContinuesOnceAfterALossAndTakesTheStorysFirstAnswer) {
  struct Case {
    bool game_lost;
    int continues_taken;
    int row;
  };
  for (const Case& c : {Case{false, 0, 0}, Case{false, 3, 0}, Case{true, 0, 0}, Case{true, 1, 1},
                        Case{true, 2, 1}}) {
    EXPECT_EQ(Autoplayer::ChoiceRow(c.game_lost, c.continues_taken), c.row)
        << "lost " << c.game_lost << ", continues taken " << c.continues_taken;
  }
}

TEST(AutoplayerBarrier, AShotNearbyRaisesItForAShortWhile) {
  Autoplayer::BarrierHand hand;
  EXPECT_FALSE(hand.Step(false));
  EXPECT_TRUE(hand.Step(true));
  // Not flickered: it stays up after the shot has gone by.
  EXPECT_EQ(HeldInARow(hand, false), 11);
  // And comes up again at once for the next shot.
  EXPECT_TRUE(hand.Step(true));
}

TEST(AutoplayerBarrier, AShotThatStaysNearCannotPinThePilotBehindIt) {
  // A boomerang circles the pilot and never goes: the barrier comes down after a spell, stays
  // down for a rest so the pilot can walk away, then may come up again.
  Autoplayer::BarrierHand hand;
  EXPECT_EQ(HeldInARow(hand, true), 60);
  int rested = 1;  // the frame that ended the loop above
  while (!hand.Step(true)) ++rested;
  EXPECT_EQ(rested, 40);
  EXPECT_EQ(HeldInARow(hand, true), 59);
}

}  // namespace
