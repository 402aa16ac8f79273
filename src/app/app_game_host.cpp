/*
 * Answers the game scene's calls by passing each one to a process-wide instance: keys to Key,
 * scene changes to SceneManager, screen effects to ScreenManager, scores and counts to
 * GamePlayInformations. The class adds no fields of its own, so every host made here acts on the
 * same program state. Only RequestScene makes a decision.
 */
#include "app/app_game_host.h"

#include "app/init_funcs.h"
#include "app/save/game_play_informations.h"
#include "app/scenes/screen_manager.h"
#include "base/log.h"
#include "scene/key.h"
#include "scene/scene_manager.h"

bool AppGameHost::IsKeyHeld(int logical_key) const {
  return Key::GetInstance().IsKeyHeld(logical_key);
}

bool AppGameHost::IsKeyPressed(int logical_key) const {
  return Key::GetInstance().IsKeyPressed(logical_key);
}

bool AppGameHost::IsRawKeyPressed(int code) const { return Key::GetInstance().IsRawPressed(code); }

void AppGameHost::RequestScene(const std::string& kind) {
  SceneManager& scenes = SceneManager::GetInstance();
  // A null result means that no scene of this kind could be had; the run is then logged and asked
  // to end.
  if (scenes.RequestScene(kind, "NULL") != nullptr) return;
  Log("Game シーン「%s」がないため、プログラムを終了します。\n", kind.c_str());
  scenes.RequestEnd();
}

void AppGameHost::PushScreen() { ScreenManager::GetInstance().PushScreen(); }
void AppGameHost::ApplyGlow() { ScreenManager::GetInstance().ApplyGlow(); }
void AppGameHost::ClearManagers() { InitFuncs::ClearManagers(); }

int AppGameHost::GetHighScore() const { return GamePlayInformations::GetInstance().GetHighScore(); }
void AppGameHost::SetHighScore(int score) {
  GamePlayInformations::GetInstance().SetHighScore(score);
}
void AppGameHost::AddGamePoints(int points) {
  GamePlayInformations::GetInstance().AddGamePoints(points);
}
void AppGameHost::CountGameOver() { GamePlayInformations::GetInstance().CountGameOver(); }
void AppGameHost::CountContinue() { GamePlayInformations::GetInstance().CountContinue(); }
void AppGameHost::CountClear() { GamePlayInformations::GetInstance().CountClear(); }
void AppGameHost::CountNoContinueClear() {
  GamePlayInformations::GetInstance().CountNoContinueClear();
}
// Hands out the shared statistics themselves rather than a copy, so a change made through the
// reference shows in GetHighScore and the other calls here.
LifetimeTotals& AppGameHost::Totals() { return GamePlayInformations::GetInstance(); }

std::unique_ptr<GameHost> MakeProgramGameHost() { return std::make_unique<AppGameHost>(); }
