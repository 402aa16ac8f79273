/*
 * Plays the game scene from start-up to its end and checks what it leaves behind in the fake host,
 * the data container, the sound log and the process-wide managers. In most of the tests Start
 * builds a stage, then Frame runs single frames with the given keys, and the checks read the
 * results between those frames. How many frames run matters: characters join the world and counts
 * run out only as frames pass. The managers and wave counters are singletons, so state can pass
 * from one test to the next unless it is reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/check_values.h"
#include "game/back_ground.h"
#include "game/game_screen_effect.h"
#include "game/information_area.h"
#include "game_fixture.h"
#include "kit/window.h"
#include "scene/key.h"
#include "script/enemy_generator.h"
#include "world/character.h"
#include "world/character_controller.h"
#include "world/character_fixture.h"
#include "world/graphic_object.h"
#include "world/planet.h"
#include "world/player.h"
#include "world/wave_counters.h"

namespace game_test {
namespace {

using Step = Game::Step;

TEST_F(GameTest, FrameRunsTheManagersInTheirOrder) {
  ASSERT_EQ(Start(), 0);
  std::vector<Step> steps;
  // The recorder holds the vector by reference, so clearing it later gives an empty list for the
  // next frame without setting the recorder again.
  game_->set_step_recorder([&steps](Step step) { steps.push_back(step); });
  Frame();
  // The whole list is compared, so an added, dropped or swapped step fails here. Input comes
  // before the characters, so a key acts in the frame it was pressed. The characters' end of frame
  // comes before the controller, which therefore ticks after removed characters have left the
  // manager.
  const std::vector<Step> expected = {
      Step::kPauseKey,
      Step::kMessageKeys,
      Step::kPlayerInput,
      Step::kBackGround,
      Step::kPlanet,
      Step::kCharacters,
      Step::kLasers,
      Step::kEffects,
      Step::kCollision,
      Step::kEventObjects,
      Step::kMessageWindows,
      Step::kBanner,
      Step::kInformationArea,
      Step::kEvents,
      Step::kScreenEffect,
      Step::kCamera,
      Step::kScore,
      Step::kEnemyGenerator,
      Step::kEffectsRefresh,
      Step::kCharactersEndFrame,
      Step::kCharacterController,
      Step::kLasersEndFrame,
      Step::kMessageWindowsEndFrame,
      Step::kTriggers,
      Step::kDebugCamera,
      Step::kSuspension,
  };
  EXPECT_EQ(steps, expected);

  // Paused, only the pause key and the menu run.
  steps.clear();
  // The pause key is read first, so the pause already holds in the frame of the key press and the
  // world's steps are skipped at once.
  Frame({Key::kPause});
  EXPECT_EQ(steps, (std::vector<Step>{Step::kPauseKey, Step::kPauseMenu}));
}

TEST_F(GameTest, NewGameBuildsTheStageAndItsPlayer) {
  ASSERT_EQ(Start(), 0);
  EXPECT_TRUE(game_->IsInitialized());
  ASSERT_NE(game_->planet(), nullptr);
  EXPECT_DOUBLE_EQ(game_->planet()->radius(), 180.0);
  EXPECT_TRUE(game_->planet_active());
  EXPECT_TRUE(game_->information_area_active());
  ASSERT_NE(game_->player(), nullptr);
  EXPECT_EQ(game_->player()->GetBelongingPlanet(), game_->planet());
  EXPECT_EQ(game_->GetEventCharacter("Player"), game_->player())
      << "the player answers to its name without being an event character";
  EXPECT_EQ(CharacterController::GetInstance().current_player(), game_->player());
  ASSERT_NE(game_->information_area(), nullptr);
  EXPECT_EQ(game_->information_area()->current_name(), "Player");
  EXPECT_FALSE(game_->CheckContinued());
  EXPECT_EQ(game_->score(), 0u);
  // A fresh game answers with the text NULL, not with an empty string.
  EXPECT_EQ(game_->sequence_name(), "NULL");
  // After the frame's end the player has joined the world.
  Frame();
  EXPECT_TRUE(CharacterManager::GetInstance().IsRegistered(game_->player()->id()));
}

TEST_F(GameTest, ContinueStartsWithHalfTheScoreAndTheCarriedExperience) {
  // The callback fills the data container before the game reads it in its initialization.
  ASSERT_EQ(Start("TestStage",
                  [](DataContainer& data) {
                    data.Set("ContinueFlag", true);
                    data.Set("PlayerEXP", uint32_t{300});
                    data.Set("Score", uint32_t{1001});
                  }),
            0);
  // Halving is done in whole numbers: 1001 / 2 gives 500 and the odd point is dropped. The
  // experience below is carried over in full.
  EXPECT_EQ(game_->score(), 500u);
  EXPECT_EQ(game_->carried_exp(), 300u);
  EXPECT_TRUE(game_->CheckContinued());
  auto player = std::dynamic_pointer_cast<Player>(game_->player());
  ASSERT_NE(player, nullptr);
  // Experience may have been turned into levels, so exp alone could be 0. Levels above the first
  // count too: level 2 with nothing left over gives 0 + 1, which still passes.
  EXPECT_GT(player->exp() + (player->level() - 1), 0) << "the experience was handed over";

  // Saving keeps the larger of the carried and the player's experience.
  ASSERT_EQ(game_->SavePlayerEnergy(), 0);
  uint32_t saved = 0;
  ASSERT_EQ(data_->Get("PlayerEXP", saved), 0);
  EXPECT_GE(saved, 300u);
}

TEST_F(GameTest, FailingStageInitializerFailsTheStart) {
  // A stage that reports failure and a stage that does not exist both return -1; the log line
  // checked below tells the second one apart.
  EXPECT_EQ(Start("FailingStage"), -1);
  EXPECT_FALSE(game_->IsInitialized());
  EXPECT_EQ(Start("NoSuchStage"), -1);
  EXPECT_TRUE(log_.Contains("指定された初期化IDが存在しません。(ID:NoSuchStage"));
  EXPECT_EQ(Start("TestStage"), 0) << "the same scene starts once the stage is right";
}

// Before the start-up has brought the managers up, the reset names the first one it could not
// reset, and a game cannot start.
TEST(GameReset, NamesTheManagerThatCouldNotBeReset) {
  // The managers live as long as the process. If either one is already up, the reset gets past the
  // point where this test expects it to stop, so the return codes below would differ.
  if (CharacterManager::GetInstance().IsActive() || EffectManager::GetInstance().IsInitialized()) {
    GTEST_SKIP() << "an earlier test in this process started the managers";
  }
  logging::Capture log;
  ScratchDir dir;
  dir.Write("velmora.ini", "[Init]\nDrawWidth=800\nDrawHeight=600\n");
  // The store is shared by the process, so values from an ini file loaded earlier are dropped
  // before the new one is read.
  INILoader::Store().clear();
  InitDatas::LoadInitData("velmora.ini");
  ResetDrawSize();
  Game game(std::make_unique<FakeHost>());
  EXPECT_EQ(game.ResetManager(), -1);
  EXPECT_TRUE(log.Contains("game::ResetManager:CharacterManagerのリセットに失敗しました。\n"));
  // This -3 is Init's own code for a failed reset. It is not the -3 of ResetManager below, which
  // stands for the effect manager; here the cause is still the character manager.
  EXPECT_EQ(game.Init(std::make_shared<DataContainer>()), -3);
  EXPECT_TRUE(
      log.Contains("Game::Init:初期化に失敗しました。マネージャーのリセットに失敗しました。\n"));
  EXPECT_FALSE(game.IsInitialized());

  CharacterManager::GetInstance().Init();
  // With the character manager up, the reset gets past it and stops at the effect manager, so the
  // code moves from -1 to -3.
  EXPECT_EQ(game.ResetManager(), -3);
  EXPECT_TRUE(log.Contains("game::ResetManager:EffectManagerのリセットに失敗しました。\n"));
  EffectManager::GetInstance().Init();
  EXPECT_EQ(game.ResetManager(), 0);
}

TEST_F(GameTest, EventCharactersKeepTheirNamesWhileAlive) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(game_->CreatePlayer("Player", "Hero"), 0);
  auto hero = game_->GetEventCharacter("Hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->mode(), Character::kControl);
  EXPECT_EQ(hero->GetBelongingPlanet(), game_->planet());
  // The refusal must leave the first Hero in place; the steps below go on working with it.
  EXPECT_EQ(game_->CreatePlayer("Player", "Hero"), -1) << "the name is taken";
  EXPECT_EQ(game_->GetEventCharacter("Nobody"), nullptr);
  EXPECT_EQ(game_->EndEventCharacter("Nobody"), -1);
  EXPECT_EQ(game_->ResistEventCharacterToManager("Nobody"), -1);
  EXPECT_EQ(game_->ResistPlayer("Nobody", "NULL"), -1);

  // Once nothing holds the character any more, its entry is replaced.
  Frame();
  // The frame before this let the character join the manager, which is a holder of its own. It has
  // to be taken out there before the character can die.
  ASSERT_EQ(game_->UnresistEventCharacterFromManager("Hero"), 0);
  // A weak pointer watches the character without keeping it alive.
  const std::weak_ptr<Character> gone = hero;
  // The test's own pointer is a holder too; with it in place the character would live on and the
  // name would stay taken.
  hero.reset();
  Frame();
  // That it has expired also shows that the table of names does not keep a character alive by
  // itself.
  ASSERT_TRUE(gone.expired());
  EXPECT_EQ(game_->CreatePlayer("Player", "Hero"), 0);
  EXPECT_NE(game_->GetEventCharacter("Hero"), nullptr);
  // Detaching removes the entry itself, so the second call finds nothing under the name and
  // returns -1.
  EXPECT_EQ(game_->DetachEventCharacter("Hero"), 0);
  EXPECT_EQ(game_->DetachEventCharacter("Hero"), -1);
  EXPECT_EQ(game_->GetEventCharacter("Hero"), nullptr);
}

TEST_F(GameTest, ResistPlayerWantsAPlayerAndTellsTheHud) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(game_->CreatePlayer("Player", "Second"), 0);
  // A successful registration also makes a meter in the HUD under the character's own name, which
  // the next line looks up.
  EXPECT_EQ(game_->ResistPlayer("Second", "NULL"), 0);
  EXPECT_NE(game_->information_area()->Meter("Second"), nullptr);
  EXPECT_EQ(game_->ChangeCameraTargetFromEveChr("Second", false), 0);
  EXPECT_EQ(game_->ChangeCameraTargetFromEveChr("Player", true), 0) << "the player by its name";
  EXPECT_EQ(game_->ChangeCameraTargetFromEveChr("Nobody", false), -1);
}

TEST_F(GameTest, EventObjectsComeAndGoAtOnce) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(game_->CreateGraphicObject("sign", "TitleLogo", {120.0, 80.0}), 0);
  auto sign = std::dynamic_pointer_cast<GraphicObject>(game_->GetEventObject("sign"));
  ASSERT_NE(sign, nullptr) << "visible in the frame that made it";
  EXPECT_DOUBLE_EQ(sign->x, 120.0);
  EXPECT_DOUBLE_EQ(sign->y, 80.0);
  EXPECT_GE(sign->graphic(), 0);
  EXPECT_EQ(game_->CreateGraphicObject("sign", "TitleLogo", {0.0, 0.0}), -1) << "name taken";
  EXPECT_EQ(game_->CreateGraphicObject("other", "NoSuchPicture", {0.0, 0.0}), -1);
  EXPECT_TRUE(log_.Contains("存在しない画像が指定されました。(NoSuchPicture)"));
  // A failed creation must leave no entry, or the name would count as taken although no object
  // stands behind it.
  EXPECT_EQ(game_->GetEventObject("other"), nullptr);

  EXPECT_EQ(game_->ChangeCameraTargetFromEveObj("sign", false), 0);
  EXPECT_EQ(game_->DeleteEventObject("sign"), 0);
  EXPECT_EQ(game_->GetEventObject("sign"), nullptr) << "gone in the same frame";
  EXPECT_EQ(game_->DeleteEventObject("sign"), -1);
  EXPECT_EQ(game_->ChangeCameraTargetFromEveObj("sign", false), -1);

  ASSERT_EQ(game_->CreateGraphicObject("a", "TitleLogo", {0.0, 0.0}), 0);
  ASSERT_EQ(game_->CreateGraphicObject("b", "TitleLogo", {0.0, 0.0}), 0);
  // No frame runs between the clearing and the check: like a single deletion, it takes effect
  // immediately.
  game_->ClearEventObject();
  EXPECT_TRUE(game_->event_objects().Active().empty());
}

TEST_F(GameTest, ActivateGameComponentSwitchesTheNamedParts) {
  ASSERT_EQ(Start(), 0);
  game_->SetupBackGround();  // the test stage's initializer made it already
  ASSERT_NE(game_->background(), nullptr);
  // One call and the state expected after it. The three flags at the end describe the whole game,
  // not just the named part, so a call that touches a neighbour shows up too.
  struct Case {
    const char* part;
    bool on;
    int result;
    bool background, planet, hud;
  };
  // The rows build on each other and cannot be reordered: "Planet" off leaves the background and
  // the HUD on because earlier rows switched them on. The unknown name "Everything" returns -1 and
  // leaves the flags as the row before left them.
  const Case cases[] = {
      {"All", false, 0, false, false, false},  {"BackGround", true, 0, true, false, false},
      {"Planet", true, 0, true, true, false},  {"InformationArea", true, 0, true, true, true},
      {"Planet", false, 0, true, false, true}, {"Everything", false, -1, true, false, true},
      {"All", true, 0, true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game_->ActivateGameComponent(c.part, c.on), c.result) << c.part;
    EXPECT_EQ(game_->background_active(), c.background) << c.part << " " << c.on;
    EXPECT_EQ(game_->planet_active(), c.planet) << c.part << " " << c.on;
    EXPECT_EQ(game_->information_area_active(), c.hud) << c.part << " " << c.on;
  }
  // A hidden background stands still.
  game_->ActivateGameComponent("BackGround", false);
  const int time = game_->background()->time();
  Frame();
  EXPECT_EQ(game_->background()->time(), time);
  game_->ActivateGameComponent("BackGround", true);
  Frame();
  EXPECT_EQ(game_->background()->time(), time + 1);

  EXPECT_EQ(game_->SetupBackGround(), -1) << "only one background";
  EXPECT_EQ(game_->SetupInformationArea(), -1) << "only one HUD";
}

// A game scene that goes away without its End (a run stopped while it played) must not stay
// among the check value sources, where the next recording or playback would ask it.
TEST_F(GameTest, AGameGoneWithoutItsEndGivesNoMoreCheckValues) {
  ASSERT_EQ(Start(), 0);
  CheckValues running;
  CheckValueSources::GetInstance().Collect(running);
  EXPECT_NE(running.Find("characters"), nullptr);

  // The new game is built first, and the assignment then destroys the old one without its End. The
  // new game is not started, so an entry found below would be the old one's.
  game_ = std::make_unique<Game>(std::make_unique<FakeHost>());
  EventManager::GetInstance().SetGame(nullptr);  // what the lost End would have done too
  CheckValues after;
  CheckValueSources::GetInstance().Collect(after);
  EXPECT_EQ(after.Find("characters"), nullptr);
}

TEST_F(GameTest, PauseKeyAndFocusLossStopTheGame) {
  ASSERT_EQ(Start(), 0);
  // The result is ignored because the stage may already have a background, in which case the call
  // returns -1 and the existing one serves.
  game_->SetupBackGround();
  game_->ActivateGameComponent("BackGround", true);
  Frame();
  const int time = game_->background()->time();
  Frame({Key::kPause});
  EXPECT_TRUE(game_->paused());
  EXPECT_EQ(Played("Define"), 1);
  Frame();
  Frame();
  EXPECT_EQ(game_->background()->time(), time) << "nothing moves while paused";
  Frame({Key::kPause});
  EXPECT_FALSE(game_->paused());
  EXPECT_EQ(Played("Cancel"), 1);
  // The pause key is handled before the background's step, so the resuming frame runs in full. The
  // paused frames in between added nothing, which leaves exactly one step more.
  EXPECT_EQ(game_->background()->time(), time + 1) << "the frame that resumes plays on";

  // The window lost its focus: the kit suspended the program, and the game pauses.
  kit::test::Focus(false);
  kit::win::Pump();
  kit::test::Focus(true);
  // The focus is already back when this frame runs, so the pause comes from the remembered
  // suspension and not from the window's present state.
  Frame();
  EXPECT_TRUE(game_->paused());
  Frame({Key::kPause});
  EXPECT_FALSE(game_->paused());

  // The controller in use was unplugged: the game pauses once, and plays on when resumed.
  kit::test::LoseController();
  Frame();
  EXPECT_TRUE(game_->paused());
  Frame({Key::kPause});
  EXPECT_FALSE(game_->paused());
  // The controller has not been plugged back in. A loss that was not used up by the first pause
  // would stop the game again here.
  Frame();
  EXPECT_FALSE(game_->paused());
}

TEST_F(GameTest, SuspensionBeforeTheGameStartedIsForgotten) {
  kit::test::Focus(false);
  kit::win::Pump();
  kit::test::Focus(true);
  kit::test::LoseController();
  ASSERT_EQ(Start(), 0);
  // The suspension is looked at as the last step of a frame, so one left over from before the
  // start would show only after a frame has run.
  Frame();
  EXPECT_FALSE(game_->paused());
}

TEST_F(GameTest, PauseMenuRows) {
  ASSERT_EQ(Start(), 0);
  // A pause kind, the number of presses of Down from the top row, and what choosing that row must
  // do: whether the pause stays, the last scene asked for (empty for none) and the sound played.
  struct Case {
    int kind;
    int downs;
    bool paused;
    const char* scene;
    const char* sound;
  };
  const Case cases[] = {
      {Game::kNormal, 0, false, "", "Define"},        // Continue
      {Game::kNormal, 1, true, "Game", "Define"},     // Restart
      {Game::kNormal, 2, true, "Title", "Define"},    // Quit
      {Game::kNormal, 3, false, "", "Define"},        // the cursor wraps to Continue
      {Game::kCantReturn, 1, true, "", "Cancel"},     // Restart refused
      {Game::kCantReturn, 2, true, "", "Cancel"},     // Quit refused
      {Game::kOnlyContinue, 2, false, "", "Define"},  // every row continues
  };
  for (const Case& c : cases) {
    game_->SetPauseKind(c.kind);
    // The pause key toggles, so pressing it while already paused would close the menu instead of
    // opening it.
    if (!game_->paused()) Frame({Key::kPause});
    ASSERT_TRUE(game_->paused());
    // A press takes a frame of its own. The cursor starts at Continue whenever the menu opens, so
    // the counts do not add up over the rows; with three rows, three presses lead back to the
    // first.
    for (int i = 0; i < c.downs; ++i) Frame({Key::kDown});
    host_->scenes.clear();
    // Opening the menu plays "Define" as well. Clearing the log after the cursor has moved leaves
    // just the sound of the choice to be counted.
    kit::test::ClearSoundLog();
    Frame({Key::kJump});
    EXPECT_EQ(game_->paused(), c.paused) << c.kind << " row " << c.downs;
    EXPECT_EQ(host_->scenes.empty() ? "" : host_->scenes.back(), std::string(c.scene));
    EXPECT_EQ(Played(c.sound), 1) << c.kind << " row " << c.downs;
    // Restart and Quit leave the game paused, as the fake host merely notes the scene it was asked
    // for. The menu is closed here so that the next row starts from a running game.
    if (game_->paused()) Frame({Key::kPause});
  }
  // A restart asks for a new game of the normal stage.
  std::string initializer;
  // Starts as true, the opposite of what is expected, so the check below cannot pass on the
  // initial value.
  bool continued = true;
  ASSERT_EQ(data_->Get("GameInitializerID", initializer), 0);
  ASSERT_EQ(data_->Get("ContinueFlag", continued), 0);
  EXPECT_EQ(initializer, "NormalStageInitializer");
  EXPECT_FALSE(continued);
}

TEST_F(GameTest, PlayerInputFollowsTheHeldKeysWhileOperable) {
  ASSERT_EQ(Start(), 0);
  auto player = std::dynamic_pointer_cast<Player>(game_->player());
  ASSERT_NE(player, nullptr);
  // Keys set on the host stay down from frame to frame, while those given to Frame last for that
  // one frame.
  host_->held = {Key::kLeft, Key::kJump, Key::kBarrier};
  Frame();
  // Left is 0x4, jump 0x10 and barrier 0x200, together 0x214. In the first frame nothing was held
  // before, so held and pressed agree.
  EXPECT_EQ(player->held(), 0x4 | 0x10 | 0x200);
  EXPECT_EQ(player->pressed(), 0x4 | 0x10 | 0x200);
  Frame();
  EXPECT_EQ(player->pressed(), 0) << "still held, not pressed again";
  // Taken out of the player's hands (a talk), it holds nothing, whatever was held before.
  game_->SetPlayerOperableFlag(0);
  host_->held = {Key::kLeft, Key::kRight};
  Frame();
  EXPECT_EQ(player->held(), 0) << "the keyboard no longer reaches it";
  EXPECT_EQ(player->pressed(), 0);
  // Left has been down since the first frame, but the player's held bits were 0 while it could not
  // be operated. Compared with 0, both keys count as pressed: 0x4 | 0x8 = 0xC.
  game_->SetPlayerOperableFlag(1);
  Frame();
  EXPECT_EQ(player->held(), 0x4 | 0x8);
  EXPECT_EQ(player->pressed(), 0x4 | 0x8) << "given back, the held keys count as new";
}

TEST_F(GameTest, WaveEndCountAppliesTheBonusesAndHandsTheWaveOver) {
  ASSERT_EQ(Start(), 0);
  WaveCounters& wave = WaveCounters::GetInstance();
  wave.AddWaveScore(100);
  wave.AddWaveDefeated(4);
  wave.AddWaveShots(30);
  ASSERT_EQ(game_->StartWaveEndScoreCounting(), 0);
  EXPECT_TRUE(game_->IsCountingWaveEndScore());
  EXPECT_FALSE(game_->IsCountingResult());
  for (int i = 0; i < 50; ++i) Frame();
  // The jump key skips ahead in two stages, first to 200 and then to 320. The frame after that
  // ends the count, so the counting flag is checked only after one more frame.
  Frame({Key::kJump});
  EXPECT_EQ(game_->sequence_counter(), 200) << "C jumps to the total";
  Frame({Key::kJump});
  EXPECT_EQ(game_->sequence_counter(), 320);
  Frame();
  EXPECT_FALSE(game_->IsCountingWaveEndScore());
  // 100 * 2 = 200, * 1.2 = 240, * 1.5 = 360. The 4 defeated and 30 shots do not change this; the
  // game over test gets the same 360 without them.
  EXPECT_EQ(game_->score(), 360u) << "100 doubled, times 1.2, times 1.5";
  // The wave's score is emptied once it has gone into the game's score, so the next wave starts
  // from 0, while the defeats and shots go to the host's totals.
  EXPECT_EQ(wave.GetWaveScore(), 0);
  EXPECT_EQ(host_->totals.defeated, 4);
  EXPECT_EQ(host_->totals.shots, 30);
}

TEST_F(GameTest, GameOverResultWaitsForCAndRecordsTheHighScore) {
  ASSERT_EQ(Start(), 0);
  WaveCounters::GetInstance().AddWaveScore(100);
  ASSERT_EQ(game_->StartWaveEndScoreCounting(), 0);
  // Without a key press the count runs up to 320 by itself; 330 frames leave a few to spare for
  // its end.
  for (int i = 0; i < 330; ++i) Frame();
  ASSERT_EQ(game_->score(), 360u);
  // Below the 360 points of this game, so the result has a new high score to record.
  host_->high_score = 200;
  // 0 counts the result of a lost game, 1 that of a cleared one. The lost game asks for the title
  // by itself when the count is over.
  ASSERT_EQ(game_->StartResultCounting(0), 0);
  EXPECT_TRUE(game_->IsCountingResult());
  EXPECT_EQ(game_->player()->mode(), Character::kControl);
  // Long enough for the figures to run out, so what still holds the result open is the wait for
  // the key.
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_TRUE(game_->IsCountingResult()) << "waits for C";
  Frame({Key::kJump});
  EXPECT_FALSE(game_->IsCountingResult());
  EXPECT_EQ(host_->high_score, 360);
  EXPECT_EQ(host_->game_points, 360);
  EXPECT_EQ(host_->scenes, std::vector<std::string>{"Title"});
}

TEST_F(GameTest, ClearWithoutContinueDoublesTheScoreOnce) {
  ASSERT_EQ(Start(), 0);
  WaveCounters::GetInstance().AddWaveScore(50);
  game_->StartWaveEndScoreCounting();
  for (int i = 0; i < 330; ++i) Frame();
  ASSERT_EQ(game_->score(), 180u);
  host_->high_score = 1000;
  game_->StartResultCounting(1);
  // Far more frames than the count needs: a doubling repeated while waiting would give 720 or more
  // instead of 180 * 2 = 360.
  for (int i = 0; i < 900; ++i) Frame();
  EXPECT_EQ(game_->score(), 360u);
  EXPECT_EQ(host_->counts["NoContinueClear"], 1);
  // The high score is kept because 360 is less than 1000, while the points of the game are
  // recorded either way.
  EXPECT_EQ(host_->high_score, 1000) << "below the high score";
  EXPECT_EQ(host_->game_points, 360);
  Frame({Key::kJump});
  EXPECT_FALSE(game_->IsCountingResult());
  EXPECT_TRUE(host_->scenes.empty()) << "the scripts choose where to go";
}

TEST_F(GameTest, EndOfGameMethods) {
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(game_->GameOvered(), 0);
  EXPECT_EQ(game_->GameEnd(), 0);
  EXPECT_EQ(game_->GameCleared(), 0);
  EXPECT_EQ(host_->counts["GameOver"], 1);
  EXPECT_EQ(host_->counts["Clear"], 1);
  // Three calls ask for the title just twice. The full list is compared, so a further scene
  // request would fail here.
  EXPECT_EQ(host_->scenes, (std::vector<std::string>{"Title", "Title"}));

  WaveCounters::GetInstance().AddWaveScore(10);
  game_->StartWaveEndScoreCounting();
  for (int i = 0; i < 330; ++i) Frame();
  // 10 points become 10 * 2 * 1.2 * 1.5 = 36 through the bonuses of the wave end.
  ASSERT_EQ(game_->score(), 36u);
  host_->scenes.clear();
  EXPECT_EQ(game_->ContinueGame(3), 0);
  EXPECT_EQ(host_->scenes, std::vector<std::string>{"Game"});
  EXPECT_EQ(host_->counts["Continue"], 1);
  std::string event;
  // These start with values other than the expected ones. The results of Get are not checked
  // below, so an entry that was not written shows up as a wrong value.
  int param = 0;
  bool continued = false;
  uint32_t score = 0;
  data_->Get("GameStartEvent", event);
  data_->Get("GameStartEventParam", param);
  data_->Get("ContinueFlag", continued);
  data_->Get("Score", score);
  EXPECT_EQ(event, "StartEvent");
  EXPECT_EQ(param, 3);
  EXPECT_TRUE(continued);
  // Stored in full. The halving belongs to the start that finds ContinueFlag set, so a game
  // started from this data would begin with 18 points.
  EXPECT_EQ(score, 36u);
}

TEST_F(GameTest, EndTearsTheStageDownForTheNextGame) {
  ASSERT_EQ(Start(), 0);
  game_->CreateGraphicObject("sign", "TitleLogo", {0.0, 0.0});
  game_->CreatePlayer("Player", "Hero");
  // The game is ended while paused, so End has to lift the pause as well as take down the stage.
  Frame({Key::kPause});
  ASSERT_EQ(game_->End(), 0);
  EXPECT_FALSE(game_->IsInitialized());
  EXPECT_EQ(host_->clears, 1);
  EXPECT_EQ(game_->planet(), nullptr);
  EXPECT_EQ(game_->background(), nullptr);
  EXPECT_FALSE(game_->paused());
  EXPECT_EQ(game_->GetEventCharacter("Hero"), nullptr);
  EXPECT_TRUE(game_->event_objects().Active().empty());
  EXPECT_TRUE(CharacterManager::GetInstance().characters().empty());

  // The same managers serve a second game.
  ASSERT_EQ(Start(), 0);
  EXPECT_NE(game_->planet(), nullptr);
  // Works only if the first game's Hero has left the table of names; otherwise the name would be
  // taken and this would return -1.
  EXPECT_EQ(game_->CreatePlayer("Player", "Hero"), 0);
}

TEST_F(GameTest, ScreenEffectsAndQuestions) {
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(game_->StartGameScreenEffect("NoSuchEffect"), -1);
  EXPECT_EQ(game_->StartGameScreenEffect("Alert"), 0);
  // An alert runs at this point, but it does not count as a full-screen picture.
  EXPECT_FALSE(game_->CheckFullScreenGraphDrawing());
  game_->StopFullScreenGraphDrawing();
  EXPECT_EQ(game_->screen_effect()->name(), "Alert") << "only the full-screen picture stops";
  EXPECT_EQ(game_->StartFullScreenGraphDrawing("TitleLogo"), 0);
  EXPECT_TRUE(game_->CheckFullScreenGraphDrawing());
  game_->StopFullScreenGraphDrawing();
  EXPECT_FALSE(game_->CheckFullScreenGraphDrawing());

  EXPECT_FALSE(game_->CheckPlanetDanger());
  EXPECT_FALSE(game_->CheckUsingPlayerDead());
  EXPECT_FALSE(game_->CheckEnemyGenerating());
  EXPECT_FALSE(game_->CheckTalkWindowActive());
  // Zero hit points are enough for the player to count as dead; no frame has to run in between.
  game_->player()->set_hp(0);
  EXPECT_TRUE(game_->CheckUsingPlayerDead());
  EXPECT_EQ(game_->ChangeCameraMode("Wide", false), 0);
  EXPECT_EQ(game_->ChangeCameraMode("Sideways", false), -1);
  EXPECT_EQ(game_->StartEnemyGeneration(), -1) << "no wave is ready";

  game_->StartLevelChangeEffect(1);
  EXPECT_TRUE(game_->CheckLevelChangeEffectPlaying());
  // The limit of 200 frames turns an effect that does not end into a failed check instead of an
  // endless loop.
  for (int i = 0; i < 200 && game_->CheckLevelChangeEffectPlaying(); ++i) Frame();
  EXPECT_FALSE(game_->CheckLevelChangeEffectPlaying());
}

// The controller counts the enemies still in play, not its list: the dead stay listed until
// the clean-up of every 60th frame, and script-made players are listed too.
TEST_F(GameTest, CheckEnemyCountZeroCountsLivingEnemiesOnly) {
  ASSERT_EQ(Start(), 0);
  // The probes below are made with this set's name, so it is added before them.
  character_test::AddActionSet("Probe", {"idol"}, {{HitAreaData::kBody, 0, 0, 8}});
  auto& controller = CharacterController::GetInstance();
  EXPECT_TRUE(game_->CheckEnemyCountZero());
  ASSERT_EQ(game_->CreatePlayer("Player", "Helper"), 0);
  auto first = std::make_shared<character_test::Probe>(CharacterBase::kEnemy, 2, "Probe");
  auto second = std::make_shared<character_test::Probe>(CharacterBase::kEnemy, 2, "Probe");
  first->set_hp(5);
  second->set_hp(5);
  controller.RegisterCharacter(first);
  controller.RegisterCharacter(second);
  Frame();
  // The list also holds the script-made player, which the count must leave out.
  EXPECT_EQ(controller.LivingEnemyCount(), 2);
  EXPECT_FALSE(game_->CheckEnemyCountZero());

  // Losing the hit points takes the first enemy out of the count at once, without a frame. The
  // second keeps its 5 points and drops out because it leaves the manager.
  first->set_hp(0);  // defeated, still listed and registered this frame
  EXPECT_EQ(controller.LivingEnemyCount(), 1);
  second->RequestRemove();  // exploded: out of the manager at the frame's end
  Frame();
  EXPECT_TRUE(game_->CheckEnemyCountZero());
  // Both probes and Helper make three; other listed players may add to that, so the check asks for
  // at least this many.
  EXPECT_GE(controller.character_count(), 3u) << "the list keeps them until its clean-up";
}

TEST(CharacterControllerClock, CleansUpOnEverySixtiethFrame) {
  KitSurface surface(64, 64);
  ASSERT_TRUE(surface.ok());
  CharacterManager::GetInstance().Init();
  character_test::AddActionSet("Probe", {"idol"}, {{HitAreaData::kBody, 0, 0, 8}});
  auto& controller = CharacterController::GetInstance();
  // The controller outlives single tests. The reset puts its clock back to 0, on which the frame
  // numbers below depend.
  controller.Reset();
  auto probe = std::make_shared<character_test::Probe>(CharacterBase::kEnemy, 2, "Probe");
  controller.RegisterCharacter(probe);
  controller.Tick();  // frame 0: a clean-up, the probe is still registered
  EXPECT_EQ(controller.character_count(), 1u);
  probe->RequestRemove();
  // The probe leaves the manager here, but the controller goes on listing it until its next
  // clean-up.
  CharacterManager::GetInstance().EndFrame();
  // These are 59 ticks, frames 1 to 59. The one after the check is frame 60, the next multiple of
  // 60 after 0.
  for (int frame = 1; frame < 60; ++frame) controller.Tick();
  EXPECT_EQ(controller.character_count(), 1u) << "no clean-up between the 60th frames";
  controller.Tick();  // frame 60
  EXPECT_EQ(controller.character_count(), 0u);
  EXPECT_EQ(controller.Reset(), 0);
  EXPECT_EQ(controller.frame_count(), 0);
  // Leaves the shared manager without this test's characters for whatever test runs next.
  CharacterManager::GetInstance().Reset();
}

}  // namespace
}  // namespace game_test
