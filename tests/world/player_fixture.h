// A world for the player's tests: the character fixture's planet and managers, small action
// sets of the player, its bullet and the energy ball, creators for all three, the per-wave
// counters at 0, and a sound list with every sound the player and the balls ask for, so that
// the sound layer's log tells which sounds were asked for. The sound manager is the game's
// single instance; every test starts with it emptied (support/fresh_managers.h).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "world/wave_counters.h"
#include "kit/sound.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "support/kit_surface.h"
#include "support/scratch_dir.h"
#include "support/test_media.h"
#include "world/bullet_creator.h"
#include "world/character_fixture.h"
#include "world/item_creator.h"
#include "world/player_b.h"
#include "world/player_creator.h"

namespace player_test {

constexpr int kFoot = HitAreaData::kGround;
constexpr int kAttack = HitAreaData::kAttack;
constexpr int kBody = HitAreaData::kBody;

inline const std::vector<std::string>& SoundIds() {
  static const std::vector<std::string> ids = {
      "PlayerShoot", "PlayerShoot2", "PlayerJump", "PlayerBarrier", "PlayerSquatS", "PlayerSquatE",
      "Damaged",     "PlayerDead",   "PLevelUp",   "PutClone",      "GetEneBall",   "BulletHit"};
  return ids;
}

class PlayerWorld : public character_test::WorldTest {
 protected:
  // The player stands here: its foot (radius 8, 16 below its centre) on a rim of radius 200.
  static constexpr double kStandR = kPlanetRadius + 16 + 8;

  void SetUp() override {
    ASSERT_TRUE(surface_.ok());
    character_test::WorldTest::SetUp();
    StartSounds();
    WaveCounters::GetInstance().ResetWaveCounters();
    if (!ActionDataAdmin::GetInstance().Has("Player")) {
      character_test::AddActionSet("Player", {"idol", "barrier", "squat", "normal", "attacked"},
                                   {{kFoot, 0, 16, 8}, {kBody, 0, 2, 12}}, 2, 8, 0xFF3070E0u);
      character_test::AddActionSet("PlayerBullet", {"idol"}, {{kAttack | kFoot, 0, 0, 5, 10}}, 1, 0,
                                   0xFFFFFF80u);
      character_test::AddActionSet("DropedEnergyBall", {"idol"},
                                   {{kFoot, 0, 6, 6}, {kAttack, 0, 0, 14, 0}}, 2, 6, 0xFF40FFFFu);
    }
    auto bullets = std::make_unique<BulletCreator>();
    EXPECT_EQ(bullets->LoadInitData(
                  {{"id", "motion", "set", "blend", "param", "color"},
                   {"PlayerBullet", "Straight", "PlayerBullet", "0", "255", "0xFFFFFF"}}),
              0);
    auto players = std::make_unique<PlayerCreator>();
    players->Init();
    auto items = std::make_unique<ItemCreator>();
    items->Init();
    auto& factory = CharacterFactory::GetInstance();
    factory.SetCreator(CharacterBase::kPlayer, std::move(players));
    factory.SetCreator(CharacterBase::kBullet, std::move(bullets));
    factory.SetCreator(CharacterBase::kItem, std::move(items));
  }
  void TearDown() override {
    character_test::WorldTest::TearDown();
    FileLoadManager::GetInstance().RemoveAllLoaders();
    kit::test::RecordSounds(false);
  }

  // The game's player, made by the character manager, standing on the rim at angle t and
  // settled for one frame so that it knows it stands.
  std::shared_ptr<PlayerB> MakePlayer(double t = 90.0) {
    auto player = std::dynamic_pointer_cast<PlayerB>(
        CharacterManager::GetInstance().Create(CharacterBase::kPlayer, "Player"));
    EXPECT_NE(player, nullptr);
    if (player == nullptr) return nullptr;
    Put(player, t, kStandR);
    Join();
    Frame();
    EXPECT_TRUE(player->ground());
    kit::test::ClearSoundLog();
    return player;
  }

  // One frame of the game with these keys held.
  void Step(const std::shared_ptr<Player>& player, int bits) {
    player->SetInput(bits);
    Frame();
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
    const auto sounds = Sounds();
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), id));
  }

  // The registered characters of a kind.
  static std::vector<std::shared_ptr<CharacterBase>> OfKind(int kind) {
    std::vector<std::shared_ptr<CharacterBase>> found;
    for (const auto& character : CharacterManager::GetInstance().characters()) {
      if (character->kind() == kind) found.push_back(character);
    }
    return found;
  }

  static std::string ActionName(CharacterBase& character) {
    const ActionDataUnit* unit = character.action().CurrentUnit();
    return unit != nullptr ? unit->name : "";
  }

 private:
  void StartSounds() {
    std::string list;
    for (const std::string& id : SoundIds()) {
      dir_.Write("resources/data/" + id + ".wav", MakeToneWav(8000, 20));
      list += id + "," + id + ".wav,200\n";
    }
    dir_.Write("resources/data/sound_list.csv", list);
    dir_.Write("resources/data/music_list.csv", "Quiet,PlayerJump.wav,100\n");
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
    ASSERT_EQ(SoundManager::GetInstance().Init(), 0);
    for (const std::string& id : SoundIds()) {
      ASSERT_GE(SoundManager::GetInstance().EffectHandle(id), 0) << id;
    }
    kit::test::RecordSounds(true);
    kit::test::ClearSoundLog();
  }

  KitSurface surface_{64, 64};
  ScratchDir dir_;
};

}  // namespace player_test
