#include "support/fresh_managers.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/save/game_play_informations.h"
#include "app/scenes/screen_manager.h"
#include "base/language.h"
#include "effects/effect_manager.h"
#include "kit/draw.h"
#include "kit/kit.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "resources/animation_data_manager.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/ini_loader.h"
#include "resources/init_datas.h"
#include "resources/sound_manager.h"
#include "script_api/script_api.h"
#include "world/action_data_admin.h"
#include "world/character_controller.h"
#include "world/character_manager.h"
#include "world/laser_manager.h"
#include "world/wave_counters.h"

namespace {

// What one test asked of the platform layer's test hooks must not reach the next.
void ResetKitTestHooks() {
  kit::test::RecordDraws(false);
  kit::test::ClearDrawCalls();
  // The game records no sound calls; every test may read them.
  kit::test::RecordSounds(true);
  kit::test::ClearSoundLog();
  kit::test::ClearDebugLog();
  kit::test::ReleaseAll();
  kit::test::ClearKeyBindings();
  kit::test::UseVirtualClock(false);
  kit::test::SetBoxAnswer(0);
  kit::test::SetRefreshRate(-1);
  // The draw state outlives the platform layer's start and end; each test begins with its own.
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  kit::draw::SetBrightness(255, 255, 255);
  kit::draw::SetFilter(kit::draw::kNearest);
}

}  // namespace

void ResetManagers() {
  GamePlayInformations::GetInstance() = GamePlayInformations();
  // Users of pictures and sounds first, then the pictures and sounds themselves.
  CharacterController::GetInstance().Reset();
  CharacterManager::GetInstance().Reset();
  LaserManager::GetInstance().Reset();
  EffectManager::GetInstance().Reset();
  AnimLib::AnimationDataManager::GetInstance().Clear();
  ActionDataAdmin::GetInstance().Reset();
  GraphicManager::GetInstance().Reset();
  SoundManager::GetInstance().Reset();
  FileLoadManager::GetInstance().RemoveAllLoaders();
  WaveCounters::GetInstance().ResetWaveCounters();
  INILoader::Store().clear();
  SetCurrentLanguage(kDefaultLanguage);
  ResetDrawSize();
  // The screen stack's handles died with the last test's platform layer.
  ScreenManager::GetInstance().ReleaseScreens();
  ResetKitTestHooks();
  script_api::InstallStateApis();
}

namespace {

class FreshManagers : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& /*test*/) override { ResetManagers(); }
};

// GoogleTest owns its listeners and deletes them at exit.
const bool kInstalled = [] {
  // The tests keep off the desktop they were started from: a window of their own only where a
  // run asks for one in so many words (VELMORA_HEADLESS=0, as the display tests do).
  if (std::getenv("VELMORA_HEADLESS") == nullptr) kit::SetHeadless(true);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshManagers);
  return true;
}();

}  // namespace
