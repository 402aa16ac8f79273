/*
 * Drives RunFrameLoop with small scripted scenes and checks how it ends, what it counts and what
 * it saves. A scene's action throws, closes the window, asks for the end, draws or presses a key;
 * the return value, the frame counter, the kinds passed to the end callback and the log then show
 * what the loop did. The requested scene is not current until the second frame, so its nth update
 * belongs to frame n + 1. Run's end callback stops the window, so a test that needs it afterwards
 * has to start it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include "app/scenes/screen_manager.h"
#include "app/win_main.h"
#include "base/cheat_detected.h"
#include "base/language.h"
#include "base/log.h"
#include "kit/draw.h"
#include "kit/screen.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "resources/ini_loader.h"
#include "resources/init_datas.h"
#include "scene/frame_rate_controller.h"
#include "scene/key.h"
#include "scene/scene_manager.h"
#include "support/scratch_dir.h"

namespace {

// A scene that runs a given action in its Update.
class ActionScene : public Scene {
 public:
  explicit ActionScene(std::function<void()> action) : action_(std::move(action)) {}
  void Update() override { action_(); }
  void Draw() override {}

 private:
  std::function<void()> action_;
};

class FrameLoopTest : public ::testing::Test {
 protected:
  FrameLoopTest() {
    // The surface is 64 by 48, the same size the screen test below writes into its settings file.
    kit::win::SetSurface(64, 48, 32, 60);
    EXPECT_EQ(kit::win::Start(), 0);
  }
  ~FrameLoopTest() override { kit::win::Stop(); }

  // Runs the loop on a fresh manager whose title scene runs `action` every frame.
  int Run(std::function<void()> action, const LoopOptions& options = {}) {
    // The manager is new for each call, but counter_, key_ and end_kinds_ belong to the fixture
    // and carry over from one Run to the next within a test.
    SceneManager scenes({{"Title", [action] { return std::make_unique<ActionScene>(action); }}});
    scenes.SetRunning(true);
    scenes.RequestScene("Title", "NULL");
    LoopParts parts{pacing_, counter_, key_, scenes, [this](int kind) {
                      end_kinds_.push_back(kind);
                      kit::win::Stop();
                      return 0;
                    }};
    return RunFrameLoop(parts, options);
  }

  logging::Capture log_;
  FrameRateController pacing_;  // never initialised: no pacing
  FrameCounter counter_;
  Key key_;
  // What the loop handed to the end callback: 0 after a normal end, 1 after an unexpected
  // exception, 2 after cheat_detected.
  std::vector<int> end_kinds_;
};

TEST_F(FrameLoopTest, EachKindOfEscapingExceptionHasItsExitCode) {
  // The int stands for exceptions not derived from std::exception. They have no text to log, so
  // they get their own exit code, though the end kind and the box are the same as for
  // out_of_range.
  const struct {
    std::function<void()> thrower;
    int exit_code;
    int end_kind;
    const char* log_line;
    const char* box;
  } cases[] = {
      {[] { throw cheat_detected("score"); }, -3, 2, "不正が検出されました。: score\n",
       "[message box] エラー: チートはダメダメ -> OK\n"},
      {[] { throw std::out_of_range("too far"); }, -1, 1, "予期せぬ例外が発生しました。: too far\n",
       "[message box] エラー: エラーが発生しました。アプリケーションを終了します。 -> OK\n"},
      {[] { throw 42; }, -2, 1, "原因不明の例外が発生しました\n",
       "[message box] エラー: エラーが発生しました。アプリケーションを終了します。 -> OK\n"},
  };
  // Sends the kit's diagnostics, message boxes among them, to the same log as the game's lines, so
  // that their order can be compared below.
  kit::SetDiagnosticSink([](const char* line) { Log("%s\n", line); });
  for (const auto& c : cases) {
    log_.Clear();
    end_kinds_.clear();
    // The end callback of the previous row stopped the window.
    kit::win::Start();
    int frames = 0;
    EXPECT_EQ(Run([&] {
                if (++frames == 3) c.thrower();
              }),
              c.exit_code);
    // The throw came in the third update, so a count of 3 shows that the scene was not run again.
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(end_kinds_, std::vector<int>{c.end_kind});
    EXPECT_TRUE(log_.Contains(c.log_line)) << log_.Text();
    EXPECT_TRUE(log_.Contains(c.box)) << log_.Text();
    EXPECT_FALSE(log_.Contains("ゲームループを通常終了します。"));
    const size_t box_at = log_.Text().find(c.box);
    EXPECT_LT(log_.Text().find(c.log_line), box_at) << "logged first, then the box";
  }
  // The sink is not part of the fixture, so it has to be reset by hand before the next test.
  kit::SetDiagnosticSink(nullptr);
}

// The player reads the box in the chosen language; the log keeps its own words.
TEST_F(FrameLoopTest, InEnglishTheBoxIsEnglishAndTheLogLineIsNot) {
  SetCurrentLanguage(Language::kEnglish);
  kit::SetDiagnosticSink([](const char* line) { Log("%s\n", line); });
  kit::win::Start();
  EXPECT_EQ(Run([] { throw std::out_of_range("too far"); }), -1);
  EXPECT_TRUE(log_.Contains("予期せぬ例外が発生しました。: too far\n")) << log_.Text();
  EXPECT_TRUE(
      log_.Contains("[message box] Error: Something went wrong. The game will now close. -> OK\n"))
      << log_.Text();
  kit::SetDiagnosticSink(nullptr);
  SetCurrentLanguage(Language::kJapanese);
}

TEST_F(FrameLoopTest, ClosingTheWindowEndsNormally) {
  int frames = 0;
  EXPECT_EQ(Run([&] {
              // Closing lets the current frame finish and be counted, unlike RequestEnd in the
              // next test: five updates and the empty first frame make 6.
              if (++frames == 5) kit::test::Close();
            }),
            0);
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(end_kinds_, std::vector<int>{0});
  EXPECT_TRUE(log_.Contains("ゲームループを通常終了します。\n"));
  EXPECT_EQ(counter_.total_frames(), 6u) << "five scene frames after the empty first one";
}

TEST_F(FrameLoopTest, EndRequestStopsBeforeTheFrameIsCounted) {
  // The scene needs the manager, yet its factory is an argument of the manager's constructor. The
  // pointer is filled in afterwards, before the loop first calls the scene.
  SceneManager* manager = nullptr;
  int frames = 0;
  SceneManager scenes({{"Title", [&] {
                          return std::make_unique<ActionScene>([&] {
                            if (++frames == 4) manager->RequestEnd();
                          });
                        }}});
  manager = &scenes;
  scenes.SetRunning(true);
  scenes.RequestScene("Title", "NULL");
  LoopParts parts{pacing_, counter_, key_, scenes, [](int) { return 0; }};
  EXPECT_EQ(RunFrameLoop(parts, {}), 0);
  // Frame 1 had no scene yet; the scene's 4th update is frame 5, which is not counted.
  EXPECT_EQ(counter_.total_frames(), 4u);
  EXPECT_FALSE(scenes.Current()->IsInitialized());
}

TEST_F(FrameLoopTest, FrameLimitAndScreenshots) {
  ScratchDir dir;
  LoopOptions options;
  options.frame_limit = 10;
  // Frame 99 lies beyond the limit of 10, so its file must not appear.
  options.screenshots = {{3, "three.png"}, {99, "never.png"}};
  int updates = 0;
  EXPECT_EQ(Run([&] { ++updates; }, options), 0);
  EXPECT_EQ(counter_.total_frames(), 10u);
  EXPECT_EQ(updates, 9) << "the first frame has no current scene";
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "three.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "never.png"));
  // A PNG file starts with one non-text byte followed by the letters PNG.
  EXPECT_EQ(dir.Read("three.png").substr(1, 3), "PNG");
}

// The screenshot is what the player sees: the screens the scene drew into, composed. Taken
// any earlier, it would hold only the cleared surface.
TEST_F(FrameLoopTest, ScreenshotShowsTheComposedScreens) {
  ScratchDir dir;
  dir.Write("velmora.ini", "[Init]\nDrawWidth=64\nDrawHeight=48\n");
  // Entries loaded by an earlier test would otherwise stay in the shared store.
  INILoader::Store().clear();
  InitDatas::LoadInitData("velmora.ini");
  ScreenManager& screens = ScreenManager::GetInstance();
  ASSERT_EQ(screens.Init(), 0);
  ASSERT_EQ(screens.ChangeScreenBufferNum(2), 0);
  LoopOptions options;
  options.frame_limit = 3;
  options.screenshots = {{2, "shot.png"}};
  // The scene's first frame is frame 2; drawing from Update lands in the same screens.
  EXPECT_EQ(Run(
                [&] {
                  screens.PushScreen();
                  kit::draw::Box(8, 8, 24, 24, kit::draw::Rgb(255, 0, 0), true);
                  screens.PushScreen();
                  kit::draw::Box(40, 8, 56, 24, kit::draw::Rgb(0, 255, 0), true);
                },
                options),
            0);

  // Run has stopped the window, and reading the picture back needs it up again.
  ASSERT_EQ(kit::win::Start(), 0);
  const kit::Handle shot = kit::screen::FromFile("shot.png");
  ASSERT_GE(shot, 0);
  kit::draw::Picture(0, 0, shot, false);
  kit::screen::Pixels pixels;
  ASSERT_EQ(kit::screen::ReadPixels(kit::kBackBuffer, &pixels), 0);
  // The mask drops the top byte and leaves red, green and blue. The points are the middle of the
  // first box (8 to 24), the middle of the second (40 to 56), and a spot outside both, which stays
  // black.
  EXPECT_EQ(pixels.At(16, 16) & 0xFFFFFFu, 0xFF0000u) << "the base screen";
  EXPECT_EQ(pixels.At(48, 16) & 0xFFFFFFu, 0x00FF00u) << "the screen pushed over it";
  EXPECT_EQ(pixels.At(32, 40) & 0xFFFFFFu, 0u);
}

TEST_F(FrameLoopTest, KeysArePolledBeforeTheSceneRuns) {
  bool seen_pressed = false;
  int frames = 0;
  // Maps C to the logical jump key the scene asks for.
  key_.SetupPadMap();
  LoopOptions options;
  options.frame_limit = 4;
  Run(
      [&] {
        // Pressed during the first update, C reaches key_ at the next poll, so the second update
        // must already see the jump.
        if (++frames == 1) kit::test::Key(kit::input::kC, true);
        if (frames == 2) seen_pressed = key_.IsKeyPressed(Key::kJump);
      },
      options);
  kit::test::ReleaseAll();
  EXPECT_TRUE(seen_pressed);
}

}  // namespace
