/*
 * Checks a table that queues its additions and removals, a typed key-value store, and the
 * frame-by-frame switching of scenes. The scene tests use scenes that write their Init, Update,
 * Draw and End calls into a shared Journal, so the order of calls can be compared as a list of
 * strings. A frame is Update, Draw, then EndFrame, and a scene requested before or during a frame
 * is started in EndFrame. SetRunning(true) has to come first, or the requested scene is not
 * updated or drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/data_container.h"
#include "base/log.h"
#include "base/named_object_table.h"
#include "scene/scene_manager.h"

namespace {

TEST(NamedObjectTable, AdditionsAndRemovalsWaitUntilApplied) {
  NamedObjectTable<int> table;
  EXPECT_EQ(table.Add("a", std::make_shared<int>(1)), 0);
  EXPECT_EQ(table.Get("a"), nullptr) << "pending additions are invisible";
  // The result is 0 although the value 2 is dropped, so the return code does not tell the caller
  // which element was kept.
  EXPECT_EQ(table.Add("a", std::make_shared<int>(2)), 0) << "a second pending add is dropped";
  EXPECT_EQ(table.Remove("a"), -1) << "only active names can be removed";
  table.ApplyAdds();
  ASSERT_NE(table.Get("a"), nullptr);
  EXPECT_EQ(*table.Get("a"), 1) << "the earlier pending element stays";

  EXPECT_EQ(table.Add("a", std::make_shared<int>(3)), -1) << "an active name is refused";
  EXPECT_EQ(table.Remove("a"), 0);
  EXPECT_EQ(table.Remove("a"), 0) << "a second removal is queued and skipped later";
  EXPECT_NE(table.Get("a"), nullptr) << "removal waits too";
  table.ApplyRemoves();
  EXPECT_EQ(table.Get("a"), nullptr);
  EXPECT_EQ(table.PendingRemoveCount(), 0u);

  table.Add("b", std::make_shared<int>(4));
  // Clear drops pending additions as well as active elements: "b" was still waiting, and the
  // ApplyAdds that follows brings nothing in.
  table.Clear();
  table.ApplyAdds();
  EXPECT_EQ(table.Get("b"), nullptr);
}

TEST(DataContainer, KeyKeepsTheTypeOfItsFirstValue) {
  DataContainer data;
  // Set returns 1 for a new key, 0 when it replaces a value of the same type and -1 when the type
  // differs. A string literal counts as the same type as std::string, so the next call replaces
  // it.
  EXPECT_EQ(data.Set("GameInitializerID", "NormalStageInitializer"), 1);
  EXPECT_EQ(data.Set("GameInitializerID", std::string("Other")), 0);
  EXPECT_EQ(data.Set("GameInitializerID", int32_t{5}), -1);
  std::string text;
  EXPECT_EQ(data.Get("GameInitializerID", text), 0);
  EXPECT_EQ(text, "Other");

  int32_t number = 77;
  // Get tells a wrong type (-2) from a missing key (-1).
  EXPECT_EQ(data.Get("GameInitializerID", number), -2);
  EXPECT_EQ(number, 77) << "a failed get leaves the output alone";
  EXPECT_EQ(data.Get("Missing", number), -1);

  EXPECT_EQ(data.Set("ContinueFlag", false), 1);
  // 4000000000 is above the int32_t maximum of 2147483647, so a detour through a signed type would
  // show when it is read back.
  EXPECT_EQ(data.Set("Score", uint32_t{4000000000u}), 1);
  EXPECT_EQ(data.Set("Score", int32_t{1}), -1) << "signed and unsigned are different types";
  uint32_t score = 0;
  EXPECT_EQ(data.Get("Score", score), 0);
  EXPECT_EQ(score, 4000000000u);
  bool flag = true;
  EXPECT_EQ(data.Get("ContinueFlag", flag), 0);
  EXPECT_FALSE(flag);
}

}  // namespace

// Scenes of these tests live outside the anonymous namespace so that the log shows their
// plain class names, as it does for the game's scenes.
struct Journal {
  std::vector<std::string> lines;
};

// A scene that records its calls and can be told to fail. A nonzero init_result returns before
// Scene::Init runs, while End runs Scene::End first and then reports end_result.
class TestScene : public Scene {
 public:
  TestScene(Journal* journal, int init_result = 0, int end_result = 0)
      : journal_(journal), init_result_(init_result), end_result_(end_result) {}
  int Init(std::shared_ptr<DataContainer> data) override {
    journal_->lines.push_back("init " + GetName());
    if (init_result_ != 0) return init_result_;
    return Scene::Init(std::move(data));
  }
  int End() override {
    journal_->lines.push_back("end " + GetName());
    Scene::End();
    return end_result_;
  }
  void Update() override { journal_->lines.push_back("update " + GetName()); }
  void Draw() override { journal_->lines.push_back("draw " + GetName()); }
  DataContainer* Data() const { return data_.get(); }

 private:
  // Not owned. The journal must outlive the scene; in the fixture it is a member, while the
  // managers are locals of the test bodies and are destroyed earlier.
  Journal* journal_;
  int init_result_;
  int end_result_;
};
// Adds no behaviour of its own. The separate type gives the log a class name that differs from
// TestScene.
class FailingInitScene : public TestScene {
 public:
  using TestScene::TestScene;
};

namespace {

class SceneManagerTest : public ::testing::Test {
 protected:
  // The factories capture the fixture to reach journal_. "Broken" returns -7 from Init, and
  // "Stuck" starts normally but returns 3 from End; both numbers turn up in the expected log
  // lines.
  SceneManager::KindTable Kinds() {
    return {
        {"Title", [this] { return std::make_unique<TestScene>(&journal_); }},
        {"Game", [this] { return std::make_unique<TestScene>(&journal_); }},
        {"Broken", [this] { return std::make_unique<FailingInitScene>(&journal_, -7); }},
        {"Stuck", [this] { return std::make_unique<TestScene>(&journal_, 0, 3); }},
    };
  }
  // One frame as the main loop runs it.
  int Frame(SceneManager& manager) {
    manager.Update();
    manager.Draw();
    return manager.EndFrame();
  }

  logging::Capture log_;
  Journal journal_;
};

TEST_F(SceneManagerTest, RequestedSceneStartsOnlyAtTheEndOfTheFrame) {
  SceneManager manager(Kinds());
  manager.SetRunning(true);
  // "NULL" as the name asks for a generated one, and NextScene gives "None" when no switch is
  // waiting.
  auto title = manager.RequestScene("Title", "NULL");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetName(), "Scene_0");
  EXPECT_EQ(manager.NextScene(), "Scene_0");
  EXPECT_EQ(manager.Current(), nullptr);

  EXPECT_EQ(Frame(manager), 0);
  EXPECT_EQ(journal_.lines, std::vector<std::string>{"init Scene_0"})
      << "the first frame has no scene to update or draw";
  EXPECT_EQ(manager.Current(), title);
  EXPECT_EQ(manager.NextScene(), "None");
  EXPECT_TRUE(log_.Contains("シーンを切り替えました:TestScene\n"));
  // Compares addresses: the scene was given the manager's own container, not a copy.
  EXPECT_EQ(static_cast<TestScene&>(*title).Data(), manager.Data().get());

  journal_.lines.clear();
  Frame(manager);
  EXPECT_EQ(journal_.lines, (std::vector<std::string>{"update Scene_0", "draw Scene_0"}));
}

TEST_F(SceneManagerTest, SwitchHappensBetweenDrawAndNextUpdate) {
  SceneManager manager(Kinds());
  manager.SetRunning(true);
  manager.RequestScene("Title", "NULL");
  Frame(manager);
  journal_.lines.clear();

  // The frame is written out here instead of calling Frame so that the request falls between
  // Update and Draw. Scene_0 is still drawn, and its End comes before the Init of Scene_1.
  manager.Update();
  auto game = manager.RequestScene("Game", "NULL");
  EXPECT_EQ(game->GetName(), "Scene_1") << "generated names count up across the run";
  manager.Draw();
  manager.EndFrame();
  EXPECT_EQ(journal_.lines, (std::vector<std::string>{"update Scene_0", "draw Scene_0",
                                                      "end Scene_0", "init Scene_1"}));
  EXPECT_TRUE(manager.Scenes().IsActive("Scene_0"))
      << "the old scene stays in the table until the next frame ends";
  Frame(manager);
  EXPECT_FALSE(manager.Scenes().IsActive("Scene_0"));
  EXPECT_EQ(manager.Current(), game);
}

TEST_F(SceneManagerTest, LastRequestOfAFrameWins) {
  SceneManager manager(Kinds());
  manager.SetRunning(true);
  auto first = manager.RequestScene("Title", "NULL");
  auto second = manager.RequestScene("Game", "NULL");
  Frame(manager);
  EXPECT_EQ(manager.Current(), second);
  EXPECT_TRUE(manager.Scenes().IsActive(first->GetName())) << "the loser stays registered";
  EXPECT_FALSE(first->IsInitialized());
}

TEST_F(SceneManagerTest, UnknownKindAndExplicitNames) {
  SceneManager manager(Kinds());
  manager.SetRunning(true);
  EXPECT_EQ(manager.RequestScene("Nothing", "NULL"), nullptr);
  EXPECT_EQ(manager.NextScene(), "None");

  auto named = manager.RequestScene("Title", "menu");
  EXPECT_EQ(named->GetName(), "menu");
  Frame(manager);
  // The caller still gets a scene object back, but not the one held under "menu", so a non-null
  // result does not mean that the scene was registered.
  auto refused = manager.RequestScene("Game", "menu");
  EXPECT_NE(refused, named) << "the table refuses a second scene under an active name";
  EXPECT_EQ(manager.NextScene(), "menu") << "the switch targets the registered scene";

  // A generated name skips names that are already taken.
  auto taken = manager.RequestScene("Title", "Scene_1");
  Frame(manager);
  EXPECT_EQ(taken->GetName(), "Scene_1");
  // The result is Scene_2 although no request here named Scene_0, so a generated name need not be
  // the lowest free one.
  EXPECT_EQ(manager.RequestScene("Game", "NULL")->GetName(), "Scene_2");
}

TEST_F(SceneManagerTest, FailedInitLeavesNoCurrentScene) {
  SceneManager manager(Kinds());
  manager.SetRunning(true);
  auto broken = manager.RequestScene("Broken", "NULL");
  Frame(manager);
  EXPECT_EQ(manager.Current(), nullptr);
  EXPECT_TRUE(
      log_.Contains("SceneManager::ChangeScene FailingInitSceneの初期化に失敗しました(-7)"));
  EXPECT_TRUE(manager.Scenes().IsActive(broken->GetName())) << "it stays registered";
  // The failing Init wrote its "init" line before returning -7, so the journal is emptied before
  // checking that the next frame calls nothing.
  journal_.lines.clear();
  Frame(manager);
  EXPECT_TRUE(journal_.lines.empty());
}

// The second frame updates and draws the stuck scene, then its End returns 3. The requested "Game"
// scene does not become current, and the request is gone rather than kept for another try.
TEST_F(SceneManagerTest, FailedEndStopsTheSwitch) {
  SceneManager manager(Kinds());
  manager.SetRunning(true);
  manager.RequestScene("Stuck", "NULL");
  Frame(manager);
  manager.RequestScene("Game", "NULL");
  Frame(manager);
  EXPECT_EQ(manager.Current(), nullptr);
  EXPECT_EQ(manager.NextScene(), "None");
  EXPECT_TRUE(log_.Contains("SceneManager::ChangeScene TestSceneの終了に失敗しました(3)"));
}

// With a switch and an end both waiting, the end wins: EndFrame returns 1, the journal has no init
// for the second scene, and that scene gets no End because it was never initialized.
TEST_F(SceneManagerTest, EndRequestEndsInitializedScenesAndStopsTheLoop) {
  SceneManager manager(Kinds());
  manager.SetRunning(true);
  manager.RequestScene("Title", "NULL");
  Frame(manager);
  manager.RequestScene("Game", "NULL");  // registered but never started
  manager.RequestEnd();
  journal_.lines.clear();
  EXPECT_EQ(Frame(manager), 1);
  EXPECT_EQ(journal_.lines,
            (std::vector<std::string>{"update Scene_0", "draw Scene_0", "end Scene_0"}));
}

// The journal is cleared after the first frame, so this checks only that no scene is updated or
// drawn in the second one.
TEST_F(SceneManagerTest, NothingRunsUntilTheManagerIsRunning) {
  SceneManager manager(Kinds());
  manager.RequestScene("Title", "NULL");
  Frame(manager);
  journal_.lines.clear();
  Frame(manager);
  EXPECT_TRUE(journal_.lines.empty());
}

TEST_F(SceneManagerTest, CreationAndDestructionAreLogged) {
  { SceneManager manager(Kinds()); }
  // The inner block has already destroyed the manager, and comparing the whole text also shows
  // that nothing else was logged in between.
  EXPECT_EQ(log_.Text(),
            "SceneManagerのインスタンスが作成されました。\n"
            "SceneManagerのインスタンスが破棄されました。\n");
}

}  // namespace
