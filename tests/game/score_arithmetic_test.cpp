// The score from the wave counts to the high score: each wave-end bonus and its rounding, the
// halving of a continue, the doubling of a clear without one, and when the high score moves.
#include <cstdint>

#include "game/game_fixture.h"
#include "scene/key.h"
#include "world/wave_counters.h"

namespace game_test {
namespace {

class ScoreArithmetic : public GameTest {
 protected:
  // A game whose waves so far left `score`: a continue carrying `carried` starts at half of
  // it; without a continue it starts at 0.
  // Like the scene manager, every game is a new scene.
  void StartWith(bool continued, uint32_t carried) {
    if (game_->IsInitialized()) game_->End();
    auto host = std::make_unique<FakeHost>();
    host_ = host.get();
    game_ = std::make_unique<Game>(std::move(host));
    ASSERT_EQ(Start("TestStage",
                    [&](DataContainer& data) {
                      data.Set("ContinueFlag", continued);
                      data.Set("PlayerEXP", uint32_t{0});
                      data.Set("Score", carried);
                    }),
              0);
  }
  // Counts one wave to its end, pressing C through it as an impatient player does.
  void CountWave(int wave_score, int damage, int exploded, int clones) {
    WaveCounters& wave = WaveCounters::GetInstance();
    wave.AddWaveScore(wave_score);
    wave.AddWaveDamage(damage);
    wave.AddWaveExploded(exploded);
    wave.AddWaveClones(clones);
    ASSERT_EQ(game_->StartWaveEndScoreCounting(), 0);
    Frame({Key::kJump});
    Frame({Key::kJump});
    Frame();
    ASSERT_FALSE(game_->IsCountingWaveEndScore());
  }
};

TEST_F(ScoreArithmetic, WaveEndBonusesMultiplyAndTruncateInTheirOrder) {
  struct Case {
    int wave_score, damage, exploded, clones;
    uint32_t gained;
  };
  const Case cases[] = {
      {100, 0, 0, 0, 360},   // *2, *1.2, *1.5
      {100, 1, 0, 0, 180},   // damage taken: no doubling
      {100, 0, 2, 0, 300},   // an enemy exploded: no *1.2
      {100, 0, 0, 1, 240},   // a clone made: no *1.5
      {100, 3, 2, 1, 100},   // no bonus at all
      {7, 0, 0, 0, 24},      // 14, then 16.8 cut to 16, then 24
      {333, 0, 0, 0, 1198},  // 666, 799.2 cut to 799, 1198.5 cut to 1198
      {333, 0, 1, 0, 999},   // 666, then 999 exactly
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    StartWith(false, 0);
    CountWave(c.wave_score, c.damage, c.exploded, c.clones);
    EXPECT_EQ(game_->score(), c.gained)
        << c.wave_score << " " << c.damage << " " << c.exploded << " " << c.clones;
    // The counted wave is gone: the next wave starts from nothing.
    EXPECT_EQ(WaveCounters::GetInstance().GetWaveScore(), 0);
    EXPECT_EQ(WaveCounters::GetInstance().GetWaveDamage(), 0);
  }
}

TEST_F(ScoreArithmetic, AContinueStartsFromHalfTheScoreAndAddsTheNextWaves) {
  struct Case {
    uint32_t carried;
    uint32_t start;
  };
  const Case cases[] = {
      {1001, 500}, {1000, 500}, {1, 0}, {0, 0}, {4294967295u, 2147483647u},
  };
  for (const Case& c : cases) {
    StartWith(true, c.carried);
    EXPECT_EQ(game_->score(), c.start) << c.carried;
  }
  StartWith(true, 721);
  CountWave(100, 0, 0, 0);
  CountWave(10, 1, 1, 1);
  EXPECT_EQ(game_->score(), 360u + 360u + 10u);
}

// Final score against the stored high score: only a higher score is a new high score (with its
// text and sound), and every finished game adds its score to the game points.
TEST_F(ScoreArithmetic, ResultsCompareTheFinalScoreWithTheHighScore) {
  struct Case {
    const char* what;
    bool cleared;
    bool continued;
    uint32_t carried;  // the score the game starts with is half of it after a continue
    int wave_score;    // one wave without a bonus lost: times 3.6
    int high_before;
    uint32_t final_score;
    int high_after;
  };
  const Case cases[] = {
      {"game over above", false, false, 0, 100, 359, 360, 360},
      {"game over equal", false, false, 0, 100, 360, 360, 360},
      {"game over below", false, false, 0, 100, 361, 360, 361},
      {"game over at zero", false, false, 0, 0, 0, 0, 0},
      {"clear doubles before comparing", true, false, 0, 50, 300, 360, 360},
      {"clear doubled equals", true, false, 0, 50, 360, 360, 360},
      {"clear after a continue", true, true, 400, 50, 379, 380, 380},
      {"clear after a continue below", true, true, 400, 50, 381, 380, 381},
  };
  for (const Case& c : cases) {
    StartWith(c.continued, c.carried);
    CountWave(c.wave_score, 0, 0, 0);
    host_->high_score = c.high_before;
    host_->game_points = 0;
    host_->counts.clear();
    kit::test::ClearSoundLog();
    if (c.cleared) {
      ASSERT_EQ(game_->StartResultCounting(1), 0);
      for (int i = 0; i <= 180; ++i) Frame();
    } else {
      ASSERT_EQ(game_->StartResultCounting(0), 0);
      for (int i = 0; i <= 180; ++i) Frame();
      Frame({Key::kJump});
      EXPECT_FALSE(game_->IsCountingResult()) << c.what;
    }
    EXPECT_EQ(game_->score(), c.final_score) << c.what;
    EXPECT_EQ(host_->high_score, c.high_after) << c.what;
    EXPECT_EQ(host_->game_points, static_cast<int>(c.final_score)) << c.what;
    const bool higher = static_cast<int>(c.final_score) > c.high_before;
    EXPECT_EQ(Played("HighScore"), higher ? 1 : 0) << c.what;
    EXPECT_EQ(host_->counts["NoContinueClear"], c.cleared && !c.continued ? 1 : 0) << c.what;
  }
}

}  // namespace
}  // namespace game_test
