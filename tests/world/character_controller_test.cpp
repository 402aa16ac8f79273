/*
 * Tests a CharacterController against the fixture's planet and the shared CharacterManager:
 * choosing a player retargets the enemies made before it and sets the target of those made after
 * it, and the controller's counts follow what the manager still holds. Characters enter and leave
 * play in the manager's EndFrame, so the tests call it before they use Find to see who is there.
 */
#include "world/character_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "world/character_fixture.h"

namespace {

using character_test::AddActionSet;
using character_test::WorldTest;

class Hero : public Character {
 public:
  Hero() : Character(10, 60, 1, "Plain", 1.0) {}
};

class Crab : public Character {
 public:
  Crab() : Character(3, 20, 2, "Plain", 1.0) { set_kind(kEnemy); }
};

class CrabCreator : public CharacterFactory::Creator {
 public:
  std::shared_ptr<CharacterBase> Create(const std::string& init_id) override {
    return init_id == "Crab" ? std::make_shared<Crab>() : nullptr;
  }
};

class Controller : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Constructing a Hero or a Crab looks this set up and throws when it is missing, so it must be
    // added first. It has no areas, so nothing here can collide.
    AddActionSet("Plain", {"idol"}, {});
    CharacterFactory::GetInstance().SetCreator(CharacterBase::kEnemy,
                                               std::make_unique<CrabCreator>());
    controller_.SetPlanet(planet_);
  }
  CharacterController controller_;
};

TEST_F(Controller, CharactersAimAtTheCurrentPlayerAndFollowAChange) {
  auto& manager = CharacterManager::GetInstance();
  auto early = controller_.CreateCharacter(CharacterBase::kEnemy, "Crab");
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->GetTarget(), nullptr) << "no player yet";
  EXPECT_EQ(early->GetBelongingPlanet(), planet_);

  auto first = std::make_shared<Hero>();
  auto second = std::make_shared<Hero>();
  EXPECT_EQ(controller_.AddPlayer("Main", first), 0);
  // A taken name is refused with -1 and its player stays, so second is still free to join as
  // "Sub".
  EXPECT_EQ(controller_.AddPlayer("Main", second), -1);
  EXPECT_EQ(controller_.AddPlayer("Sub", second), 0);
  // An unknown name changes nothing: the current name stays "NULL" and the enemy still has no
  // target.
  EXPECT_EQ(controller_.ChangePlayer("Nobody"), -1);
  EXPECT_EQ(controller_.current_player_name(), "NULL");
  EXPECT_EQ(early->GetTarget(), nullptr);

  ASSERT_EQ(controller_.ChangePlayer("Main"), 0);
  EXPECT_EQ(early->GetTarget(), first) << "retargeted";
  EXPECT_TRUE(manager.IsRegistered(first->id())) << "the player joins the game";
  auto late = controller_.CreateCharacter(CharacterBase::kEnemy, "Crab");
  EXPECT_EQ(late->GetTarget(), first);
  manager.EndFrame();

  // Choosing the player in play again keeps it in the game.
  ASSERT_EQ(controller_.ChangePlayer("Main"), 0);
  // Had the repeated choice queued a removal, this EndFrame would carry it out.
  manager.EndFrame();
  EXPECT_NE(manager.Find(first->id()), nullptr);

  ASSERT_EQ(controller_.ChangePlayer("Sub"), 0);
  EXPECT_EQ(early->GetTarget(), second);
  EXPECT_EQ(late->GetTarget(), second);
  manager.EndFrame();
  EXPECT_EQ(manager.Find(first->id()), nullptr) << "the old player leaves";
  EXPECT_NE(manager.Find(second->id()), nullptr);
  // Two enemies came from CreateCharacter; the players given to AddPlayer do not count.
  EXPECT_EQ(controller_.created_count(), 2);
}

TEST_F(Controller, RegisteredCharactersKeepTheirPlaceAndCleanupForgetsTheGone) {
  auto& manager = CharacterManager::GetInstance();
  auto hero = std::make_shared<Hero>();
  controller_.AddPlayer("Main", hero);
  controller_.ChangePlayer("Main");

  auto crab = std::make_shared<Crab>();
  crab->x = 0;
  crab->y = 250;
  EXPECT_EQ(controller_.RegisterCharacter(crab), crab);
  EXPECT_EQ(controller_.RegisterCharacter(nullptr), nullptr);
  // Registering works out the polar place from x and y instead of moving the character: (0, 250)
  // is 90 degrees at distance 250.
  EXPECT_NEAR(crab->t, 90.0, 1e-9);
  EXPECT_NEAR(crab->r, 250.0, 1e-9);
  EXPECT_EQ(crab->GetTarget(), hero);
  auto gone = controller_.CreateCharacter(CharacterBase::kEnemy, "Crab");
  EXPECT_EQ(controller_.CreateCharacter(CharacterBase::kEnemy, "Whale"), nullptr);
  manager.EndFrame();
  EXPECT_EQ(controller_.character_count(), 2u);

  manager.RequestRemove(gone->id());
  manager.EndFrame();
  // The test still owns gone, so the count falls from 2 to 1 because the manager let it go, not
  // because the object died.
  controller_.Cleanup();
  EXPECT_EQ(controller_.character_count(), 1u);
  crab.reset();
  manager.Reset();
  controller_.Cleanup();
  EXPECT_EQ(controller_.character_count(), 0u);

  EXPECT_EQ(controller_.Reset(), 0);
  EXPECT_EQ(controller_.current_player_name(), "NULL");
  EXPECT_EQ(controller_.created_count(), 0);
  auto unplaced = controller_.CreateCharacter(CharacterBase::kEnemy, "Crab");
  EXPECT_EQ(unplaced->GetBelongingPlanet(), nullptr) << "the planet was forgotten";
}

}  // namespace
