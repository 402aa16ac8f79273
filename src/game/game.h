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

#include "base/check_values.h"
#include "base/guarded.h"
#include "base/named_object_table.h"
#include "game/game_host.h"
#include "game/screen_layout.h"
#include "scene/scene.h"
#include "world/vector2d.h"

// Declarations are enough here, as the header holds these types only through pointers and
// references.
class BackGround;
class Character;
class GameScreenEffect;
class InformationArea;
class LevelChangeEffect;
class Object;
class Planet;

class CameraController;
class CharacterController;
class CharacterManager;
class EffectManager;
class EnemyGenerator;
class EventManager;
class LaserManager;
class MessageWindowManager;
class SoundManager;

class Game : public Scene, public CheckValueSource {
 public:
  // The name under which the scene registers its player, as scripts ask for it.
  static constexpr const char* kPlayerName = "Player";
  // Pause-menu kinds, also the script constants Game.Normal, Game.CantReturn, Game.OnlyContinue.
  enum PauseKind { kNormal = 0, kCantReturn = 1, kOnlyContinue = 2 };

  // The steps of a frame's update, in their order; a recorder set with set_step_recorder
  // hears each one as it runs.
  enum class Step {
    kPauseKey,
    // Heard only in paused frames, where it is the last step; a played frame goes from kPauseKey
    // straight to kMessageKeys.
    kPauseMenu,
    kMessageKeys,
    kPlayerInput,
    kBackGround,
    kPlanet,
    kCharacters,
    kLasers,
    kEffects,
    // Has to stay behind the steps that move things, or hits would be judged on the previous
    // frame's positions.
    kCollision,
    kEventObjects,
    kMessageWindows,
    kBanner,
    kInformationArea,
    kEvents,
    kScreenEffect,
    kCamera,
    kScore,
    kEnemyGenerator,
    // From here to kTriggers the steps belong to EndFrame, after the world and the screen parts
    // have been updated.
    kEffectsRefresh,
    kCharactersEndFrame,
    kCharacterController,
    kLasersEndFrame,
    kMessageWindowsEndFrame,
    kTriggers,
    kDebugCamera,
    // The last step of a played frame; a pause set here stops the next one.
    kSuspension,
  };
  using StepRecorder = std::function<void(Step)>;
  // The display sequences of the wave's end and of the result.
  static constexpr const char* kNoSequence = "NULL";
  static constexpr const char* kWaveScoreCounting = "WaveScoreCounting";
  static constexpr const char* kResultCounting = "ResultCounting";

  // The program hands in its own host (MakeProgramGameHost); tests hand in theirs.
  explicit Game(std::unique_ptr<GameHost> host);
  ~Game() override;

  // Gives -3 when the managers cannot be reset and -1 when the stage initializer reports a
  // failure. Both return before Scene::Init and before the game is added to the check registry.
  int Init(std::shared_ptr<DataContainer> data) override;
  int End() override;
  void Update() override;
  // Not a pure painting step: a running display sequence advances by one call per Draw.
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

  // Internal operations: 0, or the negative code of the step that failed.
  int ResetManager();
  // Gives -1 when there is already a planet and -3 when the new one fails to initialize; planet_
  // is unchanged in both cases.
  int SetupPlanet();

  void AddCheckValues(CheckValues& out) const override;

  // Seams for tests and tools.
  void set_step_recorder(StepRecorder recorder) { step_recorder_ = std::move(recorder); }
  bool paused() const { return paused_; }
  int pause_kind() const { return pause_kind_; }
  int pause_cursor() const { return pause_cursor_; }
  bool continued() const { return continued_; }
  bool player_operable() const { return player_operable_; }
  // The stored total only; the information area shows it with the running wave's score added.
  unsigned int score() const { return score_; }
  unsigned int carried_exp() const { return carried_exp_; }
  const std::string& sequence_name() const { return sequence_name_; }
  int sequence_counter() const { return sequence_counter_; }
  bool planet_active() const { return planet_active_; }
  bool background_active() const { return background_active_; }
  bool information_area_active() const { return information_area_active_; }
  // Null until SetupPlanet has succeeded and again after End. The reference is to the member
  // itself, so copy the pointer to keep the planet.
  const std::shared_ptr<Planet>& planet() const { return planet_; }
  // Init does not build a backdrop itself, so expect null.
  const std::shared_ptr<BackGround>& background() const { return background_; }
  const std::shared_ptr<InformationArea>& information_area() const { return information_area_; }
  const std::shared_ptr<LevelChangeEffect>& level_change_effect() const {
    return level_change_effect_;
  }
  // Still owned by the game: the pointer is dead after End.
  const GameScreenEffect* screen_effect() const { return screen_effect_.get(); }
  const std::shared_ptr<Character>& player() const { return player_; }
  const NamedObjectTable<Object>& event_objects() const { return event_objects_; }

 private:
  using Sequence = std::function<int()>;

  void Record(Step step) const {
    if (step_recorder_) step_recorder_(step);
  }
  void UpdatePauseKey();
  void UpdatePauseMenu();
  void ChoosePauseRow(int row);
  void AddRunningWaveToTotals();
  void UpdatePlay();
  void UpdateWorld();
  void UpdateScreenParts();
  void EndFrame();
  void SendMessageKeys();
  void SendPlayerInput();
  void DrawWorld();
  void DrawOverlays();
  void DrawPauseOverlay() const;
  // Where the HUD's top line may start, clear of the windows opened at the top of the screen.
  int HudTop() const;
  // The columns the banner's slices may pass through: clear of the HUD's meter.
  void FitBannerBesideHud();
  // The dimmed, framed panel the wave's count and the results are written on; empty when
  // neither is running.
  ScreenRect SequencePanel() const;
  void DrawSequencePanel() const;
  void ShowBossGauge();
  void ReportLayout() const;
  void StartSequence(const std::string& name, Sequence sequence);
  void OpenFonts();
  void CloseFonts();
  int RegisterEventCharacter(const std::string& name, const std::shared_ptr<Character>& character);
  int CreateControlledCharacter(int kind, const std::string& init_id, const std::string& name,
                                std::shared_ptr<Character>* made);
  int CreateSingleLine(const std::string& text, int frames, const std::string& place, int look);
  int WaveScoreCounting();
  int GameOverResult();
  int ClearResult();
  void DrawCentred(const std::string& text, int y, int color) const;
  void DrawCentredWith(const std::string& text, int y, int color, int font) const;
  int CentredX(const std::string& text, int font) const;

  std::unique_ptr<GameHost> host_;
  // The managers are borrowed, fetched once in the constructor and never deleted here. The
  // destructor must not use them, as they may be gone by then.
  CharacterManager* characters_;
  EnemyGenerator* generator_;
  EffectManager* effects_;
  MessageWindowManager* windows_;
  EventManager* events_;
  CharacterController* controller_;
  CameraController* camera_;
  LaserManager* lasers_;
  SoundManager* sounds_;

  // A part is drawn only when it exists and its flag is set, so it can be hidden without being
  // destroyed. The same pair of tests guards its update.
  bool planet_active_ = false;
  std::shared_ptr<Planet> planet_;
  bool background_active_ = false;
  std::shared_ptr<BackGround> background_;
  bool information_area_active_ = false;
  std::shared_ptr<InformationArea> information_area_;
  std::shared_ptr<LevelChangeEffect> level_change_effect_;
  std::unique_ptr<GameScreenEffect> screen_effect_;
  // The pause key toggles it, while a suspension or a lost controller can only set it.
  bool paused_ = false;
  int pause_kind_ = kNormal;
  // Returns to row 0 whenever the pause key is pressed, on entering as on leaving.
  int pause_cursor_ = 0;
  bool continued_ = false;
  int draw_width_ = 0;
  int draw_height_ = 0;
  bool player_operable_ = true;
  // Null when creation failed. It may hold a Character that is not a Player, so input and
  // experience are reached through a cast.
  std::shared_ptr<Character> player_;
  // Held weakly: a name can outlast its character, so lock the pointer and test it before use.
  std::unordered_map<std::string, std::weak_ptr<Character>> event_characters_;
  Guarded<uint32_t> score_;
  // Font handles; negative means not open.
  int font_ = -1;
  int credit_font_ = -1;
  int sequence_counter_ = 0;
  std::string sequence_name_ = kNoSequence;
  // Empty when nothing runs. Otherwise it is called once per Draw until it returns nonzero, and
  // sequence_name_ goes back to kNoSequence with it.
  Sequence sequence_;
  // Set by Init from the experience handed over on a continue; End puts it back to 0.
  unsigned int carried_exp_ = 0;
  // Updated after the collision pass, and drawn above the lasers but below the effects.
  NamedObjectTable<Object> event_objects_;
  // End leaves it in place, so a recorder set once hears later stages too.
  StepRecorder step_recorder_;
  // True from the registration in Init to the removal in End, so neither is done twice.
  bool checks_added_ = false;
};
