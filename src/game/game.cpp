// Placeholder bodies: every script method answers a neutral value until the scene is built.
#include "game/game.h"

#include "world/character.h"
#include "world/object.h"

Game::Game() = default;
Game::~Game() = default;

int Game::Init(std::shared_ptr<DataContainer> data) { return Scene::Init(std::move(data)); }
int Game::End() { return Scene::End(); }
void Game::Update() {}
void Game::Draw() {}

int Game::SetPauseKind(int /*kind*/) { return 0; }
int Game::CreateTextWindow(int /*message*/) { return 0; }
int Game::CreateTextWindowInTop(int /*message*/) { return 0; }
int Game::CreateSingleLineWindow(const std::string& /*text*/, int /*frames*/,
                                 const std::string& /*place*/) {
  return 0;
}
int Game::CreateSingleLineWindowBS(const std::string& /*text*/, int /*frames*/,
                                   const std::string& /*place*/) {
  return 0;
}
int Game::CreateSingleLineWindowWS(const std::string& /*text*/, int /*frames*/,
                                   const std::string& /*place*/) {
  return 0;
}
std::string Game::GetMWGlobalVariable(const std::string& /*name*/) const { return "NULL"; }
int Game::GetLastSelectedIndexMW() const { return 0; }
void Game::StartLevelChangeEffect(int /*level*/) {}
int Game::SetEnemyGeneration(int /*wave*/) { return 0; }
int Game::StartEnemyGeneration() { return 0; }
int Game::GetGenerateEnemyCount(int /*wave*/) const { return 0; }
int Game::CreateSingleEventTrigger(const std::string& /*trigger*/, const std::string& /*event*/) {
  return 0;
}
int Game::CreateSingleEventTriggerWithParam(const std::string& /*trigger*/,
                                            const std::string& /*event*/, int /*param*/) {
  return 0;
}
void Game::ChangeBackGround(int /*kind*/) {}
int Game::StartGameScreenEffect(const std::string& /*name*/) { return 0; }
void Game::StopGameScreenEffect() {}
int Game::StartFullScreenGraphDrawing(const std::string& /*graphic*/) { return 0; }
void Game::StopFullScreenGraphDrawing() {}
void Game::SetPlayerOperableFlag(int /*operable*/) {}
std::shared_ptr<Character> Game::GetEventCharacter(const std::string& /*name*/) { return nullptr; }
int Game::DetachEventCharacter(const std::string& /*name*/) { return 0; }
int Game::CreateEnemy(const std::string& /*init_id*/, const std::string& /*name*/,
                      const Vector2D<double>& /*tr*/) {
  return 0;
}
int Game::CreatePlayer(const std::string& /*init_id*/, const std::string& /*name*/) { return 0; }
int Game::EndEventCharacter(const std::string& /*name*/) { return 0; }
int Game::ResistEventCharacterToManager(const std::string& /*name*/) { return 0; }
int Game::UnresistEventCharacterFromManager(const std::string& /*name*/) { return 0; }
int Game::ResistPlayer(const std::string& /*name*/, const std::string& /*info*/) { return 0; }
int Game::ChangePlayer(const std::string& /*name*/) { return 0; }
int Game::CreateGraphicObject(const std::string& /*name*/, const std::string& /*graphic*/,
                              const Vector2D<double>& /*pos*/) {
  return 0;
}
std::shared_ptr<Object> Game::GetEventObject(const std::string& /*name*/) { return nullptr; }
int Game::DeleteEventObject(const std::string& /*name*/) { return 0; }
void Game::ClearEventObject() {}
int Game::ChangeCameraMode(const std::string& /*mode*/, bool /*smooth*/) { return 0; }
int Game::ChangeCameraTargetFromEveChr(const std::string& /*name*/, bool /*smooth*/) { return 0; }
int Game::ChangeCameraTargetFromEveObj(const std::string& /*name*/, bool /*smooth*/) { return 0; }
int Game::SetCameraVibration(double /*amplitude*/) { return 0; }
int Game::SetCameraViewArea(int /*x*/, int /*y*/, int /*width*/, int /*height*/) { return 0; }
int Game::GameOvered() { return 0; }
int Game::GameEnd() { return 0; }
int Game::ContinueGame(int /*wave*/) { return 0; }
int Game::GameCleared() { return 0; }
int Game::SavePlayerEnergy() { return 0; }
int Game::StartResultCounting(int /*cleared*/) { return 0; }
bool Game::IsCountingResult() const { return false; }
int Game::StartWaveEndScoreCounting() { return 0; }
bool Game::IsCountingWaveEndScore() const { return false; }
int Game::ActivateGameComponent(const std::string& /*part*/, bool /*active*/) { return 0; }
int Game::SetupBackGround() { return 0; }
int Game::SetupInformationArea() { return 0; }
bool Game::CheckLevelChangeEffectPlaying() const { return false; }
bool Game::CheckEnemyGenerating() const { return false; }
bool Game::CheckEnemyGeneratePrepairing() const { return false; }
bool Game::CheckReadyToGenerateEnemy() const { return false; }
bool Game::CheckTalkWindowActive() const { return false; }
bool Game::CheckEnemyCountZero() const { return false; }
bool Game::CheckPlanetDanger() const { return false; }
bool Game::CheckPlanetDestroy() const { return false; }
bool Game::CheckFullScreenGraphDrawing() const { return false; }
bool Game::CheckUsingPlayerDead() const { return false; }
bool Game::CheckContinued() const { return false; }
