// "Game": the running stage as the trigger, event and initializer scripts see it. Each kind of
// state gets only its share: the trigger scripts may only ask questions, the initializer sets
// the stage up, the events tell the story.
#include "game/game.h"
#include "script/creation_limits.h"
#include "script/lua_binding.h"
#include "script/script_call.h"
#include "script_api/script_api.h"
#include "world/character.h"
#include "world/object.h"

namespace script_api {

namespace {

using GameClass = lua_binding::ClassBuilder<Game>;

// Stands in front of the Game method of the same name: the creation limit is asked first, and a
// refusal gives the script -1 without the game being touched.
int CreateEnemy(Game& game, const std::string& init_id, const std::string& name,
                const Vector2D<double>& tr) {
  if (!creation_limits::MayCreateCharacter("Game:CreateEnemy")) return -1;
  return game.CreateEnemy(init_id, name, tr);
}

// A player is asked for under the same character limit as an enemy, so this too can answer -1. The
// script should test the result before it relies on the player.
int CreatePlayer(Game& game, const std::string& init_id, const std::string& name) {
  if (!creation_limits::MayCreateCharacter("Game:CreatePlayer")) return -1;
  return game.CreatePlayer(init_id, name);
}

// What the trigger scripts decide with; the events may ask the same.
void AddConditionChecks(GameClass& game) {
  // Whatever is added to this chain reaches the trigger state as well as the event state. Only
  // questions belong here: a method that changes the game would let a trigger script do so while
  // it is merely deciding whether its condition holds.
  game.Method<&Game::CheckLevelChangeEffectPlaying>("CheckLevelChangeEffectPlaying")
      .Method<&Game::CheckEnemyGenerating>("CheckEnemyGenerating")
      .Method<&Game::CheckTalkWindowActive>("CheckTalkWindowActive")
      .Method<&Game::CheckEnemyCountZero>("CheckEnemyCountZero")
      .Method<&Game::CheckReadyToGenerateEnemy>("CheckReadyToGenerateEnemy")
      .Method<&Game::CheckPlanetDanger>("CheckPlanetDanger")
      .Method<&Game::CheckPlanetDestroy>("CheckPlanetDestroy")
      .Method<&Game::CheckFullScreenGraphDrawing>("CheckFullScreenGraphDrawing");
}

// What both the initializer and the events may do to set a scene.
void AddStageSetting(GameClass& game) {
  // CreateEnemy and CreatePlayer are bound to the free functions above, which ask the creation
  // limit; the other entries go straight to Game. Binding &Game::CreateEnemy here would compile
  // just as naturally but skip the limit.
  game.Method<&Game::CreateSingleEventTrigger>("CreateSingleEventTrigger")
      .Method<&Game::CreateSingleEventTriggerWithParam>("CreateSingleEventTriggerWithParam")
      .Method<&Game::ChangeBackGround>("ChangeBackGround")
      .Method<&Game::StartGameScreenEffect>("StartGameScreenEffect")
      .Method<&Game::StartFullScreenGraphDrawing>("StartFullScreenGraphDrawing")
      .Method<&Game::SetPlayerOperableFlag>("SetPlayerOperableFlag")
      .Method<&Game::GetEventCharacter>("GetEventCharacter")
      .Method<&CreateEnemy>("CreateEnemy")
      .Method<&Game::UnresistEventCharacterFromManager>("UnresistEventCharacterFromManager")
      .Method<&Game::ChangeCameraMode>("ChangeCameraMode")
      .Method<&Game::ChangeCameraTargetFromEveChr>("ChangeCameraTargetFromEveChr")
      .Method<&Game::ChangeCameraTargetFromEveObj>("ChangeCameraTargetFromEveObj")
      .Method<&Game::ResistEventCharacterToManager>("ResistEventCharacterToManager")
      .Method<&Game::SetCameraVibration>("SetCameraVibration")
      .Method<&Game::CreateGraphicObject>("CreateGraphicObject")
      .Method<&Game::GetEventObject>("GetEventObject")
      .Method<&CreatePlayer>("CreatePlayer")
      .Method<&Game::SetCameraViewArea>("SetCameraViewArea")
      .Method<&Game::ActivateGameComponent>("ActivateGameComponent");
}

// These names exist in the initializer state alone: an event script has no ResistPlayer or
// ChangePlayer to call. Moving one to AddStageSetting would offer it to the events too.
void AddInitializerOnly(GameClass& game) {
  game.Method<&Game::ResistPlayer>("ResistPlayer")
      .Method<&Game::ChangePlayer>("ChangePlayer")
      .Method<&Game::SetupBackGround>("SetupBackGround")
      .Method<&Game::SetupInformationArea>("SetupInformationArea");
}

// The constants are registered beside SetPauseKind, the method they are meant for, because no
// other state can set the pause kind. A method that the initializer needs as well belongs in
// AddStageSetting, not in a second copy here.
void AddEventOnly(GameClass& game) {
  game.Constant("Normal", Game::kNormal)
      .Constant("CantReturn", Game::kCantReturn)
      .Constant("OnlyContinue", Game::kOnlyContinue)
      .Method<&Game::SetPauseKind>("SetPauseKind")
      .Method<&Game::CreateTextWindow>("CreateTextWindow")
      .Method<&Game::CreateTextWindowInTop>("CreateTextWindowInTop")
      .Method<&Game::CreateSingleLineWindow>("CreateSingleLineWindow")
      .Method<&Game::CreateSingleLineWindowBS>("CreateSingleLineWindowBS")
      .Method<&Game::CreateSingleLineWindowWS>("CreateSingleLineWindowWS")
      .Method<&Game::GetMWGlobalVariable>("GetMWGlobalVariable")
      .Method<&Game::GetLastSelectedIndexMW>("GetLastSelectedIndexMW")
      .Method<&Game::StartLevelChangeEffect>("StartLevelChangeEffect")
      .Method<&Game::SetEnemyGeneration>("SetEnemyGeneration")
      .Method<&Game::StartEnemyGeneration>("StartEnemyGeneration")
      .Method<&Game::GetGenerateEnemyCount>("GetGenerateEnemyCount")
      .Method<&Game::StopGameScreenEffect>("StopGameScreenEffect")
      .Method<&Game::StopFullScreenGraphDrawing>("StopFullScreenGraphDrawing")
      .Method<&Game::DetachEventCharacter>("DetachEventCharacter")
      .Method<&Game::EndEventCharacter>("EndEventCharacter")
      .Method<&Game::DeleteEventObject>("DeleteEventObject")
      .Method<&Game::ClearEventObject>("ClearEventObject")
      .Method<&Game::GameOvered>("GameOvered")
      .Method<&Game::GameEnd>("GameEnd")
      .Method<&Game::ContinueGame>("ContinueGame")
      .Method<&Game::GameCleared>("GameCleared")
      .Method<&Game::SavePlayerEnergy>("SavePlayerEnergy")
      .Method<&Game::StartResultCounting>("StartResultCounting")
      .Method<&Game::IsCountingResult>("IsCountingResult")
      .Method<&Game::StartWaveEndScoreCounting>("StartWaveEndScoreCounting")
      .Method<&Game::IsCountingWaveEndScore>("IsCountingWaveEndScore")
      .Method<&Game::CheckEnemyGeneratePrepairing>("CheckEnemyGeneratePrepairing")
      .Method<&Game::CheckUsingPlayerDead>("CheckUsingPlayerDead")
      .Method<&Game::CheckContinued>("CheckContinued");
}

// How the script runtime hands a game to the scripts of a state that knows the class.
bool PushGame(lua_State* state, const std::shared_ptr<Game>& game) {
  // Passes on PushShared's own answer. It is a plain function so that it can be given to
  // script_call, which thereby needs no knowledge of how Game is bound.
  return lua_binding::PushShared(state, game);
}

}  // namespace

// Builds the class from the shares above. A trigger state gets the condition checks alone; an
// event state gets the checks, the stage setting and the event methods; an initializer state gets
// the stage setting and its own four methods. A mover state would match no test and get a class
// without methods. Adding or moving a binding changes the generated script reference, so
// docs/script-api.md has to be generated again.
void RegisterGame(lua_State* state, StateKind kind) {
  // Runs for each state that registers Game, handing over the same function every time, so the
  // order in which the states are made does not matter to it.
  script_call::SetGamePusher(PushGame);
  // One builder is passed by reference through the helpers, so that all the shares land in the
  // same "Game" class of this state.
  GameClass game(state, "Game");
  if (kind == StateKind::kTrigger || kind == StateKind::kEvent) AddConditionChecks(game);
  if (kind == StateKind::kEvent || kind == StateKind::kInitializer) AddStageSetting(game);
  if (kind == StateKind::kInitializer) AddInitializerOnly(game);
  if (kind == StateKind::kEvent) AddEventOnly(game);
}

}  // namespace script_api
