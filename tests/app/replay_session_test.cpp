/*
 * Runs the real frame loop with a ReplaySession attached, records or plays a run and compares what
 * the game saw. A test opens a session through Run, whose scene notes keys, random draws and the
 * clock for each frame and can steer the simulated devices. Recordings go to a scratch folder,
 * where tests also edit them to provoke a mismatch. The window, the devices and the random numbers
 * belong to the process, so the fixture resets the devices and restarts the window around each
 * test.
 */
#include "app/replay/replay_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/replay/stage_digest.h"
#include "app/win_main.h"
#include "base/log.h"
#include "kit/input.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "scene/frame_rate_controller.h"
#include "scene/key.h"
#include "scene/scene_manager.h"
#include "support/scratch_dir.h"

namespace {

using namespace kit::input;

// What the game saw in one frame.
struct Seen {
  int held_keys = 0;     // logical keys 1-13 held, one bit each
  int pressed_keys = 0;  // and pressed
  bool raw_c = false;
  // Stays -1 in frames without a jump. A draw too many or too few shifts the later rolls, so
  // comparing them reveals a playback whose random numbers have drifted.
  int roll = -1;  // a draw of the game's numbers while jumping
  int now_ms = 0;
  // now_ms is left out of the comparison. The playback test checks it separately against a fixed
  // step per frame.
  bool operator==(const Seen& o) const {
    return held_keys == o.held_keys && pressed_keys == o.pressed_keys && raw_c == o.raw_c &&
           roll == o.roll;
  }
};

class ActionScene : public Scene {
 public:
  // Lets a test supply the scene's update as a lambda. The lambdas in Run capture local variables
  // by reference, so the scene must not outlive that call.
  explicit ActionScene(std::function<void()> action) : action_(std::move(action)) {}
  void Update() override { action_(); }
  void Draw() override {}

 private:
  std::function<void()> action_;
};

// Input a player might give, by frame: the keyboard, and the controller's hat.
void ScriptedInput(int next_frame) {
  // C is down for frames 10 to 39. Each of these 30 frames draws one random number, which is where
  // "check 180 draws 30" comes from.
  kit::test::Key(kC, next_frame >= 10 && next_frame < 40);
  kit::test::Key(kSpace, next_frame >= 50 && next_frame < 56);
  kit::test::Key(kLeft, next_frame >= 90 && next_frame < 130);
  kit::test::Key(kKey1, next_frame == 140);
  // The hat points up and right in frames 70 to 79, so recordings must carry a diagonal as well as
  // keys.
  kit::test::Pad(0, next_frame >= 70 && next_frame < 80 ? 4500 : kHatCentred);
}

class ReplaySessionTest : public ::testing::Test {
 protected:
  ReplaySessionTest() {
    kit::test::ReleaseAll();
    // The surface is set before the window starts. The destructor releases the devices before it
    // stops the window.
    kit::win::SetSurface(32, 24, 32, 60);
    EXPECT_EQ(kit::win::Start(), 0);
  }
  ~ReplaySessionTest() override {
    kit::test::ReleaseAll();
    kit::win::Stop();
  }

  // Runs `frames` frames with the session's hooks; the scene notes what it sees and, when
  // `script` is set, sets the devices for the next frame. Returns the session's exit code.
  int Run(const ReplayOptions& options, uint64_t frames, bool script, std::vector<Seen>* seen) {
    ReplaySession session;
    std::string error;
    EXPECT_TRUE(session.Open(options, &error)) << error;
    FrameRateController pacing;
    FrameCounter counter;
    Key key;
    key.SetupPadMap();
    // Without this binding Space would not reach logical key 13, and the frames in which the
    // script holds it would add nothing to held_keys.
    BindKeyToPad(kPadButton12, kSpace);
    int frame = 0;
    SceneManager scenes({{"Title", [&] {
                            return std::make_unique<ActionScene>([&] {
                              ++frame;
                              Seen now;
                              for (int k = 1; k <= 13; ++k) {
                                if (key.IsKeyHeld(k)) now.held_keys |= 1 << k;
                                if (key.IsKeyPressed(k)) now.pressed_keys |= 1 << k;
                              }
                              now.raw_c = key.IsRawHeld(kC);
                              // Drawing only while jumping ties the random sequence to the input,
                              // so a lost key press also changes the draws.
                              if (key.IsKeyHeld(Key::kJump)) now.roll = kit::sys::Rand(1000);
                              now.now_ms = kit::win::NowMs();
                              seen->push_back(now);
                              // The scene's first update is frame 2 of the loop. When frame is 1
                              // the devices are therefore set for loop frame 3, the next one to be
                              // polled.
                              if (script) ScriptedInput(frame + 2);
                            });
                          }}});
    scenes.SetRunning(true);
    scenes.RequestScene("Title", "NULL");
    // Sets the devices for loop frame 1, before the scene has run. Nothing is scripted for frame
    // 2, so no call for it is needed.
    if (script) ScriptedInput(1);
    LoopOptions loop;
    loop.frame_limit = frames;
    LoopParts parts{pacing, counter, key, scenes, [](int) { return 0; }, &session};
    EXPECT_EQ(RunFrameLoop(parts, loop), 0);
    // Finish comes after the loop, because checks that were never reached can only be reported
    // once the run has ended.
    return session.Finish();
  }

  ScratchDir dir_;
  // Members are built before the constructor's body and destroyed after the destructor's, so the
  // capture also covers starting and stopping the window.
  logging::Capture log_;
};

TEST_F(ReplaySessionTest, AScriptedRunPlaysBackFrameForFrame) {
  std::vector<Seen> recorded;
  ReplayOptions record;
  record.record = "run.rep";
  record.seed = 77;
  EXPECT_EQ(Run(record, 200, true, &recorded), 0);
  const std::string text = dir_.Read("run.rep");
  EXPECT_EQ(text.rfind("velmora-replay 1\nseed 77\n", 0), 0u) << text;
  EXPECT_NE(text.find("check 180 draws 30\n"), std::string::npos) << "30 jumping frames" << text;

  // The devices say something else now; the playback does not listen to them.
  kit::test::Key(kX, true);
  std::vector<Seen> played;
  ReplayOptions play;
  play.play = "run.rep";
  play.verify = true;
  EXPECT_EQ(Run(play, 200, false, &played), 0) << log_.Text();
  // In 200 frames there are checks at 60, 120 and 180, each with input and draws, which makes six.
  EXPECT_TRUE(log_.Contains("リプレイの検証:確認値 6 件がすべて一致しました。\n")) << log_.Text();
  ASSERT_EQ(played.size(), recorded.size());
  for (size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i], recorded[i]) << "scene frame " << i + 1;
    // Scene frame i is the loop's frame i + 2: the clock moved exactly 1000/60 ms a frame.
    ASSERT_EQ(played[i].now_ms, static_cast<int>((i + 2) * 1000 / 60)) << "scene frame " << i + 1;
  }
  // Index 69 is loop frame 71, in the middle of the hat's diagonal. Index 68 is loop frame 70,
  // where the hat leaves the centre, so right is pressed there.
  EXPECT_NE(recorded[69].held_keys & (1 << Key::kUp), 0) << "the hat's diagonal came through";
  EXPECT_NE(recorded[68].pressed_keys & (1 << Key::kRight), 0);
}

TEST_F(ReplaySessionTest, PlaybacksThatPartFromTheRecordingFail) {
  dir_.Write("input.rep", "velmora-replay 1\nseed 3\n99 0\n1 40 46\n");
  std::vector<Seen> seen;
  ReplayOptions record;
  // One session plays a file and records at the same time, which gives a full recording with
  // checks from a short hand-written input.
  record.play = "input.rep";
  record.record = "run.rep";
  EXPECT_EQ(Run(record, 130, false, &seen), 0);
  const std::string recorded = dir_.Read("run.rep");
  ASSERT_NE(recorded.find("\n1 40 46\n"), std::string::npos) << recorded;
  EXPECT_EQ(seen[98].held_keys, 1 << Key::kJump) << "frame 100 held C";
  EXPECT_EQ(seen[99].held_keys, 0) << "after the last line nothing is held";

  const struct {
    std::string edit_from, edit_to;
    uint64_t frames;
    const char* log_line;
  } cases[] = {
      // One bit less at frame 100 shows at the first check after it.
      {"\n1 40 46\n", "\n1 0 46\n", 130, "リプレイの検証:フレーム120 の input が一致しません。"},
      {"check 60 draws 0", "check 60 draws 1", 130,
       "リプレイの検証:フレーム60 の draws が一致しません。(記録:1 再生:0)"},
      {"check 60 draws 0", "check 60 score 0", 130,
       "リプレイの検証:フレーム60 の score が一致しません。(記録:0 再生:-)"},
      {"", "", 100, "リプレイの検証:フレーム120 の確認値に届く前に終了しました。(2/4 件一致)"},
  };
  // The 130 frames have checks at 60 and 120, four values in all. Taking the pad bit from frame
  // 100 is noticed at 120, so the input value also reflects frames between checks. A run of 100
  // frames matches the two values of frame 60 and then ends too early, which fails as well.
  for (const auto& c : cases) {
    std::string edited = recorded;
    // An empty pattern leaves the recording as it is. If a pattern is no longer found, replace
    // throws, so a case cannot pass without its edit.
    if (!c.edit_from.empty())
      edited.replace(edited.find(c.edit_from), c.edit_from.size(), c.edit_to);
    dir_.Write("edited.rep", edited);
    // Without this a message from an earlier case could satisfy the check below.
    log_.Clear();
    ReplayOptions play;
    play.play = "edited.rep";
    play.verify = true;
    EXPECT_EQ(Run(play, c.frames, false, &seen), kExitDesync) << c.log_line;
    EXPECT_TRUE(log_.Contains(c.log_line)) << log_.Text();
  }
}

TEST_F(ReplaySessionTest, StageDigestFollowsScriptsAndListsOnly) {
  dir_.Write("data/lists/EnemyData.csv", "a,b\n");
  dir_.Write("data/scripts/event_def.lua", "x = 1\n");
  dir_.Write("data/pictures/a.png", "png");
  dir_.Write("test_data/notes.md", "notes");
  const auto digest_now = [] {
    // A new manager for each digest looks at the folders as they are now. The loader added last
    // wins, so a script in test_data replaces the one of the same name in data.
    FileLoadManager files;
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("data"));
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("test_data"));
    EXPECT_EQ(files.Init(), 0);
    return StageDigest(files);
  };
  const uint64_t first = digest_now();
  dir_.Write("data/pictures/a.png", "other picture");
  dir_.Write("test_data/notes.md", "other notes");
  EXPECT_EQ(digest_now(), first) << "pictures and notes do not change play";
  dir_.Write("test_data/event_def.lua", "x = 2\n");
  const uint64_t overridden = digest_now();
  EXPECT_NE(overridden, first) << "the test folder's script is the one the game runs";
  dir_.Write("test_data/message_text.txt", "hello");
  EXPECT_NE(digest_now(), overridden);

  // A replay from other stage data plays, with a warning.
  dir_.Write("old.rep", "velmora-replay 1\nseed 1\nstage 0000000000000001\n");
  ReplayOptions play;
  play.play = "old.rep";
  // The file records digest 1. Opening succeeds for both values, and the warning appears only when
  // StageReady is told a different one.
  for (const uint64_t digest : {uint64_t{1}, uint64_t{2}}) {
    log_.Clear();
    ReplaySession session;
    std::string error;
    ASSERT_TRUE(session.Open(play, &error)) << error;
    session.StageReady(digest);
    EXPECT_EQ(log_.Contains("警告:リプレイを記録したときとステージのデータが異なります。"),
              digest == 2)
        << log_.Text();
  }
}

TEST_F(ReplaySessionTest, ARecordingNeverOverwritesTheReplayItPlays) {
  dir_.Write("run.rep", "velmora-replay 1\nseed 1\n");
  ReplayOptions options;
  options.play = "run.rep";
  // Names the same file with another spelling, so comparing the two option texts would not be
  // enough. The unchanged contents show that the refusal comes before the file is opened for
  // writing.
  options.record = "./run.rep";
  ReplaySession session;
  std::string error;
  EXPECT_FALSE(session.Open(options, &error));
  EXPECT_EQ(error, "./run.rep: the recording would overwrite the replay being played");
  EXPECT_EQ(dir_.Read("run.rep"), "velmora-replay 1\nseed 1\n");
}

}  // namespace
