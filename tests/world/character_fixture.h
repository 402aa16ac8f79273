// A small world for character tests: action sets written as text over pictures made in memory,
// a planet, the character manager and a "NormalEffect" kind that only records what was asked.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/effect_factory.h"
#include "effects/effect_manager.h"
#include "kit/screen.h"
#include "world/action_data_admin.h"
#include "world/character.h"
#include "world/character_factory.h"
#include "world/character_manager.h"
#include "world/laser_manager.h"
#include "world/planet.h"

namespace character_test {

struct Area {
  int attribute;
  int x;
  int y;
  int radius;
  int damage = 0;
  int matchless = 0;
};

inline std::string AreaText(const Area& a) {
  return "HitAreaData{attribute=" + std::to_string(a.attribute) + ";x=" + std::to_string(a.x) +
         ";y=" + std::to_string(a.y) + ";radius=" + std::to_string(a.radius) +
         ";start_frame=0;end_frame=0;additional_param=" + std::to_string(a.damage) +
         ";matchless_time=" + std::to_string(a.matchless) + ";}";
}

// Registers an action set `name` whose actions all show a 32x32 strip of `frames` cells, with
// the given areas on every frame.
inline void AddActionSet(const std::string& name, const std::vector<std::string>& actions,
                         const std::vector<Area>& areas, int frames = 2, int interval = 4,
                         uint32_t color = 0xFF40C040u) {
  static ActionData::GraphicTable table;
  kit::screen::Pixels pixels;
  pixels.width = 32 * frames;
  pixels.height = 32;
  pixels.argb.assign(static_cast<size_t>(pixels.width) * pixels.height, color);
  table["sheet_" + name] = kit::screen::FromPixels(pixels);
  std::string units;
  for (const std::string& action : actions) {
    units += "ActionDataUnit{tag=" + action + ";graphic_filename=sheet_" + name +
             ";interval=" + std::to_string(interval) + ";repeat_flag=1;";
    for (const Area& area : areas) units += AreaText(area);
    units += "}";
  }
  const std::string text =
      "Property{kind=ActionFile;version=1.0;}ActionData{size=32;" + units + "}";
  auto set = std::make_unique<ActionData>();
  set->SetGraphicTable(&table);
  EXPECT_EQ(set->ReadActionFileFromSeparatedString(text.data(), text.size()), 0);
  ActionDataAdmin::GetInstance().Add(name, std::move(set));
}

class RecordedEffect : public Effect {
 public:
  int Init() override { return 0; }
  void Update() override {}
  void Draw() override {}
};

class RecordingCreator : public CreatorTemplate<Effect> {
 public:
  std::shared_ptr<Effect> Create(const std::string& init_id) override {
    auto effect = std::make_shared<RecordedEffect>();
    created.push_back({init_id, effect});
    return effect;
  }
  struct Made {
    std::string name;
    std::weak_ptr<RecordedEffect> effect;
  };
  std::vector<Made> created;
};

// A character that keeps its reports and contacts for the test to read, instead of acting on
// them.
class Probe : public CharacterBase {
 public:
  Probe(int kind, int group, const std::string& set) : CharacterBase(1, group, set, 1.0) {
    set_kind(kind);
    Move();  // takes the first frame's areas
  }
  void Update() override { Move(); }
  void ProcessHitReports() override {
    reports = hit_reports();
    hit_reports().clear();
  }
  void ProcessGroundContacts() override {
    contacts = ground_contacts();
    ground_contacts().clear();
  }
  std::vector<HitReport> reports;
  std::vector<GroundContact> contacts;
};

class WorldTest : public ::testing::Test {
 protected:
  static constexpr double kPlanetRadius = 200.0;

  void SetUp() override {
    auto effects = std::make_unique<RecordingCreator>();
    effects_ = effects.get();
    EffectFactory::GetInstance().Register("NormalEffect", std::move(effects));
    EffectManager::GetInstance().Init();
    CharacterManager::GetInstance().Init();
    planet_ = std::make_shared<Velmora>(360, 1000.0, 1.0, kPlanetRadius);
    planet_->Init();
  }
  void TearDown() override {
    CharacterManager::GetInstance().Reset();
    LaserManager::GetInstance().Reset();
  }

  // Names of the effects asked for so far.
  std::vector<std::string> EffectNames() const {
    std::vector<std::string> names;
    for (const auto& made : effects_->created) names.push_back(made.name);
    return names;
  }

  // Places a character on the planet at (t, r) and hands it to the manager (it joins at the
  // end of the frame).
  template <typename T>
  std::shared_ptr<T> Put(std::shared_ptr<T> character, double t, double r) {
    character->SetBelongingPlanet(planet_);
    character->t = t;
    character->r = r;
    character->PlaceFromPlanetCoordinates();
    EXPECT_EQ(CharacterManager::GetInstance().Register(character), 0);
    return character;
  }

  // One frame of the game's world, in the game's order.
  void Frame() {
    auto& characters = CharacterManager::GetInstance();
    auto& lasers = LaserManager::GetInstance();
    auto& effects = EffectManager::GetInstance();
    characters.UpdateAll();
    lasers.UpdateAll();
    effects.UpdateAll();
    characters.CollisionPass();
    effects.Refresh();
    characters.EndFrame();
    lasers.EndFrame();
  }
  // Lets registered characters join without running a frame.
  void Join() {
    CharacterManager::GetInstance().EndFrame();
    LaserManager::GetInstance().EndFrame();
  }

  RecordingCreator* effects_ = nullptr;
  std::shared_ptr<Velmora> planet_;
};

}  // namespace character_test
