/*
 * Covers the life of effects: creation by name through EffectFactory, the queue and active list of
 * EffectManager, and the drawing of animation and score effects. The fixture writes an effect
 * list, loads it, builds two tiny animations in memory and then initialises factory and manager,
 * in that order. Created effects wait until a Refresh makes them active, and Frame runs update,
 * refresh and draw as the game does. Probe effects count their calls and can run an action during
 * an update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "effects/animation_effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_manager.h"
#include "effects/score_effect.h"
#include "kit/screen.h"
#include "kit/testing.h"
#include "resources/animation_data_manager.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "support/scratch_dir.h"
#include "world/effect_requests.h"
#include "world/planet.h"

namespace {

// An effect whose Update runs a given action; it records its updates and draws.
class ProbeEffect : public Effect {
 public:
  int Init() override { return 0; }
  void Update() override {
    // Counted before the action runs, so the action sees 1 during the first update.
    ++updates;
    if (on_update) on_update(*this);
  }
  void Draw() override { ++draws; }
  int updates = 0;
  int draws = 0;
  std::function<void(ProbeEffect&)> on_update;
};

class ProbeCreator : public CreatorTemplate<Effect> {
 public:
  std::shared_ptr<Effect> Create(const std::string&) override {
    return std::make_shared<ProbeEffect>();
  }
};

class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each row holds a name, a kind and an animation. Die1 appears twice, Bad has an unknown kind
    // and Short lacks its third field, so that the checks on the list have something to refuse.
    dir_.Write("resources/data/efct_list.csv",
               "Die1,AnimationEffect,Boom\n"
               "Die1,AnimationEffect,Other\n"
               "Still,AnimationEffect,NoMotion\n"
               "Bad,Sparkle,Boom\n"
               "Short,AnimationEffect\n");
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();

    // The sheet is 96 by 32 pixels, room for the three 32 by 32 pictures that Boom plays at
    // columns 0, 1 and 2.
    kit::screen::Pixels pixels;
    pixels.width = 96;
    pixels.height = 32;
    pixels.argb.assign(96 * 32, 0xFFFFA000u);
    auto& store = AnimLib::AnimationDataManager::GetInstance();
    store.Clear();
    store.SetGraphicTable({{"sheet", kit::screen::FromPixels(pixels)}});
    const std::string boom =
        "version{3;}size{32,32;}graph_pass{sheet;}animation{a{interval,1;frame{0,0;1,0;2,0;}}}";
    // Valid data with an empty animation block: it can be named in the list but has no motion to
    // play.
    const std::string empty = "version{3;}size{32,32;}graph_pass{sheet;}animation{}";
    store.LoadAnimationFromMemory("Boom", boom.data(), boom.size());
    store.LoadAnimationFromMemory("NoMotion", empty.data(), empty.size());

    // The factory reads the effect list in Init, so the files must be loaded by now.
    ASSERT_EQ(EffectFactory::GetInstance().Init(), 0);
    EffectFactory::GetInstance().Register("Probe", std::make_unique<ProbeCreator>());
    // Reset fails on a manager that was not initialised, so Init comes first. These singletons
    // outlive a test, and Reset keeps effects from being carried over.
    EffectManager::GetInstance().Init();
    EffectManager::GetInstance().Reset();
  }
  // The loader serves this test's scratch folder, while the singleton lives on into the next test.
  void TearDown() override { FileLoadManager::GetInstance().RemoveAllLoaders(); }

  // One frame of the effects, in the game's order.
  void Frame() {
    auto& manager = EffectManager::GetInstance();
    // Refresh stands between the two passes: it admits effects made during the updates and removes
    // finished ones before anything is drawn.
    manager.UpdateAll();
    manager.Refresh();
    manager.DrawAll();
  }

  ScratchDir dir_;
  logging::Capture log_;
};

TEST_F(EffectTest, ListRowsAreCheckedAndTheFirstNameWins) {
  EXPECT_TRUE(log_.Contains("NormalEffectの種類が不正です。(Sparkle)\n"));
  EXPECT_TRUE(log_.Contains("リストの項目数が不正です。(2/3)\n"));
  EXPECT_TRUE(log_.Contains("NormalEffectCreatorが初期化されました。\n"));
  EXPECT_TRUE(log_.Contains("EffectFactoryが初期化されました。\n"));
  // No animation called Other was loaded, so an effect can only come from the first Die1 row.
  auto effect = CreateDieEffect(nullptr, 10, 20);
  ASSERT_NE(effect, nullptr) << "Die1 plays Boom, the first row";
  EXPECT_EQ(CreateNormalEffect(nullptr, "Bad", 0, 0), nullptr);
  EXPECT_TRUE(log_.Contains(
      "EffectManager:キャラクタの作成に失敗しました。:kind=NormalEffect init_id=Bad\n"));
}

TEST_F(EffectTest, NewEffectsJoinAtTheRefreshAndFinishedOnesLeave) {
  auto& manager = EffectManager::GetInstance();
  auto parent = std::static_pointer_cast<ProbeEffect>(manager.Create("Probe", ""));
  // Makes the parent active, so that the first Frame already updates it.
  manager.Refresh();
  std::shared_ptr<ProbeEffect> child;
  parent->on_update = [&](ProbeEffect& self) {
    if (self.updates == 1)
      child = std::static_pointer_cast<ProbeEffect>(manager.Create("Probe", ""));
    if (self.updates == 2) {
      self.Finish();
      self.Finish();  // twice in one frame: removed once
    }
  };
  Frame();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->updates, 0) << "made during the update pass: not updated this frame";
  EXPECT_EQ(child->draws, 1) << "but joined at the refresh and drawn";
  Frame();
  EXPECT_EQ(parent->draws, 1) << "finished in its update: not drawn in that frame";
  ASSERT_EQ(manager.active().size(), 1u);
  EXPECT_EQ(manager.active()[0], child);
  // The parent has left the list, so removing it again fails. Removing the child succeeds at once,
  // but the list is checked after the next Refresh.
  EXPECT_EQ(manager.Remove(parent), -1);
  EXPECT_EQ(manager.Remove(child), 0);
  manager.Refresh();
  EXPECT_TRUE(manager.active().empty());
}

TEST_F(EffectTest, UninitialisedManagerMakesNothing) {
  EffectManager fresh;
  EXPECT_EQ(fresh.Create("Probe", ""), nullptr);
  EXPECT_EQ(fresh.Refresh(), -1);
  EXPECT_EQ(fresh.Reset(), -1);
}

TEST_F(EffectTest, AnimationEffectPlaysOnceAtItsPlaceThenGoes) {
  auto planet = std::make_shared<Velmora>(64, 1.0, 0.0, 100.0);
  planet->x = 400;
  planet->y = 300;
  auto effect = CreateDieEffect(planet, 90, 150);
  ASSERT_NE(effect, nullptr);
  EXPECT_NEAR(effect->x, 400, 1e-9);
  // Angle 90 and radius 150 around (400, 300) lead to (400, 450). Without a planet the two numbers
  // are taken as plain coordinates, with y negated, so 34 becomes -34 below.
  EXPECT_NEAR(effect->y, 450, 1e-9);
  auto loose = CreateNormalEffect(nullptr, "Die1", 12, 34);
  EXPECT_EQ(loose->x, 12);
  EXPECT_EQ(loose->y, -34);

  auto& manager = EffectManager::GetInstance();
  manager.Refresh();
  int frames = 0;
  // The limit of 20 keeps an effect that never finishes from hanging the test.
  while (!manager.active().empty() && frames < 20) {
    Frame();
    ++frames;
  }
  // Three frames of one update each; the update after the last picture ends it.
  EXPECT_EQ(frames, 4);
}

TEST_F(EffectTest, AnAnimationWithoutMotionsIsDiscarded) {
  EXPECT_EQ(CreateNormalEffect(nullptr, "Still", 0, 0), nullptr);
  // The refused effect must not stay behind in the queue either.
  EXPECT_EQ(EffectManager::GetInstance().pending_count(), 0u);
}

TEST_F(EffectTest, DrawAngleFollowsThePlanetOrTheRotationAlone) {
  auto planet = std::make_shared<Velmora>(64, 1.0, 0.0, 100.0);
  auto on_planet = CreateDieEffect(planet, 30, 120);
  auto loose = CreateDieEffect(nullptr, 0, 0);
  on_planet->rotation = 400;  // (400 + 30 + 90) mod 360 = 160
  loose->rotation = 45;
  kit::test::RecordDraws(true);
  kit::test::ClearDrawCalls();
  on_planet->Draw();
  loose->Draw();
  kit::test::RecordDraws(false);
  std::vector<double> angles;
  // Keeps the sprites' angles in drawing order, the planet's effect first; args[4] is in radians.
  for (const auto& call : kit::test::DrawCalls()) {
    if (call.kind == "world_sprite") angles.push_back(call.args[4]);
  }
  ASSERT_EQ(angles.size(), 2u);
  EXPECT_NEAR(angles[0], 160 * M_PI / 180, 1e-9);
  EXPECT_NEAR(angles[1], 45 * M_PI / 180, 1e-9);
}

TEST_F(EffectTest, ScoreEffectShowsItsNumberForASecond) {
  auto& manager = EffectManager::GetInstance();
  auto score = std::dynamic_pointer_cast<ScoreEffect>(manager.Create("ScoreEffect", "ignored"));
  ASSERT_NE(score, nullptr);
  score->SetValue(1500);
  score->x = 40;
  score->y = 30;
  // The value and place are set before Init is called.
  ASSERT_EQ(score->Init(), 0);
  manager.Refresh();
  kit::test::RecordDraws(true);
  kit::test::ClearDrawCalls();
  int frames = 0;
  while (!manager.active().empty() && frames < 100) {
    Frame();
    ++frames;
  }
  kit::test::RecordDraws(false);
  // One frame more than the duration, the last being the one in which it leaves the active list.
  EXPECT_EQ(frames, ScoreEffect::kDuration + 1);
  ASSERT_FALSE(kit::test::DrawCalls().empty());
  EXPECT_EQ(kit::test::DrawCalls().front().text, "1500");
}

TEST(EffectList, MissingListFailsTheCreator) {
  ScratchDir dir;
  logging::Capture log;
  EffectFactory factory;
  // The scratch folder holds no effect list. The creator reports its failure, yet the factory
  // still completes its own initialisation.
  factory.Init();
  EXPECT_TRUE(log.Contains(
      "NormalEffectCreatorの初期化に失敗しました。NormalEffectリストの読み込みに失敗しました。\n"));
  EXPECT_TRUE(log.Contains("EffectFactoryが初期化されました。\n"));
}

}  // namespace

TEST_F(EffectTest, AnEffectAndTheWorldsRequestsReachTheManagerThatMadeIt) {
  auto& game = EffectManager::GetInstance();
  {
    // A second, local manager beside the game's. Once initialised it also answers the world's
    // requests, so the die effect below lands in its queue and not in the game's.
    EffectManager own;
    own.Init();
    auto effect = own.Create("Probe", "");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(&effect->manager(), &own);
    own.Refresh();
    effect->Finish();
    own.Refresh();
    EXPECT_TRUE(own.active().empty());

    RequestDieEffect(nullptr, 0, 0);
    EXPECT_EQ(own.pending_count(), 1u);
    EXPECT_EQ(game.pending_count(), 0u);
  }
  // The manager is gone, and with it the answer to the world's requests.
  RequestDieEffect(nullptr, 0, 0);
  // After the local manager is destroyed a request goes nowhere; it does not fall back to the
  // game's manager.
  EXPECT_EQ(game.pending_count(), 0u);

  ProbeEffect loose;
  EXPECT_EQ(&loose.manager(), &game) << "an effect no manager made belongs to the game's";
}
