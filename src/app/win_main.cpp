#include "app/win_main.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/own_files.h"
#include "app/replay/frame_hooks.h"
#include "app/replay/replay_library.h"
#include "app/replay/stage_digest.h"
#include "app/scenes/game_tape.h"
#include "app/scenes/screen_manager.h"
#include "app/user_paths.h"
#include "base/cheat_detected.h"
#include "base/log.h"
#include "base/texts.h"
#include "kit/draw.h"
#include "kit/kit.h"
#include "kit/screen.h"
#include "kit/system.h"
#include "kit/window.h"
#include "resources/file_load_manager.h"
#include "scene/frame_rate_controller.h"
#include "scene/key.h"
#include "scene/scene_manager.h"

namespace {

// The line is passed as an argument and not as the format, so a percent sign in it is printed as
// it stands.
void KitDiagnostic(const char* line) { Log("%s\n", line); }

// The list is searched to its end, so one frame may be written to several files. A failed save is
// logged and the run goes on.
void TakeScreenshots(const LoopOptions& options, uint64_t frame) {
  for (const auto& [when, path] : options.screenshots) {
    if (when != frame) continue;
    if (kit::screen::SavePng(kit::kBackBuffer, path.c_str()) == 0) {
      Log("スクリーンショットを保存しました。(%s)\n", path.c_str());
    } else {
      Log("スクリーンショットを保存できませんでした。(%s)\n", path.c_str());
    }
  }
}

// RunFrame asks this before the counter moves on, hence its + 1: with 99 frames counted, a
// screenshot listed for 100 must be found before frame 100 is drawn.
bool IsScreenshotFrame(const LoopOptions& options, uint64_t frame) {
  for (const auto& shot : options.screenshots) {
    if (shot.first == frame) return true;
  }
  return false;
}

// One pass of the loop; false when the loop ends normally.
bool RunFrame(LoopParts& parts, const LoopOptions& options) {
  if (parts.hooks != nullptr) parts.hooks->BeginFrame();
  const int per_show = parts.pacing.frames_per_show();
  // A frame between shown ones (fast playback) is neither paced nor shown.
  const bool shown = per_show <= 1 || parts.counter.total_frames() % per_show == 0;
  if (shown) {
    parts.pacing.Wait();
    if (kit::win::Present() != 0) return false;
  }
  if (kit::win::Pump() != 0) return false;
  if (kit::draw::ClearTarget() != 0) return false;
  if (parts.key.Update() != 0) return false;
  if (parts.hooks != nullptr) parts.hooks->InputRead(parts.key);
  // From here on an exception ends the program through ReportFrameException.
  const uint64_t next = parts.counter.total_frames() + 1;
  const bool seen = per_show <= 1 || next % per_show == 0;
  ScreenManager::GetInstance().SetFrameUnseen(
      ((kit::IsHeadless() && !options.draw_unseen_frames) || !seen) &&
      !IsScreenshotFrame(options, next));
  parts.scenes.Update();
  parts.scenes.Draw();
  if (parts.scenes.EndFrame() != 0) return false;
  parts.counter.Update();
  ScreenManager::GetInstance().DrawScreens();
  if (parts.hooks != nullptr && !parts.hooks->FrameDone()) return false;
  // Taken after the composition: before it the surface holds nothing of this frame.
  TakeScreenshots(options, parts.counter.total_frames());
  return options.frame_limit == 0 || parts.counter.total_frames() < options.frame_limit;
}

// A new game as the title starts one: the normal stage from its first wave.
void RequestNewGame(SceneManager& scenes) {
  // A key keeps the type of its first value, so the number must go in as an int32_t and the flag
  // as a bool; Set refuses another type with -1.
  DataContainer& data = *scenes.Data();
  data.Set("GameInitializerID", "NormalStageInitializer");
  data.Set("GameStartEvent", "StartEvent");
  data.Set("GameStartEventParam", 1);
  data.Set("ContinueFlag", false);
  Log("--stage: タイトルを飛ばしてゲームを開始します。\n");
  scenes.RequestScene("Game", "NULL");
}

}  // namespace

std::pair<int, int> ReportFrameException() {
  using InitFuncs::kEndError;
  void* owner = kit::win::MainWindow();
  try {
    throw;
  } catch (const cheat_detected& e) {
    Log("不正が検出されました。: %s\n", e.what());
    kit::sys::MessageBox(owner, Text(TextKey::kTamperText), Text(TextKey::kErrorCaption),
                         kit::sys::kIconInfo, kit::sys::kOk);
    return {InitFuncs::kEndTamper, kExitTamper};
  } catch (const std::exception& e) {
    Log("予期せぬ例外が発生しました。: %s\n", e.what());
    kit::sys::MessageBox(owner, Text(TextKey::kErrorText), Text(TextKey::kErrorCaption),
                         kit::sys::kIconError, kit::sys::kOk);
    return {kEndError, kExitError};
  } catch (...) {
    Log("原因不明の例外が発生しました\n");
    kit::sys::MessageBox(owner, Text(TextKey::kErrorText), Text(TextKey::kErrorCaption),
                         kit::sys::kIconError, kit::sys::kOk);
    return {kEndError, kExitUnknownException};
  }
}

int RunFrameLoop(LoopParts parts, const LoopOptions& options) {
  // First the kind of end for finalize, then the exit code. Only an exception replaces this pair,
  // and both ways out of the loop lead to the one finalize call below.
  std::pair<int, int> end{InitFuncs::kEndNormal, kExitNormal};
  try {
    while (RunFrame(parts, options)) {
    }
    Log("ゲームループを通常終了します。\n");
  } catch (...) {
    end = ReportFrameException();
  }
  // A tamper that only the shutdown's reading found ends the run like one found in a frame.
  if (parts.finalize(end.first) == InitFuncs::kTamperFoundAtShutdown) return kExitTamper;
  return end.second;
}

int WinMain(const RunOptions& options) {
  // Past a file-size limit a write fails as on a full disk, with the same report and the old
  // save kept, instead of the system ending the game on the spot.
  std::signal(SIGXFSZ, SIG_IGN);
  if (options.log_path != nullptr) logging::RedirectTo(options.log_path);
  kit::SetDiagnosticSink(KitDiagnostic);

  // Before anything is opened for writing: a recording or a screenshot named like the save or
  // the settings must not cost the player that file.
  const std::string refused = RefusedOutput(options);
  if (!refused.empty()) {
    Log("出力先に使えないファイルです。(%s)\n", refused.c_str());
    std::fprintf(stderr, "velmora: %s\n", refused.c_str());
    return kExitBadReplay;
  }

  ReplaySession replay;
  std::string replay_error;
  if (!replay.Open(options.replay, &replay_error)) {
    Log("リプレイを開けませんでした。(%s)\n", replay_error.c_str());
    std::fprintf(stderr, "velmora: %s\n", replay_error.c_str());
    return kExitBadReplay;
  }

  int code = InitFuncs::kStartOk;
  try {
    code = InitFuncs::Initialize(options.start);
  } catch (...) {
    // Data that breaks a reader at start-up ends the run as an error escaping a frame does.
    const auto [end_kind, exit_code] = ReportFrameException();
    InitFuncs::Finalize(end_kind);
    kit::win::Stop();
    return exit_code;
  }
  if (code != InitFuncs::kStartOk) {
    Log("初期化に失敗しました。(%d)\n", code);
    kit::sys::MessageBox(kit::win::MainWindow(), Text(TextKey::kStartFailedText),
                         Text(TextKey::kStartFailedCaption), kit::sys::kIconError, kit::sys::kOk);
    InitFuncs::Finalize(InitFuncs::kEndNormal);
    kit::win::Stop();
    return kExitError;
  }

  // A checked playback (--verify) counts as the recorded play did, so that the save's counting
  // is checked with it; watching one counts nothing.
  if (replay.watching()) InitFuncs::LeaveSaveUntouched();
  if (replay.active()) {
    replay.StageReady(StageDigest(FileLoadManager::GetInstance()),
                      PackDigest(FileLoadManager::GetInstance()));
  }
  // The kept games and the score table live beside the save.
  const std::filesystem::path player_folder = CurrentUserPaths().save_file.parent_path();
  TapeDeck& deck = TapeDeck::GetInstance();
  auto scores = std::make_unique<ScoreTable>(player_folder / ScoreTable::kFileName);
  scores->Load();
  deck.SetLibrary(std::make_unique<ReplayFolder>(
      player_folder / ReplayFolder::kFolderName,
      [] { return StageDigest(FileLoadManager::GetInstance()); }, scores.get()));
  deck.SetScores(std::move(scores));
  auto practice = std::make_unique<PracticeRecord>(player_folder / PracticeRecord::kFileName);
  practice->Load();
  deck.SetPractice(std::move(practice));

  FrameCounter& counter = FrameCounter::GetInstance();
  SceneManager& scenes = SceneManager::GetInstance();
  scenes.SetRunning(true);
  Log("SceneManagerが初期化されました。\n");
  if (options.stage) {
    // A stage played on its own ends where the game would go back to the title.
    scenes.ForgetKind("Title");
    RequestNewGame(scenes);
  } else {
    scenes.RequestScene("Title", "NULL");
  }

  LoopParts parts{FrameRateController::GetInstance(),
                  counter,
                  Key::GetInstance(),
                  scenes,
                  InitFuncs::Finalize,
                  &replay};
  const int exit_code = RunFrameLoop(parts, options.loop);
  const int verified = replay.Finish();
  return exit_code == kExitNormal ? verified : exit_code;
}
