// A world for enemies and their movers: the character fixture's planet and managers, action
// sets for enemies, bullets and energy balls, the enemy list, a sound list with the sounds
// enemies ask for, the mover scripts of tests/data/script (plus movers a test adds) loaded into
// a fresh mover manager, and the enemy generator with the test's wave file. Each test runs in
// a process of its own, so the singletons start clean.
#pragma once

#include <gtest/gtest.h>
#include <lauxlib.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/sound.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "script/enemy_generator.h"
#include "script/enemy_mover_manager.h"
#include "script/lua_binding.h"
#include "support/kit_surface.h"
#include "support/scratch_dir.h"
#include "support/test_media.h"
#include "support/test_paths.h"
#include "world/bullet_creator.h"
#include "world/character_controller.h"
#include "world/character_fixture.h"
#include "world/enemy.h"
#include "world/enemy_creator.h"
#include "world/item_creator.h"
#include "world/wave_counters.h"

namespace mover_test {

constexpr int kFoot = HitAreaData::kGround;
constexpr int kAttack = HitAreaData::kAttack;
constexpr int kBody = HitAreaData::kBody;

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(test_paths::TestDataDir() + "/script/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline const std::vector<std::string>& SoundIds() {
  static const std::vector<std::string> ids = {"Explosion",  "ExplosionAlert", "EnemyDead",
                                               "GetEneBall", "BulletHit",      "LaserFire"};
  return ids;
}

// Enemies: "Lander" falls and lands, "Circler" circles and shoots, "Hoverer" stays where it
// is, "Stander" has no mover the script knows. All have 10 HP and drop 100.
constexpr const char* kEnemyList =
    "id,hp,friction,matchless,drop,mover,set\n"
    "Lander,10,1.0,0,100,Lander,Enemy\n"
    "Circler,10,1.0,0,100,Circler,Enemy\n"
    "Hoverer,10,1.0,0,100,Hover,Enemy\n"
    "Stander,10,1.0,0,100,Nobody,Enemy\n";

class MoverWorld : public character_test::WorldTest {
 protected:
  // The enemy's foot: radius 6, 10 below its centre.
  static constexpr double kStandR = kPlanetRadius + 10 + 6;

  // Movers a test adds to EnemyMover.lua.
  virtual std::string ExtraMovers() const { return ""; }
  virtual std::string WaveData() const { return "0{0,90,260,0,0,Lander;}"; }

  void SetUp() override {
    ASSERT_TRUE(surface_.ok());
    character_test::WorldTest::SetUp();
    WaveCounters::GetInstance().ResetWaveCounters();
    character_test::AddActionSet("Enemy", {"idol", "attack"},
                                 {{kFoot, 0, 10, 6}, {kBody, 0, 0, 10}});
    character_test::AddActionSet("EnemyShot", {"idol"}, {{kAttack | kFoot, 0, 0, 4, 10}});
    character_test::AddActionSet("DropedEnergyBall", {"idol"}, {{kFoot, 0, 6, 6}});
    WriteFiles();
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
    ASSERT_EQ(SoundManager::GetInstance().Init(), 0);
    MakeCreators();
    movers_ = std::make_unique<EnemyMoverManager>();
    ASSERT_EQ(movers_->Init(), 0);
    CharacterController::GetInstance().Reset();
    CharacterController::GetInstance().SetPlanet(planet_);
    kit::test::ClearSoundLog();
  }
  void TearDown() override {
    generator_.reset();
    character_test::WorldTest::TearDown();
    CharacterController::GetInstance().Reset();
    movers_.reset();
    FileLoadManager::GetInstance().RemoveAllLoaders();
  }

  lua_State* L() const { return movers_->state(); }

  // Runs Lua code in the mover state as the chunk "case.lua"; the error message, or "".
  std::string Run(const std::string& code) {
    lua_State* state = L();
    const int top = lua_gettop(state);
    std::string error;
    if (luaL_loadbuffer(state, code.data(), code.size(), "case.lua") != 0 ||
        lua_pcall(state, 0, 0, 0) != 0) {
      error = lua_tostring(state, -1);
    }
    lua_settop(state, top);
    return error;
  }
  double Number(const std::string& global) {
    lua_getglobal(L(), global.c_str());
    const double value = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    return value;
  }
  bool IsNil(const std::string& global) {
    lua_getglobal(L(), global.c_str());
    const bool nil = lua_isnil(L(), -1);
    lua_pop(L(), 1);
    return nil;
  }
  // The ids DeleteMover was called with, in order.
  std::vector<int> Deleted() {
    std::vector<int> ids;
    lua_getglobal(L(), "Deleted");
    for (int i = 1;; ++i) {
      lua_rawgeti(L(), -1, i);
      if (lua_isnil(L(), -1)) break;
      ids.push_back(static_cast<int>(lua_tointeger(L(), -1)));
      lua_pop(L(), 1);
    }
    lua_pop(L(), 2);
    return ids;
  }
  template <typename T>
  void SetGlobal(const std::string& name, const std::shared_ptr<T>& object) {
    lua_binding::PushShared(L(), object);
    lua_setglobal(L(), name.c_str());
  }

  // An initialised enemy of the list, standing free at (t, r) and registered.
  std::shared_ptr<Enemy> MakeEnemy(const std::string& id, double t, double r) {
    auto enemy = std::dynamic_pointer_cast<Enemy>(
        CharacterManager::GetInstance().Create(CharacterBase::kEnemy, id));
    EXPECT_NE(enemy, nullptr) << id;
    if (enemy == nullptr) return nullptr;
    Put(enemy, t, r);
    return enemy;
  }

  // One frame of the game's world, in the game's order, with the generator's step.
  void Frame() {
    auto& characters = CharacterManager::GetInstance();
    auto& lasers = LaserManager::GetInstance();
    characters.UpdateAll();
    lasers.UpdateAll();
    EffectManager::GetInstance().UpdateAll();
    characters.CollisionPass();
    EffectManager::GetInstance().Refresh();
    generator().Update();
    characters.EndFrame();
    lasers.EndFrame();
  }

  EnemyGenerator& generator() {
    if (generator_ == nullptr) {
      generator_ = std::make_unique<EnemyGenerator>();
      EXPECT_EQ(generator_->Init(), 0);
      generator_->SetPlanet(planet_);
    }
    return *generator_;
  }

  // The sounds asked for since the log was last cleared, by ID, oldest first.
  std::vector<std::string> Sounds() const {
    std::map<std::string, std::string> names;
    for (const std::string& id : SoundIds()) {
      names["play " + std::to_string(SoundManager::GetInstance().EffectHandle(id)) + " once"] = id;
    }
    std::vector<std::string> played;
    for (const std::string& line : kit::test::SoundLog()) {
      auto found = names.find(line);
      if (found != names.end()) played.push_back(found->second);
    }
    return played;
  }
  int Played(const std::string& id) const {
    int count = 0;
    for (const std::string& sound : Sounds()) count += sound == id ? 1 : 0;
    return count;
  }

  static std::vector<std::shared_ptr<CharacterBase>> OfKind(int kind) {
    std::vector<std::shared_ptr<CharacterBase>> found;
    for (const auto& character : CharacterManager::GetInstance().characters()) {
      if (character->kind() == kind) found.push_back(character);
    }
    return found;
  }

  ScratchDir dir_;
  std::unique_ptr<EnemyMoverManager> movers_;
  std::unique_ptr<EnemyGenerator> generator_;

 private:
  void WriteFiles() {
    std::string list;
    for (const std::string& id : SoundIds()) {
      dir_.Write("resources/data/" + id + ".wav", MakeToneWav(8000, 20));
      list += id + "," + id + ".wav,200\n";
    }
    dir_.Write("resources/data/sound_list.csv", list);
    dir_.Write("resources/data/music_list.csv", "Quiet,Explosion.wav,100\n");
    dir_.Write("resources/data/coroutine_manager.lua", ReadFixture("coroutine_manager.lua"));
    dir_.Write("resources/data/EnemyMover.lua", ReadFixture("EnemyMover.lua") + ExtraMovers());
    dir_.Write("resources/data/EnemyData.csv", kEnemyList);
    dir_.Write("resources/data/EnemyGenData.das", WaveData());
  }
  void MakeCreators() {
    auto& factory = CharacterFactory::GetInstance();
    auto enemies = std::make_unique<EnemyCreator>();
    ASSERT_EQ(enemies->Init(), 0);
    auto bullets = std::make_unique<BulletCreator>();
    ASSERT_EQ(
        bullets->LoadInitData({{"id", "motion", "set", "blend", "param", "color"},
                               {"EnemyShot", "Straight", "EnemyShot", "0", "255", "0xFFFFFF"}}),
        0);
    auto items = std::make_unique<ItemCreator>();
    items->Init();
    factory.SetCreator(CharacterBase::kEnemy, std::move(enemies));
    factory.SetCreator(CharacterBase::kBullet, std::move(bullets));
    factory.SetCreator(CharacterBase::kItem, std::move(items));
  }

  KitSurface surface_{64, 64};
};

}  // namespace mover_test
