// Waves: the data file's grammar and its bad lines, the timetable and the states of a run.
#include "script/enemy_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "base/log.h"
#include "mover_world.h"

namespace {

using mover_test::MoverWorld;

// The base fixture sets up the generator from the text WaveData returns, and the tests read the
// result through generator() or build a second generator of their own.
class Waves : public MoverWorld {
 protected:
  // A wave is its number and a block of lines, each ended by a semicolon. A line holds spawn
  // frame, t, r, direction, speed and enemy name, then optionally count and interval: the first
  // one here asks for three Hoverers, due at frames 0, 30 and 60.
  std::string WaveData() const override {
    return "2{0,90,300,180,2.5,Hoverer,3,30;}"
           "wave{0,0,300,0,0,Hoverer;}"
           "-1{0,0,300,0,0,Hoverer;}"
           "4{1,2,3;-5,0,300,0,0,Hoverer;0,ten,300,0,0,Hoverer;0,10,300,0,0,Hoverer,two,0;"
           "7,45,280,90,0.5,Hoverer;}"
           "2{5,0,300,0,0,Hoverer;}"
           "6{1,2;}"
           "8{0,0,300,0,0,Unknown;0,0,300,0,0,Hoverer;}";
  }
  // The capture has to be open before the base SetUp, because the generator reads the file in
  // there and logs its complaints at that point.
  void SetUp() override {
    log_ = std::make_unique<logging::Capture>();
    MoverWorld::SetUp();
  }
  std::unique_ptr<logging::Capture> log_;
};

TEST_F(Waves, TheFileIsReadWaveByWaveAndBadLinesAreLoggedAndSkipped) {
  EnemyGenerator& waves = generator();
  EXPECT_TRUE(log_->Contains("EnemyGeneratorが初期化されました。\n"));
  const char* lines[] = {
      "生成ナンバーが不正です。:wave\n",
      "生成ナンバーが不正です。:-1\n",
      "生成データのパラメータ数が不正です。:GenNum=4(3/6)\n",
      "生成時間が不正です。::GenNum=-5(4)\n",
      "生成データのパラメータが不正です。:GenNum=4(gcnt=0,t=ten,r=300,init_id=0)\n",
      "生成データのパラメータが不正です。:GenNum=4(gcnt=0,t=10,r=300,init_id=0)\n",
      "生成データのパラメータ数が不正です。:GenNum=6(2/6)\n",
  };
  // Each of the seven is looked for by itself, so the order of the messages does not matter. In a
  // pair such as 3/6 the first number is the fields found and the second the fields needed.
  for (const char* line : lines) EXPECT_TRUE(log_->Contains(line)) << line;

  // Wave 6 has its place in the table although its only line was refused; the two blocks with bad
  // numbers have none.
  EXPECT_EQ(waves.table().size(), 4u) << "waves 2, 4, 6 and 8";
  // A repeated wave adds its lines to the wave.
  EXPECT_EQ(waves.GetGenerateEnemyCount(2), 4);
  // Four of the five lines of wave 4 are bad, and the good one after them is still read.
  EXPECT_EQ(waves.GetGenerateEnemyCount(4), 1);
  EXPECT_EQ(waves.GetGenerateEnemyCount(6), 0);
  EXPECT_EQ(waves.GetGenerateEnemyCount(8), 2) << "an enemy that cannot be made still counts";
  // -1 stands for a wave that is not in the table, as against 0 for wave 6, which is there but
  // empty.
  EXPECT_EQ(waves.GetGenerateEnemyCount(3), -1);
  const EnemyGenerator::Entry& entry = waves.table().at(4).begin()->second;
  EXPECT_EQ(entry.spawn_frame, 7);
  EXPECT_EQ(entry.t, 45);
  EXPECT_EQ(entry.r, 280);
  EXPECT_EQ(entry.direction, 90);
  EXPECT_EQ(entry.speed, 0.5);
  // The line ends after the name, so count and interval take their defaults of 1 and 0.
  EXPECT_EQ(entry.count, 1);
  EXPECT_EQ(entry.interval, 0);
}

// Follows a run through its states: 0 at rest, 3 once a wave is prepared, 1 while enemies are
// released, and 0 again at the end. Starting is refused until a wave has been prepared.
TEST_F(Waves, EnemiesAreReleasedOnTheFrameAfterTheirSpawnFrame) {
  EnemyGenerator& waves = generator();
  EXPECT_EQ(waves.Status(), 0);
  EXPECT_EQ(waves.StartEnemyGeneration(), -1) << "nothing is ready";
  EXPECT_EQ(waves.SetEnemyGeneration(3), -1);
  EXPECT_EQ(waves.Status(), 0) << "an absent wave changes nothing";

  ASSERT_EQ(waves.SetEnemyGeneration(2), 0);
  EXPECT_TRUE(log_->Contains(
      "EnemyGenerator 生成リストのコピー及び敵のインスタンスの作成を開始します...\n"));
  EXPECT_TRUE(log_->Contains("EnemyGenerator 敵生成の準備が完了しました!\n"));
  EXPECT_EQ(waves.Status(), 3);
  EXPECT_TRUE(waves.IsReady());
  EXPECT_TRUE(waves.IsGenerating()) << "a ready wave counts as generating for the scripts";
  EXPECT_EQ(waves.current_wave(), 2);
  ASSERT_EQ(waves.pending().size(), 4u);
  std::vector<int> keys;
  for (const auto& [key, enemy] : waves.pending()) keys.push_back(key);
  // The keys are spawn frames in rising order: 0, 30 and 60 come from the repeated line, 5 from
  // the second block of wave 2.
  EXPECT_EQ(keys, (std::vector<int>{0, 5, 30, 60}));
  // Made ready at the entry's place, moving along its direction.
  const auto& first = *waves.pending().begin()->second;
  EXPECT_EQ(first.t, 90);
  EXPECT_EQ(first.r, 300);
  EXPECT_NEAR(first.x, planet_->x + 300 * std::cos(90 / 180.0 * M_PI), 1e-9);
  EXPECT_NEAR(first.y, planet_->y + 300 * std::sin(90 / 180.0 * M_PI), 1e-9);
  // Direction 180 at speed 2.5 gives vh = 2.5 * cos(180) = -2.5 and a vr that is zero but for
  // rounding, hence the tolerance.
  EXPECT_NEAR(first.vh, -2.5, 1e-12);
  EXPECT_NEAR(first.vr, 2.5 * std::sin(M_PI), 1e-12);
  EXPECT_EQ(first.GetBelongingPlanet(), planet_);

  ASSERT_EQ(waves.StartEnemyGeneration(), 0);
  EXPECT_TRUE(log_->Contains("EnemyGenerator 敵の生成を開始しました。\n"));
  EXPECT_EQ(waves.Status(), 1);
  std::vector<int> released_on;
  size_t seen = 0;
  for (int frame = 1; frame <= 70; ++frame) {
    Frame();
    const size_t now = OfKind(CharacterBase::kEnemy).size();
    // Notes the frame once for each enemy that is new in it, so two released together would give
    // two entries.
    for (; seen < now; ++seen) released_on.push_back(frame);
  }
  // Spawn frames 0, 5, 30 and 60 each come out one frame later. The 70 frames of the loop also
  // leave room for the run to end.
  EXPECT_EQ(released_on, (std::vector<int>{1, 6, 31, 61}));
  EXPECT_EQ(waves.Status(), 0);
  EXPECT_EQ(waves.current_wave(), -1);
  EXPECT_EQ(waves.frame_count(), 0);
  EXPECT_TRUE(log_->Contains("EnemyGenerator 敵の生成が終了しました。\n"));
}

// An empty wave can be prepared and started like the others, and a single frame brings it back to
// rest.
TEST_F(Waves, AWaveWithNothingToMakeStartsAndEndsAtOnce) {
  EnemyGenerator& waves = generator();
  ASSERT_EQ(waves.SetEnemyGeneration(6), 0);
  ASSERT_EQ(waves.StartEnemyGeneration(), 0);
  Frame();
  EXPECT_EQ(waves.Status(), 0);
  // An enemy that cannot be made is left out, the others come.
  ASSERT_EQ(waves.SetEnemyGeneration(8), 0);
  // Only the Hoverer is prepared, while the count for wave 8 still says 2.
  EXPECT_EQ(waves.pending().size(), 1u);
  EXPECT_TRUE(
      log_->Contains("CharacterManager:キャラクタの作成に失敗しました。:ca=1,init_id=Unknown\n"));
}

TEST_F(Waves, ChoosingAgainDropsThePreparedEnemiesAndResetsForgetTheTarget) {
  EnemyGenerator& waves = generator();
  auto target = MakeEnemy("Stander", 0, 300);
  // The target is set before the wave is chosen, as the enemies made in that step already carry
  // it.
  waves.SetTarget(target);
  ASSERT_EQ(waves.SetEnemyGeneration(2), 0);
  // A weak pointer, so that the test does not itself keep the enemy alive and expired() shows
  // whether the generator let it go.
  std::weak_ptr<CharacterBase> dropped = waves.pending().begin()->second;
  EXPECT_EQ(dropped.lock()->GetTarget(), target);
  ASSERT_EQ(waves.SetEnemyGeneration(4), 0);
  EXPECT_TRUE(dropped.expired());
  EXPECT_EQ(waves.current_wave(), 4);
  EXPECT_EQ(waves.Reset(), 0);
  EXPECT_EQ(waves.Status(), 0);
  EXPECT_EQ(waves.current_wave(), -1);
  EXPECT_TRUE(waves.pending().empty());
  ASSERT_EQ(waves.SetEnemyGeneration(4), 0);
  EXPECT_EQ(waves.pending().begin()->second->GetTarget(), nullptr);
  EXPECT_EQ(waves.pending().begin()->second->GetBelongingPlanet(), planet_) << "the planet stays";
}

// This generator is its own and never gets a planet. With no centre to turn around, t is taken as
// x and r as y with its sign reversed, so 45 and 280 become (45, -280).
TEST_F(Waves, WithoutAPlanetTheSpawnPointIsTheRawTAndR) {
  EnemyGenerator waves;
  ASSERT_EQ(waves.Init(), 0);
  ASSERT_EQ(waves.SetEnemyGeneration(4), 0);
  const auto& enemy = *waves.pending().begin()->second;
  EXPECT_EQ(enemy.x, 45);
  EXPECT_EQ(enemy.y, -280);
}

// The loaders go first so that the file cannot be found, and a fresh generator is used because the
// fixture's was set up while it still could.
TEST_F(Waves, AMissingFileFailsTheInit) {
  FileLoadManager::GetInstance().RemoveAllLoaders();
  EnemyGenerator waves;
  EXPECT_EQ(waves.Init(), -1);
  EXPECT_TRUE(log_->Contains("\"EnemyGenData.das\"の読み込みに失敗しました。\n"));
  EXPECT_TRUE(log_->Contains("EnemyGeneratorの初期化に失敗しました。\n"));
}

}  // namespace
