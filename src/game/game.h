// The game scene: one stage of play. It builds the planet and the player, runs the stage
// initializer, drives every game manager in a fixed order each frame, and offers the event,
// trigger and initializer scripts the methods below (registered under the same names).
// Results: 0 is success unless a method says otherwise; a failure is reported by the result
// only, never by an exception.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/scene.h"
#include "base/named_object_table.h"
#include "world/vector2d.h"

class BackGround;
class Character;
class GameScreenEffect;
class InformationArea;
class LevelChangeEffect;
class Object;
class Planet;

class Game : public Scene {
 public:
  // Pause-menu kinds, also the script constants Game.Normal, Game.CantReturn, Game.OnlyContinue.
  enum PauseKind { kNormal = 0, kCantReturn = 1, kOnlyContinue = 2 };

  Game();
  ~Game() override;

  int Init(std::shared_ptr<DataContainer> data) override;
  int End() override;
  void Update() override;
  void Draw() override;

  // --- Script methods -------------------------------------------------------------------
  int SetPauseKind(int kind);

  // Message windows.
  int CreateTextWindow(int message);
  int CreateTextWindowInTop(int message);
  int CreateSingleLineWindow(const std::string& text, int frames, const std::string& place);
  int CreateSingleLineWindowBS(const std::string& text, int frames, const std::string& place);
  int CreateSingleLineWindowWS(const std::string& text, int frames, const std::string& place);
  std::string GetMWGlobalVariable(const std::string& name) const;
  int GetLastSelectedIndexMW() const;

  // Waves and the banner.
  void StartLevelChangeEffect(int level);
  int SetEnemyGeneration(int wave);
  int StartEnemyGeneration();
  int GetGenerateEnemyCount(int wave) const;

  // Triggers.
  int CreateSingleEventTrigger(const std::string& trigger, const std::string& event);
  int CreateSingleEventTriggerWithParam(const std::string& trigger, const std::string& event,
                                        int param);

  // Background and screen effects.
  void ChangeBackGround(int kind);
  int StartGameScreenEffect(const std::string& name);
  void StopGameScreenEffect();
  int StartFullScreenGraphDrawing(const std::string& graphic);
  void StopFullScreenGraphDrawing();
  void SetPlayerOperableFlag(int operable);

  // Event characters and event objects.
  std::shared_ptr<Character> GetEventCharacter(const std::string& name);
  int DetachEventCharacter(const std::string& name);
  int CreateEnemy(const std::string& init_id, const std::string& name, const Vector2D<double>& tr);
  int CreatePlayer(const std::string& init_id, const std::string& name);
  int EndEventCharacter(const std::string& name);
  int ResistEventCharacterToManager(const std::string& name);
  int UnresistEventCharacterFromManager(const std::string& name);
  int ResistPlayer(const std::string& name, const std::string& info);
  int ChangePlayer(const std::string& name);
  int CreateGraphicObject(const std::string& name, const std::string& graphic,
                          const Vector2D<double>& pos);
  std::shared_ptr<Object> GetEventObject(const std::string& name);
  int DeleteEventObject(const std::string& name);
  void ClearEventObject();

  // Camera.
  int ChangeCameraMode(const std::string& mode, bool smooth);
  int ChangeCameraTargetFromEveChr(const std::string& name, bool smooth);
  int ChangeCameraTargetFromEveObj(const std::string& name, bool smooth);
  int SetCameraVibration(double amplitude);
  int SetCameraViewArea(int x, int y, int width, int height);

  // End of the game, continue and the result displays.
  int GameOvered();
  int GameEnd();
  int ContinueGame(int wave);
  int GameCleared();
  int SavePlayerEnergy();
  int StartResultCounting(int cleared);
  bool IsCountingResult() const;
  int StartWaveEndScoreCounting();
  bool IsCountingWaveEndScore() const;

  // Components.
  int ActivateGameComponent(const std::string& part, bool active);
  int SetupBackGround();
  int SetupInformationArea();

  // Questions (the only methods the trigger scripts see, with the print functions).
  bool CheckLevelChangeEffectPlaying() const;
  bool CheckEnemyGenerating() const;
  bool CheckEnemyGeneratePrepairing() const;
  bool CheckReadyToGenerateEnemy() const;
  bool CheckTalkWindowActive() const;
  bool CheckEnemyCountZero() const;
  bool CheckPlanetDanger() const;
  bool CheckPlanetDestroy() const;
  bool CheckFullScreenGraphDrawing() const;
  bool CheckUsingPlayerDead() const;
  bool CheckContinued() const;
};
