// The managers and factories of play, brought up once in a fixed order: later ones use what
// earlier ones made (the enemy generator makes characters through the factory, windows and
// events need the sounds), and the log shows how far the start-up came.
#include "app/init_funcs.h"
#include "app/scene_kinds.h"
#include "app/scenes/screen_manager.h"
#include "base/log.h"
#include "effects/effect_factory.h"
#include "effects/effect_manager.h"
#include "message/message_window_manager.h"
#include "scene/scene_manager.h"
#include "script/enemy_generator.h"
#include "script/enemy_mover_manager.h"
#include "script/event_manager.h"
#include "script/game_initializer.h"
#include "script_api/script_api.h"
#include "world/action_data_admin.h"
#include "world/character_factory.h"
#include "world/character_manager.h"
#include "world/laser_manager.h"

namespace InitFuncs {

namespace {

// The code of each step that can fail; -2, -6 and -11 belong to steps that cannot.
constexpr int kCharacterFactoryFailed = -1;
constexpr int kEnemyMoversFailed = -3;
constexpr int kEnemyGeneratorFailed = -4;
constexpr int kEffectFactoryFailed = -5;
constexpr int kMessageWindowsFailed = -7;
constexpr int kEventsFailed = -8;
constexpr int kActionDataFailed = -9;
constexpr int kLasersFailed = -10;
constexpr int kScreensFailed = -12;
constexpr int kGameInitializerFailed = -13;

// The screens of play: the base screen and the one the game draws its world on.
constexpr int kPlayScreens = 2;

int InitEvents() {
  const int result = EventManager::GetInstance().Init();
  if (result != 0) {
    Log("EventManagerの初期化に失敗しました。LuaStateの初期化に失敗しました。(%d)\n", result);
    return kEventsFailed;
  }
  Log("EventManagerが初期化されました。\n");
  return 0;
}

}  // namespace

int InitManagers() {
  if (CharacterFactory::GetInstance().Init() != 0) return kCharacterFactoryFailed;
  SceneManager::InstallBuiltinKinds(BuiltinSceneKinds);
  script_api::InstallStateApis();
  if (EnemyMoverManager::GetInstance().Init() != 0) return kEnemyMoversFailed;
  if (EnemyGenerator::GetInstance().Init() != 0) return kEnemyGeneratorFailed;
  if (EffectFactory::GetInstance().Init() != 0) return kEffectFactoryFailed;
  EffectManager::GetInstance().Init();
  if (MessageWindowManager::GetInstance().Init() != 0) return kMessageWindowsFailed;
  if (InitEvents() != 0) return kEventsFailed;
  if (ActionDataAdmin::GetInstance().Init() != 0) return kActionDataFailed;
  if (LaserManager::GetInstance().Init() != 0) return kLasersFailed;
  CharacterManager::GetInstance().Init();
  if (ScreenManager::GetInstance().Init() != 0) return kScreensFailed;
  if (GameInitializer::GetInstance().Init() != 0) return kGameInitializerFailed;
  return 0;
}

int PrepareManagers() {
  // A screen that could not be made now is asked for again when it is pushed.
  ScreenManager::GetInstance().ChangeScreenBufferNum(kPlayScreens);
  return 0;
}

int ClearManagers() {
  CharacterManager& characters = CharacterManager::GetInstance();
  if (characters.IsActive()) characters.Reset();
  EffectManager& effects = EffectManager::GetInstance();
  if (effects.IsInitialized()) effects.Reset();
  // Every mover of the finished game goes, and with it what the scripts held of its enemies.
  EnemyMoverManager::GetInstance().Reset();
  EventManager::GetInstance().Reset();
  return 0;
}

}  // namespace InitFuncs
